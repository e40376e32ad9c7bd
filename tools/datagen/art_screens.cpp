// Buttons, titles, banners, switches, the menu title sign, the backdrop
// panel, the info bar, the name-entry letter grid and the sight.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/datagen/art.h"

namespace datagen {

// A glossy rounded button with a gold rim and outlined cream text.
void drawButton(cairo_t* cr, double w, double h, const char* text, Rgb top, Rgb bottom) {
    // The body is 5 px narrower and 8 px shorter than the cell, which leaves room for a shadow 1
    // px right and 3 px down. With h 60 the body is 52 tall and the shadow ends at y 58.5. A
    // corner radius of half the height makes both ends full half circles.
    double x = 2.5, y = 3.5, bw = w - 5, bh = h - 8;
    // drop shadow
    roundRect(cr, x + 1, y + 3, bw, bh, bh / 2);
    setColor(cr, pal::ink, 0.45);
    cairo_fill(cr);
    roundRect(cr, x, y, bw, bh, bh / 2);
    fillV(cr, y, y + bh, top, bottom);
    outline(cr, 2.4);
    cairo_new_path(cr);
    // The gold ring sits 2.6 px inside the rim with its radius shrunk to match, so it stays
    // parallel to the ends.
    roundRect(cr, x + 2.6, y + 2.6, bw - 5.2, bh - 5.2, (bh - 5.2) / 2);
    setColor(cr, pal::gold, 0.9);
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
    // upper gloss band
    roundRect(cr, x + 6, y + 4, bw - 12, bh * 0.36, bh * 0.18);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y + 4, 0, y + 4 + bh * 0.36);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.55);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0.05);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    TextStyle st;
    st.top = pal::white;
    st.bottom = hex(0xffe27a);
    st.lineWidth = 2.6;
    st.shadow = 1.2;
    st.font = Font::CondensedBold;
    // padX keeps the text off the round ends; for a body 52 tall it is 16.64 px on each side.
    double padX = bh * 0.32;
    fancyText(cr, text, x + padX, y + 3, bw - 2 * padX, bh - 5, st, 24);
}

// Big outlined gold title text with a soft dark glow behind it.
void drawTitle(cairo_t* cr, double w, double h, const char* text) {
    TextStyle st;
    st.top = hex(0xfff6b0);
    st.bottom = pal::orange;
    st.lineWidth = 3.4;
    st.shadow = 2.5;
    // A 3 px margin all round leaves space for the outline and shadow.
    fancyText(cr, text, 3, 3, w - 6, h - 6, st);
}

// Options switch: a pill with a round lamp at the left and the word.
void drawSwitch(cairo_t* cr, double w, double h, const char* text, Rgb lamp) {
    double x = 2.5, y = 3, bw = w - 5, bh = h - 7;
    roundRect(cr, x + 1, y + 3, bw, bh, bh / 2);
    setColor(cr, pal::ink, 0.45);
    cairo_fill(cr);
    roundRect(cr, x, y, bw, bh, bh / 2);
    fillV(cr, y, y + bh, hex(0x3a3f8f), pal::navy);
    outline(cr, 2.4);
    cairo_new_path(cr);
    // The lamp radius is the smaller of 34% of the height and 10% of the width, so a short pill
    // gets a smaller lamp. For a body 45 tall and 180 wide, r is 15.3 and the lamp centre lands at
    // x 28.8. The ink disc 2.5 px larger behind it forms the rim.
    double r = std::min(bh * 0.34, bw * 0.1), cx = x + r + bh * 0.2 + 2, cy = y + bh / 2;
    ellipse(cr, cx, cy, r + 2.5, r + 2.5);
    setColor(cr, pal::ink);
    cairo_fill(cr);
    ellipse(cr, cx, cy, r, r);
    fillBall(cr, cx, cy, r, shade(lamp, 1.7), lamp, shade(lamp, 0.55));
    cairo_new_path(cr);
    gloss(cr, cx - r * 0.3, cy - r * 0.4, r * 0.45, r * 0.3, 0.8);
    TextStyle st;
    st.top = pal::white;
    st.bottom = hex(0xffe27a);
    st.lineWidth = 2.6;
    st.shadow = 1.2;
    st.font = Font::CondensedBold;
    // The short MUSIC pill would squeeze its word: the word may run further
    // into the round end there (the letters stay far below its curve).
    double tx = cx + r + 5, endInset = std::min(bh * 0.3, bw * 0.09);
    fancyText(cr, text, tx, y + 3, x + bw - endInset - tx, bh - 5, st, 40);
}

