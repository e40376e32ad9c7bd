// Turns, mirror, flip, free rotation and skew, checked pixel by pixel on
// small pictures at every depth, with their alpha planes.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>

#include "tests/imagelib/transform/transform_helpers.h"

using tf::Quad;
using tf::SameColour;

namespace {

// Where new pixel (x, y) comes from in an old picture of w × h.
struct TurnCase {
    const char* name;
    bool (RxImage::*op)(RxImage*);
    bool swapsSides;
    void (*source)(int w, int h, int x, int y, int& sx, int& sy);
};

const TurnCase kTurns[] = {
    {"left", &RxImage::RotateLeft, true,
     [](int, int h, int x, int y, int& sx, int& sy) { sx = y, sy = h - 1 - x; }},
    {"right", &RxImage::RotateRight, true,
     [](int w, int, int x, int y, int& sx, int& sy) { sx = w - 1 - y, sy = x; }},
    {"half", &RxImage::Rotate180, false,
     [](int w, int h, int x, int y, int& sx, int& sy) { sx = w - 1 - x, sy = h - 1 - y; }},
};

void ExpectMapped(const RxImage& got, const RxImage& old, const TurnCase& t, int bpp) {
    const int w = old.GetWidth(), h = old.GetHeight();
    ASSERT_EQ(got.GetWidth(), t.swapsSides ? h : w) << t.name;
    ASSERT_EQ(got.GetHeight(), t.swapsSides ? w : h) << t.name;
    ASSERT_EQ(got.GetBpp(), bpp);
    for (int y = 0; y < got.GetHeight(); y++) {
        for (int x = 0; x < got.GetWidth(); x++) {
            int sx, sy;
            t.source(w, h, x, y, sx, sy);
            if (bpp <= 8)
                ASSERT_EQ(got.GetPixelIndex(x, y), old.GetPixelIndex(sx, sy))
                    << t.name << " bpp " << bpp << " at " << x << "," << y;
            else
                ASSERT_TRUE(SameColour(got.GetPixelColor(x, y), old.GetPixelColor(sx, sy)))
                    << t.name << " at " << x << "," << y;
            ASSERT_EQ(got.AlphaGet(x, y), old.AlphaGet(sx, sy)) << t.name;
        }
    }
}

} // namespace

TEST(RxTurns, QuarterAndHalfTurnsAtEveryDepthWithAlpha) {
    // 11 wide: 1- and 4-bit rows end inside a byte.
    for (int bpp : {1, 4, 8, 24}) {
        for (const TurnCase& t : kTurns) {
            const RxImage old = tf::Picture(11, 3, bpp, true);
            RxImage inPlace = tf::Picture(11, 3, bpp, true);
            ASSERT_TRUE((inPlace.*t.op)(nullptr));
            ExpectMapped(inPlace, old, t, bpp);
            EXPECT_EQ(inPlace.info.progress, 100);
            // Into a target: the source stays as it was.
            RxImage source = tf::Picture(11, 3, bpp, true), target;
            ASSERT_TRUE((source.*t.op)(&target));
            ExpectMapped(target, old, t, bpp);
            EXPECT_EQ(source.GetWidth(), 11);
            if (bpp <= 8) {
                EXPECT_TRUE(SameColour(target.GetPaletteColor(1), old.GetPaletteColor(1)));
            }
        }
    }
}

namespace {

// A 1- or 4-bit picture of irregular indices (no pattern a shifted or
// mirrored copy could repeat), with an alpha plane when asked.
RxImage Scrambled(int w, int h, int bpp, bool withAlpha) {
    RxImage image = tf::Picture(w, h, bpp, withAlpha);
    uint32_t state = 12345u + static_cast<uint32_t>(w * 131 + h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            state = state * 1103515245u + 12345u;
            image.SetPixelIndex(x, y, static_cast<uint8_t>(state >> 16));
        }
    return image;
}

// The bits of each row after its last pixel, up to the row's padded end,
// are all 0.
bool PaddingIsClear(const RxImage& image) {
    const int64_t bits = int64_t(image.GetWidth()) * image.GetBpp();
    for (int y = 0; y < image.GetHeight(); y++) {
        const uint8_t* row = image.GetBits(y);
        for (int64_t b = bits; b < int64_t(image.info.effWidth) * 8; b++)
            if ((row[b / 8] >> (7 - b % 8)) & 1) return false;
    }
    return true;
}

} // namespace

