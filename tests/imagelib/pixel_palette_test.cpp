// Pixel and palette access: indices and colours at the edges (0 × 0 images
// included), nearest-colour search and its cache, palettes, lines.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <set>
#include <utility>

#include "imagelib/RxImage.h"

namespace {

// Checks RxImage's pixel and palette accessors by building images with the (width, height, bpp,
// format) constructor and reading values back through GetPixelIndex, GetPixelColor and
// GetPaletteColor. Quad builds an RGBQUAD, and Same compares all four bytes, reserved included, so
// any change in the reserved byte fails a check. Reads outside the picture fall back to pixel (0,
// 0) or to info.transparentIndex and transparentColor, so several tests set those fields before
// reading. Nearest-colour lookups must follow palette changes. DrawLine takes x0, x1, y0, y1 in
// that order, and PlainBresenham mirrors that order to check clipped lines.
RGBQUAD Quad(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 0) {
    RGBQUAD q;
    q.rgbRed = r, q.rgbGreen = g, q.rgbBlue = b, q.rgbReserved = a;
    return q;
}

bool Same(RGBQUAD a, RGBQUAD b) {
    return std::memcmp(&a, &b, 4) == 0;
}

} // namespace

TEST(RxPixels, IndicesAtEachDepth) {
    for (int bpp : {1, 4, 8}) {
        RxImage image(11, 3, bpp, ImageFormat::Unknown);
        // Written values reach past what the depth holds, and only the low bits are expected back:
        // at 4 bpp, pixel (10, 2) gets 32 and reads 32 & 15 = 0.
        const int mask = (1 << bpp) - 1;
        for (int y = 0; y < 3; y++)
            for (int x = 0; x < 11; x++)
                image.SetPixelIndex(x, y, static_cast<uint8_t>(x * 3 + y));
        for (int y = 0; y < 3; y++)
            for (int x = 0; x < 11; x++)
                ASSERT_EQ(image.GetPixelIndex(x, y), (x * 3 + y) & mask) << bpp << ":" << x;
    }
    RxImage four(3, 1, 4, 0);
    four.SetPixelIndex(0, 0, 0xA);
    four.SetPixelIndex(1, 0, 0x5);
    EXPECT_EQ(four.GetBits(0)[0], 0xA5); // left pixel in the high nibble
    RxImage one(9, 1, 1, 0);
    one.SetPixelIndex(0, 0, 1);
    one.SetPixelIndex(8, 0, 1);
    // Nine 1-bit pixels span two bytes. Pixel 0 is the top bit of byte 0 and pixel 8 the top bit
    // of byte 1, so each byte reads 0x80.
    EXPECT_EQ(one.GetBits(0)[0], 0x80);
    EXPECT_EQ(one.GetBits(0)[1], 0x80);
}

TEST(RxPixels, ReadsOutsideThePicture) {
    RxImage rgb(3, 2, 24, 0);
    rgb.SetPixelColor(0, 0, Quad(1, 2, 3));
    rgb.AlphaCreate();
    rgb.AlphaSet(0, 0, 77);
    // Reads outside the picture fall back to pixel (0, 0), alpha included, not to the nearest
    // edge: (3, 5) would clamp to (2, 1), which is still black.
    EXPECT_TRUE(Same(rgb.GetPixelColor(-1, 0, true), Quad(1, 2, 3, 77)));
    EXPECT_TRUE(Same(rgb.GetPixelColor(3, 5, true), Quad(1, 2, 3, 77)));

    RxImage pal(3, 2, 8, 0);
    pal.SetPaletteColor(3, 9, 8, 7, 6);
    pal.info.transparentIndex = 3;
    // With transparentIndex set, an outside read on a palette image returns that entry with its
    // alpha of 6, and the index read returns 3 itself.
    EXPECT_TRUE(Same(pal.GetPixelColor(-1, 0, true), Quad(9, 8, 7, 6)));
    EXPECT_EQ(pal.GetPixelIndex(99, 0), 3);

    RxImage nibble(3, 1, 4, 0);
    nibble.GetBits(0)[0] = 0xAB;
    EXPECT_EQ(nibble.GetPixelIndex(3, 0), 0xAB); // the whole first byte

    // Once transparentIndex is set on a 24-bit image, outside reads return transparentColor whole
    // instead of pixel (0, 0).
    rgb.info.transparentIndex = 2;
    rgb.info.transparentColor = Quad(50, 60, 70, 80);
    EXPECT_TRUE(Same(rgb.GetPixelColor(-1, -1, true), Quad(50, 60, 70, 80)));
}

