// Falling items and HUD marks: ammunition box, score multipliers, the EXTRA
// letters, machine gun, targeting scope, bomb, clock, hit puff, bullet icon.
#include <cmath>

#include "tools/datagen/art.h"

namespace datagen {
namespace {

// Both size arguments are ignored and every coordinate is fixed. The four bullets are drawn first
// so that the box painted afterwards covers their lower ends: the bullets reach y 22 or 24, while
// the box starts at y 17.
void ammoBox(cairo_t* cr, double, double) {
    // bullets peeking out of the open can
    for (int i = 0; i < 4; ++i) {
        // Bullets sit at x 12, 20, 28 and 36. Each is 6 wide, so a 2-pixel gap separates
        // neighbours.
        double x = 12 + i * 8;
        // Odd bullets start 2 pixels lower (y 8 instead of 6), so the row looks staggered.
        roundRect(cr, x, 6 + (i % 2) * 2, 6, 16, 3);
        // The gradient runs over 6–22, the span of the higher bullets, so the lower ones reach 2
        // pixels past its end.
        fillV(cr, 6, 22, hex(0xffe08a), hex(0xb8801a));
        outline(cr, 1.2);
        cairo_new_path(cr);
    }
    roundRect(cr, 4, 17, 41, 35, 4);
    fillV(cr, 17, 52, hex(0x7a9a4a), hex(0x34481e));
    outline(cr, 2.4);
    cairo_new_path(cr);
    // This dark band is the lid strip across the top 6 rows of the box. fill_preserve keeps the
    // rectangle path so outline can trace the same edge.
    cairo_rectangle(cr, 4, 17, 41, 6);
    setColor(cr, hex(0x4a6028));
    cairo_fill_preserve(cr);
    outline(cr, 1.6);
    cairo_new_path(cr);
    TextStyle st;
    st.top = pal::white;
    st.bottom = hex(0xffe27a);
    st.lineWidth = 2;
    st.shadow = 0.8;
    st.font = Font::CondensedBold;
    // The text box spans x 7–42 and y 26–42, which lies below the lid band and above the slot.
    fancyText(cr, "AMMO", 7, 26, 35, 16, st);
    // This is the finger slot near the bottom edge of the box, at y 45–49.
    roundRect(cr, 18, 45, 13, 4, 2);
    setColor(cr, hex(0x2a3414));
    cairo_fill(cr);
}

// A gold starburst badge with "x2" / "x4", centred on the pick-up point.
void multiplier(cairo_t* cr, const char* text, Rgb base) {
    // r1 and r2 alternate to make a 12-pointed star. cx and cy sit in the local cell, while the
    // existing comment places it on the pick-up point.
    double cx = 21, cy = 16, r1 = 15, r2 = 12;
    for (int i = 0; i < 24; ++i) {
        // The step is π/12 (15°) and the start is −π/2, so vertex 0 is the top spike at radius r1
        // = 15. Odd vertices fall back to r2 = 12.
        double a = i * M_PI / 12 - M_PI / 2, r = (i & 1) ? r2 : r1;
        // Only x is stretched, by 1.25, so the star is 37.5 wide and 30 tall. For example, the
        // rightmost spike lands at x = 21 + 15·1.25 = 39.75.
        double x = cx + r * std::cos(a) * 1.25, y = cy + r * std::sin(a);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
    // The shading ball uses radius 18 rather than 15, so it covers the stretched horizontal reach
    // of the star.
    fillBall(cr, cx, cy, 18, shade(base, 1.6), base, shade(base, 0.55));
    outline(cr, 2);
    cairo_new_path(cr);
    TextStyle st;
    st.top = pal::white;
    st.bottom = hex(0xfff0a0);
    st.lineWidth = 2.2;
    st.shadow = 0.8;
    // The 24×18 text box is centred on (cx, cy), spanning x 9–33 and y 7–25.
    fancyText(cr, text, cx - 12, cy - 9, 24, 18, st);
}

// The coin has radius 17 around (20, 19.5), so it occupies x 3–37 and y 2.5–36.5.
void letterCoin(cairo_t* cr, const char* letter, Rgb base) {
    double cx = 20, cy = 19.5, r = 17;
    ellipse(cr, cx, cy, r, r);
    fillBall(cr, cx, cy, r, shade(base, 1.6), base, shade(base, 0.5));
    outline(cr, 2.2);
    cairo_new_path(cr);
    // An inner ring at radius 13.5 is stroked in translucent white, giving a rim 3.5 pixels wide.
    ellipse(cr, cx, cy, r - 3.5, r - 3.5);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    TextStyle st;
    st.top = pal::white;
    st.bottom = hex(0xfff0c0);
    st.lineWidth = 2.4;
    st.shadow = 1;
    // The 22×24 letter box is centred on the coin.
    fancyText(cr, letter, cx - 11, cy - 12, 22, 24, st);
    gloss(cr, cx - 6, cy - 9, 7, 4, 0.5);
}

// Parts are painted back to front: barrel, muzzle, receiver, stock, grip, drum and belt. Each
// later part hides the joins of the earlier ones.
void machineGun(cairo_t* cr, double, double) {
    // drawn in the box shared by the falling-item and HUD cells (x 531-616)
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // barrel with cooling jacket
    roundRect(cr, 30, 16, 52, 11, 4);
    fillV(cr, 16, 27, hex(0x9aa4b8), hex(0x3a4052));
    outline(cr, 2);
    cairo_new_path(cr);
    // Six vents sit at x 38, 45, …, 73, all inside the barrel, which ends at x 82.
    for (int i = 0; i < 6; ++i) {
        ellipse(cr, 38 + i * 7, 21.5, 1.8, 2.6);
        setColor(cr, pal::ink, 0.8);
        cairo_fill(cr);
    }
    // The muzzle cap (x 78–84) overlaps the barrel's end and sticks out 2 pixels past it.
    roundRect(cr, 78, 18, 6, 7, 2);
    setColor(cr, pal::steel);
    cairo_fill_preserve(cr);
    outline(cr, 1.6);
    cairo_new_path(cr);
    // receiver
    roundRect(cr, 6, 13, 30, 20, 4);
    fillV(cr, 13, 33, hex(0x6a7286), hex(0x23283a));
    outline(cr, 2.2);
    cairo_new_path(cr);
    // stock
    cairo_move_to(cr, 6, 16);
    cairo_line_to(cr, 2, 30);
    cairo_line_to(cr, 4, 34);
    cairo_line_to(cr, 10, 30);
    cairo_close_path(cr);
    fillV(cr, 16, 34, hex(0xb87a40), hex(0x5a3010));
    outline(cr, 1.8);
    cairo_new_path(cr);
    // grip and trigger guard
    cairo_move_to(cr, 20, 32);
    cairo_line_to(cr, 16, 50);
    cairo_line_to(cr, 24, 50);
    cairo_line_to(cr, 28, 32);
    cairo_close_path(cr);
    fillV(cr, 32, 50, hex(0xb87a40), hex(0x5a3010));
    outline(cr, 2);
    cairo_new_path(cr);
    // drum magazine
    ellipse(cr, 40, 42, 13, 13);
    fillBall(cr, 40, 42, 13, hex(0xc8d0e0), hex(0x6a7286), hex(0x2a3040));
    outline(cr, 2.2);
    cairo_new_path(cr);
    // The dark hub is filled after the drum's shading so it sits on top of it.
    ellipse(cr, 40, 42, 4, 4);
    setColor(cr, pal::ink);
    cairo_fill(cr);
    // ammo belt hanging out
    for (int i = 0; i < 4; ++i) {
        // Each round steps 5 right and 4 down, at (52,33), (57,37), (62,41) and (67,45), so the
        // belt hangs diagonally.
        roundRect(cr, 52 + i * 5, 33 + i * 4, 4, 9, 2);
        // One shared gradient spans y 33–55, so the rounds darken progressively down the belt. The
        // last round ends at y 54.
        fillV(cr, 33, 55, hex(0xffe08a), hex(0xb8801a));
        outline(cr, 1);
        cairo_new_path(cr);
    }
    gloss(cr, 20, 17, 10, 2.5, 0.6);
}

// The handle goes first so the lens body covers its inner end. It runs from (51,51), on the body's
// radius-26 edge, out to (66,66).
void scope(cairo_t* cr, double, double) {
    double cx = 32, cy = 32;
    // handle towards the lower right
    cairo_move_to(cr, cx + 19, cy + 19);
    cairo_line_to(cr, 66, 66);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColor(cr, pal::ink);
    // A 10-wide ink stroke with a 6-wide grey stroke on the preserved path leaves a 2-pixel dark
    // border on each side.
    cairo_set_line_width(cr, 10);
    cairo_stroke_preserve(cr);
    setColor(cr, hex(0x6a7286));
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    ellipse(cr, cx, cy, 26, 26);
    fillBall(cr, cx, cy, 26, hex(0xc8d0e0), hex(0x6a7286), hex(0x2a3040));
    outline(cr, 2.4);
    cairo_new_path(cr);
    ellipse(cr, cx, cy, 20, 20);
    // The highlight focus sits up and left of centre, and the outer circle (21) just exceeds the
    // glass radius of 20. The pattern can be destroyed after the fill because the source holds its
    // own reference.
    cairo_pattern_t* p = cairo_pattern_create_radial(cx - 6, cy - 8, 2, cx, cy, 21);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.85, 1, 0.95);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.15, 0.55, 0.6);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    outline(cr, 1.8);
    cairo_new_path(cr);
    setColor(cr, hex(0xff3030));
    cairo_set_line_width(cr, 1.6);
    // The red ring is inside the glass. The crosshair arms reach ±18, which keeps them 2 pixels
    // inside the glass edge.
    cairo_arc(cr, cx, cy, 9, 0, 2 * M_PI);
    cairo_stroke(cr);
    cairo_move_to(cr, cx - 18, cy);
    cairo_line_to(cr, cx + 18, cy);
    cairo_move_to(cr, cx, cy - 18);
    cairo_line_to(cr, cx, cy + 18);
    cairo_stroke(cr);
    gloss(cr, cx - 8, cy - 10, 7, 4, 0.7);
}

void bomb(cairo_t* cr, double, double) {
    double cx = 27, cy = 38, r = 21;
    // fuse from the cap to the tip at the top-right corner (55, 2)
    cairo_move_to(cr, 39, 19);
    cairo_curve_to(cr, 44, 10, 50, 12, 54.5, 3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColor(cr, pal::ink);
    // The fuse is stroked twice, as in scope: a 4.2-wide ink stroke with a 2.2-wide tan stroke
    // over it leaves a 1-pixel outline.
    cairo_set_line_width(cr, 4.2);
    cairo_stroke_preserve(cr);
    setColor(cr, hex(0xd8b070));
    cairo_set_line_width(cr, 2.2);
    cairo_stroke(cr);
    ellipse(cr, cx, cy, r, r);
    fillBall(cr, cx, cy, r, hex(0x8a90a8), hex(0x30344a), hex(0x0c0e18));
    outline(cr, 2.4);
    cairo_new_path(cr);
    // Cairo keeps the path outside the saved state, so the rotated cap shape survives
    // cairo_restore. The fill and outline below then use the unrotated coordinates.
    cairo_save(cr);
    cairo_translate(cr, 37, 21);
    cairo_rotate(cr, 0.7);
    roundRect(cr, -6, -4, 12, 8, 2);
    cairo_restore(cr);
    fillV(cr, 16, 26, hex(0xc8d0e0), hex(0x5a6275));
    outline(cr, 1.8);
    cairo_new_path(cr);
    gloss(cr, cx - 8, cy - 9, 7, 5, 0.7);
    // The tip is painted last so nothing covers it.
    ellipse(cr, 54, 3, 1.4, 1.4); // glowing tip
    setColor(cr, hex(0xffd040));
    cairo_fill(cr);
}

void clock(cairo_t* cr, double, double) {
    double cx = 27, cy = 35, r = 21;
    // The bells are centred at x 12 and 42. Each pass also strokes one leg, from (cx±12, 55) out
    // to (cx±17, 60).
    for (int side = -1; side <= 1; side += 2) { // bells
        ellipse(cr, cx + side * 15, 12, 8, 7);
        fillBall(cr, cx + side * 15, 12, 8, hex(0xfff0a0), pal::gold, pal::orange);
        outline(cr, 2);
        cairo_new_path(cr);
        cairo_move_to(cr, cx + side * 12, 55);
        cairo_line_to(cr, cx + side * 17, 60);
        setColor(cr, pal::ink);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
    ellipse(cr, cx, cy, r, r);
    fillBall(cr, cx, cy, r, hex(0xff9090), pal::red, pal::darkRed);
    outline(cr, 2.4);
    cairo_new_path(cr);
    // The face has radius 16, which leaves a 5-pixel red rim.
    ellipse(cr, cx, cy, r - 5, r - 5);
    setColor(cr, pal::cream);
    cairo_fill_preserve(cr);
    outline(cr, 1.6);
    cairo_new_path(cr);
    // There are 12 ticks every 30°, each running from radius 13 to 15 and gathered into a single
    // stroke.
    for (int i = 0; i < 12; ++i) {
        double a = i * M_PI / 6;
        cairo_move_to(cr, cx + 13 * std::cos(a), cy + 13 * std::sin(a));
        cairo_line_to(cr, cx + 15 * std::cos(a), cy + 15 * std::sin(a));
    }
    setColor(cr, pal::ink);
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Both hands start at the centre: one points straight up (length 11) and one points to (+7,
    // −5). They are stroked together.
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx, cy - 11);
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx + 7, cy - 5);
    cairo_set_line_width(cr, 2.2);
    cairo_stroke(cr);
    TextStyle st;
    st.top = pal::white;
    st.bottom = hex(0xa8ffa8);
    st.lineWidth = 2;
    st.shadow = 0.6;
    // The 24×11 text box starts 3 pixels below the centre, below both hands.
    fancyText(cr, "+10", cx - 12, cy + 3, 24, 11, st);
}

// Centred on the shot point, local (34, 34), and drawn up to 1.9 times
// enlarged and turned: the burst keeps two clear pixels from every edge.
void puff(cairo_t* cr, double w, double) {
    // cx follows the width, but cy is fixed at 34.
    const double cx = w / 2, cy = 34, outer = 28;
    // star burst
    for (int i = 0; i < 16; ++i) {
        // There are 16 vertices, alternating between 28 and 16.5, which gives 8 spikes. The 0.2
        // rad offset keeps them from lining up with the axes.
        double a = i * M_PI / 8 + 0.2, r = (i & 1) ? 16.5 : outer;
        double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
    // The alpha goes from 1 at the centre to 0 at radius 28, so the spike tips fade out.
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 2, cx, cy, outer);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 0.9, 1);
    cairo_pattern_add_color_stop_rgba(p, 0.5, 1, 0.85, 0.4, 0.9);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.6, 0.2, 0.0);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // dust puffs
    const double puffs[6][3] = {{-10, -6, 10}, {8, -9, 9},  {12, 6, 10},
                                {-6, 10, 9},   {-14, 4, 7}, {1, 1, 11}};
    // All six circles join one path and are filled once, so where they overlap they are covered
    // only once and the alpha does not build up.
    for (auto& q : puffs)
        ellipse(cr, cx + q[0], cy + q[1], q[2], q[2]);
    cairo_pattern_t* d = cairo_pattern_create_radial(cx - 4, cy - 6, 2, cx, cy, 22);
    cairo_pattern_add_color_stop_rgba(d, 0, 1, 1, 1, 0.95);
    cairo_pattern_add_color_stop_rgba(d, 1, 0.95, 0.88, 0.75, 0.75);
    cairo_set_source(cr, d);
    cairo_fill(cr);
    cairo_pattern_destroy(d);
}