// 1- and 4-bit pictures are turned and mirrored a byte, or a band of eight
// rows, at a time: every shape around the edges of a byte and of a band
// gives each new pixel the one it maps to, with its alpha, and leaves the
// bits after the last pixel of a row clear.
TEST(RxTurns, PackedPicturesOfEveryShapeAroundByteAndBandEdges) {
    for (int bpp : {1, 4}) {
        for (int w : {1, 2, 3, 7, 8, 9, 15, 16, 17, 33}) {
            for (int h : {1, 2, 7, 8, 9, 17}) {
                const bool withAlpha = (w + h) % 2 == 1;
                const RxImage old = Scrambled(w, h, bpp, withAlpha);
                for (const TurnCase& t : kTurns) {
                    RxImage turned = Scrambled(w, h, bpp, withAlpha);
                    ASSERT_TRUE((turned.*t.op)(nullptr));
                    ExpectMapped(turned, old, t, bpp);
                    EXPECT_TRUE(PaddingIsClear(turned)) << t.name << " " << w << "x" << h;
                    EXPECT_EQ(turned.info.progress, 100);
                }
                RxImage mirrored = Scrambled(w, h, bpp, withAlpha);
                ASSERT_TRUE(mirrored.Mirror());
                for (int y = 0; y < h; y++)
                    for (int x = 0; x < w; x++) {
                        ASSERT_EQ(mirrored.GetPixelIndex(x, y), old.GetPixelIndex(w - 1 - x, y))
                            << bpp << " bits, " << w << "x" << h << " at " << x << "," << y;
                        ASSERT_EQ(mirrored.AlphaGet(x, y), old.AlphaGet(w - 1 - x, y));
                    }
                EXPECT_TRUE(PaddingIsClear(mirrored)) << w << "x" << h;
            }
        }
    }
}

// A large 1-bit page (a scanned document; a TIFF whose orientation tag
// turns it) is turned and mirrored at the cost of a pass over its bytes,
// not of a general pixel call for each pixel. Processor time, far beyond
// what the passes take and far below what a call a pixel took.
TEST(RxTurns, LargePackedPicturesTurnAtTheCostOfTheirBytes) {
    RxImage page(12000, 8000, 1, ImageFormat::Unknown);
    ASSERT_NE(page.dib, nullptr);
    for (int y = 0; y < 8000; y++)
        std::memset(page.GetBits(y), y * 37, page.info.effWidth);
    const std::clock_t start = std::clock();
    ASSERT_TRUE(page.Mirror());
    ASSERT_TRUE(page.RotateRight());
    ASSERT_TRUE(page.RotateLeft());
    ASSERT_TRUE(page.Rotate180());
    const double seconds = double(std::clock() - start) / CLOCKS_PER_SEC;
    EXPECT_EQ(page.GetWidth(), 12000);
    EXPECT_LT(seconds, 8.0);
}

TEST(RxTurns, LeftTurnMovesTheTopLeftCornerToTheBottomLeft) {
    RxImage image = tf::Picture(3, 2, 24);
    const RGBQUAD topLeft = image.GetPixelColor(0, 1), topRight = image.GetPixelColor(2, 1);
    ASSERT_TRUE(image.RotateLeft());
    EXPECT_TRUE(SameColour(image.GetPixelColor(0, 0), topLeft));
    EXPECT_TRUE(SameColour(image.GetPixelColor(0, 2), topRight));
}

TEST(RxTurns, EmptyPicturesAndPicturesWithoutSides) {
    RxImage empty;
    EXPECT_FALSE(empty.RotateLeft());
    EXPECT_FALSE(empty.Mirror());
    EXPECT_FALSE(empty.Flip());
    EXPECT_FALSE(empty.Rotate(30));
    // No rows to count: the progress still ends at 100, not a division by zero.
    RxImage flat(5, 0, 24, 0);
    ASSERT_TRUE(flat.RotateLeft());
    EXPECT_EQ(flat.GetWidth(), 0);
    EXPECT_EQ(flat.GetHeight(), 5);
    EXPECT_EQ(flat.info.progress, 100);
    RxImage thin(0, 4, 8, 0);
    ASSERT_TRUE(thin.Rotate180());
    EXPECT_EQ(thin.info.progress, 100);
}