TEST(RxPixels, ImagesWithoutPixelsReturnTheTransparentColour) {
    // Width 0, height 0 and no DIB at all: nothing to fall back on.
    const std::pair<int, int> sizes[] = {{0, 0}, {0, 5}, {5, 0}};
    for (int bpp : {1, 8, 24}) {
        for (const auto& s : sizes) {
            RxImage image(s.first, s.second, bpp, 0);
            // A DIB exists even at zero width or height, so the checks below run on images that
            // have a header but no pixels.
            ASSERT_NE(image.dib, nullptr);
            image.info.transparentColor = Quad(4, 5, 6, 7);
            EXPECT_EQ(image.GetPixelIndex(0, 0), 0) << bpp;
            if (bpp == 24) {
                EXPECT_TRUE(Same(image.GetPixelColor(0, 0), Quad(4, 5, 6, 7)));
            }
            EXPECT_FALSE(image.IsTransparent(0, 0));
            // These writes and the line draw have no pixel to land in and must do nothing.
            image.SetPixelColor(0, 0, Quad(1, 1, 1));
            image.SetPixelIndex(0, 0, 1);
            image.DrawLine(-2, 2, -2, 2, Quad(1, 1, 1));
            image.info.transparentIndex = 1;
            // With no pixels, a palette image's index read returns transparentIndex, while a
            // 24-bit image still returns 0.
            EXPECT_EQ(image.GetPixelIndex(0, 0), bpp == 24 ? 0 : 1);
        }
    }
    RxImage empty(ImageFormat::Unknown);
    empty.info.transparentColor = Quad(4, 5, 6, 7);
    EXPECT_TRUE(Same(empty.GetPixelColor(0, 0), Quad(4, 5, 6, 7)));
    EXPECT_EQ(empty.GetPixelIndex(0, 0), 0);
}

TEST(RxPixels, ColourReadsAndWrites) {
    RxImage rgb(2, 2, 24, 0);
    rgb.info.transparentColor = Quad(0, 0, 0, 42);
    rgb.SetPixelColor(1, 1, Quad(10, 20, 30, 99), true); // no plane: alpha ignored
    // Without an alpha plane, the reserved byte of a read comes from transparentColor (42), not
    // from the value written.
    EXPECT_TRUE(Same(rgb.GetPixelColor(1, 1, true), Quad(10, 20, 30, 42)));
    // A packed value keeps red in the low byte, so 0x00030201 is red 1, green 2, blue 3.
    rgb.SetPixelColor(0, 1, 0x00030201u);
    EXPECT_TRUE(Same(rgb.GetPixelColor(0, 1, false), Quad(1, 2, 3, 42)));
    rgb.AlphaCreate();
    rgb.SetPixelColor(1, 1, Quad(10, 20, 30, 99), true);
    EXPECT_EQ(rgb.AlphaGet(1, 1), 99);
    // With the flag false the alpha plane is not read, so reserved again comes from
    // transparentColor.
    EXPECT_EQ(rgb.GetPixelColor(1, 1, false).rgbReserved, 42);
    // The grey weights sum to 1024 and pair blue with 117, green with 601 and red with 306: (3510
    // + 12020 + 3060) >> 10 = 18590 >> 10 = 18.
    EXPECT_EQ(rgb.GetPixelGray(1, 1), (117 * 30 + 601 * 20 + 306 * 10) >> 10);

    RxImage pal(2, 2, 8, 0);
    pal.SetGrayPalette();
    pal.AlphaCreate();
    pal.AlphaSet(0, 0, 17);
    // On a palette image the colour is mapped to the nearest entry, and on the grey ramp (100,
    // 100, 100) is entry 100.
    pal.SetPixelColor(0, 0, Quad(100, 100, 100, 3), true);
    EXPECT_EQ(pal.GetPixelIndex(0, 0), 100);
    EXPECT_EQ(pal.AlphaGet(0, 0), 17); // alpha plane untouched on palette images
}

