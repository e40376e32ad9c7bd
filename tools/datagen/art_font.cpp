// The two bitmap fonts: the small white text font and the big score digits.
#include <algorithm>
#include <cctype>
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

// A glyph that reaches below its cell's last inside row (the 'J' of the
// type hangs below the line, the ',' too) would lose its tail to the cell's
// margin: letters and digits are squeezed from their top line down, so the
// tops stay level; signs move up instead.
void fitBelow(char ch, double h, double y1, double y2, double* dy, double* sy) {
    double overflow = kBaseline + y2 - (h - 1.0);
    *dy = 0;
    *sy = 1.0;
    if (overflow <= 0) return;
    if (std::isalnum(static_cast<unsigned char>(ch)))
        *sy = (h - 1.0 - (kBaseline + y1)) / (y2 - y1);
    else
        *dy = -std::min(overflow, std::max(0.0, kBaseline + y1 - 1.0));
}

// Row of a letter's top line in the small font, rounded to whole pixels.
double topRow(char ch) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(s);
    double x1, y1, x2, y2;
    charPath(cr, Font::Bold, ch, kSmallSize, &x1, &y1, &x2, &y2);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    return std::round(kBaseline + y1);
}

// The cells of '1', 'i' and 'j' leave one or two pixels of ink: the type's
// shapes blur there into plain bars that read as 'l'. They are set from
// whole pixels instead: '1' with its flag and foot, 'i' and 'j' with a clear
// gap under the dot.
void narrowGlyph(cairo_t* cr, double h, char ch) {
    const double cap = topRow('H'), xTop = topRow('x'), base = kBaseline;
    const double dotTop = std::max(1.0, xTop - 3);
    cairo_new_path(cr);
    if (ch == '1') {
        cairo_rectangle(cr, 2, cap, 2, base - cap);
        cairo_rectangle(cr, 1, cap + 1, 1, 2);
        cairo_rectangle(cr, 1, base - 1, 1, 1);
    } else if (ch == 'i') {
        cairo_rectangle(cr, 1, dotTop, 1, 2);
        cairo_rectangle(cr, 1, xTop, 1, base - xTop);
    } else { // 'j'
        cairo_rectangle(cr, 2, dotTop, 1, 2);
        cairo_rectangle(cr, 2, xTop, 1, h - 2 - xTop);
        cairo_rectangle(cr, 1, h - 3, 1, 1);
    }
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
}

void smallGlyph(cairo_t* cr, double w, double h, char ch) {
    if (ch == '1' || ch == 'i' || ch == 'j') return narrowGlyph(cr, h, ch);
    double x1, y1, x2, y2;
    charPath(cr, Font::Bold, ch, kSmallSize, &x1, &y1, &x2, &y2);
    cairo_path_t* path = cairo_copy_path(cr);
    double inkW = x2 - x1, room = w - 2.0;
    // Glyphs fill their cells' width (within reason) so the fixed advances
    // read as even spacing.
    double sx = std::clamp(room / std::max(inkW, 0.5), 0.5, 1.3);
    double dx = 1.0 + (room - inkW * sx) / 2 - x1 * sx;
    double dy, sy;
    fitBelow(ch, h, y1, y2, &dy, &sy);
    cairo_new_path(cr);
    cairo_save(cr);
    // Squeezing keeps the ink's top line (baseline + y1) in place.
    cairo_translate(cr, dx, kBaseline + y1 + dy);
    cairo_scale(cr, sx, sy);
    cairo_translate(cr, 0, -y1);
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
            paintCell(c, cell.id,
                      [ch](cairo_t* cr, double w, double h) { smallGlyph(cr, w, h, ch); });
        } else if (cell.group == Group::BigDigit) {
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