void bulletIcon(cairo_t* cr, double w, double h) {
    // This centres the 11-wide bullet on w/2.
    double x = w / 2 - 5.5, bw = 11;
    cairo_move_to(cr, x, 13);
    // Two curves meet at the apex (x+5.5, 2.5), forming the rounded tip above y 13.
    cairo_curve_to(cr, x, 5, x + bw / 2 - 1, 2.5, x + bw / 2, 2.5);
    cairo_curve_to(cr, x + bw / 2 + 1, 2.5, x + bw, 5, x + bw, 13);
    cairo_close_path(cr);
    fillV(cr, 2, 13, hex(0xf0c8a0), hex(0xa05a28));
    outline(cr, 1.6);
    cairo_new_path(cr);
    // The casing runs from y 13 to h−4. For example, with h = 40 it is 23 tall.
    cairo_rectangle(cr, x, 13, bw, h - 17);
    // The horizontal gradient puts the bright band 35% of the way across the casing.
    cairo_pattern_t* p =
        gradient(x, 0, x + bw, 0, {{0, hex(0xb8801a)}, {0.35, hex(0xfff0a0)}, {1, hex(0x8a5a10)}});
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    outline(cr, 1.6);
    cairo_new_path(cr);
    // The rim is 1 pixel wider than the casing on each side and covers the casing's lowest 2 rows
    // (h−6 to h−3).
    cairo_rectangle(cr, x - 1, h - 6, bw + 2, 3);
    setColor(cr, hex(0xd8a040));
    cairo_fill_preserve(cr);
    outline(cr, 1.2);
    cairo_new_path(cr);
}

} // namespace

