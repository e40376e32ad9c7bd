// Alpha plane, palette alpha, flattening, and the selection plane with its
// bounding box.
#include <gtest/gtest.h>

#include <cstring>

#include "imagelib/RxImage.h"

namespace {

// The alpha goes into rgbReserved and defaults to 0. SelectionAddColor ignores it, as the 99 in
// the colour test shows.
RGBQUAD Quad(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 0) {
    RGBQUAD q;
    q.rgbRed = r, q.rgbGreen = g, q.rgbBlue = b, q.rgbReserved = a;
    return q;
}

// Counts pixels that SelectionIsInside reports as inside. With no selection plane, every pixel
// counts.
int CountSelected(const RxImage& image) {
    int n = 0;
    for (int y = 0; y < image.GetHeight(); y++)
        for (int x = 0; x < image.GetWidth(); x++)
            n += image.SelectionIsInside(x, y);
    return n;
}

// In the selection box, top is greater than bottom: a 10×20 rectangle at the origin gives left 0,
// top 20, right 10, bottom 0. An empty selection gives the reversed box left = width, top 0, right
// 0, bottom = height.
void ExpectBox(const RxImage& image, int left, int top, int right, int bottom) {
    EXPECT_EQ(image.info.selectionBox.left, left);
    EXPECT_EQ(image.info.selectionBox.top, top);
    EXPECT_EQ(image.info.selectionBox.right, right);
    EXPECT_EQ(image.info.selectionBox.bottom, bottom);
}

} // namespace

TEST(RxAlpha, PlaneBasics) {
    RxImage image(3, 2, 24, 0);
    EXPECT_EQ(image.AlphaGet(0, 0), 0);
    image.AlphaSet(0, 0, 5); // no plane: nothing
    // A new plane starts fully opaque at 255 wherever it was not set. A second AlphaCreate keeps
    // the existing values.
    image.AlphaCreate();
    EXPECT_EQ(image.AlphaGet(2, 1), 255);
    image.AlphaSet(2, 1, 7);
    image.AlphaSet(3, 1, 9);              // outside: nothing
    // Row-major layout: (2,1) in a 3-wide image is index 1 × 3 + 2 = 5.
    EXPECT_EQ(image.alpha[1 * 3 + 2], 7); // y × width + x
    image.AlphaCreate();                  // keeps the values
    EXPECT_EQ(image.AlphaGet(2, 1), 7);
    // Inverting maps a to 255 − a, so 7 becomes 248 and 0 would become 255. Reading (0,0) then
    // gives 0, which shows 255 went to 0.
    image.AlphaInvert();
    EXPECT_EQ(image.AlphaGet(2, 1), 248);
    EXPECT_EQ(image.AlphaGet(0, 0), 0);
    image.AlphaSetAll(40);
    EXPECT_EQ(image.AlphaGet(1, 1), 40);
    image.AlphaClear();
    EXPECT_EQ(image.AlphaGet(1, 1), 0);
    EXPECT_EQ(image.AlphaGet(-1, 0), 0);
    image.AlphaDelete();
    EXPECT_EQ(image.alpha, nullptr);
    EXPECT_EQ(image.GetColorType(), 2);
}

// With values 0..5, row 0 is 0,1,2 and row 1 is 3,4,5. Flip swaps the rows, giving (0,0)=3 and
// (2,1)=2. Mirror then reverses each row to 5,4,3 and 2,1,0.
TEST(RxAlpha, FlipMirrorCopy) {
    RxImage image(3, 2, 24, 0);
    EXPECT_FALSE(image.AlphaFlip());
    EXPECT_FALSE(image.AlphaMirror());
    image.AlphaCreate();
    for (int i = 0; i < 6; i++)
        image.alpha[i] = static_cast<uint8_t>(i);
    ASSERT_TRUE(image.AlphaFlip());
    EXPECT_EQ(image.AlphaGet(0, 0), 3);
    EXPECT_EQ(image.AlphaGet(2, 1), 2);
    ASSERT_TRUE(image.AlphaMirror());
    EXPECT_EQ(image.AlphaGet(0, 0), 5);
    EXPECT_EQ(image.AlphaGet(2, 1), 0);

    image.info.alphaMax = 99;
    RxImage other(3, 2, 8, 0), wrongSize(2, 2, 24, 0);
    // Copying needs equal sizes and a source plane. Bit depth may differ, and alphaMax is copied
    // into a separate buffer.
    EXPECT_FALSE(wrongSize.AlphaCopy(image));
    EXPECT_FALSE(image.AlphaCopy(other)); // other has no plane
    ASSERT_TRUE(other.AlphaCopy(image));
    EXPECT_EQ(other.AlphaGet(0, 0), 5);
    EXPECT_EQ(other.info.alphaMax, 99);
    EXPECT_NE(other.alpha, image.alpha);
}

