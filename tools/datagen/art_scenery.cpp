// The play field: scrolling row strips (which tile), the static backdrops,
// ground shelves, water waves, the lamp glow and the two HUD bars.
#include <cmath>
#include <functional>
#include <vector>

#include "tools/datagen/art.h"

namespace datagen {

namespace {

// Draws `fn` once per period so the strip's columns repeat every `period`.
void periodic(cairo_t* cr, double period, const std::function<void()>& fn) {
    // The offsets -period, 0 and +period draw the content once more on each side. A shape cut off
    // at x = period reappears from x = 0, and one cut at x = 0 reappears at x = period, so edges
    // meet when tiled every period. Save and restore stop each translation from adding to the
    // next.
    for (int k = -1; k <= 1; ++k) {
        cairo_save(cr);
        cairo_translate(cr, k * period, 0);
        fn();
        cairo_restore(cr);
    }
}

void skyFill(cairo_t* cr, double w, double h, Rgb top, Rgb bottom) {
    cairo_rectangle(cr, 0, 0, w, h);
    fillV(cr, 0, h, top, bottom);
    cairo_new_path(cr);
}

void cloud(cairo_t* cr, double x, double y, double s, double a = 1) {
    // Each puff is an x and y offset and a radius, all multiplied by s; the wide flat ellipse
    // added after them gives the cloud a level base.
    const double puffs[5][3] = {{0, 0, 9}, {10, -5, 11}, {22, -1, 9}, {31, 3, 6}, {-9, 3, 6}};
    for (auto& p : puffs)
        ellipse(cr, x + p[0] * s, y + p[1] * s, p[2] * s, p[2] * s);
    ellipse(cr, x + 11 * s, y + 5 * s, 22 * s, 5 * s);
    cairo_pattern_t* g =
        gradient(0, y - 14 * s, 0, y + 10 * s, {{0, pal::white}, {1, hex(0xc8dcf0)}});
    cairo_set_source(cr, g);
    // The puffs overlap, so they are filled into a group first, and the group is painted once with
    // alpha a. Filling straight at alpha a would darken the overlaps.
    cairo_push_group(cr);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, a);
    cairo_pattern_destroy(g);
}

// A wavy horizon band: y = base + amp * sin(...) with integer cycles per period.
void hills(cairo_t* cr, double w, double h, double base, double amp, int cycles, double phase,
           double period, Rgb top, Rgb bottom) {
    // The outline starts and ends 2 px beyond both sides and below the bottom, so the fill covers
    // the cell edges without gaps. With t = 2πx/period and whole cycles, both sine terms repeat
    // exactly every period. For period 320 and cycles 2 there is a bump every 160 px, plus a
    // smaller ripple at twice that rate.
    cairo_move_to(cr, -2, h + 2);
    for (double x = -2; x <= w + 2; x += 1) {
        double t = 2 * M_PI * x / period;
        cairo_line_to(cr, x,
                      base - amp * std::sin(cycles * t + phase) -
                          amp * 0.4 * std::sin(2 * cycles * t + phase * 1.7));
    }
    cairo_line_to(cr, w + 2, h + 2);
    cairo_close_path(cr);
    fillV(cr, base - amp, h, top, bottom);
    cairo_new_path(cr);
}

void tent(cairo_t* cr, double x, double base, double s, Rgb stripe) {
    // The walls are 32s wide and 14s tall, under a roof 10s high that overhangs the walls by 3s on
    // each side.
    double hw = 16 * s, hh = 14 * s, roof = 10 * s;
    cairo_rectangle(cr, x - hw, base - hh, 2 * hw, hh);
    setColor(cr, pal::cream);
    cairo_fill(cr);
    // Only i = -2 and 0 pass the even test, so two stripes hw/2 wide are painted: one from x - hw
    // to x - hw/2 and one from x to x + hw/2. For s 1, each is 8 px wide.
    for (int i = -2; i < 2; i += 1)
        if ((i & 1) == 0) {
            cairo_rectangle(cr, x + i * hw / 2, base - hh, hw / 2, hh);
            setColor(cr, stripe);
            cairo_fill(cr);
        }
    cairo_move_to(cr, x - hw - 3 * s, base - hh);
    cairo_line_to(cr, x, base - hh - roof);
    cairo_line_to(cr, x + hw + 3 * s, base - hh);
    cairo_close_path(cr);
    setColor(cr, stripe);
    cairo_fill_preserve(cr);
    outline(cr, 1.2);
    cairo_new_path(cr);
    // The pole rises 6s above the roof peak, and the pennant is a triangle reaching 6s to the
    // right of the pole.
    cairo_move_to(cr, x, base - hh - roof);
    cairo_line_to(cr, x, base - hh - roof - 6 * s);
    outline(cr, 1);
    cairo_new_path(cr);
    cairo_move_to(cr, x, base - hh - roof - 6 * s);
    cairo_line_to(cr, x + 6 * s, base - hh - roof - 4 * s);
    cairo_line_to(cr, x, base - hh - roof - 2 * s);
    setColor(cr, pal::gold);
    cairo_fill(cr);
    cairo_rectangle(cr, x - 3 * s, base - 8 * s, 6 * s, 8 * s);
    setColor(cr, pal::ink, 0.8);
    cairo_fill(cr);
}

void balloonStrip(cairo_t* cr, double w, double h) {
    skyFill(cr, w, h, hex(0x4aa8ec), hex(0xbfe8ff));
    // Layers go back to front: sky, clouds, far hills, tents, then near hills that cover whatever
    // part of a tent lies below their line. The clouds, tents and both hill bands all use period
    // 320.
    periodic(cr, 320, [&] {
        cloud(cr, 40, 28, 1.0, 0.95);
        cloud(cr, 180, 18, 0.8, 0.9);
        cloud(cr, 265, 50, 0.6, 0.8);
    });
    hills(cr, w, h, 100, 6, 2, 0.5, 320, hex(0x8fcf9a), hex(0x5ea070));
    periodic(cr, 320, [&] {
        tent(cr, 70, 108, 1.0, pal::red);
        tent(cr, 205, 106, 0.8, hex(0x3b7be8));
        tent(cr, 290, 110, 0.7, pal::red);
    });
    hills(cr, w, h, 114, 3, 4, 1.3, 320, hex(0x5cae58), hex(0x347a3c));
}

void ufoStrip(cairo_t* cr, double w, double h) {
    skyFill(cr, w, h, hex(0x070a24), hex(0x2a2070));
    // A fixed seed gives the same stars on every run.
    Rng rng(11);
    struct Star {
        double x, y, r, a;
    };
    // The stars are made once, outside the lambda, so all three periodic copies match at the seam;
    // their x range, 0 to 320, is one period.
    std::vector<Star> stars;
    for (int i = 0; i < 60; ++i)
        stars.push_back(
            {rng.range(0, 320), rng.range(2, 100), rng.range(0.4, 1.2), rng.range(0.4, 1)});
    periodic(cr, 320, [&] {
        for (auto& s : stars) {
            cairo_arc(cr, s.x, s.y, s.r, 0, 2 * M_PI);
            cairo_set_source_rgba(cr, 1, 1, 0.9, s.a);
            cairo_fill(cr);
        }
        ellipse(cr, 250, 30, 9, 9); // a small ringed planet
        fillBall(cr, 250, 30, 9, hex(0xffc8e8), hex(0xc060a0), hex(0x502050));
        cairo_new_path(cr);
        cairo_save(cr);
        // The ring's path is built under a rotation of -0.3 radians about the planet's centre. The
        // stroke comes after the restore, so its width is set in the unrotated units.
        cairo_translate(cr, 250, 30);
        cairo_rotate(cr, -0.3);
        ellipse(cr, 0, 0, 16, 3.5);
        cairo_restore(cr);
        cairo_set_source_rgba(cr, 1, 0.9, 0.7, 0.7);
        cairo_set_line_width(cr, 1.3);
        cairo_stroke(cr);
    });
    hills(cr, w, h, 112, 5, 3, 0.2, 320, hex(0x2a2458), hex(0x16123a));
    hills(cr, w, h, 119, 3, 5, 2.0, 320, hex(0x1a1640), hex(0x0c0a24));
}

void reed(cairo_t* cr, double x, double base, double hgt, double lean) {
    // The stem is a curve whose top is shifted sideways by lean; the seed head sits at 0.85 of the
    // height near the tip.
    cairo_move_to(cr, x, base);
    cairo_curve_to(cr, x + lean * 0.3, base - hgt * 0.5, x + lean, base - hgt * 0.8, x + lean,
                   base - hgt);
    setColor(cr, hex(0x2f7a3a));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    ellipse(cr, x + lean * 0.95, base - hgt * 0.85, 2.2, 6);
    setColor(cr, hex(0x6a3a1a));
    cairo_fill(cr);
}

void duckStrip(cairo_t* cr, double w, double h) {
    skyFill(cr, w, h, hex(0x7cc8f4), hex(0xd8f0ff));
    // This strip uses period 317 for both the hills and the periodic decor, so it tiles every 317
    // px, not 320.
    hills(cr, w, h, 58, 4, 2, 0.7, 317, hex(0x6fb870), hex(0x4a9a50));
    cairo_rectangle(cr, 0, 70, w, h - 70); // the pond
    fillV(cr, 70, h, hex(0x4aa0d8), hex(0x1c5a9a));
    cairo_new_path(cr);
    periodic(cr, 317, [&] {
        for (int i = 0; i < 6; ++i) { // light glints on the water
            // The six glints sit 53 px apart, from x 20 to 285, with y cycling through 84, 93 and
            // 102.
            double x = 20 + i * 53, y = 84 + (i % 3) * 9;
            ellipse(cr, x, y, 9, 1.2);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
            cairo_fill(cr);
        }
        // The first clump's leans run -4, -2, 0, 2, 4 and the second's (i - 1.5)·2 gives -3, -1,
        // 1, 3, so each clump fans out from its middle.
        for (int i = 0; i < 5; ++i)
            reed(cr, 30 + i * 7, 74, 26 + (i % 3) * 6, (i - 2) * 2.0);
        for (int i = 0; i < 4; ++i)
            reed(cr, 200 + i * 8, 74, 22 + (i % 2) * 8, (i - 1.5) * 2.0);
    });
    // The shore band is drawn after the pond and reeds, over the pond's top edge from y 69 to 72.
    cairo_rectangle(cr, 0, 69, w, 3); // shore line
    setColor(cr, hex(0x3d7a40));
    cairo_fill(cr);
}

void batBackdrop(cairo_t* cr, double w, double h) {
    skyFill(cr, w, h, hex(0x0c0824), hex(0x3a1a5a));
    // A fixed seed keeps the stars the same on each run. This backdrop is drawn once, not through
    // periodic.
    Rng rng(23);
    for (int i = 0; i < 45; ++i) {
        cairo_arc(cr, rng.range(0, w), rng.range(0, 90), rng.range(0.4, 1.1), 0, 2 * M_PI);
        cairo_set_source_rgba(cr, 1, 1, 0.9, rng.range(0.3, 0.9));
        cairo_fill(cr);
    }
    // The halo comes before the moon's disc, so the disc covers its middle.
    gloss(cr, 230, 42, 40, 40, 0.25); // moon halo
    ellipse(cr, 230, 42, 24, 24);
    fillBall(cr, 230, 42, 24, hex(0xfffbe0), hex(0xf4e3a0), hex(0xc8b070));
    cairo_new_path(cr);
    ellipse(cr, 222, 36, 4, 3);
    ellipse(cr, 238, 50, 5, 4);
    setColor(cr, hex(0xd8c488), 0.7);
    cairo_fill(cr);
    // castle silhouette on a hill
    hills(cr, w, h, 110, 5, 1, 1.0, 320, hex(0x140c2a), hex(0x0a0618));
    // The keep and both towers are filled in one pass with the hill's top colour, so they merge
    // with the hill into one silhouette.
    setColor(cr, hex(0x140c2a));
    cairo_rectangle(cr, 40, 78, 60, 34);
    cairo_rectangle(cr, 30, 64, 16, 48);
    cairo_rectangle(cr, 92, 60, 14, 52);
    cairo_fill(cr);
    // Both roof triangles are left open; cairo_fill closes each subpath, so they fill as
    // triangles.
    cairo_move_to(cr, 27, 64);
    cairo_line_to(cr, 38, 46);
    cairo_line_to(cr, 49, 64);
    cairo_move_to(cr, 89, 60);
    cairo_line_to(cr, 99, 40);
    cairo_line_to(cr, 109, 60);
    cairo_fill(cr);
    // Five merlons, 7 × 6 px and 12 px apart, run from y 73 to 79 across the keep's top edge at
    // 78. The source colour set above is still current.
    for (int i = 0; i < 5; ++i)
        cairo_rectangle(cr, 42 + i * 12, 73, 7, 6);
    cairo_fill(cr);
    // Three lit windows: one in each tower and one in the keep.
    setColor(cr, hex(0xffd860));
    cairo_rectangle(cr, 36, 72, 3, 5);
    cairo_rectangle(cr, 97, 70, 3, 5);
    cairo_rectangle(cr, 64, 90, 4, 6);
    cairo_fill(cr);
    // a bare tree at the right
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColor(cr, hex(0x140c2a));
    cairo_set_line_width(cr, 5);
    cairo_move_to(cr, 290, 118);
    cairo_curve_to(cr, 288, 95, 296, 80, 286, 62);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 2.5);
    cairo_move_to(cr, 289, 85);
    cairo_curve_to(cr, 300, 78, 306, 70, 312, 66);
    cairo_move_to(cr, 287, 74);
    cairo_curve_to(cr, 278, 68, 272, 64, 266, 66);
    cairo_move_to(cr, 286, 62);
    cairo_line_to(cr, 292, 50);
    cairo_stroke(cr);
}