TEST(RxMirrorFlip, ReverseColumnsOrRowsWithAlphaAndDropTheSelection) {
    for (int bpp : {1, 4, 8, 24}) {
        const RxImage old = tf::Picture(11, 3, bpp, true);
        RxImage mirrored = tf::Picture(11, 3, bpp, true);
        mirrored.SelectionCreate();
        RxImage flipped = tf::Picture(11, 3, bpp, true);
        ASSERT_TRUE(mirrored.Mirror());
        ASSERT_TRUE(flipped.Flip());
        EXPECT_EQ(mirrored.selection, nullptr);
        for (int y = 0; y < 3; y++) {
            for (int x = 0; x < 11; x++) {
                EXPECT_TRUE(SameColour(mirrored.GetPixelColor(x, y), old.GetPixelColor(10 - x, y)))
                    << bpp << " mirror " << x << "," << y;
                EXPECT_EQ(mirrored.AlphaGet(x, y), old.AlphaGet(10 - x, y));
                EXPECT_TRUE(SameColour(flipped.GetPixelColor(x, y), old.GetPixelColor(x, 2 - y)))
                    << bpp << " flip " << x << "," << y;
                EXPECT_EQ(flipped.AlphaGet(x, y), old.AlphaGet(x, 2 - y));
            }
        }
    }
}

TEST(RxRotate, ZeroDegreesAddsTheTwoPixelMargins) {
    RxImage image = tf::Picture(10, 10, 24);
    const RxImage old = tf::Picture(10, 10, 24);
    image.info.transparentColor = Quad(1, 2, 3);
    ASSERT_TRUE(image.Rotate(0));
    ASSERT_EQ(image.GetWidth(), 12);
    ASSERT_EQ(image.GetHeight(), 12);
    // -0.5 truncates toward zero: columns 0 and 1 both show column 0.
    const int sourceOf[12] = {0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, -1};
    for (int y = 0; y < 12; y++) {
        for (int x = 0; x < 12; x++) {
            const int sx = sourceOf[x], sy = sourceOf[y];
            const RGBQUAD want = sx < 0 || sy < 0 ? Quad(1, 2, 3) : old.GetPixelColor(sx, sy);
            ASSERT_TRUE(SameColour(image.GetPixelColor(x, y), want)) << x << "," << y;
        }
    }
}

TEST(RxRotate, NinetyDegreesTurnsClockwiseWithAClearedAlphaBackground) {
    RxImage image = tf::Picture(3, 3, 24, true);
    const RxImage old = tf::Picture(3, 3, 24, true);
    ASSERT_TRUE(image.Rotate(90));
    ASSERT_EQ(image.GetWidth(), 5);
    ASSERT_EQ(image.GetHeight(), 5);
    // Clockwise: the old right column lies along the new bottom row, read
    // from its bottom pixel at the left.
    const int fromRow[4] = {0, 0, 1, 2};
    for (int x = 0; x < 4; x++) {
        EXPECT_TRUE(SameColour(image.GetPixelColor(x, 0), old.GetPixelColor(2, fromRow[x]))) << x;
        EXPECT_EQ(image.AlphaGet(x, 0), old.AlphaGet(2, fromRow[x]));
    }
    // The right column comes from outside the picture: alpha 0.
    for (int y = 0; y < 5; y++)
        EXPECT_EQ(image.AlphaGet(4, y), 0) << y;
}

TEST(RxSkew, ShearsRowsByTheirDistanceFromThePivot) {
    RxImage image = tf::Picture(4, 3, 8);
    const RxImage old = tf::Picture(4, 3, 8);
    image.info.transparentIndex = 7;
    ASSERT_TRUE(image.Skew(1.0f, 0.0f, 0, 0));
    for (int y = 0; y < 3; y++) {
        for (int x = 0; x < 4; x++) {
            const int sx = x + y;
            const int want = sx < 4 ? old.GetPixelIndex(sx, y) : 7;
            EXPECT_EQ(image.GetPixelIndex(x, y), want) << x << "," << y;
        }
    }
}

