// Steps the screens share: sampling the mouse into window pixels, the sight
// with the system cursor shown only outside the picture, and the click sound
// of every button.
#pragma once

// g_mouseX and g_mouseY from the engine's mouse position.
void sampleMouse();
// Shows the cursor outside the window's picture, hides it inside, and draws
// the sight centred on the pointer.
void drawSight();
// The pointer in window pixels (fx, fy), with the cursor shown outside the
// window's picture and hidden inside; draws nothing.
void sightPointer(float& fx, float& fy);
// Draws only the sight sprite centred on (fx, fy).
void drawSightAt(float fx, float fy);