// Alpha taken from grey is the source's palette index per pixel. (0,0) is index 0, so it reads 0.
TEST(RxAlpha, SetFromGrayOnlyFromEightBitGreys) {
    RxImage target(5, 2, 24, 0);
    RxImage grey(5, 2, 8, 0);
    grey.SetGrayPalette();
    grey.SetPixelIndex(4, 1, 123);
    ASSERT_TRUE(target.AlphaSetFromGray(grey));
    EXPECT_EQ(target.AlphaGet(4, 1), 123);
    EXPECT_EQ(target.AlphaGet(0, 0), 0);

    RxImage notGrey(5, 2, 8, 0); // all-black palette
    RxImage small(4, 2, 8, 0);
    small.SetGrayPalette();
    EXPECT_FALSE(target.AlphaSetFromGray(notGrey));
    EXPECT_FALSE(target.AlphaSetFromGray(small));
    // A 4-bit identity ramp would be read as packed bytes: refused.
    RxImage packed(5, 2, 4, 0);
    for (int i = 0; i < 16; i++)
        packed.SetPaletteColor(i, i, i, i);
    ASSERT_TRUE(packed.IsGrayScale());
    EXPECT_FALSE(target.AlphaSetFromGray(packed));
}

TEST(RxAlpha, SplitsIntoGreyImages) {
    RxImage image(2, 2, 24, 0);
    RxImage out(ImageFormat::Unknown);
    // Splitting fails with no plane or no output image. The output is an 8-bit grey image whose
    // indices are the alpha values, and the untouched pixel keeps the created 255.
    EXPECT_FALSE(image.AlphaSplit(&out));
    image.AlphaCreate();
    image.AlphaSet(1, 0, 33);
    EXPECT_FALSE(image.AlphaSplit(nullptr));
    ASSERT_TRUE(image.AlphaSplit(&out));
    EXPECT_EQ(out.GetBpp(), 8);
    EXPECT_TRUE(out.IsGrayScale());
    EXPECT_EQ(out.GetPixelIndex(1, 0), 33);
    EXPECT_EQ(out.GetPixelIndex(0, 0), 255);

    RxImage pal(2, 1, 8, 0);
    // Palette alpha counts as valid only once an entry has nonzero alpha. Splitting writes each
    // pixel's palette alpha, so index 0 gives 0 and index 1 gives 77.
    EXPECT_FALSE(pal.AlphaPaletteIsValid());
    EXPECT_FALSE(pal.AlphaPaletteSplit(&out));
    pal.SetPaletteColor(1, 0, 0, 0, 77);
    pal.SetPixelIndex(1, 0, 1);
    EXPECT_TRUE(pal.AlphaPaletteIsValid());
    ASSERT_TRUE(pal.AlphaPaletteSplit(&out));
    EXPECT_EQ(out.GetPixelIndex(1, 0), 77);
    EXPECT_EQ(out.GetPixelIndex(0, 0), 0);
    pal.AlphaPaletteClear();
    EXPECT_FALSE(pal.AlphaPaletteIsValid());
}

// Each colour is blended over transparentColor as (background × (255 − a) + colour × a) / 255.
// With a = 128, red is (255 × 127 + 100 × 128) / 255 = 177. Entry 0 has alpha 255 and stays black.
// The image becomes 24-bit, its format resets to 0 and the transparent index to −1.
TEST(RxAlpha, StripFlattensPaletteAlphaIntoTwentyFourBits) {
    RxImage pal(2, 1, 8, ImageFormat::GIF);
    pal.SetPaletteColor(1, 100, 0, 200, 128);
    pal.SetPaletteColor(0, 0, 0, 0, 255);
    pal.SetPixelIndex(1, 0, 1);
    pal.info.transparentColor = Quad(255, 255, 255);
    pal.AlphaStrip();
    EXPECT_EQ(pal.GetBpp(), 24);
    EXPECT_EQ(pal.info.format, 0u);
    EXPECT_EQ(pal.info.transparentIndex, -1);
    EXPECT_EQ(pal.alpha, nullptr);
    const RGBQUAD c = pal.GetPixelColor(1, 0, false);
    EXPECT_EQ(c.rgbRed, (255 * 127 + 100 * 128) / 255);
    EXPECT_EQ(c.rgbGreen, (255 * 127 + 0 * 128) / 255);
    EXPECT_EQ(c.rgbBlue, (255 * 127 + 200 * 128) / 255);
    EXPECT_EQ(pal.GetPixelColor(0, 0, false).rgbRed, 0);
}

