// Grey, negative, depth up and down, and dithering, by pixel values worked
// out from the luminance weights and the dither rules.
#include <gtest/gtest.h>

#include "tests/imagelib/transform/transform_helpers.h"

using tf::Quad;
using tf::SameColour;

TEST(RxGrayScale, TwentyFourBitsBecomeAnEightBitGreyRamp) {
    // (117 blue + 601 green + 306 red) >> 10.
    const struct {
        RGBQUAD colour;
        int grey;
    } cases[] = {{Quad(255, 0, 0), 76},      {Quad(0, 255, 0), 149}, {Quad(0, 0, 255), 29},
                 {Quad(255, 255, 255), 255}, {Quad(0, 0, 0), 0},     {Quad(10, 200, 30), 123}};
    // Quad takes red, green, blue here: (10, 200, 30) gives 306·10 + 601·200 + 117·30 = 126770,
    // and 126770 >> 10 = 123. The three weights sum to 1024, so white stays 255.
    RxImage image(6, 1, 24, 0);
    for (int i = 0; i < 6; i++)
        image.SetPixelColor(i, 0, cases[i].colour);
    image.AlphaCreate();
    image.AlphaSet(2, 0, 9);
    ASSERT_TRUE(image.GrayScale());
    ASSERT_EQ(image.GetBpp(), 8);
    EXPECT_TRUE(image.IsGrayScale());
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(image.GetPixelIndex(i, 0), cases[i].grey) << i;
    EXPECT_EQ(image.AlphaGet(2, 0), 9);
}

TEST(RxGrayScale, PalettePicturesTakeTheGreyOfTheirEntries) {
    // At 1 bit only entries 0 and 1 exist, so the test uses just those two at every depth.
    for (int bpp : {1, 4, 8}) {
        RxImage image(3, 1, bpp, 0);
        image.SetPaletteColor(0, 255, 0, 0); // grey 76
        image.SetPaletteColor(1, 0, 0, 255); // grey 29
        image.SetPixelIndex(0, 0, 1);
        image.SetPixelIndex(1, 0, 0);
        image.SetPixelIndex(2, 0, 1);
        // The transparent index points at blue, grey 29. After conversion an index equals its grey
        // value, so the index must move to 29.
        image.info.transparentIndex = 1;
        image.SelectionCreate();
        ASSERT_TRUE(image.GrayScale());
        ASSERT_EQ(image.GetBpp(), 8) << bpp;
        EXPECT_TRUE(image.IsGrayScale());
        // Pixel 0 held entry 1, which is blue, so it becomes index 29.
        EXPECT_EQ(image.GetPixelIndex(0, 0), 29);
        EXPECT_EQ(image.GetPixelIndex(1, 0), 76);
        EXPECT_EQ(image.info.transparentIndex, 29); // follows its entry
        EXPECT_NE(image.selection, nullptr);
    }
}

