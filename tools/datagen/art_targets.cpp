// The moving targets: UFO, balloons, ducks and the bat's two wing frames;
// rabbit, tumbleweed, its shadow and the light disc live on the second sheet.
#include <cmath>

#include "tools/datagen/art.h"

namespace datagen {

// A small painted bullseye: where the target scores best.
void bullseyeMark(cairo_t* cr, double x, double y, double r, double alpha) {
    // Paints three stacked discs of shrinking radius (r, 2r/3, r/3), each over the last, so the
    // rings read red, cream, red from the outside; for r = 9 the radii are 9, 6 and 3.
    const Rgb ring[3] = {pal::red, pal::cream, pal::red};
    for (int i = 0; i < 3; ++i) {
        ellipse(cr, x, y, r * (1 - i / 3.0), r * (1 - i / 3.0));
        setColor(cr, ring[i], alpha);
        cairo_fill(cr);
    }
    // A fresh ellipse is needed because each fill above consumed its path; the ink outline goes
    // round the outermost ring only.
    ellipse(cr, x, y, r, r);
    setColor(cr, pal::ink, alpha);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
}

namespace {

// The two size arguments are ignored; everything is laid out around a fixed centre (57, 33) in
// cell coordinates. Layers are painted back to front: beam, dome, pilot, hull, then rim lights and
// the bullseye, so the hull hides the bottom of the dome and pilot.
void ufo(cairo_t* cr, double, double) {
    double cx = 57, cy = 33;
    // beam glow under the saucer
    ellipse(cr, cx, cy + 20, 26, 10);
    // The radial gradient runs from a tiny circle just above the beam ellipse out to radius 26,
    // matching the ellipse's half-width, with alpha falling from 0.6 to 0 so the glow fades to
    // nothing at its rim.
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy + 16, 2, cx, cy + 20, 26);
    cairo_pattern_add_color_stop_rgba(p, 0, 0.6, 1, 0.7, 0.6);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.6, 1, 0.7, 0);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    // cairo_set_source keeps its own reference, so the pattern can be released as soon as the fill
    // is done.
    cairo_pattern_destroy(p);
    // dome
    cairo_new_path(cr);
    // Angles π to 2π sweep through the top of the circle (y grows downwards in Cairo), so this is
    // the upper half, closed by a straight edge at cy - 4.
    cairo_arc(cr, cx, cy - 4, 24, M_PI, 2 * M_PI);
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_radial(cx - 9, cy - 20, 2, cx, cy - 6, 26);
    cairo_pattern_add_color_stop_rgba(g, 0, 0.95, 1, 1, 0.95);
    cairo_pattern_add_color_stop_rgba(g, 0.5, 0.45, 0.85, 0.95, 0.9);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.15, 0.4, 0.6, 0.95);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    outline(cr, 2.4);
    // Clears the preserved dome path so the pilot's ellipse starts a new shape instead of joining
    // it.
    cairo_new_path(cr);
    // little pilot
    ellipse(cr, cx + 2, cy - 12, 7, 8);
    fillBall(cr, cx + 2, cy - 12, 7, hex(0xc8ffb0), hex(0x6cd04a), hex(0x2a7a20));
    cairo_new_path(cr);
    ellipse(cr, cx - 0.5, cy - 13, 2, 2.6);
    ellipse(cr, cx + 4.5, cy - 13, 2, 2.6);
    setColor(cr, pal::ink);
    cairo_fill(cr);
    gloss(cr, cx - 10, cy - 18, 6, 4, 0.8);
    // hull
    ellipse(cr, cx, cy + 4, 54, 15);
    cairo_pattern_t* h = gradient(0, cy - 11, 0, cy + 19,
                                  {{0, hex(0xf0f4ff)}, {0.45, hex(0xa8b0c8)}, {1, hex(0x4a5068)}});
    cairo_set_source(cr, h);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(h);
    outline(cr, 2.6);
    cairo_new_path(cr);
    // A narrower ellipse stroked faintly inside the hull to mark a rim groove.
    ellipse(cr, cx, cy + 4, 40, 7);
    setColor(cr, hex(0x6a7290), 0.8);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    for (int i = 0; i < 7; ++i) { // rim lights
        // Angles run from 0.12π to 0.882π and sin is positive over that range, so the seven lights
        // sit along the front lower rim: i = 0 lands near (14, 41), i = 3 near (57, 47), i = 6
        // near (100, 41).
        double a = M_PI * (0.12 + i * 0.127);
        double lx = cx - 46 * std::cos(a), ly = cy + 4 + 10 * std::sin(a);
        ellipse(cr, lx, ly, 3.2, 3.2);
        // Even indices are pink and odd ones gold, giving four pink and three gold lights
        // alternating.
        Rgb c = (i % 2) ? pal::gold : hex(0xff5a7a);
        fillBall(cr, lx, ly, 3.2, shade(c, 1.8), c, shade(c, 0.6));
        outline(cr, 0.8);
        cairo_new_path(cr);
    }
    // Placed at (cx, cy + 4), the centre of the hull ellipse.
    bullseyeMark(cr, 57, 37, 6.5);
}

