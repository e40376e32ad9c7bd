// The two bitmap fonts: the small white text font and the big score digits.
#include <algorithm>
#include <cmath>

#include "tools/datagen/art.h"

namespace datagen {
namespace {

// Builds the path of one character at `size` and returns its ink box.
void charPath(cairo_t* cr, Font font, char ch, double size, double* x1, double* y1, double* x2,
              double* y2) {
    char text[2] = {ch, 0};
    cairo_set_font_face(cr, fontFace(font));
    cairo_set_font_size(cr, size);
    cairo_new_path(cr);
    cairo_move_to(cr, 0, 0);
    cairo_text_path(cr, text);
    cairo_path_extents(cr, x1, y1, x2, y2);
}

// Where the small font's glyphs sit vertically in their 14-px row, and how
// tall they are drawn.
constexpr double kBaseline = 12.0;
constexpr double kSmallSize = 14.8;

void smallGlyph(cairo_t* cr, double w, char ch) {
    double x1, y1, x2, y2;
    charPath(cr, Font::Bold, ch, kSmallSize, &x1, &y1, &x2, &y2);
    cairo_path_t* path = cairo_copy_path(cr);
    double inkW = x2 - x1, room = w - 2.0;
    // Glyphs fill their cells' width (within reason) so the fixed advances
    // read as even spacing.
    double sx = std::clamp(room / std::max(inkW, 0.5), 0.5, 1.3);
    double dx = 1.0 + (room - inkW * sx) / 2 - x1 * sx;
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_translate(cr, dx, kBaseline);
    cairo_scale(cr, sx, 1.0);
    cairo_append_path(cr, path);
    cairo_restore(cr);
    cairo_path_destroy(path);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 0.35);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
}

// The narrow '1', '.' and ':' cells get plain rounded bars and dots.
void bigDot(cairo_t* cr, double w, double h, char ch) {
    double size = w - 3, x = 1.5;
    double ys[2] = {h - 2.5 - size, h * 0.35};
    if (ch == '1') // the 7-px cell only has room for a plain bar
        roundRect(cr, x, 1.6, size, h - 4.1, 1.2);
    for (int i = 0; ch != '1' && i < (ch == ':' ? 2 : 1); ++i)
        roundRect(cr, x, ys[i], size, size, 1.2);
    outline(cr, 1.2);
    fillV(cr, 2, h - 2, pal::white, hex(0xffe680));
    cairo_new_path(cr);
}

void bigDigit(cairo_t* cr, double w, double h, char ch) {
    double x1, y1, x2, y2;
    charPath(cr, Font::CondensedBold, ch, 30, &x1, &y1, &x2, &y2);
    cairo_path_t* path = cairo_copy_path(cr);
    double digitTop, digitBottom, t1, t2;
    charPath(cr, Font::CondensedBold, '0', 30, &t1, &digitTop, &t2, &digitBottom);
    const double line = 2.2;
    double roomW = w - 2 - line, roomH = h - 2 - line;
    double sy = roomH / (digitBottom - digitTop);
    double sx = std::min(sy * 1.05, roomW / (x2 - x1));
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_translate(cr, 1 + line / 2 + (roomW - (x2 - x1) * sx) / 2 - x1 * sx,
                    1 + line / 2 - digitTop * sy);
    cairo_scale(cr, sx, sy);
    cairo_append_path(cr, path);
    cairo_restore(cr);
    cairo_path_destroy(path);
    outline(cr, line);
    fillV(cr, 2, h - 2, pal::white, hex(0xffe680));
    cairo_new_path(cr);
}

} // namespace

void paintFonts(Canvas& c) {
    for (std::size_t i = 0; i < kCellCount; ++i) {
        const Cell& cell = kCells[i];
        if (cell.group == Group::Font) {
            char ch = cell.ch;
            paintCell(c, cell.id, [ch](cairo_t* cr, double w, double) { smallGlyph(cr, w, ch); });
        } else if (cell.group == Group::Bigdigit) {
            char ch = cell.ch;
            paintCell(c, cell.id, [ch](cairo_t* cr, double w, double h) {
                if (ch == '.' || ch == ':' || ch == '1')
                    bigDot(cr, w, h, ch);
                else
                    bigDigit(cr, w, h, ch);
            });
        }
    }
}

} // namespace datagen