TEST(RxPixels, TransparencyTests) {
    RxImage rgb(2, 1, 24, 0);
    EXPECT_FALSE(rgb.IsTransparent(0, 0));
    EXPECT_FALSE(rgb.IsTransparent(1, 0));
    rgb.AlphaCreate();
    // An alpha of 0 marks a pixel transparent. The other pixel keeps the plane's starting value
    // and stays opaque.
    rgb.AlphaSet(1, 0, 0);
    EXPECT_FALSE(rgb.IsTransparent(0, 0));
    EXPECT_TRUE(rgb.IsTransparent(1, 0));
    RxImage keyed(2, 1, 24, 0);
    keyed.SetPixelColor(0, 0, Quad(5, 5, 5));
    keyed.info.transparentIndex = 0;
    // The key matches pixel (0, 0) even though the key's reserved byte is 9, so the comparison is
    // expected to ignore that byte.
    keyed.info.transparentColor = Quad(5, 5, 5, 9);
    EXPECT_TRUE(keyed.IsTransparent(0, 0));
    EXPECT_FALSE(keyed.IsTransparent(1, 0));
    RxImage pal(2, 1, 8, 0);
    pal.SetPixelIndex(1, 0, 7);
    pal.info.transparentIndex = 7;
    EXPECT_TRUE(pal.IsTransparent(1, 0));
    EXPECT_FALSE(pal.IsTransparent(0, 0));
}

TEST(RxPalette, EntriesAndTheirEdges) {
    RxImage pal(1, 1, 4, 0);
    // GetPaletteSize counts bytes: 16 entries of 4 bytes each at 4 bpp.
    EXPECT_EQ(pal.GetPaletteSize(), 64u);
    pal.SetPaletteColor(15, 1, 2, 3, 4);
    pal.SetPaletteColor(16, 9, 9, 9, 9); // beyond the palette: ignored
    EXPECT_TRUE(Same(pal.GetPaletteColor(15), Quad(1, 2, 3, 4)));
    // An index past the palette reads as all zeros.
    EXPECT_TRUE(Same(pal.GetPaletteColor(16), Quad(0, 0, 0, 0)));
    pal.SetPaletteColor(2, 0x00C0B0A0u);
    EXPECT_TRUE(Same(pal.GetPaletteColor(2), Quad(0xA0, 0xB0, 0xC0, 0)));
    uint8_t r = 0, g = 0, b = 0;
    EXPECT_TRUE(pal.GetPaletteColor(15, &r, &g, &b));
    // The pointer form returns entry 15's channels, and 1 + 2 + 3 = 6.
    EXPECT_EQ(r + g + b, 6);
    EXPECT_FALSE(pal.GetPaletteColor(16, &r, &g, &b));

    RxImage rgb(1, 1, 24, 0);
    EXPECT_EQ(rgb.GetPalette(), nullptr);
    EXPECT_FALSE(rgb.GetPaletteColor(0, &r, &g, &b));
    rgb.SetPaletteColor(0, 1, 2, 3, 4); // nothing to write into

    RGBQUAD many[256];
    for (int i = 0; i < 256; i++)
        many[i] = Quad(i, i, i, 1);
    pal.SetPalette(many, 256); // copies only 16
    EXPECT_EQ(pal.GetPaletteColor(15).rgbRed, 15);
    const uint8_t reds[3] = {7, 8, 9};
    // With green and blue null, each entry takes red for all three channels and keeps the reserved
    // byte 1 from the previous SetPalette.
    pal.SetPalette(3, reds, nullptr, nullptr);
    EXPECT_TRUE(Same(pal.GetPaletteColor(1), Quad(8, 8, 8, 1)));
    const RxRgbTriple triples[2] = {{1, 2, 3}, {4, 5, 6}};
    // Triples set red, green and blue only, so reserved stays 1.
    pal.SetPalette(triples, 2);
    EXPECT_TRUE(Same(pal.GetPaletteColor(1), Quad(4, 5, 6, 1)));
}