TEST(RxNegative, InvertsByDepthAndSelection) {
    RxImage rgb = tf::Picture(3, 2, 24);
    const RxImage old = tf::Picture(3, 2, 24);
    rgb.info.transparentColor = Quad(10, 20, 30);
    ASSERT_TRUE(rgb.Negative());
    for (int y = 0; y < 2; y++) {
        for (int x = 0; x < 3; x++) {
            const RGBQUAD o = old.GetPixelColor(x, y);
            EXPECT_TRUE(SameColour(rgb.GetPixelColor(x, y),
                                   Quad(255 - o.rgbRed, 255 - o.rgbGreen, 255 - o.rgbBlue)));
        }
    }
    EXPECT_TRUE(SameColour(rgb.info.transparentColor, Quad(245, 235, 225)));

    // With a selection only the selected pixels change.
    RxImage part = tf::Picture(3, 2, 24);
    // Per its comment, this rectangle covers column 1 only. So columns 0 and 2 keep their old
    // colours, and column 1 in row 1 gets 255 minus its old red.
    part.SelectionAddRect(1, 2, 2, 0); // column 1 only
    ASSERT_TRUE(part.Negative());
    EXPECT_TRUE(SameColour(part.GetPixelColor(0, 0), old.GetPixelColor(0, 0)));
    EXPECT_EQ(part.GetPixelColor(1, 1).rgbRed, 255 - old.GetPixelColor(1, 1).rgbRed);
    EXPECT_TRUE(SameColour(part.GetPixelColor(2, 1), old.GetPixelColor(2, 1)));

    // A colour palette is inverted, the indices stay.
    RxImage pal(2, 1, 8, 0);
    // Only entry 3 is set, and only pixel 0 uses it. The inverted palette entry, not a changed
    // index, shows the change.
    pal.SetPaletteColor(3, 10, 20, 30);
    pal.SetPixelIndex(0, 0, 3);
    ASSERT_TRUE(pal.Negative());
    EXPECT_EQ(pal.GetPixelIndex(0, 0), 3);
    EXPECT_TRUE(SameColour(pal.GetPaletteColor(3), Quad(245, 235, 225)));

    // A grey ramp keeps its palette and complements the indices.
    RxImage grey(2, 1, 8, 0);
    // On a grey ramp the index is complemented instead: 255 − 3 = 252 and 255 − 200 = 55. The
    // palette stays a ramp.
    grey.SetGrayPalette();
    grey.SetPixelIndex(0, 0, 3);
    grey.SetPixelIndex(1, 0, 200);
    ASSERT_TRUE(grey.Negative());
    EXPECT_EQ(grey.GetPixelIndex(0, 0), 252);
    EXPECT_EQ(grey.GetPixelIndex(1, 0), 55);
    EXPECT_TRUE(grey.IsGrayScale());
}

TEST(RxIncreaseBpp, MoreBitsKeepIndicesOrColours) {
    // At 11 pixels wide, a 1-bit row ends inside its second byte, so the last three pixels test
    // the partial byte.
    RxImage one = tf::Picture(11, 2, 1);
    const RxImage old = tf::Picture(11, 2, 1);
    ASSERT_TRUE(one.IncreaseBpp(8));
    ASSERT_EQ(one.GetBpp(), 8);
    for (int x = 0; x < 11; x++)
        EXPECT_EQ(one.GetPixelIndex(x, 1), old.GetPixelIndex(x, 1)) << x;
    EXPECT_TRUE(SameColour(one.GetPaletteColor(1), old.GetPaletteColor(1)));

    RxImage pal = tf::Picture(4, 2, 4);
    const RxImage pal0 = tf::Picture(4, 2, 4);
    // Index 2 is transparent. Going to 24 bits, it turns into a transparent colour equal to entry
    // 2's (7, 8, 9).
    pal.info.transparentIndex = 2;
    pal.SetPaletteColor(2, 7, 8, 9, 0);
    // The palette's alpha moves into a new alpha plane. Pixels of entry 3 get 128, and every other
    // pixel gets the reserved byte of its entry.
    pal.SetPaletteColor(3, 1, 2, 3, 128); // palette alpha
    ASSERT_TRUE(pal.IncreaseBpp(24));
    ASSERT_EQ(pal.GetBpp(), 24);
    EXPECT_TRUE(SameColour(pal.info.transparentColor, Quad(7, 8, 9)));
    ASSERT_NE(pal.alpha, nullptr);
    for (int x = 0; x < 4; x++) {
        const uint8_t index = pal0.GetPixelIndex(x, 0);
        const RGBQUAD want =
            index == 2 ? Quad(7, 8, 9) : (index == 3 ? Quad(1, 2, 3) : pal0.GetPaletteColor(index));
        EXPECT_TRUE(SameColour(pal.GetPixelColor(x, 0), want)) << x;
        EXPECT_EQ(pal.AlphaGet(x, 0), index == 3 ? 128 : want.rgbReserved) << x;
    }

    RxImage rgb(2, 2, 24, 0);
    EXPECT_TRUE(rgb.IncreaseBpp(24));
    EXPECT_FALSE(rgb.IncreaseBpp(8));
    RxImage eight(2, 2, 8, 0);
    EXPECT_FALSE(eight.IncreaseBpp(16));
}

