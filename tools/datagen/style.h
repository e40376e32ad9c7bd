// The shared look of every sheet: palette, fonts and the drawing helpers the
// art modules build on (outlined gradient text, rounded boxes, glossy fills).
#pragma once

#include <cairo.h>

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "tools/datagen/rng.h"

namespace datagen {

struct Rgb {
    double r, g, b;
};
constexpr Rgb hex(std::uint32_t v) {
    return {((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0};
}
Rgb mix(Rgb a, Rgb b, double t);
Rgb shade(Rgb c, double f); // f < 1 darker, f > 1 lighter (towards white)

namespace pal {
constexpr Rgb ink = hex(0x1b1233); // outline of everything
constexpr Rgb cream = hex(0xfff4dc);
constexpr Rgb white = hex(0xffffff);
constexpr Rgb gold = hex(0xffd23f);
constexpr Rgb orange = hex(0xf08c00);
constexpr Rgb red = hex(0xe8343c);
constexpr Rgb darkRed = hex(0x8e1430);
constexpr Rgb navy = hex(0x1a2466);
constexpr Rgb blue = hex(0x2d7fe0);
constexpr Rgb sky = hex(0x7cc8f4);
constexpr Rgb teal = hex(0x1fb5a8);
constexpr Rgb green = hex(0x4cc24a);
constexpr Rgb darkGreen = hex(0x1f6b3a);
constexpr Rgb magenta = hex(0xd63ab8);
constexpr Rgb purple = hex(0x5b2a86);
constexpr Rgb brown = hex(0x8a5a2b);
constexpr Rgb darkBrown = hex(0x4a2c17);
constexpr Rgb tan = hex(0xd9a066);
constexpr Rgb grey = hex(0x8c92a6);
constexpr Rgb steel = hex(0x5a6275);
} // namespace pal

enum class Font { Bold, CondensedBold, SerifBold, Sans, MonoBold };
cairo_font_face_t* fontFace(Font f);
void releaseFonts();

void setColor(cairo_t* cr, Rgb c, double a = 1.0);
void roundRect(cairo_t* cr, double x, double y, double w, double h, double r);
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
// Linear gradient between two points through the given (offset, colour) stops.
cairo_pattern_t* gradient(double x0, double y0, double x1, double y1,
                          std::initializer_list<std::pair<double, Rgb>> stops);
// Fills the current path (kept) with a vertical gradient top -> bottom.
void fillV(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom);
// Fills the current path (kept) with a radial highlight gradient.
void fillBall(cairo_t* cr, double cx, double cy, double r, Rgb light, Rgb base, Rgb dark);
// Strokes the current path (kept) in the outline ink.
void outline(cairo_t* cr, double width, Rgb c = pal::ink);
// A soft glossy highlight ellipse (white, fading).
void gloss(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha = 0.55);

struct TextStyle {
    Font font = Font::Bold;
    Rgb top = pal::gold, bottom = pal::orange;
    Rgb line = pal::ink;
    double lineWidth = 3.0; // outline width in pixels
    double shadow = 2.0;    // drop-shadow offset, 0 for none
    double tracking = 0.0;  // extra letter spacing in font units (em fraction)
};
// Lays `text` out as a path fitted (uniformly, never past maxSize) into the
// box and centred on it; returns the font size used.
double textPath(cairo_t* cr, const char* text, Font font, double x, double y, double w, double h,
                double maxSize = 200, double tracking = 0.0);
// Outlined, gradient-filled text fitted into a box.
void fancyText(cairo_t* cr, const char* text, double x, double y, double w, double h,
               const TextStyle& st, double maxSize = 200);

} // namespace datagen