void groundStrip(cairo_t* cr, double w, double h) {
    cairo_rectangle(cr, 0, 0, w, h);
    fillV(cr, 0, h, hex(0xc98a4a), hex(0x6a3a18));
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, w, 3);
    fillV(cr, 0, 3, hex(0xffd27a), hex(0xd89a4a));
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, h - 2, w, 2);
    setColor(cr, pal::darkBrown);
    cairo_fill(cr);
    Rng rng(5);
    for (int i = 0; i < 14; ++i) { // wood grain
        double y = rng.range(4, h - 3), x = rng.range(0, w), l = rng.range(20, 70);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + l, y + rng.range(-0.6, 0.6));
        cairo_set_source_rgba(cr, 0.35, 0.18, 0.06, 0.35);
        cairo_set_line_width(cr, 0.8);
        cairo_stroke(cr);
    }
    for (int i = 0; i < 4; ++i) { // plank joints and nails
        // The joints fall at x 40, 120, 200 and 280, 80 px apart, each with a nail 4 px to either
        // side at y 8.
        double x = 40 + i * 80;
        cairo_move_to(cr, x, 3);
        cairo_line_to(cr, x, h - 2);
        cairo_set_source_rgba(cr, 0.25, 0.12, 0.04, 0.8);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        for (int k = -1; k <= 1; k += 2) {
            ellipse(cr, x + k * 4, 8, 1.2, 1.2);
            setColor(cr, hex(0xe8e0c8));
            cairo_fill(cr);
        }
    }
}

