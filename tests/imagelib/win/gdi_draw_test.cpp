// Drawing pictures onto a memory context: natural size, blending with
// alpha planes, palette alpha and transparent colours, nearest-neighbour
// scaling, clipping (and the caller's clipping given back), the masked
// stretch, raster operations and tiling. Under Wine.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "imagelib/RxImage.h"
#include "tests/imagelib/win/gdi_canvas.h"

namespace {

using gdi::Canvas;
using gdi::ColourAt;
using gdi::Pattern;

constexpr uint32_t kGrey = 0x808080, kWhite = 0xFFFFFF, kBlack = 0;
constexpr uint32_t kUnchanged = 0xFFFFFFFF; // not a colour: the canvas keeps its fill

// Every canvas pixel is want(x, y), or the fill where want gives kUnchanged.
void ExpectCanvas(const Canvas& canvas, uint32_t fill,
                  const std::function<uint32_t(int, int)>& want) {
    for (int y = 0; y < canvas.Height(); y++)
        for (int x = 0; x < canvas.Width(); x++) {
            const uint32_t w = want(x, y);
            ASSERT_EQ(canvas.At(x, y), w == kUnchanged ? fill : w) << x << "," << y;
        }
}

// At natural size the picture covers (x0, y0) onward, cut at the canvas.
TEST(GdiDraw, OpaquePicturesAtTheirSize) {
    RxImage colour(ImageFormat::Unknown), indexed(ImageFormat::Unknown);
    gdi::Fill24(colour, 5, 4, Pattern);
    gdi::FillIndexed(indexed, 5, 4, 8, {0x112233, 0xA0B0C0, 0xFEDCBA},
                     [](int x, int y) { return (x + y) % 3; });
    const struct {
        const char* name;
        RxImage* picture;
        int x0, y0;
    } cases[] = {{"24 bits inside", &colour, 2, 1},
                 {"8 bits inside", &indexed, 0, 3},
                 {"24 bits over the top-left corner", &colour, -2, -1},
                 {"8 bits over the bottom-right corner", &indexed, 6, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(9, 7, kGrey);
        EXPECT_TRUE(c.picture->Draw(canvas.Dc(), c.x0, c.y0, -1, -1, nullptr));
        ExpectCanvas(canvas, kGrey, [&](int x, int y) -> uint32_t {
            const int i = x - c.x0, j = y - c.y0;
            if (i < 0 || j < 0 || i >= 5 || j >= 4) return kUnchanged;
            return ColourAt(*c.picture, i, j);
        });
    }
}

// One colour (200, 100, 50) over a plain canvas, by alpha plane, overall
// opacity and palette alpha.
TEST(GdiDraw, BlendsWithWhatTheContextShows) {
    const uint32_t colour = 0xC86432;
    const struct {
        const char* name;
        int alpha;        // the plane's value, -1 for no plane
        int alphaMax;     // overall opacity
        int paletteAlpha; // the palette entry's fourth byte as alpha, -1 for none
        uint32_t under, want;
    } cases[] = {{"half over black", 128, 255, -1, kBlack, 0x643219},
                 {"half over white", 128, 255, -1, kWhite, 0xE2B097},
                 {"opaque", 255, 255, -1, kWhite, colour},
                 {"transparent", 0, 255, -1, kWhite, kWhite},
                 {"half the overall opacity", 255, 127, -1, kBlack, 0x633118},
                 {"palette alpha a quarter", -1, 255, 64, kBlack, 0x32190C},
                 {"palette alpha and plane", 128, 255, 128, kBlack, 0x32190C},
                 {"palette alpha zero", -1, 255, 0, kGrey, kGrey}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RxImage picture(ImageFormat::Unknown);
        if (c.paletteAlpha >= 0) {
            gdi::FillIndexed(picture, 4, 3, 8, {0, colour}, [](int, int) { return 1; });
            picture.SetPaletteColor(1, gdi::Quad(colour, uint8_t(c.paletteAlpha)));
            picture.info.alphaPaletteEnabled = true;
        } else {
            gdi::Fill24(picture, 4, 3, [&](int, int) { return colour; });
        }
        if (c.alpha >= 0) {
            picture.AlphaCreate();
            picture.AlphaSetAll(uint8_t(c.alpha));
        }
        picture.info.alphaMax = uint8_t(c.alphaMax);
        Canvas canvas(6, 5, c.under);
        EXPECT_TRUE(picture.Draw(canvas.Dc(), 1, 1, -1, -1, nullptr));
        ExpectCanvas(canvas, c.under, [&](int x, int y) -> uint32_t {
            return x >= 1 && x < 5 && y >= 1 && y < 4 ? c.want : kUnchanged;
        });
    }
}

// Pixels of the transparent index, or of the transparent colour in a
// 24-bit picture, leave the canvas as it was.
TEST(GdiDraw, TransparentPixelsLeaveTheCanvas) {
    const auto keyed = [](int x, int y) { return (x * 2 + y) % 3 == 0; };
    RxImage indexed(ImageFormat::Unknown), colour(ImageFormat::Unknown);
    gdi::FillIndexed(indexed, 6, 4, 4, {0xFF0000, 0x00FF00, 0x0000FF},
                     [&](int x, int y) { return keyed(x, y) ? 0 : 1 + (x & 1); });
    indexed.info.transparentIndex = 0;
    gdi::Fill24(colour, 6, 4, [&](int x, int y) { return keyed(x, y) ? 0xFF00FF : Pattern(x, y); });
    colour.info.transparentIndex = 0;
    colour.info.transparentColor = gdi::Quad(0xFF00FF);
    for (RxImage* picture : {&indexed, &colour}) {
        SCOPED_TRACE(picture->GetBpp());
        Canvas canvas(6, 4, kGrey);
        EXPECT_TRUE(picture->Draw(canvas.Dc(), 0, 0, -1, -1, nullptr));
        ExpectCanvas(canvas, kGrey, [&](int x, int y) -> uint32_t {
            return keyed(x, y) ? kUnchanged : ColourAt(*picture, x, y);
        });
    }
}

TEST(GdiDraw, RefusesWithoutPictureContextSizeOrPainting) {
    RxImage picture(ImageFormat::Unknown), empty(ImageFormat::Unknown);
    gdi::Fill24(picture, 3, 3, Pattern);
    Canvas canvas(4, 4, kGrey);
    EXPECT_FALSE(empty.Draw(canvas.Dc(), 0, 0, -1, -1, nullptr));
    EXPECT_FALSE(picture.Draw(nullptr, 0, 0, -1, -1, nullptr));
    EXPECT_FALSE(picture.Draw(canvas.Dc(), 0, 0, 0, 3, nullptr));
    EXPECT_FALSE(picture.Draw(canvas.Dc(), 0, 0, 3, 0, nullptr));
    picture.info.enabled = false;
    EXPECT_FALSE(picture.Draw(canvas.Dc(), 0, 0, -1, -1, nullptr));
    EXPECT_FALSE(picture.Stretch(canvas.Dc(), 0, 0, 4, 4));
    ExpectCanvas(canvas, kGrey, [](int, int) { return kUnchanged; });
}

// Scaled drawing samples the nearest picture pixel: column
// floor(offset × width / cx), and rows counted up from the bottom.
TEST(GdiDraw, ScalesByNearestNeighbour) {
    RxImage small(ImageFormat::Unknown), square(ImageFormat::Unknown), faded(ImageFormat::Unknown);
    gdi::Fill24(small, 5, 3, Pattern);
    gdi::Fill24(square, 6, 6, Pattern);
    gdi::Fill24(faded, 2, 2, Pattern);
    faded.AlphaCreate();
    faded.AlphaSetAll(128);
    const auto half = [](uint32_t c) { return (c >> 1) & 0x7F7F7F; }; // (c × 128) >> 8 over black
    const struct {
        const char* name;
        RxImage* picture;
        int x, y, cx, cy;
        std::function<uint32_t(int, int)> want; // canvas (i, j) relative to (x, y)
    } cases[] = {
        {"twice as wide", &small, 1, 2, 10, 3,
         [&](int i, int j) -> uint32_t { return ColourAt(small, i / 2, j); }},
        {"twice as high", &small, 0, 0, 5, 6,
         [&](int i, int j) -> uint32_t { return ColourAt(small, i, j / 2); }},
        {"half the size", &square, 2, 1, 3, 3,
         [&](int i, int j) -> uint32_t { return ColourAt(square, 2 * i, 2 * j + 1); }},
        {"larger than the canvas", &small, -3, -2, 10, 6,
         [&](int i, int j) -> uint32_t { return ColourAt(small, i / 2, j / 2); }},
        {"blended, twice the size", &faded, 3, 3, 4, 4,
         [&](int i, int j) -> uint32_t { return half(ColourAt(faded, i / 2, j / 2)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(8, 8, kBlack);
        EXPECT_TRUE(c.picture->Draw(canvas.Dc(), c.x, c.y, c.cx, c.cy, nullptr));
        ExpectCanvas(canvas, kBlack, [&](int x, int y) -> uint32_t {
            const int i = x - c.x, j = y - c.y;
            return i < 0 || j < 0 || i >= c.cx || j >= c.cy ? kUnchanged : c.want(i, j);
        });
    }
}

bool SameClip(HDC dc, HRGN expected) {
    HRGN now = CreateRectRgn(0, 0, 0, 0);
    const int has = GetClipRgn(dc, now);
    const bool same = expected ? has == 1 && EqualRgn(now, expected) : has == 0;
    DeleteObject(now);
    return same;
}

// Only the clip rectangle is drawn, and the context keeps the clipping it
// had: none, or its own region.
TEST(GdiDraw, ClipRectangleAndTheCallersClipping) {
    RxImage opaque(ImageFormat::Unknown), blended(ImageFormat::Unknown);
    gdi::Fill24(opaque, 8, 6, Pattern);
    gdi::Fill24(blended, 8, 6, Pattern);
    blended.AlphaCreate();
    const RECT clip = {2, 1, 5, 3};
    for (RxImage* picture : {&opaque, &blended}) {
        SCOPED_TRACE(picture->alpha ? "blended" : "opaque");
        Canvas canvas(8, 6, kGrey);
        EXPECT_TRUE(picture->Draw(canvas.Dc(), 0, 0, -1, -1, &clip));
        ExpectCanvas(canvas, kGrey, [&](int x, int y) -> uint32_t {
            return x >= 2 && x < 5 && y >= 1 && y < 3 ? ColourAt(*picture, x, y) : kUnchanged;
        });
        EXPECT_TRUE(SameClip(canvas.Dc(), nullptr));

        HRGN own = CreateRectRgn(0, 0, 2, 2);
        HRGN second = CreateRectRgn(4, 4, 8, 6);
        CombineRgn(own, own, second, RGN_OR);
        SelectClipRgn(canvas.Dc(), own);
        EXPECT_TRUE(picture->Draw(canvas.Dc(), 0, 0, -1, -1, &clip));
        EXPECT_TRUE(SameClip(canvas.Dc(), own));
        DeleteObject(own);
        DeleteObject(second);
    }
}

TEST(GdiStretch, WithoutTransparencyCopiesScaled) {
    RxImage picture(ImageFormat::Unknown);
    gdi::Fill24(picture, 2, 2, Pattern);
    Canvas canvas(6, 6, kGrey);
    EXPECT_TRUE(picture.Stretch(canvas.Dc(), 1, 1, 4, 4));
    ExpectCanvas(canvas, kGrey, [&](int x, int y) -> uint32_t {
        return x >= 1 && x < 5 && y >= 1 && y < 5 ? ColourAt(picture, (x - 1) / 2, (y - 1) / 2)
                                                  : kUnchanged;
    });
    Canvas natural(6, 6, kGrey);
    EXPECT_TRUE(picture.Stretch(natural.Dc(), 0, 0, -1, -1));
    ExpectCanvas(natural, kGrey, [&](int x, int y) -> uint32_t {
        return x < 2 && y < 2 ? ColourAt(picture, x, y) : kUnchanged;
    });
}

// The transparent index keeps the canvas under it, also when the context's
// text and background colours are not black and white, and those stay.
TEST(GdiStretch, TransparentIndexThroughTheMask) {
    RxImage picture(ImageFormat::Unknown);
    gdi::FillIndexed(picture, 3, 2, 8, {0xFF0000, 0x00FF00, 0x123456},
                     [](int x, int y) { return (x + y) % 3; });
    picture.info.transparentIndex = 0;
    Canvas canvas(8, 6, kGrey);
    SetTextColor(canvas.Dc(), RGB(10, 20, 30));
    SetBkColor(canvas.Dc(), RGB(40, 50, 60));
    EXPECT_TRUE(picture.Stretch(canvas.Dc(), 1, 1, 6, 4));
    ExpectCanvas(canvas, kGrey, [&](int x, int y) -> uint32_t {
        if (x < 1 || x >= 7 || y < 1 || y >= 5) return kUnchanged;
        const int i = (x - 1) / 2, j = (y - 1) / 2;
        return (i + j) % 3 == 0 ? kUnchanged : ColourAt(picture, i, j);
    });
    EXPECT_EQ(GetTextColor(canvas.Dc()), RGB(10, 20, 30));
    EXPECT_EQ(GetBkColor(canvas.Dc()), RGB(40, 50, 60));
    // Entirely outside the context: nothing to do.
    EXPECT_TRUE(picture.Stretch(canvas.Dc(), 100, 100, 6, 4));
}

TEST(GdiStretch, RasterOperation) {
    RxImage picture(ImageFormat::Unknown), empty(ImageFormat::Unknown);
    gdi::Fill24(picture, 3, 3, Pattern);
    Canvas canvas(3, 3, 0x5A5A5A);
    EXPECT_TRUE(picture.StretchRop(canvas.Dc(), 0, 0, 3, 3, SRCINVERT));
    ExpectCanvas(canvas, 0,
                 [&](int x, int y) -> uint32_t { return ColourAt(picture, x, y) ^ 0x5A5A5A; });
    EXPECT_FALSE(empty.StretchRop(canvas.Dc(), 0, 0, 3, 3, SRCCOPY));
    EXPECT_FALSE(picture.StretchRop(nullptr, 0, 0, 3, 3, SRCCOPY));
}

// A 10 x 10 picture over a 25 x 15 rectangle: six copies from its top-left
// corner, the last column 5 wide and the last row 5 high, nothing outside.
TEST(GdiTile, CoversTheRectangle) {
    RxImage opaque(ImageFormat::Unknown), blended(ImageFormat::Unknown),
        empty(ImageFormat::Unknown);
    gdi::Fill24(opaque, 10, 10, Pattern);
    gdi::Fill24(blended, 10, 10, Pattern);
    blended.AlphaCreate();
    const RECT rect = {3, 2, 28, 17};
    for (RxImage* picture : {&opaque, &blended}) {
        SCOPED_TRACE(picture->alpha ? "blended" : "opaque");
        Canvas canvas(32, 20, kGrey);
        EXPECT_TRUE(picture->Tile(canvas.Dc(), &rect));
        ExpectCanvas(canvas, kGrey, [&](int x, int y) -> uint32_t {
            if (x < 3 || x >= 28 || y < 2 || y >= 17) return kUnchanged;
            return ColourAt(*picture, (x - 3) % 10, (y - 2) % 10);
        });
        EXPECT_TRUE(SameClip(canvas.Dc(), nullptr));
    }
    Canvas canvas(4, 4);
    EXPECT_FALSE(opaque.Tile(canvas.Dc(), nullptr));
    EXPECT_FALSE(empty.Tile(canvas.Dc(), &rect));
}

} // namespace
