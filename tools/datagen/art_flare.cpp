// The additive particle sheet (white light, alpha = intensity: the game's
// tint supplies the colour) and the maker's logo.
#include <cmath>

#include "tools/datagen/art.h"

namespace datagen {
namespace {

constexpr double kC = 32; // cell centre

void radial(cairo_t* cr, double r, std::initializer_list<std::pair<double, double>> stops) {
    cairo_pattern_t* p = cairo_pattern_create_radial(kC, kC, 0, kC, kC, r);
    for (auto& s : stops)
        cairo_pattern_add_color_stop_rgba(p, s.first, 1, 1, 1, s.second);
    cairo_set_source(cr, p);
    cairo_arc(cr, kC, kC, r, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void rays(cairo_t* cr, int n, double inner, double outer, double halfWidth, double alpha,
          double turn = 0) {
    for (int i = 0; i < n; ++i) {
        double a = turn + i * 2 * M_PI / n;
        cairo_save(cr);
        cairo_translate(cr, kC, kC);
        cairo_rotate(cr, a);
        cairo_move_to(cr, inner, -halfWidth);
        cairo_line_to(cr, outer, 0);
        cairo_line_to(cr, inner, halfWidth);
        cairo_close_path(cr);
        cairo_pattern_t* p = cairo_pattern_create_linear(inner, 0, outer, 0);
        cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, alpha);
        cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        cairo_restore(cr);
    }
}

void ring(cairo_t* cr, double r, double width, double alpha) {
    cairo_pattern_t* p = cairo_pattern_create_radial(kC, kC, r - width, kC, kC, r + width);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(p, 0.5, 1, 1, 1, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
    cairo_set_source(cr, p);
    cairo_arc(cr, kC, kC, r + width, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void flareCell(cairo_t* cr, int i) {
    switch (i) {
    case 0: // soft round glow
        radial(cr, 30, {{0, 1}, {0.3, 0.6}, {0.7, 0.15}, {1, 0}});
        break;
    case 1: // small four-point spark
        radial(cr, 12, {{0, 1}, {0.5, 0.4}, {1, 0}});
        rays(cr, 4, 2, 22, 2.2, 0.9, M_PI / 4);
        break;
    case 2: // star burst
        radial(cr, 18, {{0, 1}, {0.4, 0.5}, {1, 0}});
        rays(cr, 12, 4, 30, 2.6, 0.85);
        rays(cr, 12, 4, 20, 2.0, 0.6, M_PI / 12);
        break;
    case 3: // bright point with a halo
        radial(cr, 29, {{0, 1}, {0.12, 1}, {0.25, 0.45}, {0.6, 0.12}, {1, 0}});
        rays(cr, 4, 3, 26, 1.3, 0.7);
        break;
    case 4: // ring with a soft core
        ring(cr, 21, 7, 0.95);
        radial(cr, 14, {{0, 0.5}, {1, 0}});
        break;
    case 5: // soft sparkle
        radial(cr, 16, {{0, 0.9}, {1, 0}});
        rays(cr, 6, 2, 24, 1.6, 0.7);
        break;
    case 6: // thin shock-wave ring
        ring(cr, 26, 3.2, 1.0);
        ring(cr, 22, 5, 0.25);
        break;
    case 7: { // splat: a ragged ring of droplets
        ring(cr, 17, 6, 0.7);
        Rng rng(41);
        for (int k = 0; k < 14; ++k) {
            double a = k * 2 * M_PI / 14 + rng.range(-0.15, 0.15), d = rng.range(20, 27);
            double x = kC + d * std::cos(a), y = kC + d * std::sin(a), r = rng.range(2, 3.6);
            cairo_pattern_t* p = cairo_pattern_create_radial(x, y, 0, x, y, r);
            cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 1);
            cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
            cairo_set_source(cr, p);
            cairo_arc(cr, x, y, r, 0, 2 * M_PI);
            cairo_fill(cr);
            cairo_pattern_destroy(p);
        }
        break;
    }
    }
}

void pine(cairo_t* cr, double x, double base, double hgt, Rgb c) {
    for (int t = 0; t < 3; ++t) {
        double y0 = base - hgt * (0.3 + t * 0.28), half = hgt * (0.34 - t * 0.08);
        cairo_move_to(cr, x - half, y0 + hgt * 0.3);
        cairo_line_to(cr, x, y0 - hgt * 0.12);
        cairo_line_to(cr, x + half, y0 + hgt * 0.3);
        cairo_close_path(cr);
    }
    cairo_rectangle(cr, x - hgt * 0.04, base - hgt * 0.1, hgt * 0.08, hgt * 0.1);
    setColor(cr, c);
    cairo_fill(cr);
}

} // namespace

void paintFlareSheet(Canvas& c) {
    for (int i = 0; i < 8; ++i)
        paintBox(c, i * 64, 0, i * 64 + 64, 64,
                 [i](cairo_t* cr, double, double) { flareCell(cr, i); });
}

void paintLogo(Canvas& c) {
    cairo_t* cr = c.cr();
    const double w = 320, h = 480, cx = 160, cy = 200, r = 96;
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_pattern_t* bg = cairo_pattern_create_radial(cx, cy, 10, cx, cy, 360);
    cairo_pattern_add_color_stop_rgb(bg, 0, 0.10, 0.13, 0.22);
    cairo_pattern_add_color_stop_rgb(bg, 1, 0.01, 0.02, 0.05);
    cairo_set_source(cr, bg);
    cairo_fill(cr);
    cairo_pattern_destroy(bg);
    // emblem: a mountain tarn under a dusk sky, pines on its shore
    cairo_save(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_clip(cr);
    cairo_rectangle(cr, 0, cy - r, w, r);
    fillV(cr, cy - r, cy, hex(0x1a2a6a), hex(0xf0a060));
    cairo_new_path(cr);
    ellipse(cr, cx + 30, cy - 30, 14, 14);
    fillBall(cr, cx + 30, cy - 30, 14, hex(0xfffbe0), hex(0xffe8a0), hex(0xf0b060));
    cairo_new_path(cr);
    cairo_move_to(cr, cx - r, cy);
    cairo_line_to(cr, cx - 50, cy - 52);
    cairo_line_to(cr, cx - 30, cy - 34);
    cairo_line_to(cr, cx - 2, cy - 66);
    cairo_line_to(cr, cx + 40, cy - 20);
    cairo_line_to(cr, cx + 60, cy - 36);
    cairo_line_to(cr, cx + r, cy);
    cairo_close_path(cr);
    fillV(cr, cy - 66, cy, hex(0x4a4a8a), hex(0x2a2458));
    cairo_new_path(cr);
    cairo_move_to(cr, cx - 2, cy - 66);
    cairo_line_to(cr, cx - 14, cy - 52);
    cairo_line_to(cr, cx + 10, cy - 54);
    cairo_close_path(cr);
    setColor(cr, pal::white, 0.9);
    cairo_fill(cr);
    cairo_rectangle(cr, 0, cy, w, r); // the tarn, mirroring the sky
    fillV(cr, cy, cy + r, hex(0xd08860), hex(0x0e1640));
    cairo_new_path(cr);
    for (int i = 0; i < 5; ++i) {
        cairo_rectangle(cr, cx - 60 + i * 9, cy + 10 + i * 12, 120 - i * 18, 1.5);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
        cairo_fill(cr);
    }
    const double pines[][2] = {{-80, 30}, {-66, 40}, {-52, 28}, {54, 34}, {68, 44}, {82, 30}};
    for (auto& p : pines)
        pine(cr, cx + p[0], cy + 2, p[1], hex(0x0c1a14));
    cairo_restore(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    setColor(cr, pal::gold);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy, r + 7, 0, 2 * M_PI);
    setColor(cr, pal::gold, 0.5);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    TextStyle st;
    st.top = hex(0xfff6d0);
    st.bottom = pal::gold;
    st.lineWidth = 2;
    st.shadow = 2;
    st.font = Font::SerifBold;
    st.tracking = 0.12;
    fancyText(cr, "TARNHOLT", 30, 318, 260, 50, st);
    TextStyle sub;
    sub.top = hex(0xa8c8e8);
    sub.bottom = hex(0x6a88b0);
    sub.lineWidth = 0.5;
    sub.shadow = 0;
    sub.font = Font::Sans;
    sub.tracking = 0.5;
    fancyText(cr, "GAMES", 110, 372, 100, 18, sub);
}

} // namespace datagen
