// The additive particle sheet (white light, alpha = intensity: the game's
// tint supplies the colour).
#include <cmath>

#include "tools/datagen/art.h"

namespace datagen {
namespace {

// Paints eight 64-px particle cells in one row, each in pure white with alpha carrying the shape.
// Three helpers draw around the shared centre: a radial fade, a fan of tapering rays, and a ring
// that peaks halfway through its width. flareCell combines them per index, and paintFlareSheet
// places cell i at x = 64·i. The centre is 32, the middle of each 64-px cell.
constexpr double kC = 32; // cell centre

// Stops are (offset, alpha) pairs from the centre out to r. For example, glow 0 uses r = 30, so it
// reaches alpha 0 at x = 2 and x = 62, inside the cell's 1-px clip.
void radial(cairo_t* cr, double r, std::initializer_list<std::pair<double, double>> stops) {
    cairo_pattern_t* p = cairo_pattern_create_radial(kC, kC, 0, kC, kC, r);
    for (auto& s : stops)
        cairo_pattern_add_color_stop_rgba(p, s.first, 1, 1, 1, s.second);
    cairo_set_source(cr, p);
    cairo_arc(cr, kC, kC, r, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// Each ray is a triangle in a frame rotated to turn + i·2π/n about the centre: its base is
// 2·halfWidth wide at distance inner and its tip is at outer. Alpha fades from alpha at the base
// to 0 at the tip. save/restore undoes the rotation so every ray starts from the unrotated frame.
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

// The gradient runs from r − width to r + width, with alpha 0 at both ends and the peak at r. For
// example, ring(21, 7) spans radii 14 to 28 and is brightest at 21.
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

// Indices outside 0–7 match no case and paint nothing. The largest reach, the 30-px rays of case
// 2, ends at x = 62.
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
        // Each droplet sits at one of 14 evenly spaced angles, jittered by rng.range(-0.15, 0.15),
        // 20–27 px out with a radius of 2–3.6. The farthest edge is 32 + 27 + 3.6 = 62.6, still
        // inside the clip.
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

} // namespace

void paintFlareSheet(Canvas& c) {
    // Cell 3, for example, covers x 192–256. The lambda ignores the box size because every helper
    // draws around the fixed centre.
    for (int i = 0; i < 8; ++i)
        paintBox(c, i * 64, 0, i * 64 + 64, 64,
                 [i](cairo_t* cr, double, double) { flareCell(cr, i); });
}

} // namespace datagen
