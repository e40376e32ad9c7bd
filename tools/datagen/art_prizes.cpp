// Prizes and medals: plush toys, a robot, medals, disks, the trophy, a cow,
// a penguin, a spaceship and a car. Their outlines also serve as the black
// silhouettes of prizes not yet won, so each is one solid, readable shape.
#include <algorithm>
#include <cmath>

#include "tools/datagen/art.h"

namespace datagen {

// Both eyes are drawn at cx ± gap. Each is an ink oval 15% taller than wide with a white glint
// offset up and left by 0.4r and 0.3r. The function lies outside the unnamed namespace, so other
// files can link to it.
void eyes(cairo_t* cr, double cx, double cy, double gap, double r) {
    for (int s = -1; s <= 1; s += 2) {
        ellipse(cr, cx + s * gap, cy, r, r * 1.15);
        setColor(cr, pal::ink);
        cairo_fill(cr);
        ellipse(cr, cx + s * gap - r * 0.3, cy - r * 0.4, r * 0.35, r * 0.35);
        setColor(cr, pal::white);
        cairo_fill(cr);
    }
}

namespace {

void blob(cairo_t* cr, double cx, double cy, double rx, double ry, Rgb c, double line = 2.2) {
    ellipse(cr, cx, cy, rx, ry);
    // The shading radius is the larger semi-axis, so the ball shading spans the whole ellipse,
    // with shade factors 1.45 and 0.55 of c for light and dark. The path is cleared afterwards so
    // the next shape starts fresh.
    fillBall(cr, cx, cy, std::max(rx, ry), shade(c, 1.45), c, shade(c, 0.55));
    outline(cr, line);
    cairo_new_path(cr);
}

void smile(cairo_t* cr, double cx, double cy, double r) {
    // The arc's centre sits 0.4r above cy and runs from π/4 to 3π/4, which with y pointing down is
    // the lower rim, a smile. For r 5 at cy 42 the centre is at y 40 and the lowest point at y 45.
    cairo_arc(cr, cx, cy - r * 0.4, r, 0.25 * M_PI, 0.75 * M_PI);
    setColor(cr, pal::ink);
    cairo_set_line_width(cr, 1.6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

void teddy(cairo_t* cr, double w, double) {
    Rgb fur = hex(0xc0824a), light = hex(0xf0c890);
    double cx = w / 2;
    // Parts go back to front: feet, arms and body, then ears and head. Each later blob covers the
    // joins of the earlier ones, so only outer edges keep their outlines. The height argument is
    // unused; every y is fixed.
    blob(cr, cx - 22, 84, 12, 11, fur); // feet
    blob(cr, cx + 22, 84, 12, 11, fur);
    blob(cr, cx - 30, 58, 9, 16, fur); // arms
    blob(cr, cx + 30, 58, 9, 16, fur);
    blob(cr, cx, 66, 27, 28, fur); // body
    blob(cr, cx, 70, 15, 15, light, 1.2);
    blob(cr, cx - 22, 12, 9, 9, fur); // ears
    blob(cr, cx + 22, 12, 9, 9, fur);
    blob(cr, cx, 30, 27, 24, fur); // head
    blob(cr, cx, 38, 12, 9, light, 1.2);
    ellipse(cr, cx, 34, 4, 3);
    setColor(cr, pal::ink);
    cairo_fill(cr);
    smile(cr, cx, 42, 5);
    eyes(cr, cx, 25, 10, 3);
    // bow tie
    cairo_move_to(cr, cx, 52);
    // Both triangles share the point (cx, 52), so the two halves meet in a knot; they are filled
    // and outlined in one go.
    cairo_line_to(cr, cx - 11, 46);
    cairo_line_to(cr, cx - 11, 58);
    cairo_close_path(cr);
    cairo_move_to(cr, cx, 52);
    cairo_line_to(cr, cx + 11, 46);
    cairo_line_to(cr, cx + 11, 58);
    cairo_close_path(cr);
    setColor(cr, pal::red);
    cairo_fill_preserve(cr);
    outline(cr, 1.4);
    cairo_new_path(cr);
}

void monkey(cairo_t* cr, double w, double h) {
    Rgb fur = hex(0x7a4a2a), face = hex(0xf0c8a0);
    double cx = w / 2;
    // The tail is stroked twice along one path: 6 px of ink, then 3.2 px of fur on top, which
    // leaves a 1.4 px dark edge on each side. The tail, feet and body hang from h, while the head
    // uses fixed y values.
    cairo_move_to(cr, cx + 20, h - 14); // tail
    cairo_curve_to(cr, cx + 46, h - 14, cx + 44, h - 50, cx + 34, h - 46);
    setColor(cr, pal::ink);
    cairo_set_line_width(cr, 6);
    cairo_stroke_preserve(cr);
    setColor(cr, fur);
    cairo_set_line_width(cr, 3.2);
    cairo_stroke(cr);
    blob(cr, cx - 16, h - 10, 10, 7, fur);
    blob(cr, cx + 16, h - 10, 10, 7, fur);
    blob(cr, cx, h - 32, 22, 24, fur);
    blob(cr, cx, h - 28, 12, 14, face, 1.2);
    blob(cr, cx - 30, 32, 10, 10, fur); // ears
    blob(cr, cx + 30, 32, 10, 10, fur);
    blob(cr, cx - 30, 32, 5, 5, face, 1);
    blob(cr, cx + 30, 32, 5, 5, face, 1);
    blob(cr, cx, 30, 26, 24, fur);
    // Three curves start and end at (cx, 24), which gives the notch at the top of the heart shape.
    cairo_move_to(cr, cx, 24); // heart-shaped face
    cairo_curve_to(cr, cx - 8, 12, cx - 24, 20, cx - 18, 36);
    cairo_curve_to(cr, cx - 14, 50, cx + 14, 50, cx + 18, 36);
    cairo_curve_to(cr, cx + 24, 20, cx + 8, 12, cx, 24);
    cairo_close_path(cr);
    setColor(cr, face);
    cairo_fill_preserve(cr);
    outline(cr, 1.4);
    cairo_new_path(cr);
    eyes(cr, cx, 29, 7, 2.8);
    smile(cr, cx, 42, 6);
}

void dog(cairo_t* cr, double w, double h) {
    Rgb fur = hex(0xf4f0e8), spot = hex(0x4a3a30);
    double cx = w / 2 + 4;
    blob(cr, cx + 4, h - 26, 30, 20, fur); // body
    ellipse(cr, cx + 14, h - 32, 9, 7);
    setColor(cr, spot);
    cairo_fill(cr);
    blob(cr, cx - 16, h - 8, 7, 6, fur); // paws
    blob(cr, cx + 24, h - 8, 7, 6, fur);
    // The same two-pass stroke as the monkey's tail: 6 px of ink under 3 px of fur.
    cairo_move_to(cr, cx + 32, h - 36); // tail
    cairo_curve_to(cr, cx + 40, h - 48, cx + 38, h - 56, cx + 36, h - 60);
    setColor(cr, pal::ink);
    cairo_set_line_width(cr, 6);
    cairo_stroke_preserve(cr);
    setColor(cr, fur);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    blob(cr, cx - 14, 34, 24, 22, fur); // head
    blob(cr, cx - 34, 30, 8, 17, spot); // ears
    blob(cr, cx + 6, 30, 8, 17, spot);
    ellipse(cr, cx - 6, 28, 6, 7);
    setColor(cr, spot);
    cairo_fill(cr);
    blob(cr, cx - 14, 44, 10, 7, hex(0xffffff), 1.2);
    ellipse(cr, cx - 14, 40, 4, 3);
    setColor(cr, pal::ink);
    cairo_fill(cr);
    eyes(cr, cx - 14, 30, 7, 2.6);
    ellipse(cr, cx - 14, 52, 3, 4); // tongue
    setColor(cr, hex(0xff7a90));
    cairo_fill(cr);
    cairo_rectangle(cr, cx - 28, 55, 28, 4); // collar
    setColor(cr, pal::red);
    cairo_fill_preserve(cr);
    outline(cr, 1.2);
    cairo_new_path(cr);
}

void robot(cairo_t* cr, double w, double h) {
    double cx = w / 2;
    Rgb metal = hex(0xa8b4c8);
    // The antenna is stroked before the head so the head covers its foot; the red blob caps its
    // top at y 4.
    cairo_move_to(cr, cx, 12); // antenna
    cairo_line_to(cr, cx, 3);
    setColor(cr, pal::ink);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    blob(cr, cx, 4, 3, 3, pal::red, 1.2);
    roundRect(cr, cx - 20, 12, 40, 32, 6); // head
    fillV(cr, 12, 44, shade(metal, 1.3), shade(metal, 0.7));
    outline(cr, 2.2);
    cairo_new_path(cr);
    roundRect(cr, cx - 14, 19, 28, 11, 4);
    setColor(cr, hex(0x1a2466));
    cairo_fill(cr);
    for (int s = -1; s <= 1; s += 2) {
        ellipse(cr, cx + s * 7, 24.5, 3.2, 3.2);
        setColor(cr, hex(0x60f0ff));
        cairo_fill(cr);
    }
    roundRect(cr, cx - 9, 34, 18, 5, 2);
    setColor(cr, pal::ink, 0.8);
    cairo_fill(cr);
    roundRect(cr, cx - 5, 44, 10, 5, 1);
    setColor(cr, pal::steel);
    cairo_fill(cr);
    // The arms come before the body, so the body's rectangle hides their upper ends.
    for (int s = -1; s <= 1; s += 2) { // arms
        roundRect(cr, cx + s * 25 - 3.5, 52, 7, 34, 3.5);
        fillV(cr, 52, 86, shade(metal, 1.2), shade(metal, 0.6));
        outline(cr, 2);
        cairo_new_path(cr);
        blob(cr, cx + s * 25, 89, 4.5, 4.5, pal::steel, 1.6);
    }
    roundRect(cr, cx - 22, 48, 44, 44, 6); // body
    fillV(cr, 48, 92, shade(metal, 1.3), shade(metal, 0.6));
    outline(cr, 2.2);
    cairo_new_path(cr);
    roundRect(cr, cx - 13, 56, 26, 18, 3);
    setColor(cr, hex(0x1a2466));
    cairo_fill(cr);
    for (int i = 0; i < 3; ++i) {
        ellipse(cr, cx - 8 + i * 8, 65, 2.4, 2.4);
        // Index 0, 1 and 2 pick red, gold and green from left to right.
        setColor(cr, i == 0 ? pal::red : (i == 1 ? pal::gold : pal::green));
        cairo_fill(cr);
    }
    for (int s = -1; s <= 1; s += 2) { // legs
        roundRect(cr, cx + s * 11 - 6, 92, 12, 28, 3);
        fillV(cr, 92, 120, shade(metal, 1.1), shade(metal, 0.6));
        outline(cr, 2);
        cairo_new_path(cr);
        roundRect(cr, cx + s * 11 - 9, h - 14, 18, 10, 4);
        setColor(cr, pal::steel);
        cairo_fill_preserve(cr);
        outline(cr, 2);
        cairo_new_path(cr);
    }
}

} // namespace

// A medal: a striped ribbon and a metal disc with a star. All four share one
// outline.
void medal(cairo_t* cr, double w, double h, Rgb metal, Rgb ribbon) {
    double cx = w / 2;
    // The ribbon is a trapezoid 32 px wide at the top that tapers to 16 px at y 52. The white
    // stripe down its middle narrows from 8 to 4 px.
    cairo_move_to(cr, cx - 16, 3);
    cairo_line_to(cr, cx + 16, 3);
    cairo_line_to(cr, cx + 8, 52);
    cairo_line_to(cr, cx - 8, 52);
    cairo_close_path(cr);
    setColor(cr, ribbon);
    cairo_fill_preserve(cr);
    outline(cr, 2);
    cairo_new_path(cr);
    cairo_move_to(cr, cx - 4, 3);
    cairo_line_to(cr, cx + 4, 3);
    cairo_line_to(cr, cx + 2, 52);
    cairo_line_to(cr, cx - 2, 52);
    cairo_close_path(cr);
    setColor(cr, pal::white, 0.85);
    cairo_fill(cr);
    // The disc's centre is 24 px above the bottom. Its 21 px radius plus half of the 2.4 px
    // outline ends 1.8 px above the lower edge.
    double cy = h - 24, r = 21;
    ellipse(cr, cx, cy, r, r);
    fillBall(cr, cx, cy, r, shade(metal, 1.6), metal, shade(metal, 0.5));
    outline(cr, 2.4);
    cairo_new_path(cr);
    ellipse(cr, cx, cy, r - 4, r - 4);
    setColor(cr, shade(metal, 0.6));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    for (int i = 0; i < 10; ++i) {
        // Ten vertices 36° apart alternate between radius 11 for even i and 5 for odd i, starting
        // straight up at -π/2, which traces a five-pointed star. For example, i 0 gives (cx, cy -
        // 11), and i 1 gives an inner notch 5 px out, 36° clockwise.
        double a = -M_PI / 2 + i * M_PI / 5, rr = (i & 1) ? 5 : 11;
        double x = cx + rr * std::cos(a), y = cy + rr * std::sin(a);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
    setColor(cr, shade(metal, 1.35));
    cairo_fill_preserve(cr);
    outline(cr, 1.2, shade(metal, 0.45));
    cairo_new_path(cr);
    gloss(cr, cx - 7, cy - 9, 6, 4, 0.7);
}

void paintPrizes(Canvas& c) {
    // The teddy keeps below the SOUND switch's last rows.
    paintBox(c, 338, 406, 427, 506, teddy);
    // The remaining prizes each fill a numbered cell, 79 to 85.
    paintCell(c, 79, monkey);
    paintCell(c, 80, dog);
    paintCell(c, 81, robot);
    // The four medals share one drawing and differ only in the metal and ribbon colours passed in.
    paintCell(c, 82, [](cairo_t* cr, double w, double h) {
        medal(cr, w, h, hex(0xc87a3a), hex(0x3b7be8));
    });
    paintCell(c, 83,
              [](cairo_t* cr, double w, double h) { medal(cr, w, h, hex(0xc8d0dc), pal::red); });
    paintCell(c, 84,
              [](cairo_t* cr, double w, double h) { medal(cr, w, h, pal::gold, hex(0x2f9e44)); });
    paintCell(c, 85,
              [](cairo_t* cr, double w, double h) { medal(cr, w, h, hex(0xe8f4ff), pal::purple); });
}

} // namespace datagen
