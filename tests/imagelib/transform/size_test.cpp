// Crops, expansion, thumbnails and the three resampling methods, by pixel
// values on small pictures (and one large reduction whose sums pass 2^31).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "tests/imagelib/transform/transform_helpers.h"

using tf::Quad;
using tf::SameColour;

TEST(RxCrop, KeepsTheRectangleMeasuredFromTheTop) {
    // Rows 0-1 from the top of a 4 × 3 picture are bottom-up rows 1 and 2.
    const RxImage old = tf::Picture(4, 3, 24, true);
    const struct {
        int left, top, right, bottom;
    } cases[] = {{1, 0, 3, 2}, {3, 2, 1, 0}, {-5, -1, 3, 2}};
    for (const auto& c : cases) {
        RxImage image = tf::Picture(4, 3, 24, true);
        const bool clamped = c.left < 0;
        ASSERT_TRUE(image.Crop(c.left, c.top, c.right, c.bottom));
        const int x0 = clamped ? 0 : 1;
        ASSERT_EQ(image.GetWidth(), 3 - x0);
        ASSERT_EQ(image.GetHeight(), 2);
        for (int y = 0; y < 2; y++) {
            for (int x = 0; x < image.GetWidth(); x++) {
                EXPECT_TRUE(
                    SameColour(image.GetPixelColor(x, y), old.GetPixelColor(x0 + x, 1 + y)));
                EXPECT_EQ(image.AlphaGet(x, y), old.AlphaGet(x0 + x, 1 + y));
            }
        }
    }
    for (int bpp : {1, 4}) {
        const RxImage small = tf::Picture(11, 2, bpp);
        RxImage image = tf::Picture(11, 2, bpp);
        image.info.transparentIndex = 1;
        ASSERT_TRUE(image.Crop(3, 0, 10, 1)); // the top row, columns 3-9
        ASSERT_EQ(image.GetWidth(), 7);
        EXPECT_EQ(image.info.transparentIndex, 1);
        for (int x = 0; x < 7; x++)
            EXPECT_EQ(image.GetPixelIndex(x, 0), small.GetPixelIndex(3 + x, 1)) << bpp;
        EXPECT_EQ(image.info.progress, 100); // one row: no division by zero
    }
}

TEST(RxCrop, WholePictureAndEmptyRectangles) {
    RxImage whole = tf::Picture(5, 4, 8);
    const RxImage old = tf::Picture(5, 4, 8);
    ASSERT_TRUE(whole.Crop(0, 0, 5, 4));
    EXPECT_EQ(std::memcmp(whole.GetBits(0), old.GetBits(0), old.header.biSizeImage), 0);
    RxImage image = tf::Picture(10, 10, 8);
    EXPECT_FALSE(image.Crop(5, 5, 5, 9));
    EXPECT_FALSE(image.Crop(1, 3, 4, 3));
    EXPECT_FALSE(image.Crop(20, 0, 30, 5)); // both edges clamp to the width
    EXPECT_EQ(image.GetWidth(), 10);
}

TEST(RxCropRotated, AlmostNoAngleIsAPlainCrop) {
    RxImage image = tf::Picture(6, 6, 24);
    const RxImage old = tf::Picture(6, 6, 24);
    ASSERT_TRUE(image.CropRotatedRectangle(1, 2, 3, 2, 0.0001f));
    ASSERT_EQ(image.GetWidth(), 3);
    ASSERT_EQ(image.GetHeight(), 2);
    EXPECT_TRUE(SameColour(image.GetPixelColor(0, 1), old.GetPixelColor(1, 3)));
    EXPECT_FALSE(image.CropRotatedRectangle(0, 0, 50, 50, 0.5f)); // leaves the picture
}