namespace {

// Shared by all six main menu buttons in paintScreens.
const Rgb kMenuTop = hex(0x4b5fe0), kMenuBottom = hex(0x251a78);

void backdropPanel(cairo_t* cr, double w, double h) {
    cairo_rectangle(cr, 0, 0, w, h);
    // The inner circle at 0.35h and the outer one at 0.45h have different centres, so the bright
    // area sits above the middle of the panel.
    cairo_pattern_t* p = cairo_pattern_create_radial(w / 2, h * 0.35, 10, w / 2, h * 0.45, h * 0.8);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.24, 0.14, 0.42);
    cairo_pattern_add_color_stop_rgb(p, 0.6, 0.12, 0.07, 0.26);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.06, 0.04, 0.14);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // faint sunburst from above the middle
    for (int i = 0; i < 24; i += 2) {
        // Only even i are drawn, giving twelve 15° wedges with 15° gaps between them, all 400 px
        // long and filled together at alpha 0.035.
        double a0 = i * M_PI / 12, a1 = (i + 1) * M_PI / 12;
        cairo_move_to(cr, w / 2, h * 0.3);
        cairo_line_to(cr, w / 2 + 400 * std::cos(a0), h * 0.3 + 400 * std::sin(a0));
        cairo_line_to(cr, w / 2 + 400 * std::cos(a1), h * 0.3 + 400 * std::sin(a1));
        cairo_close_path(cr);
    }
    cairo_set_source_rgba(cr, 1, 0.9, 1, 0.035);
    cairo_fill(cr);
    // little twinkles
    Rng rng(7);
    // A fixed seed keeps the twinkles the same on each run.
    for (int i = 0; i < 40; ++i) {
        double x = rng.range(0, w - 1), y = rng.range(0, h), r = rng.range(0.3, 0.9);
        cairo_arc(cr, x, y, r, 0, 2 * M_PI);
        cairo_set_source_rgba(cr, 1, 1, 1, rng.range(0.15, 0.5));
        cairo_fill(cr);
    }
}

// Closed smooth curve (Catmull-Rom) through the points.
void smoothLoop(cairo_t* cr, const std::vector<std::pair<double, double>>& p) {
    // Each segment from p1 to p2 uses control points p1 + (p2 - p0)/6 and p2 - (p3 - p1)/6.
    // Indices wrap modulo n, so there are n segments, and the last returns to p[0] with a matching
    // tangent. p must not be empty, since p[0] is read before the loop.
    int n = int(p.size());
    cairo_move_to(cr, p[0].first, p[0].second);
    for (int i = 0; i < n; ++i) {
        auto& p0 = p[(i + n - 1) % n];
        auto& p1 = p[i];
        auto& p2 = p[(i + 1) % n];
        auto& p3 = p[(i + 2) % n];
        cairo_curve_to(cr, p1.first + (p2.first - p0.first) / 6,
                       p1.second + (p2.second - p0.second) / 6,
                       p2.first - (p3.first - p1.first) / 6,
                       p2.second - (p3.second - p1.second) / 6, p2.first, p2.second);
    }
    cairo_close_path(cr);
}

// The window positions of the menu's 62 lights, which ring the title sign.
const int kLights[62][2] = {
    {83, 147},  {102, 145}, {121, 146}, {138, 145}, {151, 139}, {165, 147}, {183, 141}, {196, 147},
    {211, 144}, {227, 147}, {237, 158}, {253, 158}, {267, 150}, {277, 138}, {285, 123}, {290, 109},
    {288, 95},  {296, 83},  {303, 69},  {302, 56},  {299, 40},  {286, 32},  {271, 35},  {260, 41},
    {248, 37},  {237, 34},  {225, 35},  {222, 24},  {211, 20},  {200, 21},  {187, 20},  {178, 27},
    {172, 36},  {160, 32},  {147, 33},  {137, 39},  {127, 31},  {114, 32},  {102, 38},  {99, 26},
    {88, 21},   {75, 20},   {67, 27},   {57, 22},   {43, 19},   {30, 23},   {22, 32},   {18, 43},
    {21, 52},   {13, 60},   {16, 72},   {28, 80},   {40, 83},   {54, 82},   {40, 92},   {32, 103},
    {30, 115},  {31, 130},  {37, 141},  {43, 152},  {58, 156},  {70, 154},
};