TEST(RxPalette, GreyRampsAndIdentityGrey) {
    struct Case {
        int bpp, index, level;
        bool identity;
    } cases[] = {{1, 1, 255, false}, {4, 1, 17, false}, {4, 15, 255, false}, {8, 200, 200, true}};
    for (const Case& c : cases) {
        RxImage image(1, 1, c.bpp, 0);
        image.SetGrayPalette();
        EXPECT_EQ(image.GetPaletteColor(c.index).rgbGreen, c.level) << c.bpp;
        EXPECT_EQ(image.IsGrayScale(), c.identity) << c.bpp;
    }
    RxImage rgb(1, 1, 24, 0);
    EXPECT_FALSE(rgb.IsGrayScale());
}

TEST(RxPalette, NearestIndexSearchAndCache) {
    RxImage pal(1, 1, 8, 0);
    for (int i = 0; i < 256; i++)
        pal.SetPaletteColor(i, 255, 255, 255);
    pal.SetPaletteColor(3, 10, 10, 10);
    pal.SetPaletteColor(4, 10, 10, 10);
    pal.SetPaletteColor(5, 20, 20, 20);
    EXPECT_EQ(pal.GetNearestIndex(Quad(10, 10, 10)), 3); // lower of two equal
    // (15, 15, 15) is 5 per channel from both entry 3 and entry 5, and the lower index wins.
    EXPECT_EQ(pal.GetNearestIndex(Quad(15, 15, 15)), 3); // tie: lower index
    EXPECT_EQ(pal.GetNearestIndex(Quad(17, 17, 17)), 5);
    // Cached, until the palette changes.
    pal.BlendPalette(0x000000, 100);
    // The blend turns every entry black, so a stale answer of 5 would fail here; entry 0 is the
    // first black one.
    EXPECT_EQ(pal.GetNearestIndex(Quad(17, 17, 17)), 0);
    pal.SetGrayPalette();
    EXPECT_EQ(pal.GetNearestIndex(Quad(17, 17, 17)), 17);
    pal.SetClrImportant(10);
    // With biClrImportant at 10, only entries 0 to 9 are searched, and grey 9 is the closest to
    // 17.
    EXPECT_EQ(pal.GetNearestIndex(Quad(17, 17, 17)), 9);
    RxImage rgb(1, 1, 24, 0);
    // A 24-bit image has no palette to search and returns 0.
    EXPECT_EQ(rgb.GetNearestIndex(Quad(1, 1, 1)), 0);
}

TEST(RxPalette, ClrImportantByDepth) {
    struct Case {
        int bpp;
        uint32_t count, result;
    } cases[] = {{1, 5, 2}, {4, 20, 16}, {4, 3, 3}, {8, 200, 200}, {8, 0, 0}, {8, 300, 0}};
    for (const Case& c : cases) {
        RxImage image(1, 1, c.bpp, 0);
        image.SetClrImportant(c.count);
        EXPECT_EQ(image.header.biClrImportant, c.result) << c.bpp << "/" << c.count;
    }
    RxImage rgb(1, 1, 24, 0);
    rgb.header.biClrImportant = 7;
    rgb.SetClrImportant(3);
    // Without a palette the call leaves the header field as it was.
    EXPECT_EQ(rgb.header.biClrImportant, 7u);
}

