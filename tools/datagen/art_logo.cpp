// The maker's logo: a full-window opaque picture shown on the first runs.
#include <cmath>

#include "tools/datagen/art.h"

namespace datagen {
namespace {

// Each of the three tiers is a triangle whose apex sits 0.12·hgt above y0 and whose base lies
// 0.3·hgt below it. The half width shrinks from 0.34 to 0.26 to 0.18 of hgt; for hgt 30 the lowest
// tier spans 10.2 px each side and its base lands exactly on `base`. The tiers and the trunk are
// filled together, so they read as one silhouette of colour c.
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

// The emblem's centre and radius, shared by the clip, both rings and the background glow; x 160 is
// the middle of the 320-wide window.
constexpr double kLogoCx = 160, kLogoCy = 200, kLogoR = 96;

// The emblem's scene: a mountain tarn under a dusk sky, pines on its shore.
void tarnScene(cairo_t* cr, double w) {
    const double cx = kLogoCx, cy = kLogoCy, r = kLogoR;
    // The sky covers only the upper half of the emblem, from cy - r to cy; the caller's circular
    // clip trims its corners.
    cairo_rectangle(cr, 0, cy - r, w, r);
    fillV(cr, cy - r, cy, hex(0x1a2a6a), hex(0xf0a060));
    cairo_new_path(cr);
    ellipse(cr, cx + 30, cy - 30, 14, 14);
    fillBall(cr, cx + 30, cy - 30, 14, hex(0xfffbe0), hex(0xffe8a0), hex(0xf0b060));
    cairo_new_path(cr);
    cairo_move_to(cr, cx - r, cy);
    cairo_line_to(cr, cx - 50, cy - 52);
    cairo_line_to(cr, cx - 30, cy - 34);
    // The summit (cx - 2, cy - 66) is reused as the snowcap's apex and as the top of the
    // mountain's fill span, so all three must move together.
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
    // Each ripple starts 9 px further right and is 18 px shorter, so all five stay centred on cx:
    // the first spans cx ± 60 and the last cx ± 24.
    for (int i = 0; i < 5; ++i) {
        cairo_rectangle(cr, cx - 60 + i * 9, cy + 10 + i * 12, 120 - i * 18, 1.5);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
        cairo_fill(cr);
    }
    // Pairs of x offset from cx and tree height; the base cy + 2 sets the trunks just below the
    // horizon.
    const double pines[][2] = {{-80, 30}, {-66, 40}, {-52, 28}, {54, 34}, {68, 44}, {82, 30}};
    for (auto& p : pines)
        pine(cr, cx + p[0], cy + 2, p[1], hex(0x0c1a14));
}

void logoEmblem(cairo_t* cr, double w) {
    // The save, clip and restore limit the clip to the scene. The rings are stroked after the
    // restore, so the outer half of each stroke is not cut off.
    cairo_save(cr);
    cairo_arc(cr, kLogoCx, kLogoCy, kLogoR, 0, 2 * M_PI);
    cairo_clip(cr);
    tarnScene(cr, w);
    cairo_restore(cr);
    cairo_arc(cr, kLogoCx, kLogoCy, kLogoR, 0, 2 * M_PI);
    setColor(cr, pal::gold);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    cairo_arc(cr, kLogoCx, kLogoCy, kLogoR + 7, 0, 2 * M_PI);
    setColor(cr, pal::gold, 0.5);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

void logoLettering(cairo_t* cr) {
    TextStyle st;
    st.top = hex(0xfff6d0);
    st.bottom = pal::gold;
    st.lineWidth = 2;
    st.shadow = 2;
    st.font = Font::SerifBold;
    st.tracking = 0.12;
    // The title box runs from x 30 to 290 and the subtitle's box from 110 to 210, so both are
    // centred in the 320-wide window.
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

} // namespace

void paintLogo(Canvas& c) {
    cairo_t* cr = c.cr();
    const double w = 320, h = 480;
    cairo_rectangle(cr, 0, 0, w, h);
    // The outer radius of 360 reaches past the farthest corner, (0, 480), which is about 322 px
    // from the emblem centre, so no part of the window gets the last stop outright.
    cairo_pattern_t* bg = cairo_pattern_create_radial(kLogoCx, kLogoCy, 10, kLogoCx, kLogoCy, 360);
    cairo_pattern_add_color_stop_rgb(bg, 0, 0.10, 0.13, 0.22);
    cairo_pattern_add_color_stop_rgb(bg, 1, 0.01, 0.02, 0.05);
    cairo_set_source(cr, bg);
    cairo_fill(cr);
    cairo_pattern_destroy(bg);
    // The emblem and lettering come after the background so they paint over it.
    logoEmblem(cr, w);
    logoLettering(cr);
}

} // namespace datagen