void menuTitle(cairo_t* cr, double w, double h) {
    // The sign follows the light ring (title drawn at window (15, 20)), pulled
    // a little towards the middle so the bulbs sit on its rim.
    std::vector<std::pair<double, double>> ring, inner;
    double cx = 150 - 15, cy = 90 - 20;
    for (auto& l : kLights) {
        double x = l[0] - 15.0, y = l[1] - 20.0;
        // Each point moves towards the centre along its own direction: 3 px for the rim and 11 px
        // for the inner panel. For the first light, (83, 147) becomes (68, 127) and d is about 88,
        // so the rim point lands near (70.3, 125.1). No listed light lies on the centre, so d is
        // never zero.
        double dx = x - cx, dy = y - cy, d = std::hypot(dx, dy);
        ring.emplace_back(x - dx / d * 3, y - dy / d * 3);
        inner.emplace_back(x - dx / d * 11, y - dy / d * 11);
    }
    smoothLoop(cr, ring);
    // The gradient is released right after the fill; the outline then strokes the same preserved
    // path.
    cairo_pattern_t* p = gradient(0, 0, 0, h, {{0, hex(0xc8203c)}, {1, hex(0x6a0f2a)}});
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    outline(cr, 3);
    cairo_new_path(cr);
    // The inner loop gets the dark fill and a gold line, leaving a band of red rim between it and
    // the bulbs.
    smoothLoop(cr, inner);
    fillV(cr, 0, h, hex(0x2a1a6e), hex(0x120a36));
    setColor(cr, pal::gold);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // The sockets sit on the rim points, each an ink dot with a small cream glint.
    for (auto& q : ring) { // bulb sockets
        ellipse(cr, q.first, q.second, 2.6, 2.6);
        setColor(cr, pal::ink);
        cairo_fill(cr);
        ellipse(cr, q.first - 0.4, q.second - 0.4, 1.3, 1.3);
        setColor(cr, pal::cream);
        cairo_fill(cr);
    }
    TextStyle st;
    st.top = hex(0xfff6b0);
    st.bottom = pal::orange;
    st.lineWidth = 4;
    st.shadow = 3;
    st.font = Font::SerifBold;
    fancyText(cr, "Quellwick", 26, 24, w - 52, 58, st);
    TextStyle sub;
    sub.top = pal::white;
    sub.bottom = hex(0xa8e8ff);
    sub.lineWidth = 2.4;
    sub.shadow = 1.5;
    sub.font = Font::CondensedBold;
    sub.tracking = 0.08;
    fancyText(cr, "SHOOTING GALLERY", 50, 82, w - 100, 24, sub);
    // a pair of crossed sights as an emblem under the words
    for (int k = -1; k <= 1; k += 2) {
        // The two sights sit 36 px either side of the middle at y 115, with a red ball drawn
        // between them afterwards.
        double ex = w / 2 + k * 36, ey = 115;
        cairo_arc(cr, ex, ey, 7, 0, 2 * M_PI);
        setColor(cr, pal::gold);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        cairo_move_to(cr, ex - 10, ey);
        cairo_line_to(cr, ex + 10, ey);
        cairo_move_to(cr, ex, ey - 10);
        cairo_line_to(cr, ex, ey + 10);
        cairo_stroke(cr);
    }
    ellipse(cr, w / 2, 115, 5, 5);
    fillBall(cr, w / 2, 115, 5, hex(0xff9090), pal::red, pal::darkRed);
    cairo_new_path(cr);
}

// Drawn four to five times enlarged: two clear pixels all round, so the
// linear filter's ramp at the edge stays inside the cell.
void infoBar(cairo_t* cr, double w, double h) {
    roundRect(cr, 2.5, 2.5, w - 5, h - 5, (h - 5) / 2);
    // The gradient spans y 2 to h - 2 with alpha 0.85 to 0.95, so whatever lies behind the bar
    // shows through slightly.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 2, 0, h - 2);
    cairo_pattern_add_color_stop_rgba(p, 0, 0.10, 0.07, 0.25, 0.85);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.03, 0.02, 0.10, 0.95);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    cairo_set_source_rgba(cr, 1, 0.85, 0.3, 0.6);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
}

