// The packed DIB reader (the portable half of reading another program's
// clipboard DIB) on blocks written byte by byte and on ImageMagick's
// bitmaps: pixels, palettes, resolutions, truncation and refusals. Each
// block is handed over in a heap block of exactly its size, so a read past
// its end is caught by the address sanitizer. Runs natively and under Wine.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "imagelib/codecs/RxPackedDib.h"
#include "tests/imagelib/codecs/case_name.h"
#include "tests/imagelib/codecs/packed_dib_cases.h"

namespace {

uint32_t Rgb(const RGBQUAD& c) {
    return uint32_t(c.rgbRed) << 16 | c.rgbGreen << 8 | c.rgbBlue;
}

// The picture's colours, top row first.
std::vector<uint32_t> Colours(const RxImage& image) {
    std::vector<uint32_t> rgb;
    for (int32_t y = image.GetHeight() - 1; y >= 0; y--)
        for (int32_t x = 0; x < image.GetWidth(); x++)
            rgb.push_back(Rgb(image.GetPixelColor(x, y, false)));
    return rgb;
}

bool Read(RxImage& image, const std::vector<uint8_t>& bytes, size_t size) {
    std::unique_ptr<uint8_t[]> exact(new uint8_t[size ? size : 1]);
    if (size) std::memcpy(exact.get(), bytes.data(), size);
    return RxReadPackedDib(image, exact.get(), size);
}

class PackedDibPicture : public testing::TestWithParam<dib::Case> {};

TEST_P(PackedDibPicture, GivesItsPixels) {
    const dib::Case& c = GetParam();
    ASSERT_FALSE(c.block.bytes.empty());
    RxImage image(ImageFormat::PNG);
    ASSERT_TRUE(Read(image, c.block.bytes, c.block.bytes.size())) << image.info.lastError;
    ASSERT_EQ(image.GetWidth(), c.width);
    ASSERT_EQ(image.GetHeight(), c.height);
    EXPECT_EQ(image.GetBpp(), c.bpp);
    EXPECT_EQ(image.info.format, ImageFormat::Unknown);
    EXPECT_EQ(Colours(image), c.rgb);
    // The picture's own block carries the working header.
    EXPECT_EQ(std::memcmp(image.dib, &image.header, sizeof(image.header)), 0);
}

// A block cut anywhere before its end is refused, except run-length data,
// which may end anywhere after the colour table as if an end-of-bitmap code
// stood there: its codes need not give every pixel.
TEST_P(PackedDibPicture, EveryShorterBlockIsRefusedOrEndsTheRuns) {
    const dib::Case& c = GetParam();
    const bool runs = c.name.rfind("RLE", 0) == 0 || c.name == "dib_rle8.bmp";
    for (size_t size = 0; size < c.block.bytes.size(); size++) {
        RxImage image(ImageFormat::Unknown);
        const bool read = Read(image, c.block.bytes, size);
        ASSERT_EQ(read, runs && size >= c.block.pixelsAt) << size;
        if (!read) {
            EXPECT_EQ(image.dib, nullptr);
            EXPECT_STRNE(image.info.lastError, "") << size;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Built, PackedDibPicture, testing::ValuesIn(dib::PictureCases()),
                         CaseName());
INSTANTIATE_TEST_SUITE_P(Runs, PackedDibPicture, testing::ValuesIn(dib::RleCases()), CaseName());
INSTANTIATE_TEST_SUITE_P(ImageMagick, PackedDibPicture, testing::ValuesIn(dib::FixtureCases()),
                         CaseName());

class PackedDibRefusal : public testing::TestWithParam<dib::Refusal> {};

TEST_P(PackedDibRefusal, LeavesTheImageEmptyWithItsReason) {
    const dib::Refusal& r = GetParam();
    RxImage image(2, 2, 24, ImageFormat::BMP);
    EXPECT_FALSE(Read(image, r.block.bytes, r.block.bytes.size()));
    EXPECT_STREQ(image.info.lastError, r.error.c_str());
    EXPECT_EQ(image.dib, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Blocks, PackedDibRefusal, testing::ValuesIn(dib::Refusals()), CaseName());

// The table fills the palette as far as it goes; the rest stays black and
// every fourth byte is 0, whatever the block held there.
TEST(PackedDib, ShortTableFillsThePaletteFromTheStart) {
    dib::Block b = dib::Info({2, 1, 8, 0, 2});
    b.Quad(0x112233, 0x44).Quad(0x556677, 0x88).Pixels().U8({1, 0, 0, 0});
    RxImage image(ImageFormat::Unknown);
    ASSERT_TRUE(Read(image, b.bytes, b.bytes.size())) << image.info.lastError;
    EXPECT_EQ(image.header.biClrUsed, 256u);
    const RGBQUAD* pal = image.GetPalette();
    ASSERT_NE(pal, nullptr);
    EXPECT_EQ(Rgb(pal[0]), 0x112233u);
    EXPECT_EQ(Rgb(pal[1]), 0x556677u);
    EXPECT_EQ(pal[0].rgbReserved, 0);
    EXPECT_EQ(pal[1].rgbReserved, 0);
    for (int i = 2; i < 256; i++)
        ASSERT_EQ(Rgb(pal[i]) | pal[i].rgbReserved, 0u) << i;
}

TEST(PackedDib, ResolutionComesFromPelsPerMetre) {
    const struct {
        int32_t pels;
        int32_t dpi;
    } cases[] = {{3780, 96}, {2835, 72}, {11811, 300}, {0, 96}};
    for (const auto& c : cases) {
        dib::Block b = dib::Info({1, 1, 24, 0, 0, c.pels});
        b.Pixels().U8({1, 2, 3, 0});
        RxImage image(ImageFormat::Unknown);
        ASSERT_TRUE(Read(image, b.bytes, b.bytes.size()));
        EXPECT_EQ(image.info.xDpi, c.dpi) << c.pels;
        EXPECT_EQ(image.info.yDpi, c.dpi) << c.pels;
    }
}

TEST(PackedDib, NullBlockIsRefused) {
    RxImage image(ImageFormat::Unknown);
    EXPECT_FALSE(RxReadPackedDib(image, nullptr, 100));
    EXPECT_STREQ(image.info.lastError, "packed DIB truncated");
}

} // namespace
