// Text drawn into pictures: where GDI's own rendering of the same text in
// the same font lands, the colour and alpha the lit pixels get, the
// background box with its rounded corners and mixing, the record's defaults
// and corrections. Under Wine.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <utility>

#include "imagelib/RxImage.h"
#include "tests/imagelib/win/gdi_canvas.h"

namespace {

using Pixel = std::pair<int, int>; // x, y from the picture's top row

// Every test picture starts filled with this colour, and Changed counts a pixel as drawn when it
// differs from it, so no drawing colour used here may equal it.
constexpr uint32_t kGrey = 0x808080;

// Every field not set here stays zero. The face must fit lfFaceName together with its terminator.
LOGFONTA Font(const char* face, int height, bool italic = false) {
    LOGFONTA f = {};
    std::strcpy(f.lfFaceName, face);
    f.lfHeight = height;
    f.lfWeight = FW_NORMAL;
    f.lfItalic = italic;
    return f;
}

// GDI on its own: the text's extent, and the pixels it lights in a black
// width x height section when drawn into box (x, y from the section's top).
class Reference {
  public:
    // The font is created once and lives until the destructor. Prepare selects it into each new
    // canvas DC, because a selection belongs to one DC.
    explicit Reference(const LOGFONTA& font) : font_(CreateFontIndirectA(&font)) {}
    ~Reference() { DeleteObject(font_); }
    // DT_CALCRECT makes DrawTextA grow the zero box to fit the text without drawing it, so the
    // box's right and bottom edges are the text's width and height. The 1 x 1 canvas only supplies
    // a DC with the font selected.
    SIZE Extent(const char* text, UINT flags) const {
        gdi::Canvas canvas(1, 1);
        Prepare(canvas.Dc());
        RECT box = {0, 0, 0, 0};
        DrawTextA(canvas.Dc(), text, -1, &box, flags | DT_CALCRECT);
        return SIZE{box.right, box.bottom};
    }
    // The canvas starts at 0, and the text is white on an opaque black background, so the
    // background leaves the low byte at 0 and any pixel with a nonzero low byte was lit by the
    // glyphs.
    std::set<Pixel> Lit(const char* text, int width, int height, RECT box, UINT flags) const {
        gdi::Canvas canvas(width, height, 0);
        Prepare(canvas.Dc());
        DrawTextA(canvas.Dc(), text, -1, &box, flags);
        std::set<Pixel> lit;
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
                if (canvas.At(x, y) & 0xFF) lit.insert({x, y});
        return lit;
    }