// A plane cleared to 0 turns every pixel into the background 10,20,30, while the PNG format is
// kept. An image without alpha is left unchanged.
TEST(RxAlpha, StripOfAClearPlaneGivesTheBackground) {
    RxImage rgb(2, 2, 24, ImageFormat::PNG);
    rgb.SetPixelColor(0, 0, Quad(9, 9, 9));
    rgb.AlphaCreate();
    rgb.AlphaClear();
    rgb.info.transparentColor = Quad(10, 20, 30);
    rgb.AlphaStrip();
    EXPECT_EQ(rgb.alpha, nullptr);
    EXPECT_EQ(rgb.info.format, ImageFormat::PNG);
    for (int y = 0; y < 2; y++) {
        for (int x = 0; x < 2; x++) {
            const RGBQUAD c = rgb.GetPixelColor(x, y, false);
            EXPECT_EQ(c.rgbRed, 10);
            EXPECT_EQ(c.rgbGreen, 20);
            EXPECT_EQ(c.rgbBlue, 30);
        }
    }
    RxImage plain(1, 1, 24, 0);
    plain.SetPixelColor(0, 0, Quad(1, 2, 3));
    plain.AlphaStrip(); // nothing to flatten
    EXPECT_EQ(plain.GetPixelColor(0, 0).rgbBlue, 3);
}

TEST(RxSelection, RectanglesAndTheBox) {
    RxImage image(30, 30, 8, 0);
    // The corners may be given in either order. Right and top edges are exclusive: (9,19) is
    // inside but (10,0) is not.
    ASSERT_TRUE(image.SelectionAddRect(10, 20, 0, 0));
    EXPECT_EQ(CountSelected(image), 10 * 20);
    EXPECT_TRUE(image.SelectionIsInside(9, 19));
    EXPECT_FALSE(image.SelectionIsInside(10, 0));
    ExpectBox(image, 0, 20, 10, 0);
    // Clipped to x 25..29 and y 28..29, which adds 5 × 2 = 10 pixels and widens the box to the
    // whole image.
    ASSERT_TRUE(image.SelectionAddRect(25, 40, 35, 28)); // clipped
    EXPECT_EQ(CountSelected(image), 200 + 5 * 2);
    ExpectBox(image, 0, 30, 30, 0);
    EXPECT_FALSE(image.SelectionIsInside(-1, 0));
    // Clearing resets the box to the reversed empty form. Inverting then selects all 900 pixels
    // with the value 255.
    ASSERT_TRUE(image.SelectionClear());
    EXPECT_EQ(CountSelected(image), 0);
    ExpectBox(image, 30, 0, 0, 30);
    ASSERT_TRUE(image.SelectionInvert());
    EXPECT_EQ(CountSelected(image), 900);
    EXPECT_EQ(image.selection[0], 255);
    ASSERT_TRUE(image.SelectionDelete());
    EXPECT_EQ(image.selection, nullptr);
    // Without a plane every pixel is inside, and Clear and Invert report failure.
    EXPECT_TRUE(image.SelectionIsInside(3, 3)); // no plane: all inside
    EXPECT_FALSE(image.SelectionClear());
    EXPECT_FALSE(image.SelectionInvert());
}

TEST(RxSelection, Ellipses) {
    RxImage image(40, 40, 24, 0);
    // A zero-width ellipse is refused and selects nothing. A 20×20 box gives a disc of radius 10,
    // which excludes the box's corners.
    EXPECT_FALSE(image.SelectionAddEllipse(5, 0, 5, 20));
    EXPECT_EQ(CountSelected(image), 0);
    ASSERT_TRUE(image.SelectionAddEllipse(0, 20, 20, 0));
    const int n = CountSelected(image);
    EXPECT_NEAR(n, 314, 30); // about pi × 10²
    EXPECT_TRUE(image.SelectionIsInside(10, 10));
    EXPECT_FALSE(image.SelectionIsInside(0, 0));
    EXPECT_FALSE(image.SelectionIsInside(19, 19));
    ExpectBox(image, 0, 20, 20, 0);
    // Accepted even though it reaches past the image; the part inside is selected, including
    // (39,39).
    ASSERT_TRUE(image.SelectionAddEllipse(30, 60, 60, 30)); // partly outside
    EXPECT_TRUE(image.SelectionIsInside(39, 39));
}