TEST(RxRotate, PalettePicturesTurnByIndexWithTheTransparentIndexAround) {
    // Rotate(90) of 3 × 2: corners give a 4 × 5 canvas from (0, -3); new
    // pixel (x, y) reads old (trunc(-(y - 3) - 0.5), trunc(x - 0.5)).
    const int fromColumn[5] = {2, 1, 0, 0, -1}; // by new row
    const int fromRow[4] = {0, 0, 1, -1};       // by new column
    const struct {
        int bpp, transparentIndex, outside;
    } cases[] = {{1, 1, 1}, {4, 9, 9}, {8, 200, 200}, {8, -1, 5}};
    for (const auto& c : cases) {
        RxImage image = tf::Picture(3, 2, c.bpp, true);
        const RxImage old = tf::Picture(3, 2, c.bpp, true);
        image.info.transparentIndex = c.transparentIndex;
        // Without a transparent index the background is the transparent
        // colour's nearest entry.
        image.info.transparentColor = image.GetPaletteColor(5);
        ASSERT_TRUE(image.Rotate(90)) << c.bpp;
        ASSERT_EQ(image.GetBpp(), c.bpp);
        ASSERT_EQ(image.GetWidth(), 4);
        ASSERT_EQ(image.GetHeight(), 5);
        for (int y = 0; y < 5; y++) {
            for (int x = 0; x < 4; x++) {
                const int sx = fromColumn[y], sy = fromRow[x];
                const bool inside = sx >= 0 && sy >= 0;
                EXPECT_EQ(image.GetPixelIndex(x, y), inside ? old.GetPixelIndex(sx, sy) : c.outside)
                    << c.bpp << " bits at " << x << "," << y;
                EXPECT_EQ(image.AlphaGet(x, y), inside ? old.AlphaGet(sx, sy) : 0);
            }
        }
    }
}

namespace {

// 5 × 5 with colour (10 + 40x, 10 + 40y, 99) and alpha 100 + x + 10y.
RxImage PolarPicture() {
    RxImage image(5, 5, 24, ImageFormat::Unknown);
    image.AlphaCreate();
    for (int y = 0; y < 5; y++) {
        for (int x = 0; x < 5; x++) {
            image.SetPixelColor(x, y, Quad(uint8_t(10 + 40 * x), uint8_t(10 + 40 * y), 99));
            image.AlphaSet(x, y, uint8_t(100 + x + 10 * y));
        }
    }
    image.info.transparentColor = Quad(1, 2, 3);
    return image;
}

// Pixel (x, y) holds the picture's (sx, sy), or the background outside it.
::testing::AssertionResult From(const RxImage& image, int x, int y, int sx, int sy) {
    const bool inside = sx >= 0 && sx < 5 && sy >= 0 && sy < 5;
    const RGBQUAD want =
        inside ? Quad(uint8_t(10 + 40 * sx), uint8_t(10 + 40 * sy), 99) : Quad(1, 2, 3);
    const int alpha = inside ? 100 + sx + 10 * sy : 0;
    if (SameColour(image.GetPixelColor(x, y), want) && image.AlphaGet(x, y) == alpha)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << x << "," << y << ") is not from (" << sx << "," << sy << ")";
}

} // namespace