void paintItems(Canvas& c) {
    paintCell(c, 39, ammoBox);
    paintCell(c, 40, [](cairo_t* cr, double, double) { multiplier(cr, "x2", hex(0x2d9fe0)); });
    paintCell(c, 41, [](cairo_t* cr, double, double) { multiplier(cr, "x4", pal::magenta); });
    const struct {
        int id;
        const char* letter;
        Rgb colour;
    } letters[] = {{44, "E", pal::red},
                   {45, "X", hex(0x2fb040)},
                   {46, "T", pal::magenta},
                   {47, "R", hex(0x18b8c8)},
                   {48, "A", hex(0xf0b000)}};
    // Each table entry paints its own cell with one coin.
    for (auto& l : letters)
        paintCell(c, l.id,
                  [&l](cairo_t* cr, double, double) { letterCoin(cr, l.letter, l.colour); });
    // Both machine-gun cells show one picture: it keeps to the columns the two
    // cells share, and clear of the SOUND switch below-left.
    paintBox(c, 531, 296, 616, 363, machineGun);
    paintCell(c, 51, scope);
    paintCell(c, 52, bomb);
    paintCell(c, 53, clock);
    paintCell(c, 54, puff);
    paintCell(c, 55, bulletIcon);
}

} // namespace datagen