void sight(cairo_t* cr, double w, double h) {
    double c = w / 2;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Pass 0 strokes every ring and tick in ink at twice the width. Pass 1 redraws them in red at
    // 2.4 px, leaving a 1.2 px dark edge on each side. The inner ring uses 0.8 of each pass's
    // width.
    for (int pass = 0; pass < 2; ++pass) {
        Rgb col = pass ? hex(0xff3030) : pal::ink;
        double lw = pass ? 2.4 : 4.8;
        setColor(cr, col);
        cairo_set_line_width(cr, lw);
        cairo_arc(cr, c, c, 20, 0, 2 * M_PI);
        cairo_stroke(cr);
        cairo_set_line_width(cr, lw * 0.8);
        cairo_arc(cr, c, c, 10, 0, 2 * M_PI);
        cairo_stroke(cr);
        cairo_set_line_width(cr, lw);
        // Each tick runs from 4 to 16 px in from one edge, along the line c = w/2; the same c
        // serves both axes.
        const double seg[4][4] = {
            {c, 4, c, 16}, {c, h - 4, c, h - 16}, {4, c, 16, c}, {w - 4, c, w - 16, c}};
        for (auto& s : seg) {
            cairo_move_to(cr, s[0], s[1]);
            cairo_line_to(cr, s[2], s[3]);
            cairo_stroke(cr);
        }
    }
    ellipse(cr, c, c, 2.2, 2.2);
    setColor(cr, pal::white);
    cairo_fill_preserve(cr);
    outline(cr, 1);
    cairo_new_path(cr);
}

void statsTitle(cairo_t* cr, double w, double h) {
    // ribbon behind the words
    double y = h * 0.42, rh = h * 0.46;
    // The ribbon starts at 42% of the height and is 46% tall. Both ends are cut by a notch 10 px
    // deep at mid height.
    cairo_move_to(cr, 4, y);
    cairo_line_to(cr, w - 4, y);
    cairo_line_to(cr, w - 14, y + rh / 2);
    cairo_line_to(cr, w - 4, y + rh);
    cairo_line_to(cr, 4, y + rh);
    cairo_line_to(cr, 14, y + rh / 2);
    cairo_close_path(cr);
    fillV(cr, y, y + rh, pal::red, pal::darkRed);
    outline(cr, 2.5);
    cairo_new_path(cr);
    TextStyle small;
    small.top = pal::white;
    small.bottom = hex(0xa8e8ff);
    small.lineWidth = 2.6;
    small.shadow = 1.5;
    small.font = Font::CondensedBold;
    small.tracking = 0.1;
    // GAME sits above the ribbon in the middle 40% of the width.
    fancyText(cr, "GAME", w * 0.3, 2, w * 0.4, h * 0.40, small);
    TextStyle st;
    st.top = hex(0xfff6b0);
    st.bottom = pal::orange;
    st.lineWidth = 3.2;
    st.shadow = 2;
    fancyText(cr, "STATISTICS", 22, y + 2, w - 44, rh - 4, st);
}

void letterKey(cairo_t* cr, const NameKey& k) {
    // The key's centre is shifted by (384, 544), and the radius keeps 1.5 px inside the diameter.
    // The shadow disc is offset 1 px right and 2.5 px down.
    double x = k.cx - 384, y = k.cy - 544, r = k.diameter / 2.0 - 1.5;
    bool wide = k.diameter > 40;
    ellipse(cr, x + 1, y + 2.5, r, r);
    setColor(cr, pal::ink, 0.5);
    cairo_fill(cr);
    ellipse(cr, x, y, r, r);
    // Keys over 40 px across are coloured by label: a second letter 'O' gives green, otherwise a
    // first letter 'D' gives red, otherwise blue, so a label "DEL" would get red. Narrow keys all
    // use the same colour as kMenuTop. "DONE" ends up green at either width.
    Rgb base =
        wide ? (k.label[1] == 'O' ? hex(0x2f9e44) : (k.label[0] == 'D' ? pal::red : hex(0x3b7be8)))
             : hex(0x4b5fe0);
    if (std::string(k.label) == "DONE") base = hex(0x2f9e44);
    fillBall(cr, x, y, r, shade(base, 1.5), base, shade(base, 0.45));
    outline(cr, 2);
    cairo_new_path(cr);
    ellipse(cr, x, y, r - 3, r - 3);
    setColor(cr, pal::gold, 0.8);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    gloss(cr, x - r * 0.25, y - r * 0.45, r * 0.5, r * 0.25, 0.5);
    TextStyle st;
    st.top = pal::white;
    st.bottom = hex(0xffe27a);
    st.lineWidth = 2.2;
    st.shadow = 1;
    // Wide keys get a text box 1.5r wide and narrow ones 1.1r, which gives longer labels room.
    double tw = wide ? r * 1.5 : r * 1.1;
    fancyText(cr, k.label, x - tw / 2, y - r * 0.55, tw, r * 1.1, st, wide ? 13 : 22);
}

