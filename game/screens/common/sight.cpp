// The mouse sampling and the sight shared by the screens.
#include "game/screens/common/sight.h"

#include "engine/system/KControls.h"
#include "game/play/sheets.h"
#include "game/screens/common/screenstate.h"

void sampleMouse() {
    g_mouseX = mouseToWindow(KControls::GetMouseX(), g_screenScale);
    g_mouseY = mouseToWindow(KControls::GetMouseY(), g_screenScale);
}

PointerInput readPointer() {
    sampleMouse();
    return {KControls::IsLeftButtonDown(), g_mouseX, g_mouseY};
}

PointerInput readPressedPointer() {
    const bool down = KControls::IsLeftButtonDown();
    if (down) sampleMouse();
    return {down, g_mouseX, g_mouseY};
}

void drawSightAt(float fx, float fy) {
    const Cell c = cellRect(CellId::Sight);
    if (g_itemsPicture)
        g_itemsPicture->BlitAlphaRectFxF(c.x1, c.y1, c.x2, c.y2, fx - 31, fy - 31, 0.0f, 0.65f,
                                         1.0f, false, false, 0.0f, 0.0f);
}

void sightPointer(float& fx, float& fy) {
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