void balloon(cairo_t* cr, Rgb base) {
    // Body runs from y = 4 to 76 around (35, 40); the string hangs below it to y = 97.
    double cx = 35, cy = 40;
    // string
    cairo_move_to(cr, cx, cy + 38);
    cairo_curve_to(cr, cx - 6, cy + 48, cx + 6, cy + 52, cx - 2, cy + 57);
    setColor(cr, pal::ink);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    // knot
    cairo_move_to(cr, cx - 4, cy + 39);
    cairo_line_to(cr, cx + 4, cy + 39);
    cairo_line_to(cr, cx, cy + 34);
    cairo_close_path(cr);
    setColor(cr, shade(base, 0.7));
    cairo_fill_preserve(cr);
    outline(cr, 1.5);
    cairo_new_path(cr);
    // body: slightly egg-shaped
    cairo_move_to(cr, cx, cy + 36);
    cairo_curve_to(cr, cx - 22, cy + 30, cx - 32, cy + 6, cx - 31, cy - 8);
    cairo_curve_to(cr, cx - 30, cy - 30, cx - 14, cy - 36, cx, cy - 36);
    cairo_curve_to(cr, cx + 14, cy - 36, cx + 30, cy - 30, cx + 31, cy - 8);
    cairo_curve_to(cr, cx + 32, cy + 6, cx + 22, cy + 30, cx, cy + 36);
    cairo_close_path(cr);
    fillBall(cr, cx, cy - 2, 38, shade(base, 1.6), base, shade(base, 0.5));
    outline(cr, 2.4);
    cairo_new_path(cr);
    gloss(cr, cx - 13, cy - 18, 7, 11, 0.85);
    // A small, faint second highlight on the lower right, opposite the main gloss.
    ellipse(cr, cx + 14, cy + 16, 3, 5);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
    cairo_fill(cr);
    // faint target rings around the scoring centre
    for (int r = 10; r <= 20; r += 10) {
        ellipse(cr, 35, 48, r, r);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.22);
        cairo_set_line_width(cr, 1.4);
        cairo_stroke(cr);
    }
}