void waveStrip(cairo_t* cr, double w, double h) {
    // Period 320: four crests per period.
    auto crest = [&](double x) { return 4.5 - 3.0 * std::cos(2 * M_PI * x * 4 / 320); };
    // crest(x) lies between 1.5 and 7.5. It is 1.5, the top of a crest, at x 0, 80, 160 and 240,
    // and 7.5 halfway between. The fill span below therefore starts at the highest point, 1.5.
    cairo_move_to(cr, 0, h + 1);
    for (double x = 0; x <= w; x += 0.5)
        cairo_line_to(cr, x, crest(x));
    cairo_line_to(cr, w, h + 1);
    cairo_close_path(cr);
    fillV(cr, 1.5, h, hex(0x8fd8ff), hex(0x2a70b8));
    cairo_new_path(cr);
    // The foam line follows the same curve 0.8 px lower, sampled every half pixel like the fill.
    for (double x = 0; x <= w; x += 0.5) {
        if (x == 0)
            cairo_move_to(cr, x, crest(x) + 0.8);
        else
            cairo_line_to(cr, x, crest(x) + 0.8);
    }
    cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
}

void lampGlow(cairo_t* cr, double w, double h) {
    cairo_save(cr);
    // The transform moves the unit circle's centre to mid width, 3 px below the top. It then
    // stretches it to half axes of w/2 - 2 across and h - 5 down, so the radial pattern defined
    // out to radius 1 becomes an elliptical glow of that size.
    cairo_translate(cr, w / 2, 3);
    cairo_scale(cr, w / 2 - 2, h - 5);
    cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(p, 0.25, 1, 1, 0.95, 0.7);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 0.9, 0);
    cairo_set_source(cr, p);
    // With y pointing down, the arc from 0 to π is the lower half, so the glow hangs down from its
    // top edge. The fill runs before the restore, while the scaled transform still applies.
    cairo_arc(cr, 0, 0, 1, 0, M_PI);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

