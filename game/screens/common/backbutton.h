// The back button: at half size on the bottom bar of the play field and the
// difficulty choice, with the box a press must land in there, and larger
// above the foot of the screens over the backdrop, which lead back to the
// menu.
#pragma once
#include <cstdint>

#include "game/play/sheets.h"

// The box on the bottom bar (exclusive edges, open downwards).
inline bool onBackButton(int32_t x, int32_t y) {
    return x > 130 && x < 190 && y > 440;
}

// The button's picture at x 120, at half size on the bottom bar.
inline void drawBackButton(int y = 438, float zoom = 0.5f, float alpha = 1.0f) {
    blitCell(CellId::BackButton, 120, y, 0.0f, zoom, alpha);
}

// The menu button of the screens over the backdrop.
inline void drawMenuButton(int y = 430, float alpha = 1.0f) {
    drawBackButton(y, 0.7f, alpha);
}