void duck(cairo_t* cr, bool mallard) {
    // The plain duck uses the same yellow for body and head; the mallard gets a brown body and
    // green head.
    Rgb body = mallard ? hex(0x9a6a44) : hex(0xffd23f);
    Rgb head = mallard ? hex(0x1f8a4a) : hex(0xffd23f);
    // tail
    cairo_move_to(cr, 76, 62);
    cairo_line_to(cr, 90, 48);
    cairo_line_to(cr, 84, 70);
    cairo_close_path(cr);
    setColor(cr, shade(body, 0.8));
    cairo_fill_preserve(cr);
    outline(cr, 2);
    cairo_new_path(cr);
    // body
    cairo_move_to(cr, 8, 64);
    cairo_curve_to(cr, 8, 48, 30, 50, 46, 52);
    cairo_curve_to(cr, 66, 50, 84, 52, 86, 66);
    cairo_curve_to(cr, 88, 86, 68, 96, 44, 96);
    cairo_curve_to(cr, 20, 96, 8, 84, 8, 64);
    cairo_close_path(cr);
    fillBall(cr, 40, 66, 48, shade(body, 1.45), body, shade(body, 0.55));
    outline(cr, 2.4);
    cairo_new_path(cr);
    // wing
    cairo_move_to(cr, 40, 64);
    cairo_curve_to(cr, 52, 56, 72, 58, 76, 66);
    cairo_curve_to(cr, 68, 80, 50, 80, 40, 64);
    cairo_close_path(cr);
    // The mallard's wing is shaded darker than the plain duck's so it still stands out against the
    // brown body.
    setColor(cr, shade(body, mallard ? 0.75 : 0.85));
    cairo_fill_preserve(cr);
    outline(cr, 1.6);
    cairo_new_path(cr);
    if (mallard) { // white neck ring
        // Drawn before the head: the head's lower edge (y = 49) overlaps the ring's top, leaving
        // only its lower part visible.
        ellipse(cr, 24, 50, 11, 3.2);
        setColor(cr, pal::white);
        cairo_fill_preserve(cr);
        outline(cr, 1.2);
        cairo_new_path(cr);
    }
    // head
    ellipse(cr, 24, 34, 16, 15);
    fillBall(cr, 24, 34, 16, shade(head, 1.5), head, shade(head, 0.55));
    outline(cr, 2.4);
    cairo_new_path(cr);
    // beak (facing left: it moves left)
    cairo_move_to(cr, 11, 33);
    cairo_curve_to(cr, 2, 30, -1, 36, 3, 39);
    cairo_curve_to(cr, 6, 42, 11, 41, 13, 39);
    cairo_close_path(cr);
    // The gradient runs over y = 30 to 42, which is the beak's own height.
    fillV(cr, 30, 42, hex(0xffa040), hex(0xe06010));
    outline(cr, 1.8);
    cairo_new_path(cr);
    ellipse(cr, 19, 29, 4, 4.5);
    setColor(cr, pal::white);
    cairo_fill_preserve(cr);
    outline(cr, 1.2);
    cairo_new_path(cr);
    // The pupil sits one pixel left of the eye's centre, looking the way the duck moves.
    ellipse(cr, 18, 29.5, 2, 2.6);
    setColor(cr, pal::ink);
    cairo_fill(cr);
    gloss(cr, 20, 25, 5, 3, 0.6);
    // Placed on the body at (42, 67), below the wing.
    bullseyeMark(cr, 42, 67, 9);
}