TEST(RxCropRotated, CutsTheBoundingBoxTurnsItUprightAndCutsTheRectangle) {
    // Worked from the three steps on a picture whose pixel (x, y) has
    // colour (20x, 20y, 77). For angle a: the first cut runs from
    // x = topX - trunc(h sin a) to topX + trunc(w cos a) and from row topY
    // (from the top) down to topY + trunc(w sin a + h cos a); Rotate(-a in
    // degrees) turns it upright on a canvas of W × H; the second cut keeps
    // the middle w × h. Rows of the result from the top; each entry is the
    // source (x, y), y from the bottom.
    struct Rect {
        int x, y, w, h;
    };
    const struct {
        int width, height;
        Rect rect; // top corner, width and height
        float angle;
        std::vector<std::vector<std::pair<int, int>>> source;
    } cases[] = {
        // First cut (4, 1)-(8, 5): 4 × 4, turned 7 × 6, cut (1, 4)-(5, 1).
        {12,
         10,
         {5, 1, 4, 3},
         0.5f,
         {{{4, 8}, {5, 8}, {6, 7}, {7, 7}},
          {{4, 7}, {4, 7}, {5, 6}, {6, 6}},
          {{4, 6}, {4, 6}, {5, 5}, {6, 5}}}},
        // First cut (5, 2)-(10, 7): 5 × 5, turned 8 × 8, cut (1, 6)-(6, 2).
        {14,
         12,
         {6, 2, 5, 4},
         0.4f,
         {{{5, 9}, {6, 9}, {7, 8}, {8, 8}, {9, 7}},
          {{5, 8}, {6, 8}, {6, 7}, {7, 7}, {8, 7}},
          {{5, 7}, {5, 7}, {6, 6}, {7, 6}, {8, 6}},
          {{5, 6}, {5, 6}, {6, 5}, {7, 5}, {8, 5}}}},
    };
    for (const auto& c : cases) {
        RxImage image(c.width, c.height, 24, 0);
        for (int y = 0; y < c.height; y++)
            for (int x = 0; x < c.width; x++)
                image.SetPixelColor(x, y, Quad(uint8_t(20 * x), uint8_t(20 * y), 77));
        image.info.transparentColor = Quad(1, 2, 3);
        RxImage cut;
        ASSERT_TRUE(
            image.CropRotatedRectangle(c.rect.x, c.rect.y, c.rect.w, c.rect.h, c.angle, &cut))
            << c.angle;
        ASSERT_EQ(cut.GetWidth(), c.rect.w);
        ASSERT_EQ(cut.GetHeight(), c.rect.h);
        EXPECT_EQ(image.GetWidth(), c.width); // the source stays
        for (int row = 0; row < c.rect.h; row++) {
            for (int x = 0; x < c.rect.w; x++) {
                const auto [sx, sy] = c.source[row][x];
                EXPECT_TRUE(SameColour(cut.GetPixelColor(x, c.rect.h - 1 - row),
                                       Quad(uint8_t(20 * sx), uint8_t(20 * sy), 77)))
                    << c.angle << " at " << x << ", row " << row << " from the top";
            }
        }
    }
}

TEST(RxExpand, MarginsGetTheCanvasColour) {
    const RGBQUAD canvas = Quad(9, 8, 7);
    for (int bpp : {1, 4, 8, 24}) {
        RxImage image = tf::Picture(3, 2, bpp);
        RxImage old = tf::Picture(3, 2, bpp);
        if (bpp <= 8) {
            image.SetPaletteColor(0, 9, 8, 7);
            old.SetPaletteColor(0, 9, 8, 7);
        }
        ASSERT_TRUE(image.Expand(1, 2, 3, 4, canvas));
        ASSERT_EQ(image.GetWidth(), 7);
        ASSERT_EQ(image.GetHeight(), 8);
        for (int y = 0; y < 8; y++) {
            for (int x = 0; x < 7; x++) {
                const bool inside = x >= 1 && x < 4 && y >= 4 && y < 6;
                const RGBQUAD want = inside ? old.GetPixelColor(x - 1, y - 4) : canvas;
                EXPECT_TRUE(SameColour(image.GetPixelColor(x, y), want))
                    << bpp << " at " << x << "," << y;
            }
        }
    }
    RxImage image(2, 2, 24, 0);
    EXPECT_FALSE(image.Expand(-1, 0, 0, 0, canvas));
    EXPECT_FALSE(image.Expand(1, 3, canvas)); // smaller than the picture
}

TEST(RxExpand, OddExtraPixelGoesRightAndToTheBottom) {
    RxImage image = tf::Uniform(100, 100, Quad(200, 100, 50));
    ASSERT_TRUE(image.Expand(101, 101, Quad(0, 0, 255)));
    EXPECT_TRUE(SameColour(image.GetPixelColor(100, 50), Quad(0, 0, 255)));
    EXPECT_TRUE(SameColour(image.GetPixelColor(50, 0), Quad(0, 0, 255)));
    EXPECT_TRUE(SameColour(image.GetPixelColor(0, 1), Quad(200, 100, 50)));
    EXPECT_TRUE(SameColour(image.GetPixelColor(99, 100), Quad(200, 100, 50)));
}

