// The dark panel behind the menus, the statistics, the prizes, the name entry
// and the pause: its 160 x 240 cell doubled about its centre covers the whole
// window.
#pragma once

#include "game/play/sheets.h"

inline void drawBackdrop(float alpha = 1.0f) {
    blitCell(CellId::Backdrop, 80, 120, 0.0f, 2.0f, alpha);
}