void hudTop(cairo_t* cr, double w, double h) {
    double body = 44;
    // scalloped awning fringe under the panel
    int n = 10;
    // The fringe is drawn before the panel. Each scallop is a strip from body - 4 to body plus a
    // half disc below it. The panel rectangle then covers the strips, so only the half discs below
    // y 44 show. There are ten scallops, each w/10 wide, in alternating red and cream.
    double sw = w / n;
    for (int i = 0; i < n; ++i) {
        double x = i * sw;
        cairo_move_to(cr, x, body - 4);
        cairo_line_to(cr, x + sw, body - 4);
        cairo_line_to(cr, x + sw, body);
        cairo_arc(cr, x + sw / 2, body, sw / 2, 0, M_PI);
        cairo_close_path(cr);
        setColor(cr, (i & 1) ? pal::cream : pal::red);
        cairo_fill_preserve(cr);
        setColor(cr, pal::ink);
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
    }
    (void)h;
    cairo_rectangle(cr, 0, 0, w, body);
    fillV(cr, 0, body, hex(0x2a1e6a), hex(0x120a36));
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, body - 3, w, 3);
    fillV(cr, body - 3, body, pal::gold, pal::orange);
    cairo_new_path(cr);
    // recessed windows behind the bullet count or the time-trial clock (left;
    // the clock's first digit starts at x 7) and the score (right)
    roundRect(cr, 1.5, 4, 94, 36, 5);
    // Both windows are added to one path, so one fill and one stroke cover them; the left spans x
    // 1.5 to 95.5 and the right 150 to 317.
    roundRect(cr, 150, 4, 167, 36, 7);
    setColor(cr, hex(0x06041a), 0.85);
    cairo_fill_preserve(cr);
    setColor(cr, pal::gold, 0.7);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
}

