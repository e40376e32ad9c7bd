// The three sprite sheets that play draws from, loaded by the start-up, and
// the small blit helpers every drawing file shares. Where each cell lies is
// the sheet table's business (cells.h).
#pragma once
#include <cstdint>

#include "engine/KGraphic.h"
#include "game/play/cells.h"

extern KGraphic* g_itemsPicture;  // items sheet: fonts, HUD, targets, items, labels
extern KGraphic* g_items2Picture; // second sheet: rabbit, tumbleweed, some prizes
extern KGraphic* g_flarePicture;  // particle and light cells, drawn additively

// A source rectangle (x1, y1)-(x2, y2) on a sheet, in sheet pixels.
struct Cell {
    float x1, y1, x2, y2;
};

// A cell of the sheet table as the blits take it.
inline Cell cellRect(const SheetCell& c) {
    return {static_cast<float>(c.x1), static_cast<float>(c.y1), static_cast<float>(c.x2),
            static_cast<float>(c.y2)};
}
inline Cell cellRect(CellId id) {
    return cellRect(cellOf(id));
}

// The picture that holds a sheet's cells; null for the logo, which only the
// logo screen draws from its own picture.
KGraphic* sheetPicture(Sheet sheet);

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

// The same for a cell of the table, from the picture of its sheet.
inline void blitCell(CellId id, int x, int y, float angle = 0.0f, float zoom = 1.0f,
                     float alpha = 1.0f) {
    blitCell(sheetPicture(cellOf(id).sheet), cellRect(id), x, y, angle, zoom, alpha);
}

// A cell of the table at a float position (smooth scrolls, the sight): not
// turned, no flips and no centre offset.
inline void blitCellAt(CellId id, float x, float y, float zoom = 1.0f, float alpha = 1.0f) {
    KGraphic* sheet = sheetPicture(cellOf(id).sheet);
    const Cell c = cellRect(id);
    if (sheet)
        sheet->BlitAlphaRectFxF(c.x1, c.y1, c.x2, c.y2, x, y, 0.0f, zoom, alpha, false, false, 0.0f,
                                0.0f);
}

// A cell of the table as it stands: blended, neither turned nor zoomed.
inline void blitCellPlain(CellId id, int x, int y) {
    KGraphic* sheet = sheetPicture(cellOf(id).sheet);
    const Cell c = cellRect(id);
    if (sheet) sheet->BlitAlphaRect(c.x1, c.y1, c.x2, c.y2, x, y, false, false);
}

inline void setBlitColor(KGraphic* sheet, float r, float g, float b, float a) {
    if (sheet) sheet->SetBlitColor(r, g, b, a);
}
