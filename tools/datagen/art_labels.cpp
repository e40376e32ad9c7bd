// Floating score labels: small tilted numbers for ring hits and centred
// two-line banners for triples, super bonuses and item rewards.
#include "tools/datagen/art.h"

namespace datagen {
namespace {

// The text fills the cell with a 1-pixel margin on every side.
void smallLabel(cairo_t* cr, double w, double h, const char* text) {
    TextStyle st;
    st.top = pal::white;
    st.bottom = pal::gold;
    st.lineWidth = 2.4;
    st.shadow = 0;
    st.font = Font::CondensedBold;
    fancyText(cr, text, 1, 1, w - 2, h - 2, st);
}

void bigLabel(cairo_t* cr, double w, double h, const char* line1, const char* line2, Rgb hi) {
    TextStyle top;
    top.top = pal::white;
    top.bottom = hi;
    top.lineWidth = 2.6;
    top.shadow = 1;
    top.font = Font::CondensedBold;
    TextStyle num;
    num.top = hex(0xfff6b0);
    num.bottom = pal::orange;
    num.lineWidth = 3;
    num.shadow = 1.5;
    // Without a second line, line1 gets the whole cell with a 2-pixel margin.
    if (!line2) {
        fancyText(cr, line1, 2, 2, w - 4, h - 4, top);
        return;
    }
    // The top line takes 46% of the height. For example, h = 40 gives split = 18.4, so line1 fills
    // y 2–20.4 and line2 fills y 18.4–38.
    double split = h * 0.46;
    fancyText(cr, line1, 3, 2, w - 6, split, top);
    fancyText(cr, line2, 3, split, w - 6, h - split - 2, num);
}

} // namespace

void paintLabels(Canvas& c) {
    const struct {
        int id;
        const char* text;
    } small[] = {
        {56, "50"},  {57, "75"},   {58, "125"},  {59, "250"},  {60, "500"},
        {61, "750"}, {62, "1000"}, {63, "1250"}, {64, "1500"},
    };
    // Each entry paints its cell with its own number.
    for (auto& s : small)
        paintCell(c, s.id, [&s](cairo_t* cr, double w, double h) { smallLabel(cr, w, h, s.text); });
    // 2000 starts below the GAME OVER banner's last rows.
    paintBox(c, 773, 73, 813, 89,
             [](cairo_t* cr, double w, double h) { smallLabel(cr, w, h, "2000"); });

    const Rgb cyan = hex(0xa8e8ff), pink = hex(0xffb0e0), lime = hex(0xc8ffa0);
    const struct {
        int id;
        const char* a;
        const char* b;
        Rgb hi;
    } big[] = {
        {66, "+10 SECONDS", nullptr, lime},   {67, "+10 BULLETS", nullptr, lime},
        {68, "TRIPLE COMBO", "2500", pink},   {70, "BALLOON TRIPLE", "4000", cyan},
        {71, "UFO TRIPLE", "5000", cyan},     {72, "BAT TRIPLE", "6000", cyan},
        {73, "WEED TRIPLE", "8000", cyan},    {74, "SUPER UFO!", "10000", pink},
        {75, "RABBIT TRIPLE", "12000", cyan}, {76, "SUPER BAT!", "12000", pink},
        {77, "SUPER RABBIT!", "24000", pink},
    };
    // Entries with a null b go through bigLabel's single-line branch.
    for (auto& b : big)
        paintCell(c, b.id,
                  [&b](cairo_t* cr, double w, double h) { bigLabel(cr, w, h, b.a, b.b, b.hi); });
    // 3000 starts below the PRIZES button's rows.
    paintBox(c, 658, 154, 780, 198, [cyan](cairo_t* cr, double w, double h) {
        bigLabel(cr, w, h, "DUCK TRIPLE", "3000", cyan);
    });
}

} // namespace datagen
