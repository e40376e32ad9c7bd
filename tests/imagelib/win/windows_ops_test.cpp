// The Windows-only operations: selection to GDI region, resource decoding.
#include <gtest/gtest.h>

#include <vector>

#include "imagelib/RxImage.h"
#include "tests/imagelib/fixture_patterns.h"

TEST(RxWindows, SelectionToRegionTakesRunsOfFullySelectedPixels) {
    RxImage image(10, 3, 24, 0);
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    EXPECT_FALSE(image.SelectionToHRGN(&region));    // no plane
    ASSERT_TRUE(image.SelectionAddRect(2, 2, 5, 1)); // x 2-4 of row 1
    image.selection[1 * 10 + 7] = 128;               // partly selected: ignored
    image.selection[0 * 10 + 9] = 255;
    ASSERT_TRUE(image.SelectionToHRGN(&region));
    EXPECT_TRUE(PtInRegion(region, 2, 1));
    EXPECT_TRUE(PtInRegion(region, 4, 1));
    EXPECT_FALSE(PtInRegion(region, 5, 1));
    EXPECT_FALSE(PtInRegion(region, 7, 1));
    EXPECT_TRUE(PtInRegion(region, 9, 0));
    EXPECT_FALSE(PtInRegion(region, 2, 2));
    HRGN none = nullptr;
    EXPECT_FALSE(image.SelectionToHRGN(&none));
    DeleteObject(region);
}

TEST(RxWindows, MissingResourceIsReported) {
    RxImage image(ImageFormat::Unknown);
    EXPECT_FALSE(image.LoadResource(nullptr, ImageFormat::PNG, nullptr));
    EXPECT_STREQ(image.info.lastError, "Unable to load resource!");
}

namespace {

HRSRC PictureResource(int id) {
    return FindResourceA(nullptr, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(10)); // RT_RCDATA
}

} // namespace

// The resource bytes are decoded in place, by format code or by trying every
// codec, as a file of the same bytes would be.
TEST(RxWindows, PictureResourcesDecodeInPlace) {
    using namespace fixture;
    for (uint32_t format : {ImageFormat::PNG, ImageFormat::Unknown}) {
        SCOPED_TRACE(format);
        RxImage image(ImageFormat::Unknown);
        const HRSRC resource = PictureResource(101);
        ASSERT_NE(resource, nullptr);
        ASSERT_TRUE(image.LoadResource(resource, format, nullptr)) << image.info.lastError;
        EXPECT_EQ(image.info.format, ImageFormat::PNG);
        ASSERT_EQ(image.GetWidth(), kWidth);
        ASSERT_EQ(image.GetColorType(), 4);
        for (int y = 0; y < kHeight; y++) {
            for (int x = 0; x < kWidth; x++) {
                const RGBQUAD c = image.GetPixelColor(x, kHeight - 1 - y, true);
                ASSERT_EQ(c.rgbRed, Red(x, y)) << x << "," << y;
                ASSERT_EQ(c.rgbBlue, Blue(x, y)) << x << "," << y;
                ASSERT_EQ(c.rgbReserved, Alpha(x, y)) << x << "," << y;
            }
        }
    }
    RxImage keyed(ImageFormat::Unknown);
    ASSERT_TRUE(keyed.LoadResource(PictureResource(102), ImageFormat::PNG, nullptr));
    EXPECT_EQ(keyed.info.transparentIndex, 0);
}

// A resource that holds no picture fails like a file of the same bytes would,
// and leaves the image it was asked to fill as it was.
TEST(RxWindows, ResourceOfTheWrongFormatKeepsThePicture) {
    const std::vector<uint8_t> file = fixture::ReadFile(fixture::Path("rgba8.png"));
    RxImage fromFile(ImageFormat::Unknown);
    EXPECT_FALSE(
        fromFile.Decode(file.data(), static_cast<uint32_t>(file.size()), ImageFormat::JPG));
    RxImage image(3, 2, 24, ImageFormat::BMP);
    void* const before = image.dib;
    EXPECT_FALSE(image.LoadResource(PictureResource(101), ImageFormat::JPG, nullptr));
    EXPECT_STREQ(image.info.lastError, fromFile.info.lastError);
    EXPECT_EQ(image.dib, before);
    EXPECT_EQ(image.GetWidth(), 3);
}
