// The pointer and the sight on every screen but the logo (Windows build
// only: it reads the engine's mouse): sampling the mouse into window pixels,
// and the sight with the system cursor shown only outside the picture.
#pragma once

#include "game/screens/common/pointer.h"

// g_mouseX and g_mouseY from the engine's mouse position.
void sampleMouse();
// The mouse sampled into g_mouseX and g_mouseY, with the left button.
PointerInput readPointer();
// The back buttons' own reading: the left button and, only while it is down,
// the mouse sampled again into g_mouseX and g_mouseY.
PointerInput readPressedPointer();
// Shows the cursor outside the window's picture, hides it inside, and draws
// the sight centred on the pointer.
void drawSight();
// The pointer in window pixels (fx, fy), with the cursor shown outside the
// window's picture and hidden inside; draws nothing.
void sightPointer(float& fx, float& fy);
// Draws only the sight sprite centred on (fx, fy).
void drawSightAt(float fx, float fy);