TEST(RxPolarDistort, EachTypeTakesItsPixelsWhereItsRuleSays) {
    // Centre (2, 2); worked from each type's rule: for r < radius and
    // a = atan2(2 - y, 2 - x), type 0 reads at r²/radius, type 1 at
    // sqrt(radius r), type 2 at r with a + r / coefficient, each from
    // (2 + trunc(r' cos a), 2 - trunc(r' sin a)); type 3 reads at
    // (|5a / 2π|, |5r / radius|). A radius of 0 is trunc(sqrt(8)) = 2 and a
    // coefficient of 0 is 1. Rows from the top (y = 4); (-1, -1) is outside.
    const struct {
        int type, radius;
        float coefficient;
        int source[5][5][2];
    } cases[] = {
        {0,
         3,
         0.0f,
         {{{3, 3}, {2, 3}, {2, 3}, {2, 3}, {1, 3}},
          {{3, 2}, {2, 2}, {2, 2}, {2, 2}, {1, 2}},
          {{3, 2}, {2, 2}, {2, 2}, {2, 2}, {1, 2}},
          {{3, 2}, {2, 2}, {2, 2}, {2, 2}, {1, 2}},
          {{3, 1}, {2, 1}, {2, 1}, {2, 1}, {1, 1}}}},
        {1,
         3,
         0.0f,
         {{{4, 4}, {3, 4}, {2, 4}, {1, 4}, {0, 4}},
          {{4, 3}, {3, 3}, {2, 3}, {1, 3}, {0, 3}},
          {{4, 2}, {3, 2}, {2, 2}, {1, 2}, {0, 2}},
          {{4, 1}, {3, 1}, {2, 1}, {1, 1}, {0, 1}},
          {{4, 0}, {3, 0}, {2, 0}, {1, 0}, {0, 0}}}},
        {2,
         3,
         2.0f,
         {{{4, 1}, {4, 2}, {3, 3}, {3, 3}, {3, 4}},
          {{3, 1}, {3, 2}, {2, 2}, {2, 3}, {2, 4}},
          {{3, 1}, {2, 2}, {2, 2}, {2, 2}, {1, 3}},
          {{2, 0}, {2, 1}, {2, 2}, {1, 2}, {1, 3}},
          {{1, 0}, {1, 1}, {1, 1}, {0, 2}, {0, 3}}}},
        {2,
         0,
         0.0f,
         {{{-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}},
          {{-1, -1}, {3, 2}, {2, 2}, {2, 3}, {-1, -1}},
          {{-1, -1}, {2, 2}, {2, 2}, {2, 2}, {-1, -1}},
          {{-1, -1}, {2, 1}, {2, 2}, {1, 2}, {-1, -1}},
          {{-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}}}},
        {3,
         3,
         0.0f,
         {{{0, 4}, {0, 3}, {1, 3}, {1, 3}, {1, 4}},
          {{0, 3}, {0, 2}, {1, 1}, {1, 2}, {2, 3}},
          {{0, 3}, {0, 1}, {0, 0}, {2, 1}, {2, 3}},
          {{0, 3}, {0, 2}, {1, 1}, {1, 2}, {2, 3}},
          {{0, 4}, {0, 3}, {1, 3}, {1, 3}, {1, 4}}}},
    };
    for (const auto& c : cases) {
        RxImage image = PolarPicture();
        ASSERT_TRUE(image.PolarDistort(c.type, c.radius, c.coefficient)) << c.type;
        EXPECT_EQ(image.info.progress, 100);
        for (int row = 0; row < 5; row++) {
            for (int x = 0; x < 5; x++)
                EXPECT_TRUE(From(image, x, 4 - row, c.source[row][x][0], c.source[row][x][1]))
                    << "type " << c.type << ", radius " << c.radius;
        }
    }
}

TEST(RxPolarDistort, HigherTypesShiftByColumnAndASelectionLimitsTheChange) {
    // Type 4 on a 40 × 1 row: radius trunc(sqrt(20²)) = 20 about (20, 0);
    // inside it pixel x reads x + (x mod 32) - 16.
    RxImage row(40, 1, 8, ImageFormat::Unknown);
    row.SetGrayPalette();
    for (int x = 0; x < 40; x++)
        row.SetPixelIndex(x, 0, uint8_t(x + 1));
    row.info.transparentIndex = 0;
    ASSERT_TRUE(row.PolarDistort(4));
    for (int x = 0; x < 40; x++) {
        const int sx = x == 0 ? -1 : x + x % 32 - 16;
        const int want = sx >= 0 && sx < 40 ? sx + 1 : 0;
        EXPECT_EQ(row.GetPixelIndex(x, 0), want) << x;
    }
    // A selection of x 1-3, y 1-3: its box gives the radius, trunc(sqrt(2))
    // = 1, so only the centre stays inside; the rest of the selection is
    // background and the pixels around it stay.
    RxImage image = PolarPicture();
    ASSERT_TRUE(image.SelectionAddRect(1, 4, 4, 1));
    ASSERT_TRUE(image.PolarDistort(0));
    for (int y = 0; y < 5; y++) {
        for (int x = 0; x < 5; x++) {
            const bool selected = x >= 1 && x <= 3 && y >= 1 && y <= 3;
            const bool centre = x == 2 && y == 2;
            EXPECT_TRUE(
                From(image, x, y, selected && !centre ? -1 : x, selected && !centre ? -1 : y));
        }
    }
}