  private:
    void Prepare(HDC dc) const {
        SelectObject(dc, font_);
        SetTextColor(dc, RGB(255, 255, 255));
        SetBkColor(dc, RGB(0, 0, 0));
        SetBkMode(dc, OPAQUE);
    }
    HFONT font_;
};

// The picture is made 24-bit, width x height, with every pixel set to kGrey.
RxImage GreyPicture(int width, int height) {
    RxImage picture(ImageFormat::Unknown);
    gdi::Fill24(picture, width, height, [](int, int) { return kGrey; });
    return picture;
}

// The pixels that changed from grey, as (x, y from the top).
std::set<Pixel> Changed(const RxImage& picture) {
    // ColourAt counts y from the top. AlphaGet and GetPixelIndex, used later, count rows from the
    // bottom, which is why those checks read row height - 1 - y.
    std::set<Pixel> changed;
    for (int y = 0; y < picture.GetHeight(); y++)
        for (int x = 0; x < picture.GetWidth(); x++)
            if (gdi::ColourAt(picture, x, y) != kGrey) changed.insert({x, y});
    return changed;
}

// The reference's lit pixels moved so that the section's bottom row lies on
// row bottomRow of the picture, cut to a picture of the given size.
std::set<Pixel> Placed(const std::set<Pixel>& lit, int sectionHeight, int left, int bottomRow,
                       int width, int height) {
    std::set<Pixel> placed;
    for (const Pixel& p : lit) {
        // Worked example: with sectionHeight 23 and bottomRow 30, section row 22 lands on picture
        // row 30 and section row 0 on row 8. Pixels that fall outside the picture are dropped.
        const int x = left + p.first, y = bottomRow - (sectionHeight - 1 - p.second);
        if (x >= 0 && y >= 0 && x < width && y < height) placed.insert({x, y});
    }
    return placed;
}

TEST(GdiText, DrawStringPutsTheTextsBottomEdgeOnTheRow) {
    const LOGFONTA font = Font("Arial", 20);
    const Reference gdiAlone(font);
    const char* text = "Hg|";
    const SIZE extent = gdiAlone.Extent(text, 0);
    // The section is wider than the measured text by one text height, so pixels right of the
    // measured extent are still caught. For example, an extent of 30 x 23 gives a 53 x 23 section.
    const int w = extent.cx + extent.cy, h = extent.cy;
    const std::set<Pixel> lit = gdiAlone.Lit(text, w, h, RECT{0, 0, w, h}, 0);
    ASSERT_FALSE(lit.empty());
    const struct {
        const char* name;
        int x, y;
    } cases[] = {{"inside", 5, 30}, {"at the top row", 3, 0}, {"past the right edge", 70, 25}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RxImage picture = GreyPicture(80, 40);
        EXPECT_TRUE(picture.DrawString(nullptr, c.x, c.y, text, gdi::Quad(0xFF0000), "Arial", 20));
        const std::set<Pixel> want = Placed(lit, h, c.x, c.y, 80, 40);
        // The changed set must equal the placed reference exactly, so DrawString paints no
        // background and lights no pixel GDI would not.
        EXPECT_EQ(Changed(picture), want);
        for (const Pixel& p : want)
            ASSERT_EQ(gdi::ColourAt(picture, p.first, p.second), 0xFF0000u);
        if (c.y == 0) {
            for (const Pixel& p : want)
                ASSERT_EQ(p.second, 0);
        }
    }
}

TEST(GdiText, DrawStringColourAlphaAndPalette) {
    const char* text = "AB";
    RxImage withAlpha = GreyPicture(40, 30);
    // With the alpha plane zeroed first, only the pixels DrawString writes can read 200, the
    // quad's alpha, when the last argument is true.
    withAlpha.AlphaCreate();
    withAlpha.AlphaSetAll(0);
    ASSERT_TRUE(withAlpha.DrawString(nullptr, 2, 25, text, gdi::Quad(0x00FF00, 200), "Arial", 18,
                                     FW_BOLD, 0, 0, true));
    const std::set<Pixel> lit = Changed(withAlpha);
    ASSERT_FALSE(lit.empty());
    for (int y = 0; y < 30; y++)
        for (int x = 0; x < 40; x++)
            ASSERT_EQ(withAlpha.AlphaGet(x, 29 - y), lit.count({x, y}) ? 200 : 0) << x << "," << y;

    // A palette picture takes the nearest entry.
    RxImage indexed(ImageFormat::Unknown);
    // The palette has three entries, and every pixel starts at index 0 (grey). The drawing colour
    // 0x0000FF is nearest to entry 1, 0x0000F0, which differs from it by 15 in one byte.
    gdi::FillIndexed(indexed, 40, 30, 8, {kGrey, 0x0000F0, 0xFF0000}, [](int, int) { return 0; });
    ASSERT_TRUE(
        indexed.DrawString(nullptr, 2, 25, text, gdi::Quad(0x0000FF), "Arial", 18, FW_BOLD));
    // The text, font, size, weight and place are the same as in the alpha picture, so the same
    // pixels must change.
    EXPECT_EQ(Changed(indexed), lit);
    for (const Pixel& p : lit)
        ASSERT_EQ(indexed.GetPixelIndex(p.first, 29 - p.second), 1);

    // On a picture with no pixels, DrawString still returns true. A null text fails even on a real
    // picture.
    RxImage empty(ImageFormat::Unknown);
    EXPECT_TRUE(empty.DrawString(nullptr, 0, 0, text, gdi::Quad(0), "Arial"));
    EXPECT_FALSE(withAlpha.DrawString(nullptr, 0, 0, nullptr, gdi::Quad(0), "Arial"));
}

TEST(GdiText, InitTextInfoDefaults) {
    RxTextInfo t;
    // Any byte InitTextInfo leaves alone would still read 0x5A and fail the checks below.
    std::memset(&t, 0x5A, sizeof(t)); // every byte is cleared first
    RxImage::InitTextInfo(&t);
    EXPECT_STREQ(t.text, "Sample Text 01234\xF5\xFB");
    // The default string is 19 bytes long, 17 visible characters plus two escaped bytes, so the
    // check starts at index 19 and covers the rest of the buffer.
    for (size_t i = 19; i < sizeof(t.text); i++)
        ASSERT_EQ(t.text[i], 0) << i;
    LOGFONTA font = {};
    font.lfHeight = -36;
    font.lfWeight = 400;
    font.lfCharSet = 238;
    font.lfQuality = 2;
    std::strcpy(font.lfFaceName, "Arial");
    // The comparison is bytewise over the whole LOGFONTA, so every field not set above, and the
    // rest of the face name, must be zero.
    EXPECT_EQ(std::memcmp(&t.font, &font, sizeof(font)), 0);
    EXPECT_EQ(t.foreground, 0xA0FFFFu);
    EXPECT_EQ(t.align, 1);
    EXPECT_EQ(t.opaque, 1);
    EXPECT_EQ(t.background, 0x006020u);
    EXPECT_EQ(t.backgroundOpacity, 0.0f);
    EXPECT_EQ(t.cornerPercent, 20);
}

// Out-of-range align values (7, -1) become 1. A corner above 50 becomes 10. An opacity outside
// 0..1, or NaN, becomes 0. In-range values are kept, and the corrections are written back into the
// record.
TEST(GdiText, DrawStringExCorrectsTheRecord) {
    const struct {
        int32_t align;
        uint8_t corner;
        float opacity;
        int32_t wantAlign;
        uint8_t wantCorner;
        float wantOpacity;
    } cases[] = {{7, 60, 2.0f, 1, 10, 0.0f},
                 {-1, 51, -0.5f, 1, 10, 0.0f},
                 {2, 50, 0.5f, 2, 50, 0.5f},
                 {0, 0, std::numeric_limits<float>::quiet_NaN(), 0, 0, 0.0f}};
    for (const auto& c : cases) {
        RxTextInfo t;
        RxImage::InitTextInfo(&t);
        t.align = c.align, t.cornerPercent = c.corner, t.backgroundOpacity = c.opacity;
        RxImage picture = GreyPicture(200, 60);
        // 1 means drawn; a picture without pixels gets -1.
        EXPECT_EQ(picture.DrawStringEx(nullptr, 100, 50, &t), 1);
        EXPECT_EQ(t.align, c.wantAlign) << c.align;
        EXPECT_EQ(t.cornerPercent, c.wantCorner) << int(c.corner);
        EXPECT_EQ(t.backgroundOpacity, c.wantOpacity);
    }
    RxTextInfo t;
    RxImage::InitTextInfo(&t);
    RxImage empty(ImageFormat::Unknown);
    EXPECT_EQ(empty.DrawStringEx(nullptr, 0, 0, &t), -1);
}

// Where the box and the text of DrawStringEx land, worked out from GDI's
// own measurement and rendering of the same text.
struct Layout {
    int left, top, width, height, radius, frame;
    std::set<Pixel> text; // picture pixels, y from the top
};

Layout Expected(const RxTextInfo& t, int x, int y, int pictureWidth, int pictureHeight) {
    const Reference gdiAlone(t.font);
    const SIZE extent = gdiAlone.Extent(t.text, DT_NOPREFIX);
    int lines = 1;
    for (const char* c = t.text; *c; c++)
        lines += *c == '\r';
    int w = extent.cx;
    const int h = extent.cy;
    Layout l = {};
    // With two lines of height 56 in total, italic adds 28 / 2 = 14 columns.
    if (t.font.lfItalic) w += (h / 2) / lines;
    if (t.opaque) {
        // Worked example: for a line height of 28 and cornerPercent 50, radius = 14, frame =
        // int(14 * 0.29289) = 4, and the width grows by 28 / 3 = 9.
        const int lineHeight = h / lines;
        l.radius = t.cornerPercent * lineHeight / 100;
        l.frame = static_cast<int>(l.radius * 0.29289);
        w += lineHeight / 3;
    }
    l.width = w + 2 * l.frame;
    l.height = h + 2 * l.frame;
    // Align 1 centres the box on x, align 2 puts its right side at x, and any other value puts its
    // left side at x. The box is clamped to column 0, as in the right-aligned case at x = 5.
    l.left = x - (t.align == 1 ? l.width / 2 : t.align == 2 ? l.width : 0);
    if (l.left < 0) l.left = 0;
    // The box's bottom row lies on row y.
    l.top = y - l.height + 1;
    const std::set<Pixel> lit =
        gdiAlone.Lit(t.text, l.width, l.height, RECT{0, 0, w, h}, UINT(t.align) | DT_NOPREFIX);
    l.text = Placed(lit, l.height, l.left + l.frame, y + l.frame, pictureWidth, pictureHeight);
    return l;
}

// Rows the rounded corners leave out at column i of the box.
int Cut(const Layout& l, int i) {
    const double r = l.radius;
    // Worked example with r = 14: column 0 loses int(14.5 - 0) = 14 rows, and column 14 loses
    // int(0.5) = 0.
    if (i <= l.radius)
        return int(r + 0.5 - std::sqrt(r * r - double(i - l.radius) * (i - l.radius)));
    // The right corners mirror the left ones. Column width - 1 gives d = -r and so cuts r rows.
    if (i >= l.width - l.radius - 1) {
        const double d = l.width - i - l.radius - 1;
        return int(r + 0.5 - std::sqrt(r * r - d * d));
    }
    return 0;
}

TEST(GdiText, DrawStringExBoxAndText) {
    const uint32_t foreground = 0xFFFF00, background = 0x2040A0;
    const struct {
        const char* name;
        const char* text;
        int32_t align;
        bool opaque, italic;
        float opacity;
        int x, y;
    } cases[] = {{"centred on a rounded box", "Quellwick", 1, true, false, 0.0f, 110, 50},
                 {"two lines, left, italic", "One\rTwo", 0, true, true, 0.0f, 10, 70},
                 {"right-aligned past the left edge", "Right", 2, true, false, 0.0f, 5, 40},
                 {"a quarter of the picture through", "Mix", 0, true, false, 0.25f, 20, 40},
                 {"no box", "Plain", 1, false, false, 0.0f, 100, 40}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RxTextInfo t;
        RxImage::InitTextInfo(&t);
        std::strcpy(t.text, c.text);
        t.font = Font("Arial", -24, c.italic);
        t.align = c.align, t.opaque = c.opaque, t.backgroundOpacity = c.opacity;
        t.cornerPercent = 50;
        t.foreground = RxImage::RgbQuadToColorref(gdi::Quad(foreground));
        t.background = RxImage::RgbQuadToColorref(gdi::Quad(background));
        RxImage picture = GreyPicture(220, 80);
        ASSERT_EQ(picture.DrawStringEx(nullptr, c.x, c.y, &t), 1);
        const Layout l = Expected(t, c.x, c.y, 220, 80);
        ASSERT_FALSE(l.text.empty());
        // Worked example for the first byte: 0x80 x 0.25 + 0x20 x 0.75 = 32 + 24 = 0x38.
        const uint32_t box = c.opacity > 0 ? 0x385098 : background; // grey x 0.25 + colour x 0.75
        for (int y = 0; y < 80; y++)
            for (int x = 0; x < 220; x++) {
                uint32_t want = kGrey;
                const int i = x - l.left, j = y - l.top;
                // A pixel is box colour when it is inside the box and not in the rows cut at the
                // top or the bottom of its column. Text pixels then override it.
                if (c.opaque && i >= 0 && i < l.width && j >= 0 && j < l.height && j >= Cut(l, i) &&
                    j <= l.height - Cut(l, i) - 1)
                    want = box;
                if (l.text.count({x, y})) want = foreground;
                ASSERT_EQ(gdi::ColourAt(picture, x, y), want) << x << "," << y;
            }
    }
}

// With alpha asked for, the text and its box are opaque.
TEST(GdiText, DrawStringExWithAlpha) {
    RxTextInfo t;
    RxImage::InitTextInfo(&t);
    std::strcpy(t.text, "Alpha");
    RxImage picture = GreyPicture(200, 60);
    picture.AlphaCreate();
    picture.AlphaSetAll(0);
    // The default record is opaque, so both the box and the text must get alpha 255, and nothing
    // else changes from 0.
    ASSERT_EQ(picture.DrawStringEx(nullptr, 100, 50, &t, true), 1);
    const std::set<Pixel> changed = Changed(picture);
    ASSERT_FALSE(changed.empty());
    for (int y = 0; y < 60; y++)
        for (int x = 0; x < 200; x++)
            ASSERT_EQ(picture.AlphaGet(x, 59 - y), changed.count({x, y}) ? 255 : 0)
                << x << "," << y;
}

} // namespace
