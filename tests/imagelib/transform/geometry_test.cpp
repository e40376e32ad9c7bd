// Turns, mirror, flip, free rotation and skew, checked pixel by pixel on
// small pictures at every depth, with their alpha planes.
#include <gtest/gtest.h>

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