void hudBottom(cairo_t* cr, double w, double h) {
    cairo_rectangle(cr, 0, 0, w, h);
    fillV(cr, 0, h, hex(0xb0703a), hex(0x4a2810));
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, w, 4);
    fillV(cr, 0, 4, pal::gold, pal::orange);
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 4, w, 1);
    setColor(cr, pal::ink);
    cairo_fill(cr);
    // the EXTRA letter tray and the menu-button plate
    roundRect(cr, 2, 8, 100, 26, 6);
    // The tray (x 2 to 102) and the plate (x 132 to 189) are filled together.
    roundRect(cr, 132, 20, 57, 27, 6);
    setColor(cr, hex(0x2a1408), 0.75);
    cairo_fill(cr);
    Rng rng(9);
    // The grain is drawn after the tray and plate, so its lines also cross them.
    for (int i = 0; i < 10; ++i) {
        double y = rng.range(6, h - 2), x = rng.range(0, w);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + rng.range(30, 80), y);
        cairo_set_source_rgba(cr, 0.3, 0.15, 0.05, 0.4);
        cairo_set_line_width(cr, 0.8);
        cairo_stroke(cr);
    }
}

} // namespace

void paintScenery(Canvas& c) {
    paintCell(c, 22, balloonStrip, 0);
    paintCell(c, 23, ufoStrip, 0);
    paintCell(c, 24, duckStrip, 0);
    paintCell(c, 25, batBackdrop, 0);
    paintCell(c, 26, waveStrip, 0);
    paintCell(c, 27, groundStrip, 0);
    paintCell(c, 28, lampGlow);
    paintCell(c, 29, hudTop, 0);
    paintCell(c, 30, hudBottom, 0);
}