TEST(RxThumbnail, FitsTheBoxThenPadsAboveAndBelow) {
    RxImage image = tf::Uniform(400, 200, Quad(200, 100, 50));
    RxImage thumb;
    ASSERT_TRUE(image.Thumbnail(100, 100, Quad(1, 2, 3), &thumb));
    ASSERT_EQ(thumb.GetWidth(), 100);
    ASSERT_EQ(thumb.GetHeight(), 100);
    EXPECT_EQ(image.GetWidth(), 400); // the source stays
    for (int y = 0; y < 100; y++) {
        const bool picture = y >= 25 && y < 75;
        const RGBQUAD want = picture ? Quad(200, 100, 50) : Quad(1, 2, 3);
        EXPECT_TRUE(SameColour(thumb.GetPixelColor(37, y), want)) << y;
    }
    EXPECT_FALSE(image.Thumbnail(0, 10, Quad(0, 0, 0)));
}

TEST(RxThumbnail, LargeReductionAveragesWithoutOverflow) {
    // 100 × 100 source pixels of weight 1000 per destination pixel: sums of
    // 255 × 10^7, past what 32 bits hold.
    RxImage image = tf::Uniform(4000, 4000, Quad(255, 254, 1));
    ASSERT_TRUE(image.Thumbnail(40, 40, Quad(0, 0, 0)));
    ASSERT_EQ(image.GetWidth(), 40);
    for (int y = 0; y < 40; y += 13)
        for (int x = 0; x < 40; x++)
            ASSERT_TRUE(SameColour(image.GetPixelColor(x, y), Quad(255, 254, 1))) << x << "," << y;
}

TEST(RxResample, AreaAverageOfTwoByTwoBlocksTruncates) {
    // Each destination pixel is the sum of its 2 × 2 block / 4, truncated.
    RxImage image(4, 2, 24, 0);
    const uint8_t reds[2][4] = {{1, 2, 200, 201}, {3, 5, 255, 254}};
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 4; x++)
            image.SetPixelColor(x, y, Quad(reds[y][x], 0, 0));
    RxImage copy = image;
    ASSERT_TRUE(copy.Resample(4, 2, 0)); // same size, no target: unchanged
    EXPECT_EQ(std::memcmp(copy.GetBits(0), image.GetBits(0), image.header.biSizeImage), 0);
    ASSERT_TRUE(image.Resample(2, 1, 0));
    EXPECT_EQ(image.GetPixelColor(0, 0).rgbRed, (1 + 2 + 3 + 5) / 4);
    EXPECT_EQ(image.GetPixelColor(1, 0).rgbRed, (200 + 201 + 255 + 254) / 4);
    EXPECT_EQ(image.info.progress, 100);
}

TEST(RxResample, ModeZeroAveragesAreasOnlyWhenA24BitPictureShrinksBothWays) {
    // Grey values, rows from the bottom (y = 0 first).
    const struct {
        const char* name;
        int bpp;
        std::vector<std::vector<int>> rows; // the source
        std::vector<std::vector<int>> want; // its new size and pixels
    } cases[] = {
        // xScale 1.5, yScale 2: column 0 takes source columns 0 and half of
        // 1, column 1 the other half and column 2; D = 3000:
        // (1000·10 + 500·20 + 1000·40 + 500·50) / 3000 = 28 (28.3),
        // (500·20 + 1000·30 + 500·50 + 1000·61) / 3000 = 42, as ImageMagick's
        // -scale 2x1! gives them.
        {"24 bits, smaller both ways: area average", 24, {{10, 20, 30}, {40, 50, 61}}, {{28, 42}}},
        // Narrower only: bilinear at x·2, which lands on source columns 0, 2.
        {"24 bits, narrower only: bilinear",
         24,
         {{10, 20, 30, 40}, {50, 60, 70, 80}},
         {{10, 30}, {50, 70}}},
        // A grey palette picture smaller both ways: bilinear too.
        {"8 bits, smaller both ways: bilinear",
         8,
         {{10, 20, 30, 40}, {50, 60, 70, 80}},
         {{10, 30}}},
    };
    for (const auto& c : cases) {
        const int width = int(c.rows[0].size()), height = int(c.rows.size());
        const int newWidth = int(c.want[0].size()), newHeight = int(c.want.size());
        RxImage image(width, height, c.bpp, 0);
        if (c.bpp == 8) image.SetGrayPalette();
        for (int y = 0; y < height; y++) {
            for (int x = 0; x < width; x++) {
                const uint8_t v = uint8_t(c.rows[y][x]);
                image.SetPixelColor(x, y, Quad(v, v, v));
            }
        }
        ASSERT_TRUE(image.Resample(newWidth, newHeight, 0)) << c.name;
        ASSERT_EQ(image.GetWidth(), newWidth) << c.name;
        ASSERT_EQ(image.GetHeight(), newHeight) << c.name;
        for (int y = 0; y < newHeight; y++)
            for (int x = 0; x < newWidth; x++)
                EXPECT_EQ(image.GetPixelColor(x, y).rgbRed, c.want[y][x])
                    << c.name << " at " << x << "," << y;
    }
}