void displayBox(cairo_t* cr, double x, double y, double w, double h) {
    // The inner gold ring is inset 3 px with a corner radius of 7, so it follows the outer radius
    // of 9.
    roundRect(cr, x, y, w, h, 9);
    fillV(cr, y, y + h, hex(0x0a0620), hex(0x1c1248));
    outline(cr, 2.5);
    cairo_new_path(cr);
    roundRect(cr, x + 3, y + 3, w - 6, h - 6, 7);
    setColor(cr, pal::gold, 0.85);
    cairo_set_line_width(cr, 1.3);
    cairo_stroke(cr);
}

void letterGrid(cairo_t* cr, double w, double) {
    TextStyle st;
    st.top = hex(0xfff6b0);
    st.bottom = pal::orange;
    st.lineWidth = 3.2;
    st.shadow = 2.5;
    fancyText(cr, "NEW HISCORE!", 20, 14, w - 40, 46, st);
    TextStyle cap;
    cap.top = pal::white;
    cap.bottom = hex(0xa8e8ff);
    cap.lineWidth = 2;
    cap.shadow = 1;
    cap.font = Font::CondensedBold;
    cap.tracking = 0.08;
    fancyText(cr, "YOUR SCORE", 100, 64, 120, 18, cap);
    displayBox(cr, 40, 82, 240, 42); // big digits at y 90
    fancyText(cr, "ENTER YOUR NAME", 80, 146, 160, 18, cap);
    displayBox(cr, 30, 166, 260, 34); // the name at y 175
    // The keys are drawn last, over the headings and boxes.
    for (const NameKey& k : kNameKeys)
        letterKey(cr, k);
}

} // namespace

void paintScreens(Canvas& c) {
    // Each entry holds a box's corner coordinates and its label; all six are painted with kMenuTop
    // and kMenuBottom.
    const struct {
        int x1, y1, x2, y2;
        const char* text;
    } menuButtons[] = {
        {0, 0, 150, 60, "NORMAL GAME"},
        {150, 0, 310, 59, "TIME TRIAL"},
        // One picture serves the menu button (59 rows) and the screen title (60).
        {310, 0, 494, 58, "HALL OF FAME"},
        {771, 105, 870, 152, "PRIZES"},
        {0, 60, 120, 115, "OPTIONS"},
        {120, 60, 217, 115, "HELP"},
    };
    for (const auto& b : menuButtons)
        paintBox(c, b.x1, b.y1, b.x2, b.y2, [&b](cairo_t* cr, double w, double h) {
            drawButton(cr, w, h, b.text, kMenuTop, kMenuBottom);
        });
    paintCell(c, 8, menuTitle);
    paintCell(c, 9, backdropPanel, 0);
    paintBox(c, 937, 105, 1018, 157, [](cairo_t* cr, double w, double h) {
        drawButton(cr, w, h, "MENU", hex(0xf0a030), hex(0xa04010));
    });
    // The difficulty buttons pass their own colour pairs instead of the menu colours.
    paintCell(c, 11, [](cairo_t* cr, double w, double h) {
        drawButton(cr, w, h, "EASY", hex(0x5ad06a), hex(0x1f7a3a));
    });
    paintCell(c, 12, [](cairo_t* cr, double w, double h) {
        drawButton(cr, w, h, "NORMAL", hex(0xffb640), hex(0xb05a10));
    });
    paintCell(c, 13, [](cairo_t* cr, double w, double h) {
        drawButton(cr, w, h, "HARD", hex(0xff5a5a), hex(0x9a1028));
    });
    paintCell(c, 14, [](cairo_t* cr, double w, double h) { drawTitle(cr, w, h, "GET READY!"); });
    paintBox(c, 598, 5, 815, 70,
             [](cairo_t* cr, double w, double h) { drawTitle(cr, w, h, "GAME OVER"); });
    paintBox(c, 833, 5, 1024, 104, statsTitle);
    paintBox(c, 334, 352, 519, 404,
             [](cairo_t* cr, double w, double h) { drawSwitch(cr, w, h, "SOUND", pal::green); });
    paintBox(c, 790, 479, 1021, 531,
             [](cairo_t* cr, double w, double h) { drawSwitch(cr, w, h, "EFFECTS", pal::green); });
    paintCell(c, 19, infoBar);
    paintCell(c, 20, letterGrid, 0);
    paintCell(c, 21, sight);
}

} // namespace datagen