// The static backdrops of the second sheet.
void meadowBackdrop(cairo_t* cr, double w, double h) {
    skyFill(cr, w, h, hex(0x5ab4f0), hex(0xd0f0ff));
    cloud(cr, 60, 30, 0.9);
    cloud(cr, 230, 22, 0.7);
    // The two bands differ in base and amplitude, the nearer one lower and flatter, which gives
    // depth.
    hills(cr, w, h, 80, 8, 1, 0.4, 320, hex(0x9ad48a), hex(0x6ab060));
    hills(cr, w, h, 102, 4, 3, 1.1, 320, hex(0x5cb850), hex(0x2f8038));
    const double bush[][3] = {
        {30, 104, 12}, {48, 100, 15}, {250, 106, 11}, {268, 101, 14}, {288, 105, 10}};
    for (auto& b : bush) {
        ellipse(cr, b[0], b[1], b[2], b[2] * 0.8);
        // Each bush is shaded with its width as the radius, while its ellipse is 0.8 as tall as
        // wide.
        fillBall(cr, b[0], b[1], b[2], hex(0x8ee07a), hex(0x3f9a44), hex(0x1f5a2a));
        cairo_new_path(cr);
    }
    Rng rng(31);
    // A fixed seed scatters 30 flowers between y 104 and h - 3; their colour cycles through three
    // values by i % 3.
    for (int i = 0; i < 30; ++i) {
        double x = rng.range(4, w - 4), y = rng.range(104, h - 3);
        ellipse(cr, x, y, 1.4, 1.4);
        setColor(cr, (i % 3 == 0) ? pal::gold : (i % 3 == 1 ? pal::white : hex(0xff8ac8)));
        cairo_fill(cr);
    }
}

void desertBackdrop(cairo_t* cr, double w, double h) {
    skyFill(cr, w, h, hex(0xf0a050), hex(0xffe6a8));
    ellipse(cr, 70, 50, 18, 18);
    fillBall(cr, 70, 50, 18, hex(0xfffff0), hex(0xffe890), hex(0xffc050));
    cairo_new_path(cr);
    // mesas
    cairo_move_to(cr, 150, 96);
    cairo_line_to(cr, 170, 58);
    cairo_line_to(cr, 230, 58);
    cairo_line_to(cr, 246, 96);
    cairo_close_path(cr);
    fillV(cr, 58, 96, hex(0xc86a3a), hex(0x8a3a20));
    cairo_new_path(cr);
    cairo_move_to(cr, 250, 96);
    cairo_line_to(cr, 262, 72);
    cairo_line_to(cr, 300, 72);
    cairo_line_to(cr, 314, 96);
    cairo_close_path(cr);
    fillV(cr, 72, 96, hex(0xb85a30), hex(0x7a3018));
    cairo_new_path(cr);
    hills(cr, w, h, 98, 3, 2, 0.3, 320, hex(0xf0c878), hex(0xc89048));
    // cacti
    auto cactus = [&](double x, double base, double s) {
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        // Two passes over the same lines: 8.4s of ink, then 6s of green on top, which leaves a
        // 1.2s dark edge on each side. s scales every length and width.
        for (int pass = 0; pass < 2; ++pass) {
            setColor(cr, pass ? hex(0x3f9a44) : pal::ink);
            double lw = (pass ? 6 : 8.4) * s;
            cairo_set_line_width(cr, lw);
            cairo_move_to(cr, x, base);
            cairo_line_to(cr, x, base - 30 * s);
            cairo_move_to(cr, x, base - 12 * s);
            cairo_line_to(cr, x - 9 * s, base - 12 * s);
            cairo_line_to(cr, x - 9 * s, base - 22 * s);
            cairo_move_to(cr, x, base - 18 * s);
            cairo_line_to(cr, x + 8 * s, base - 18 * s);
            cairo_line_to(cr, x + 8 * s, base - 26 * s);
            cairo_stroke(cr);
        }
    };
    cactus(30, 112, 1.0);
    cactus(120, 106, 0.7);
    cactus(290, 114, 0.9);
}

} // namespace datagen
