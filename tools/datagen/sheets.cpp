// Puts the art modules' cells on the four picture sheets.
#include "tools/datagen/art.h"

namespace datagen {

// Calls begin with the box and margin, runs the painter with the box's width and height, then
// calls end.
void paintBox(Canvas& c, int x1, int y1, int x2, int y2, const CellPainter& p, int margin) {
    c.begin(x1, y1, x2, y2, margin);
    p(c.cr(), x2 - x1, y2 - y1);
    c.end();
}

// Looks the cell up by id and paints its rectangle; the id must exist, because the result is used
// without a check.
void paintCell(Canvas& c, int id, const CellPainter& p, int margin) {
    const Cell* cell = findCell(id);
    paintBox(c, cell->x1, cell->y1, cell->x2, cell->y2, p, margin);
}

// The items sheet is filled by seven art modules, called one after another on the same canvas.
void paintItemsSheet(Canvas& c) {
    paintScenery(c);
    paintScreens(c);
    paintFonts(c);
    paintTargets(c);
    paintItems(c);
    paintLabels(c);
    paintPrizes(c);
}

void paintItems2Sheet(Canvas& c) {
    paintItems2Art(c);
}

} // namespace datagen
