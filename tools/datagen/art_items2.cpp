// The second sheet: hall-of-fame buttons, the music switch, disks, trophy,
// cow, penguin, spaceship and car prizes, the rabbit, the tumbleweed with its
// shadow and light disc, and the rabbit and tumbleweed row backdrops.
#include <algorithm>
#include <cmath>

#include "tools/datagen/art.h"

namespace datagen {

// The radius is half the smaller side minus 1.5. For example, a 40×30 cell gives 13.5. The alpha
// falls from 1 at the centre to 0.55 halfway out and to 0 at the edge.
void drawLightDisc(cairo_t* cr, double w, double h) {
    double r = std::min(w, h) / 2 - 1.5;
    cairo_pattern_t* p = cairo_pattern_create_radial(w / 2, h / 2, 0, w / 2, h / 2, r);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(p, 0.5, 1, 1, 0.95, 0.55);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 0.9, 0);
    cairo_set_source(cr, p);
    cairo_arc(cr, w / 2, h / 2, r, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

namespace {

// Silver and gold disks share this outline (the silver's silhouette is drawn
// from the gold cell).
void disk(cairo_t* cr, double w, double h, Rgb metal, const char* label) {
    // With a 64×64 cell, r = 29.5.
    double cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - 2.5;
    ellipse(cr, cx, cy, r, r);
    fillBall(cr, cx, cy, r, shade(metal, 1.7), metal, shade(metal, 0.5));
    outline(cr, 2.4);
    cairo_new_path(cr);
    // Grooves start 5 inside the rim and step inward by 3 while the radius stays above 8, so they
    // never cross the red centre. For example, r = 29.5 gives 24.5, 21.5, …, 9.5, which is six
    // rings.
    for (double rr = r - 5; rr > 8; rr -= 3) { // record grooves
        ellipse(cr, cx, cy, rr, rr);
        setColor(cr, shade(metal, 0.75), 0.5);
        cairo_set_line_width(cr, 0.7);
        cairo_stroke(cr);
    }
    ellipse(cr, cx, cy, 8, 8);
    setColor(cr, pal::red);
    cairo_fill_preserve(cr);
    outline(cr, 1.2);
    cairo_new_path(cr);
    ellipse(cr, cx, cy, 2, 2);
    setColor(cr, pal::ink);
    cairo_fill(cr);
    gloss(cr, cx - 9, cy - 11, 9, 5, 0.6);
    TextStyle st;
    st.top = pal::white;
    st.bottom = shade(metal, 1.3);
    st.lineWidth = 1.8;
    st.shadow = 0;
    st.font = Font::CondensedBold;
    // The 28×10 label sits between cy+9 and cy+19, below the red centre.
    fancyText(cr, label, cx - 14, cy + 9, 28, 10, st);
}

void trophy(cairo_t* cr, double w, double) {
    double cx = w / 2;
    Rgb g = pal::gold;
    // Each handle is an ink ring 7 wide with a gold ring 3.6 wide on top. The cup drawn next
    // covers the inner half of each ring.
    for (int s = -1; s <= 1; s += 2) { // handles
        cairo_arc(cr, cx + s * 30, 30, 11, 0, 2 * M_PI);
        setColor(cr, pal::ink);
        cairo_set_line_width(cr, 7);
        cairo_stroke_preserve(cr);
        setColor(cr, g);
        cairo_set_line_width(cr, 3.6);
        cairo_stroke(cr);
    }
    // The cup's top edge spans cx±32 at y 6. The two curves meet at a point at (cx, 60).
    cairo_move_to(cr, cx - 32, 6); // cup
    cairo_line_to(cr, cx + 32, 6);
    cairo_curve_to(cr, cx + 32, 44, cx + 16, 58, cx, 60);
    cairo_curve_to(cr, cx - 16, 58, cx - 32, 44, cx - 32, 6);
    cairo_close_path(cr);
    cairo_pattern_t* p = gradient(cx - 32, 0, cx + 32, 0,
                                  {{0, shade(g, 0.6)}, {0.35, shade(g, 1.5)}, {1, pal::orange}});
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    outline(cr, 2.4);
    cairo_new_path(cr);
    // The stem (58–74), collar (72–82) and plinth (82–100) overlap by 2 pixels each, so no gap
    // shows between them.
    roundRect(cr, cx - 6, 58, 12, 16, 2); // stem
    fillV(cr, 58, 74, g, pal::orange);
    outline(cr, 2);
    cairo_new_path(cr);
    roundRect(cr, cx - 22, 72, 44, 10, 3);
    fillV(cr, 72, 82, shade(g, 1.3), pal::orange);
    outline(cr, 2);
    cairo_new_path(cr);
    roundRect(cr, cx - 28, 82, 56, 18, 3); // plinth
    fillV(cr, 82, 100, hex(0x7a4a2a), hex(0x3a200e));
    outline(cr, 2.2);
    cairo_new_path(cr);
    // The gold plaque is drawn on the plinth face.
    roundRect(cr, cx - 14, 86, 28, 9, 1.5);
    setColor(cr, pal::gold);
    cairo_fill(cr);
    // The star has 10 vertices alternating between radius 13 and 6, with vertex 0 at the top. It
    // is centred at (cx, 28) on the cup face.
    for (int i = 0; i < 10; ++i) { // star on the cup
        double a = -M_PI / 2 + i * M_PI / 5, rr = (i & 1) ? 6 : 13;
        double x = cx + rr * std::cos(a), y = 28 + rr * std::sin(a);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
    setColor(cr, hex(0xfff6c0));
    cairo_fill_preserve(cr);
    outline(cr, 1.2, pal::orange);
    cairo_new_path(cr);
    gloss(cr, cx - 16, 18, 5, 12, 0.6);
}

// Fills an ink ellipse. It is used for patches, nostrils and eyes.
void spot(cairo_t* cr, double x, double y, double rx, double ry) {
    ellipse(cr, x, y, rx, ry);
    setColor(cr, pal::ink);
    cairo_fill(cr);
}

void cow(cairo_t* cr, double, double h) {
    Rgb hide = hex(0xf8f4ee);
    // Each leg runs from h−30 to h−4, with its bottom 6 rows painted as an ink hoof. The legs are
    // drawn before the body so the body hides their tops.
    auto leg = [&](double x) {
        roundRect(cr, x, h - 30, 9, 26, 3);
        setColor(cr, hide);
        cairo_fill_preserve(cr);
        outline(cr, 2);
        cairo_new_path(cr);
        cairo_rectangle(cr, x, h - 10, 9, 6);
        setColor(cr, pal::ink);
        cairo_fill(cr);
    };
    leg(24);
    leg(38);
    leg(62);
    leg(74);
    roundRect(cr, 18, 24, 70, 40, 18); // body
    fillV(cr, 24, 64, pal::white, hex(0xd8d0c8));
    outline(cr, 2.4);
    cairo_new_path(cr);
    // The body shape is rebuilt and clipped so that spots near the edge are trimmed to the hide.
    // Restore then removes the clip.
    cairo_save(cr);
    roundRect(cr, 18, 24, 70, 40, 18);
    cairo_clip(cr);
    spot(cr, 50, 32, 12, 8);
    spot(cr, 76, 50, 9, 11);
    spot(cr, 30, 56, 8, 6);
    cairo_restore(cr);
    ellipse(cr, 50, 66, 8, 5); // udder
    setColor(cr, hex(0xffa8c0));
    cairo_fill_preserve(cr);
    outline(cr, 1.4);
    cairo_new_path(cr);
    cairo_move_to(cr, 88, 30); // tail
    cairo_curve_to(cr, 94, 36, 92, 48, 90, 54);
    setColor(cr, pal::ink);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // For s = −1 the horn runs from (10,10) to (6,2) and the ear is centred at x 3. For s = 1 they
    // are at (26,10)→(30,2) and x 33.
    for (int s = -1; s <= 1; s += 2) { // horns and ears
        cairo_move_to(cr, 18 + s * 8, 10);
        cairo_line_to(cr, 18 + s * 12, 2);
        setColor(cr, pal::ink);
        cairo_set_line_width(cr, 4.4);
        cairo_stroke_preserve(cr);
        setColor(cr, pal::cream);
        cairo_set_line_width(cr, 2.4);
        cairo_stroke(cr);
        ellipse(cr, 18 + s * 15, 15, 6, 3.5);
        setColor(cr, hide);
        cairo_fill_preserve(cr);
        outline(cr, 1.6);
        cairo_new_path(cr);
    }
    // The head goes after the horns and ears so it covers their bases.
    ellipse(cr, 18, 22, 13, 14); // head
    fillBall(cr, 18, 22, 14, pal::white, hide, hex(0xc8c0b8));
    outline(cr, 2.2);
    cairo_new_path(cr);
    // The pink muzzle at y 31 carries the two nostril spots. The larger pair at y 19 forms the
    // eyes.
    ellipse(cr, 18, 31, 10, 7);
    setColor(cr, hex(0xffb8c8));
    cairo_fill_preserve(cr);
    outline(cr, 1.6);
    cairo_new_path(cr);
    spot(cr, 14, 31, 1.5, 2);
    spot(cr, 22, 31, 1.5, 2);
    spot(cr, 13, 19, 2.2, 2.6);
    spot(cr, 23, 19, 2.2, 2.6);
}

void penguin(cairo_t* cr, double w, double h) {
    double cx = w / 2;
    // Each pass draws one foot and one flipper, and both sit behind the body.
    for (int s = -1; s <= 1; s += 2) {
        ellipse(cr, cx + s * 12, h - 7, 10, 4); // feet
        setColor(cr, pal::orange);
        cairo_fill_preserve(cr);
        outline(cr, 1.6);
        cairo_new_path(cr);
        // The ellipse is built in rotated coordinates. The path outlives cairo_restore, so it is
        // filled unrotated, tilted ±0.35 rad.
        cairo_save(cr); // flippers
        cairo_translate(cr, cx + s * 27, 50);
        cairo_rotate(cr, s * 0.35);
        ellipse(cr, 0, 0, 7, 20);
        cairo_restore(cr);
        setColor(cr, hex(0x23283a));
        cairo_fill_preserve(cr);
        outline(cr, 2);
        cairo_new_path(cr);
    }
    // The body spans y 8–84. The shading ball uses radius 38 so it covers the full height.
    ellipse(cr, cx, 46, 28, 38);
    fillBall(cr, cx, 46, 38, hex(0x5a6480), hex(0x23283a), hex(0x0c0e18));
    outline(cr, 2.4);
    cairo_new_path(cr);
    // The belly spans y 26–82, which matches the fillV range.
    ellipse(cr, cx, 54, 19, 28);
    fillV(cr, 26, 82, pal::white, hex(0xd0d8e8));
    cairo_new_path(cr);
    eyes(cr, cx, 26, 7, 3);
    cairo_move_to(cr, cx - 6, 32);
    cairo_line_to(cr, cx + 6, 32);
    cairo_line_to(cr, cx, 40);
    cairo_close_path(cr);
    setColor(cr, pal::orange);
    cairo_fill_preserve(cr);
    outline(cr, 1.4);
    cairo_new_path(cr);
    cairo_rectangle(cr, cx - 20, 44, 40, 0); // scarf
    roundRect(cr, cx - 20, 42, 40, 7, 3);
    setColor(cr, pal::red);
    cairo_fill_preserve(cr);
    outline(cr, 1.4);
    cairo_new_path(cr);
}

void spaceship(cairo_t* cr, double w, double h) {
    double cx = w / 2;
    // flame
    cairo_move_to(cr, cx - 9, h - 30);
    cairo_curve_to(cr, cx - 8, h - 14, cx - 2, h - 8, cx, h - 3);
    cairo_curve_to(cr, cx + 2, h - 8, cx + 8, h - 14, cx + 9, h - 30);
    cairo_close_path(cr);
    fillV(cr, h - 30, h - 3, pal::gold, pal::red);
    cairo_new_path(cr);
    for (int s = -1; s <= 1; s += 2) { // fins
        // The fins run from h−80 down to h−26, flaring out to cx±26.
        cairo_move_to(cr, cx + s * 12, h - 80);
        cairo_line_to(cr, cx + s * 26, h - 40);
        cairo_line_to(cr, cx + s * 26, h - 26);
        cairo_line_to(cr, cx + s * 12, h - 40);
        cairo_close_path(cr);
        setColor(cr, pal::red);
        cairo_fill_preserve(cr);
        outline(cr, 2);
        cairo_new_path(cr);
    }
    // The hull goes from the nose at y 3 to a base 24 wide at h−34.
    cairo_move_to(cr, cx, 3); // hull
    cairo_curve_to(cr, cx + 22, 30, cx + 16, 100, cx + 12, h - 34);
    cairo_line_to(cr, cx - 12, h - 34);
    cairo_curve_to(cr, cx - 16, 100, cx - 22, 30, cx, 3);
    cairo_close_path(cr);
    cairo_pattern_t* p = gradient(cx - 18, 0, cx + 18, 0,
                                  {{0, hex(0x8a92a8)}, {0.4, hex(0xf8faff)}, {1, hex(0x6a7290)}});
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    outline(cr, 2.4);
    cairo_new_path(cr);
    // The red nose cone reuses the hull's tip and ends at y 30.
    cairo_move_to(cr, cx, 3);
    cairo_curve_to(cr, cx + 10, 14, cx + 12, 22, cx + 13, 30);
    cairo_line_to(cr, cx - 13, 30);
    cairo_curve_to(cr, cx - 12, 22, cx - 10, 14, cx, 3);
    cairo_close_path(cr);
    setColor(cr, pal::red);
    cairo_fill_preserve(cr);
    outline(cr, 2);
    cairo_new_path(cr);
    // The portholes are centred at y 54 and 84.
    for (int i = 0; i < 2; ++i) {
        double y = 54 + i * 30;
        ellipse(cr, cx, y, 8, 8);
        fillBall(cr, cx, y, 8, hex(0xd0f8ff), hex(0x3aa8e0), hex(0x1a4a8a));
        outline(cr, 2);
        cairo_new_path(cr);
    }
    cairo_move_to(cr, cx, h - 70); // centre fin
    cairo_line_to(cr, cx, h - 30);
    setColor(cr, pal::ink);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
}

void car(cairo_t* cr, double, double h) {
    Rgb body = pal::red;
    // The body outline runs from the rear bumper (x 6) over the cabin roof at h−76 to the front at
    // x 132, closing along h−22.
    cairo_move_to(cr, 6, h - 22); // body
    cairo_line_to(cr, 6, h - 40);
    cairo_curve_to(cr, 10, h - 46, 30, h - 48, 38, h - 48);
    cairo_curve_to(cr, 46, h - 70, 60, h - 76, 78, h - 76);
    cairo_curve_to(cr, 98, h - 76, 106, h - 62, 112, h - 48);
    cairo_curve_to(cr, 126, h - 46, 132, h - 40, 132, h - 30);
    cairo_line_to(cr, 132, h - 22);
    cairo_close_path(cr);
    fillV(cr, h - 76, h - 22, shade(body, 1.5), shade(body, 0.6));
    outline(cr, 2.4);
    cairo_new_path(cr);
    // The two windows are separate subpaths of one path, so a single fillV and outline cover both.
    cairo_move_to(cr, 46, h - 49); // windows
    cairo_curve_to(cr, 52, h - 64, 62, h - 70, 74, h - 70);
    cairo_line_to(cr, 74, h - 49);
    cairo_close_path(cr);
    cairo_move_to(cr, 80, h - 49);
    cairo_line_to(cr, 80, h - 70);
    cairo_curve_to(cr, 94, h - 70, 100, h - 60, 104, h - 49);
    cairo_close_path(cr);
    fillV(cr, h - 70, h - 49, hex(0xd0f8ff), hex(0x3a88c0));
    outline(cr, 1.8);
    cairo_new_path(cr);
    cairo_rectangle(cr, 8, h - 38, 122, 4); // racing stripe
    setColor(cr, pal::white, 0.9);
    cairo_fill(cr);
    // The headlight sits on the front edge at x 128.
    ellipse(cr, 128, h - 36, 3, 4);
    setColor(cr, hex(0xfff0a0));
    cairo_fill(cr);
    // The wheels are centred at x 34 and 106, with radius 14 at h−20, so their bottoms reach h−6.
    for (double x : {34.0, 106.0}) { // wheels
        ellipse(cr, x, h - 20, 14, 14);
        fillBall(cr, x, h - 20, 14, hex(0x5a6070), hex(0x23283a), hex(0x0c0e18));
        outline(cr, 2.2);
        cairo_new_path(cr);
        ellipse(cr, x, h - 20, 6, 6);
        fillBall(cr, x, h - 20, 6, pal::white, hex(0xc8d0e0), hex(0x6a7290));
        outline(cr, 1.2);
        cairo_new_path(cr);
    }
    gloss(cr, 60, h - 44, 24, 3, 0.5);
}

// The rabbit, facing left (it hops towards the left edge); the right-facing
// cell is its mirror image.
void rabbit(cairo_t* cr, double w, double, bool left) {
    // Translating by w and scaling x by −1 maps each x to w−x, which mirrors everything below.
    if (!left) {
        cairo_translate(cr, w, 0);
        cairo_scale(cr, -1, 1);
    }
    Rgb fur = hex(0xe8e0d8), inner = hex(0xffb0c0);
    // Parts are painted back to front: tail, hind leg, body, paw, ears and head.
    ellipse(cr, 78, 58, 8, 8); // tail
    fillBall(cr, 78, 58, 8, pal::white, pal::white, hex(0xd0c8c0));
    outline(cr, 2);
    cairo_new_path(cr);
    ellipse(cr, 66, 70, 16, 10); // hind leg
    fillBall(cr, 66, 70, 16, pal::white, fur, hex(0xa89a90));
    outline(cr, 2);
    cairo_new_path(cr);
    ellipse(cr, 52, 56, 27, 20); // body
    fillBall(cr, 52, 56, 27, pal::white, fur, hex(0xa89a90));
    outline(cr, 2.4);
    cairo_new_path(cr);
    ellipse(cr, 30, 74, 8, 5); // front paw
    setColor(cr, fur);
    cairo_fill_preserve(cr);
    outline(cr, 1.8);
    cairo_new_path(cr);
    for (int e = 0; e < 2; ++e) { // ears
        cairo_save(cr);
        // The same translate and rotate are set up twice because the outer ear path is filled
        // after restore. The inner ear needs the same transform to line up. The second ear is 8
        // further right and tilted 0.3 rad more.
        cairo_translate(cr, 32 + e * 8, 22);
        cairo_rotate(cr, 0.25 + e * 0.3);
        ellipse(cr, 0, -8, 5.5, 11.5);
        cairo_restore(cr);
        setColor(cr, fur);
        cairo_fill_preserve(cr);
        outline(cr, 2);
        cairo_new_path(cr);
        cairo_save(cr);
        cairo_translate(cr, 32 + e * 8, 22);
        cairo_rotate(cr, 0.25 + e * 0.3);
        ellipse(cr, 0, -8, 2.6, 7.5);
        cairo_restore(cr);
        setColor(cr, inner);
        cairo_fill(cr);
    }
    ellipse(cr, 26, 34, 17, 14); // head
    fillBall(cr, 26, 34, 17, pal::white, fur, hex(0xa89a90));
    outline(cr, 2.2);
    cairo_new_path(cr);
    // Eye, eye highlight, then nose.
    ellipse(cr, 20, 31, 3, 3.6);
    setColor(cr, pal::ink);
    cairo_fill(cr);
    ellipse(cr, 19, 30, 1.1, 1.1);
    setColor(cr, pal::white);
    cairo_fill(cr);
    ellipse(cr, 10, 37, 2.6, 2);
    setColor(cr, hex(0xff7a90));
    cairo_fill(cr);
    // Three whiskers fan from (12,39) to y 34, 38 and 42 and are stroked together.
    for (int i = -1; i <= 1; ++i) { // whiskers
        cairo_move_to(cr, 12, 39);
        cairo_line_to(cr, 3, 38 + i * 4);
    }
    setColor(cr, pal::ink, 0.6);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    bullseyeMark(cr, 46, 53, 7, 1.0);
}

void tumbleweed(cairo_t* cr, double w, double h) {
    double cx = w / 2, cy = 34, r = 28;
    (void)h;
    Rng rng(77);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Each pass reseeds a local Rng with 77 and makes the same calls in the same order, so the
    // second pass retraces the first pass's twigs. The 3.2-wide ink strokes then show as a border
    // around the 1.6-wide colour.
    for (int pass = 0; pass < 2; ++pass) {
        Rng local(77);
        for (int i = 0; i < 26; ++i) {
            // Each twig starts at a random angle and sweeps 1.5–3 rad. Its radius is between 12.6
            // and 28, and its centre is jittered up to 4 pixels from (cx, cy).
            double a0 = local.range(0, 2 * M_PI), a1 = a0 + local.range(1.5, 3.0);
            double rr = local.range(r * 0.45, r);
            cairo_arc(cr, cx + local.range(-4, 4), cy + local.range(-4, 4), rr, a0, a1);
            // Every third twig (i = 0, 3, …) gets the lighter tan.
            setColor(cr, pass ? (i % 3 ? hex(0xc8964a) : hex(0xe8c080)) : pal::ink);
            cairo_set_line_width(cr, pass ? 1.6 : 3.2);
            cairo_stroke(cr);
        }
    }
    // A 25%-alpha brown disc over the twigs tints the whole ball.
    ellipse(cr, cx, cy, r, r);
    setColor(cr, hex(0x8a5a2b), 0.25);
    cairo_fill(cr);
    (void)rng;
}

void shadow(cairo_t* cr, double w, double h) {
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    // Scaling turns the unit circle into an ellipse with semi-axes w/2−2 and h/2−2. For example,
    // 60×20 gives 28×8.
    cairo_scale(cr, w / 2 - 2, h / 2 - 2);
    cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(p, 0.6, 0, 0, 0, 0.8);
    cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, 0);
    // The pattern is fixed to the scaled user space when it is set, so the radial gradient
    // stretches with the ellipse.
    cairo_set_source(cr, p);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

// The WORLD and LOCAL buttons share these colours.
const Rgb kHofTop = hex(0x4b5fe0), kHofBottom = hex(0x251a78);

} // namespace

void paintItems2Art(Canvas& c) {
    paintCell(c, 169, [](cairo_t* cr, double w, double h) {
        drawButton(cr, w, h, "SUBMIT", hex(0x5ad06a), hex(0x1f7a3a));
    });
    paintCell(c, 170, [](cairo_t* cr, double w, double h) {
        drawButton(cr, w, h, "WORLD", kHofTop, kHofBottom);
    });
    paintCell(c, 171, [](cairo_t* cr, double w, double h) {
        drawButton(cr, w, h, "LOCAL", kHofTop, kHofBottom);
    });
    paintCell(c, 172,
              [](cairo_t* cr, double w, double h) { disk(cr, w, h, hex(0xc8d0dc), "SILVER"); });
    paintCell(c, 173, [](cairo_t* cr, double w, double h) { disk(cr, w, h, pal::gold, "GOLD"); });
    paintCell(c, 174, trophy);
    paintCell(c, 175, cow);
    // Penguin, spaceship and car: each cell comes in two versions a pixel
    // apart; the art keeps to the part both share.
    paintBox(c, 324, 58, 407, 147, penguin);
    paintBox(c, 7, 58, 64, 220, spaceship);
    paintBox(c, 181, 62, 318, 144, car);
    paintCell(c, 182,
              [](cairo_t* cr, double w, double h) { drawSwitch(cr, w, h, "MUSIC", pal::green); });
    paintCell(c, 183, meadowBackdrop, 0);
    // The two rabbit cells share column 417: each stays clear of it.
    paintBox(c, 323, 227, 417, 312,
             [](cairo_t* cr, double w, double h) { rabbit(cr, w, h, false); });
    paintBox(c, 418, 227, 512, 312, [](cairo_t* cr, double w, double h) {
        cairo_translate(cr, -1, 0); // keep the art in the cell's own coordinates
        rabbit(cr, w + 1, h, true);
    });
    paintCell(c, 186, desertBackdrop, 0);
    paintCell(c, 187, tumbleweed);
    paintCell(c, 188, drawLightDisc);
    paintCell(c, 189, shadow);
}

} // namespace datagen
