// The painters of the picture sheets. Each art module paints its cells; the
// sheet painters place them on the sheets by the layout table.
#pragma once

#include <functional>

#include "tools/datagen/canvas.h"
#include "tools/datagen/layout.h"
#include "tools/datagen/style.h"

namespace datagen {

using CellPainter = std::function<void(cairo_t* cr, double w, double h)>;

// Paints into a box of a sheet, clipped `margin` pixels inside it; the
// painter sees the box's own origin and size (less nothing: margins are its
// to respect through the clip).
void paintBox(Canvas& c, int x1, int y1, int x2, int y2, const CellPainter& p, int margin = 1);
void paintCell(Canvas& c, int id, const CellPainter& p, int margin = 1);

void paintItemsSheet(Canvas& c);
void paintItems2Sheet(Canvas& c);
void paintFlareSheet(Canvas& c);
void paintLogo(Canvas& c);

// Module entry points (one per art file).
void paintFonts(Canvas& c);
void paintScreens(Canvas& c);
void paintScenery(Canvas& c);
void paintTargets(Canvas& c);
void paintItems(Canvas& c);
void paintLabels(Canvas& c);
void paintPrizes(Canvas& c);
void paintItems2Art(Canvas& c);

// Shared pieces used on both sheets.
void drawButton(cairo_t* cr, double w, double h, const char* text, Rgb top, Rgb bottom);
void drawTitle(cairo_t* cr, double w, double h, const char* text);
void drawSwitch(cairo_t* cr, double w, double h, const char* text, Rgb lamp);
void drawLightDisc(cairo_t* cr, double w, double h);
void bullseyeMark(cairo_t* cr, double x, double y, double r, double alpha = 1.0);
void eyes(cairo_t* cr, double cx, double cy, double gap, double r);
void medal(cairo_t* cr, double w, double h, Rgb metal, Rgb ribbon);
void meadowBackdrop(cairo_t* cr, double w, double h);
void desertBackdrop(cairo_t* cr, double w, double h);

} // namespace datagen