TEST(RxDecreaseBpp, NearestEntriesWithAndWithoutErrorDiffusion) {
    // Two pixels of grey 100: the first is black, and with diffusion its
    // error of 100 × 7 / 16 = 43 lifts the second to 143, nearer white.
    for (bool diffuse : {false, true}) {
        RxImage image = tf::Uniform(2, 1, Quad(100, 100, 100));
        ASSERT_TRUE(image.DecreaseBpp(1, diffuse));
        ASSERT_EQ(image.GetBpp(), 1);
        EXPECT_EQ(image.GetPixelIndex(0, 0), 0);
        EXPECT_EQ(image.GetPixelIndex(1, 0), diffuse ? 1 : 0);
        EXPECT_TRUE(SameColour(image.GetPaletteColor(1), Quad(255, 255, 255)));
    }
    // Standard palette at 4 bits: pure red is entry 9.
    RxImage red = tf::Uniform(3, 3, Quad(255, 0, 0));
    ASSERT_TRUE(red.DecreaseBpp(4, false));
    EXPECT_EQ(red.GetPixelIndex(1, 1), 9);
    // A palette of the caller's and the important-colour count.
    RGBQUAD mine[256] = {};
    mine[0] = Quad(0, 0, 255);
    mine[1] = Quad(0, 255, 0);
    RxImage green = tf::Uniform(2, 2, Quad(0, 200, 0));
    // Green (0, 200, 0) is nearer entry 1 (0, 255, 0) than entry 0 (0, 0, 255). The count of 2 is
    // stored as the important-colour count.
    ASSERT_TRUE(green.DecreaseBpp(8, false, mine, 2));
    EXPECT_EQ(green.GetPixelIndex(0, 0), 1);
    EXPECT_EQ(green.header.biClrImportant, 2u);

    RxImage eight(2, 2, 8, 0);
    const void* before = eight.dib;
    EXPECT_TRUE(eight.DecreaseBpp(8, false, nullptr, 0)); // same depth: nothing to do
    EXPECT_EQ(eight.dib, before);
    // 24 bits is deeper than 8, so DecreaseBpp refuses.
    EXPECT_FALSE(eight.DecreaseBpp(24, false));
}

TEST(RxDither, OrderedMatrixOnGrey128GivesAnEvenChecker) {
    RxImage image = tf::Uniform(8, 8, Quad(128, 128, 128));
    ASSERT_TRUE(image.Dither(1));
    ASSERT_EQ(image.GetBpp(), 1);
    // The standard 4 × 4 ordered-dither matrix, repeated over the 8 × 8 picture.
    const int matrix[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    int white = 0;
    for (int y = 0; y < 8; y++) {
        for (int x = 0; x < 8; x++) {
            // Level 128 × 16 / 255 = 8: white where the matrix is below 8.
            EXPECT_EQ(image.GetPixelIndex(x, y), matrix[y % 4][x % 4] < 8 ? 1 : 0) << x << "," << y;
            white += image.GetPixelIndex(x, y);
        }
    }
    // Eight of the matrix's sixteen values are below 8, so 64 pixels give 64 · 8 / 16 = 32 white.
    EXPECT_EQ(white, 32);
    EXPECT_EQ(image.info.progress, 100);
}

TEST(RxDither, ErrorDiffusionCarriesTheErrorOfGrey128) {
    // Bottom row: black with error 128, so the right neighbour gets
    // 128 × 7 / 16 = 56 (184: white, error -71); the row above gets 40 and
    // -13 (155: white, error -100) and 8 - 22 - 43 (71: black).
    RxImage image = tf::Uniform(2, 2, Quad(128, 128, 128));
    ASSERT_TRUE(image.Dither(0));
    EXPECT_EQ(image.GetPixelIndex(0, 0), 0);
    EXPECT_EQ(image.GetPixelIndex(1, 0), 1);
    EXPECT_EQ(image.GetPixelIndex(0, 1), 1);
    EXPECT_EQ(image.GetPixelIndex(1, 1), 0);
    EXPECT_TRUE(SameColour(image.GetPaletteColor(0), Quad(0, 0, 0)));
    EXPECT_TRUE(SameColour(image.GetPaletteColor(1), Quad(255, 255, 255)));
    // A picture that is already 1-bit still succeeds.
    RxImage done(3, 3, 1, 0);
    EXPECT_TRUE(done.Dither(0));
}