// The bat: wings raised (frame A) or lowered (frame B); body at the centre.
void bat(cairo_t* cr, bool up) {
    double cx = 73, cy = 34;
    for (int side = -1; side <= 1; side += 2) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        // Mirroring by side (-1 or +1) about the body centre lets one path describe both wings.
        cairo_scale(cr, side, 1);
        // Raised wings put the tip at y = -28 (34 - 28 = 6 in the cell); lowered ones at +22 (y =
        // 56). Tips reach x = 73 ± 66.
        double tipY = up ? -28 : 22, midY = up ? -14 : 12;
        cairo_move_to(cr, 6, -4);
        cairo_curve_to(cr, 24, midY - 6, 44, tipY, 66, tipY);
        // scalloped trailing edge back to the body
        cairo_curve_to(cr, 60, tipY + (up ? 10 : -4), 56, tipY + (up ? 16 : 2), 50,
                       tipY + (up ? 16 : 6));
        cairo_curve_to(cr, 44, tipY + (up ? 12 : 2), 38, midY + (up ? 14 : 2), 32,
                       midY + (up ? 16 : 6));
        cairo_curve_to(cr, 26, midY + (up ? 12 : 2), 18, midY + (up ? 16 : 4), 14,
                       midY + (up ? 20 : 6));
        cairo_curve_to(cr, 12, 6, 8, 8, 6, 8);
        cairo_close_path(cr);
        // Cairo fixes path points when they are added, so restoring the matrix keeps the mirrored
        // wing but lets the gradient and line width below use plain cell coordinates.
        cairo_restore(cr);
        fillV(cr, cy - 30, cy + 30, hex(0x6a3aa0), hex(0x2a1248));
        outline(cr, 2.2);
        cairo_new_path(cr);
    }
    // body and head
    ellipse(cr, cx, cy + 4, 10, 14);
    fillBall(cr, cx, cy + 4, 14, hex(0x9a6ad0), hex(0x4a2478), hex(0x1e0c36));
    outline(cr, 2.2);
    cairo_new_path(cr);
    for (int side = -1; side <= 1; side += 2) { // ears
        cairo_move_to(cr, cx + side * 3, cy - 12);
        cairo_line_to(cr, cx + side * 8, cy - 22);
        cairo_line_to(cr, cx + side * 9, cy - 8);
        cairo_close_path(cr);
        setColor(cr, hex(0x4a2478));
        cairo_fill_preserve(cr);
        outline(cr, 1.6);
        cairo_new_path(cr);
    }
    ellipse(cr, cx, cy - 6, 9, 8);
    fillBall(cr, cx, cy - 6, 9, hex(0x9a6ad0), hex(0x4a2478), hex(0x1e0c36));
    outline(cr, 2);
    cairo_new_path(cr);
    for (int side = -1; side <= 1; side += 2) {
        ellipse(cr, cx + side * 3.5, cy - 7, 2.4, 2.6);
        setColor(cr, hex(0xffe040));
        cairo_fill(cr);
        ellipse(cr, cx + side * 3.5, cy - 6.5, 1, 1.6);
        setColor(cr, pal::ink);
        cairo_fill(cr);
    }
    // A zigzag of five points between y = cy - 2 and cy + 1, filled white as two fangs.
    cairo_move_to(cr, cx - 3, cy - 2);
    cairo_line_to(cr, cx - 1.5, cy + 1);
    cairo_line_to(cr, cx, cy - 2);
    cairo_line_to(cr, cx + 1.5, cy + 1);
    cairo_line_to(cr, cx + 3, cy - 2);
    setColor(cr, pal::white);
    cairo_fill(cr);
    bullseyeMark(cr, cx, cy + 8, 4.5, 0.9);
}

} // namespace

void paintTargets(Canvas& c) {
    // The UFO painter already has the (cairo_t*, double, double) shape and is passed as is; the
    // others are wrapped in lambdas that bind their colour or frame flag.
    paintCell(c, 31, ufo);
    paintCell(c, 32, [](cairo_t* cr, double, double) { balloon(cr, pal::magenta); });
    paintCell(c, 33, [](cairo_t* cr, double, double) { balloon(cr, hex(0x3cc84a)); });
    paintCell(c, 34, [](cairo_t* cr, double, double) { balloon(cr, pal::red); });
    // Rows 115-118 belong to the OPTIONS and HELP buttons too: the ducks start
    // below them (their art is in cell coordinates, so it is drawn shifted 0).
    paintBox(
        c, 0, 115, 92, 218, [](cairo_t* cr, double, double) { duck(cr, false); }, 1);
    paintBox(
        c, 100, 115, 192, 218, [](cairo_t* cr, double, double) { duck(cr, true); }, 1);
    paintCell(c, 37, [](cairo_t* cr, double, double) { bat(cr, true); });
    paintCell(c, 38, [](cairo_t* cr, double, double) { bat(cr, false); });
}

} // namespace datagen