TEST(RxResample, NearestAndBilinearByTheirSamplePositions) {
    RxImage row(2, 1, 24, 0);
    row.SetPixelColor(0, 0, Quad(10, 0, 0));
    row.SetPixelColor(1, 0, Quad(21, 0, 0));
    row.AlphaCreate();
    row.AlphaSet(1, 0, 7);
    RxImage nearest, bilinear;
    ASSERT_TRUE(row.Resample(4, 1, 1, &nearest));
    ASSERT_TRUE(row.Resample(4, 1, 0, &bilinear));
    // Source x = trunc(x × 0.5): 0, 0, 1, 1. Bilinear: 10, 15 (15.5), 21, 21.
    const int wantNearest[4] = {10, 10, 21, 21}, wantBilinear[4] = {10, 15, 21, 21};
    for (int x = 0; x < 4; x++) {
        EXPECT_EQ(nearest.GetPixelColor(x, 0).rgbRed, wantNearest[x]) << x;
        EXPECT_EQ(bilinear.GetPixelColor(x, 0).rgbRed, wantBilinear[x]) << x;
        EXPECT_EQ(nearest.AlphaGet(x, 0), x < 2 ? 255 : 7); // alpha by nearest
    }
    RxImage eight(4, 2, 8, 0);
    eight.SetGrayPalette();
    eight.SetPixelIndex(2, 0, 90);
    ASSERT_TRUE(eight.Resample(2, 1, 1));
    EXPECT_EQ(eight.GetBpp(), 8);
    EXPECT_EQ(eight.GetPixelIndex(1, 0), 90);
    EXPECT_FALSE(eight.Resample(0, 1, 1));
}

namespace {

// The cubic B-spline written out piece by piece, independently of the sum
// of cubes the library uses.
double BSpline(double x) {
    x = x < 0 ? -x : x;
    if (x < 1) return 2.0 / 3.0 - x * x + x * x * x / 2;
    if (x < 2) return (2 - x) * (2 - x) * (2 - x) / 6;
    return 0;
}

} // namespace

TEST(RxResample, BicubicWeightsAreTheCubicBSpline) {
    // Over the span the resampler asks for, -2 to 2.
    for (double x : {-2.5, -2.0, -1.5, -1.0, -0.25, 0.0, 0.5, 1.0, 1.75, 2.0})
        EXPECT_NEAR(RxImage::KernelBSpline(static_cast<float>(x)), BSpline(x), 1e-6) << x;
    // A ramp doubled: each pixel is the weighted sum of its 4 × 4 neighbours.
    RxImage ramp(4, 1, 24, 0);
    const int reds[4] = {0, 60, 120, 240};
    for (int x = 0; x < 4; x++)
        ramp.SetPixelColor(x, 0, Quad(static_cast<uint8_t>(reds[x]), 0, 0));
    RxImage big;
    ASSERT_TRUE(ramp.Resample(8, 1, 2, &big));
    for (int x = 0; x < 8; x++) {
        const double fx = x * 0.5 - 0.5, fy = -0.5;
        const int ix = static_cast<int>(std::floor(fx));
        const double dx = fx - ix, dy = fy - std::floor(fy);
        double sum = 0;
        for (int m = -1; m <= 2; m++)
            for (int n = -1; n <= 2; n++) {
                const int sx = std::min(std::max(ix + n, 0), 3);
                sum += BSpline(m - dy) * BSpline(dx - n) * reds[sx];
            }
        EXPECT_NEAR(big.GetPixelColor(x, 0).rgbRed, static_cast<int>(sum), 1) << x;
    }
}