TEST(RxSelection, PolygonsFillInsideTheirEdges) {
    RxImage image(20, 20, 8, 0);
    const RxPoint triangle[] = {{0, 0}, {10, 0}, {0, 10}};
    // Fewer than three points or a null array is refused. The edge x + y = 10 counts as inside.
    EXPECT_FALSE(image.SelectionAddPolygon(triangle, 2));
    EXPECT_FALSE(image.SelectionAddPolygon(nullptr, 3));
    ASSERT_TRUE(image.SelectionAddPolygon(triangle, 3));
    for (int y = 0; y < 20; y++) {
        for (int x = 0; x < 20; x++) {
            const bool inside = x + y <= 10;
            ASSERT_EQ(image.SelectionIsInside(x, y), inside) << x << "," << y;
        }
    }
    EXPECT_EQ(image.info.selectionBox.left, 0);
    EXPECT_EQ(image.info.selectionBox.bottom, 0);

    // Two rings separated by a point with x -1: each one closed.
    RxImage rings(30, 30, 8, 0);
    // Corners are inclusive: the square from 2 to 6 covers 5 × 5 = 25 pixels and the one from 20
    // to 25 covers 6 × 6 = 36.
    const RxPoint two[] = {{2, 2},   {6, 2},   {6, 6},   {2, 6},  {-1, 0},
                           {20, 20}, {25, 20}, {25, 25}, {20, 25}};
    ASSERT_TRUE(rings.SelectionAddPolygon(two, 9));
    EXPECT_TRUE(rings.SelectionIsInside(4, 4));
    EXPECT_TRUE(rings.SelectionIsInside(22, 22));
    EXPECT_FALSE(rings.SelectionIsInside(12, 12));
    EXPECT_EQ(CountSelected(rings), 25 + 36);

    // Far-away corners do not hang or write outside.
    RxImage distant(10, 10, 8, 0);
    // Coordinates near the int32 limit are still accepted, and the call returns true.
    const RxPoint huge[] = {{-2000000000, -5}, {2000000000, -5}, {5, 2000000000}};
    EXPECT_TRUE(distant.SelectionAddPolygon(huge, 3));
}

TEST(RxSelection, ColoursAndPixels) {
    RxImage image(4, 3, 24, 0);
    image.SetPixelColor(1, 0, Quad(1, 2, 3));
    image.SetPixelColor(3, 2, Quad(1, 2, 3));
    // Matching uses only red, green and blue. A colour that matches nothing still succeeds, and
    // the box stays empty at 4,0,0,3.
    ASSERT_TRUE(image.SelectionAddColor(Quad(7, 7, 7)));
    EXPECT_EQ(CountSelected(image), 0);
    ExpectBox(image, 4, 0, 0, 3);
    ASSERT_TRUE(image.SelectionAddColor(Quad(1, 2, 3, 99)));
    EXPECT_EQ(CountSelected(image), 2);
    ExpectBox(image, 1, 2, 3, 0);
    // (4,0) is past the right edge and is refused. After adding (0,1), the expected box stays
    // 1,2,3,0.
    EXPECT_FALSE(image.SelectionAddPixel(4, 0));
    ASSERT_TRUE(image.SelectionAddPixel(0, 1));
    EXPECT_EQ(CountSelected(image), 3);
    ExpectBox(image, 1, 2, 3, 0);

    RxImage copy(4, 3, 8, 0), other(5, 3, 8, 0);
    // Copying needs equal sizes but not equal bit depth. The box comes along, and the copy gets
    // its own buffer.
    EXPECT_FALSE(other.SelectionCopy(image));
    ASSERT_TRUE(copy.SelectionCopy(image));
    EXPECT_EQ(CountSelected(copy), 3);
    ExpectBox(copy, 1, 2, 3, 0);
    EXPECT_NE(copy.selection, image.selection);
}