TEST(RxPalette, BlendSwapAndStandardPalettes) {
    RxImage pal(4, 1, 8, 0);
    pal.SetPaletteColor(0, 100, 0, 200, 5);
    pal.BlendPalette(0x00FF0000u, 150); // blue, capped at 100 %
    // The reserved byte 5 survives the blend.
    EXPECT_TRUE(Same(pal.GetPaletteColor(0), Quad(0, 0, 255, 5)));
    pal.SetPaletteColor(0, 100, 0, 200);
    pal.BlendPalette(0x00000064u, 50); // red 100
    // Half way: red is (100 + 100) / 2 = 100, green stays 0 and blue is (200 + 0) / 2 = 100.
    EXPECT_TRUE(Same(pal.GetPaletteColor(0), Quad(100, 0, 100, 0)));

    pal.SetGrayPalette();
    for (int x = 0; x < 4; x++)
        pal.SetPixelIndex(x, 0, static_cast<uint8_t>(x));
    // SwapIndex exchanges both the two palette entries and every pixel's index, so pixel 1 now
    // holds index 2 but still shows grey 1.
    pal.SwapIndex(1, 2);
    EXPECT_EQ(pal.GetPixelIndex(1, 0), 2);
    EXPECT_EQ(pal.GetPixelIndex(2, 0), 1);
    EXPECT_EQ(pal.GetPixelColor(1, 0).rgbRed, 1); // looks the same
    EXPECT_EQ(pal.GetPixelColor(2, 0).rgbRed, 2);

    RxImage four(1, 1, 4, 0);
    four.SetStdPalette();
    EXPECT_TRUE(Same(four.GetPaletteColor(7), Quad(192, 192, 192)));
    EXPECT_TRUE(Same(four.GetPaletteColor(15), Quad(255, 255, 255)));
    RxImage eight(1, 1, 8, 0);
    eight.SetStdPalette();
    EXPECT_TRUE(Same(eight.GetPaletteColor(9), Quad(166, 202, 240)));
    EXPECT_TRUE(Same(eight.GetPaletteColor(10), Quad(255, 240, 212)));
    EXPECT_TRUE(Same(eight.GetPaletteColor(16), Quad(255, 170, 0)));
    EXPECT_TRUE(Same(eight.GetPaletteColor(21), Quad(80, 50, 0)));
    EXPECT_TRUE(Same(eight.GetPaletteColor(34), Quad(255, 212, 212)));
    EXPECT_TRUE(Same(eight.GetPaletteColor(40), Quad(254, 0, 0)));
    EXPECT_TRUE(Same(eight.GetPaletteColor(45), Quad(80, 0, 0)));
    EXPECT_TRUE(Same(eight.GetPaletteColor(225), Quad(80, 80, 0)));
    EXPECT_TRUE(Same(eight.GetPaletteColor(226), Quad(242, 242, 242)));
    EXPECT_TRUE(Same(eight.GetPaletteColor(245), Quad(14, 14, 14)));
    EXPECT_TRUE(Same(eight.GetPaletteColor(255), Quad(255, 255, 255)));
    // At least 241 of the 256 standard entries must differ as packed colours.
    std::set<uint32_t> distinct;
    for (int i = 0; i < 256; i++)
        distinct.insert(RxImage::RgbQuadToColorref(eight.GetPaletteColor(i)));
    EXPECT_GT(distinct.size(), 240u);
}

TEST(RxPixels, LinesPlotEveryStep) {
    RxImage image(5, 5, 8, 0);
    image.SetGrayPalette();
    // This draws (0, 0) to (3, 1). In PlainBresenham's steps den is 3, add is 1 and acc starts at
    // 1; acc reaches 3 after (1, 0), so y steps once and the four listed pixels are lit.
    image.DrawLine(0, 3, 0, 1, Quad(255, 255, 255));
    const std::pair<int, int> plotted[] = {{0, 0}, {1, 0}, {2, 1}, {3, 1}};
    int count = 0;
    for (int y = 0; y < 5; y++)
        for (int x = 0; x < 5; x++)
            count += image.GetPixelIndex(x, y) == 255;
    EXPECT_EQ(count, 4);
    for (const auto& p : plotted)
        EXPECT_EQ(image.GetPixelIndex(p.first, p.second), 255);

    RxImage dot(3, 3, 24, 0);
    dot.DrawLine(1, 1, 1, 1, 0x00FFFFFFu);
    EXPECT_EQ(dot.GetPixelColor(1, 1).rgbRed, 255);
    EXPECT_EQ(dot.GetPixelColor(0, 0).rgbRed, 0);
    // This draws from (-5, 2) to (10, 2). The line is clipped to the row inside the picture, and
    // the packed value paints (2, 2) with red 255.
    dot.DrawLine(-5, 10, 2, 2, 0x000000FFu); // clipped, no crash
    EXPECT_EQ(dot.GetPixelColor(2, 2).rgbRed, 255);
}

