// The three sprite sheets that play draws from, loaded by the start-up, and
// the small blit helpers every drawing file of play shares.
#pragma once
#include <cstdint>

#include "engine/KGraphic.h"

extern KGraphic* g_itemsPicture;  // items sheet: fonts, HUD, targets, items, labels
extern KGraphic* g_items2Picture; // second sheet: rabbit, tumbleweed, some prizes
extern KGraphic* g_flarePicture;  // particle and light cells, drawn additively

// A source rectangle (x1, y1)-(x2, y2) on a sheet, in sheet pixels.
struct Cell {
    float x1, y1, x2, y2;
};

// Float positions reach the blit truncated toward zero.
inline int toDest(float v) {
    return static_cast<int16_t>(static_cast<int32_t>(v));
}

// A blended, turned and zoomed blit of one cell at a whole-number position,
// no flips and no centre offset. Nothing is drawn without a picture.
inline void blitCell(KGraphic* sheet, const Cell& c, int x, int y, float angle = 0.0f,
                     float zoom = 1.0f, float alpha = 1.0f) {
    if (sheet)
        sheet->BlitAlphaRectFx(c.x1, c.y1, c.x2, c.y2, x, y, angle, zoom, alpha, false, false, 0.0f,
                               0.0f);
}

inline void setBlitColor(KGraphic* sheet, float r, float g, float b, float a) {
    if (sheet) sheet->SetBlitColor(r, g, b, a);
}
