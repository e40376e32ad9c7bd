// The mouse sampling and the sight shared by the screens.
#include "game/screens/common/sight.h"

#include "engine/system/KControls.h"
#include "game/play/sheets.h"
#include "game/screens/common/screenstate.h"

void sampleMouse() {
    // Both axes are converted with the same window scale through mouseToWindow, and the results
    // are stored as whole window pixels.
    g_mouseX = mouseToWindow(KControls::GetMouseX(), g_screenScale);
    g_mouseY = mouseToWindow(KControls::GetMouseY(), g_screenScale);
}

PointerInput readPointer() {
    sampleMouse();
    return {KControls::IsLeftButtonDown(), g_mouseX, g_mouseY};
}

// While the button is up, g_mouseX and g_mouseY keep the position last sampled, so a release is
// judged where the button was last seen down.
PointerInput readPressedPointer() {
    const bool down = KControls::IsLeftButtonDown();
    if (down) sampleMouse();
    return {down, g_mouseX, g_mouseY};
}

void drawSightAt(float fx, float fy) {
    // Subtracting 31 from both coordinates puts the sprite's centre on the pointer.
    blitCellAt(CellId::Sight, fx - 31, fy - 31, 0.65f);
}

void sightPointer(float& fx, float& fy) {
    // Unlike sampleMouse, this keeps the fractions and leaves g_mouseX and g_mouseY untouched.
    fx = static_cast<float>(KControls::GetMouseX()) / g_screenScale;
    fy = static_cast<float>(KControls::GetMouseY()) / g_screenScale;
    if (pointerOutsidePicture(fx, fy))
        KControls::ShowCursor();
    else
        KControls::HideCursor();
}

void drawSight() {
    float fx, fy;
    sightPointer(fx, fy);
    drawSightAt(fx, fy);
}