namespace {

// The line drawer's steps written out plainly (no clipping), for coordinates
// small enough to step through one by one.
std::set<std::pair<int, int>> PlainBresenham(int x0, int x1, int y0, int y1, int w, int h) {
    std::set<std::pair<int, int>> out;
    const int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    const int sx = x1 >= x0 ? 1 : -1, sy = y1 >= y0 ? 1 : -1;
    const bool xMajor = dx >= dy;
    const int den = xMajor ? dx : dy, add = xMajor ? dy : dx;
    // Starting acc at den / 2 puts the minor-axis step half way along each run. The loop runs den
    // + 1 times to cover both ends, and points off the w × h picture are skipped without stopping
    // the walk.
    int acc = den / 2, x = x0, y = y0;
    for (int i = 0; i <= den; i++) {
        if (x >= 0 && y >= 0 && x < w && y < h) out.insert({x, y});
        acc += add;
        if (acc >= den) {
            acc -= den;
            (xMajor ? y : x) += xMajor ? sy : sx;
        }
        (xMajor ? x : y) += xMajor ? sx : sy;
    }
    return out;
}

// Collects every pixel with a nonzero index; on the grey ramp only drawn white pixels are nonzero.
std::set<std::pair<int, int>> Lit(const RxImage& image) {
    std::set<std::pair<int, int>> out;
    for (int y = 0; y < image.GetHeight(); y++)
        for (int x = 0; x < image.GetWidth(); x++)
            if (image.GetPixelIndex(x, y)) out.insert({x, y});
    return out;
}

} // namespace

TEST(RxPixels, LinesWithFarEndsAreClippedNotSteppedThrough) {
    const int32_t lo = INT32_MIN, hi = INT32_MAX;
    // Spans such as hi - lo do not fit in int32_t, so these ends can only be drawn by clipping
    // before stepping. The last two cases lie wholly outside the picture and light nothing.
    struct Case {
        int32_t x0, x1, y0, y1;
        std::set<std::pair<int, int>> want;
    } cases[] = {
        {lo, hi, 2, 2, {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}}},
        {3, 3, hi, lo, {{3, 0}, {3, 1}, {3, 2}, {3, 3}, {3, 4}}},
        {-2000000000,
         2000000000,
         -2000000000,
         2000000000,
         {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}},
        {hi, lo, hi, lo, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}},
        {lo, lo, lo, hi, {}},
        {lo, hi, hi, hi, {}},
    };
    for (const Case& c : cases) {
        RxImage image(5, 5, 8, 0);
        image.SetGrayPalette();
        image.DrawLine(c.x0, c.x1, c.y0, c.y1, Quad(255, 255, 255));
        EXPECT_EQ(Lit(image), c.want) << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1;
    }
    // Long shallow and steep lines crossing the picture light the same
    // pixels as stepping through every point.
    const int ends[][4] = {{-1000, 1000, 3, -2}, {1000, -1000, -2, 9}, {5, -3, -700, 900},
                           {-7, 20, 11, -4},     {2, 2, -50, 50},      {-9, 30, 6, 6}};
    for (const auto& e : ends) {
        RxImage image(8, 8, 8, 0);
        image.SetGrayPalette();
        image.DrawLine(e[0], e[1], e[2], e[3], Quad(255, 255, 255));
        // The clipped result must match walking every point, including where the minor axis stands
        // when the line enters the picture.
        EXPECT_EQ(Lit(image), PlainBresenham(e[0], e[1], e[2], e[3], 8, 8)) << e[0] << "," << e[2];
    }
}

TEST(RxPixels, SwapRedBlueStaysInsideWholePixels) {
    RxImage image(2, 1, 24, 0); // effWidth 8: 6 pixel bytes + 2 padding
    uint8_t row[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Bytes 0 and 2 are swapped only within whole 3-byte pixels, so padding bytes 7 and 8 stay.
    image.SwapRedBlue(row, 8);
    const uint8_t expected[8] = {3, 2, 1, 6, 5, 4, 7, 8};
    EXPECT_EQ(std::memcmp(row, expected, 8), 0);
    uint8_t shortRow[4] = {1, 2, 3, 4};
    // Four bytes hold one whole pixel, and the leftover byte 3 is untouched.
    image.SwapRedBlue(shortRow, 4);
    EXPECT_EQ(shortRow[3], 4);
    RxImage pal(2, 1, 8, 0);
    uint8_t same[3] = {1, 2, 3};
    // Palette images have no red and blue bytes to swap.
    pal.SwapRedBlue(same, 3);
    EXPECT_EQ(same[0], 1);
    // Converting a COLORREF to an RGBQUAD and back keeps the value.
    EXPECT_EQ(RxImage::RgbQuadToColorref(RxImage::ColorrefToRgbQuad(0x00ABCDEF)), 0x00ABCDEFu);
}
