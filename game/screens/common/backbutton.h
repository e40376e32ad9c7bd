// The back button at the foot of the play field and the difficulty choice:
// its picture on the bottom bar and the box a press must land in.
#pragma once
#include <cstdint>

#include "game/play/sheets.h"

// The box on the bottom bar (exclusive edges, open downwards).
inline bool onBackButton(int32_t x, int32_t y) {
    return x > 130 && x < 190 && y > 440;
}

// The button's picture at x 120, at half size on the bottom bar.
inline void drawBackButton(int y = 438, float zoom = 0.5f) {
    blitCell(CellId::BackButton, 120, y, 0.0f, zoom);
}
