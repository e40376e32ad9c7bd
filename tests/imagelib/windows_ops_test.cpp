// The Windows-only operations: selection to GDI region, resource decoding.
#include <gtest/gtest.h>

#include "imagelib/RxImage.h"

// The selection plane holds one byte per pixel, row by row with the width as stride, so row 1
// column 7 is index 17; only bytes of 255 are expected in the region, so the 128 there stays out.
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
    // A null region handle is refused as well, even once a selection exists.
    EXPECT_FALSE(image.SelectionToHRGN(&none));
    DeleteObject(region);
}

TEST(RxWindows, MissingResourceIsReported) {
    RxImage image(ImageFormat::Unknown);
    EXPECT_FALSE(image.LoadResource(nullptr, ImageFormat::PNG, nullptr));
    EXPECT_STREQ(image.info.lastError, "Unable to load resource!");
}
