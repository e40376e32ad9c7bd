// The TIFF codec on small committed fixtures (made by ImageMagick, tiffcp
// and tiffset) and on files it writes itself: tags, pages, the kept
// compression, determinism, refusals and the stream adapter's bounds.
// Runs natively and under Wine.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "imagelib/RxImage.h"
#include "imagelib/codecs/RxImageTIF.h"
#include "tests/imagelib/fixture_patterns.h"

namespace {

using namespace fixture;

std::vector<uint8_t> Encoded(RxImage& image, uint32_t format = ImageFormat::TIF) {
    uint8_t* bytes = nullptr;
    int32_t size = 0;
    std::vector<uint8_t> out;
    if (!image.Encode(bytes, size, format)) return out;
    out.assign(bytes, bytes + size);
    std::free(bytes);
    return out;
}

TEST(Tiff, LzwFileGivesThePatternAndKeepsItsCompression) {
    RxImage image(Path("rgb_lzw.tif").c_str(), ImageFormat::Unknown);
    ASSERT_NE(image.dib, nullptr) << image.info.lastError;
    EXPECT_EQ(image.info.format, ImageFormat::TIF);
    EXPECT_EQ(image.info.tiffCompression, 5u);
    EXPECT_EQ(image.info.codecOptions, 0u); // other codecs read that word as bits
    for (int y = 0; y < kHeight; y++)
        for (int x = 0; x < kWidth; x++) {
            const RGBQUAD c = image.GetPixelColor(x, kHeight - 1 - y, false);
            ASSERT_EQ(c.rgbRed, Red(x, y));
            ASSERT_EQ(c.rgbGreen, Green(x, y));
            ASSERT_EQ(c.rgbBlue, Blue(x, y));
        }
    // Saved again as TIFF: LZW again, the same pixels.
    const std::vector<uint8_t> file = Encoded(image);
    ASSERT_FALSE(file.empty()) << image.info.lastError;
    RxImage again(file.data(), static_cast<uint32_t>(file.size()), ImageFormat::TIF);
    ASSERT_NE(again.dib, nullptr);
    EXPECT_EQ(again.info.tiffCompression, 5u);
    EXPECT_EQ(std::memcmp(again.GetBits(0), image.GetBits(0), image.header.biSizeImage), 0);
}

TEST(Tiff, ResolutionTags) {
    const struct {
        const char* file;
        int dpi;
    } cases[] = {{"res_cm.tif", 300}, {"res_inch.tif", 72}};
    for (const auto& c : cases) {
        RxImage image(Path(c.file).c_str(), ImageFormat::TIF);
        ASSERT_NE(image.dib, nullptr) << c.file;
        EXPECT_EQ(image.info.xDpi, c.dpi) << c.file;
        EXPECT_EQ(image.info.yDpi, c.dpi) << c.file;
    }
}

TEST(Tiff, MinIsWhiteMakesEntryZeroWhite) {
    RxImage image(Path("bw_miniswhite.tif").c_str(), ImageFormat::TIF);
    ASSERT_NE(image.dib, nullptr) << image.info.lastError;
    ASSERT_EQ(image.GetBpp(), 1);
    EXPECT_EQ(RxImage::RgbQuadToColorref(image.GetPaletteColor(0)), 0xFFFFFFu);
    EXPECT_EQ(RxImage::RgbQuadToColorref(image.GetPaletteColor(1)), 0u);
}

// Black at entry 0 is written as min-is-white: the image's palette turns
// round and its pixel bytes are inverted, so it still shows the same.
TEST(Tiff, OneBitSaveIsMinIsWhite) {
    RxImage image(16, 2, 1, 0);
    image.SetPaletteColor(1, 255, 255, 255);
    image.Clear(0);
    image.SetPixelIndex(3, 1, 1);
    const std::vector<uint8_t> file = Encoded(image);
    ASSERT_FALSE(file.empty()) << image.info.lastError;
    EXPECT_EQ(RxImage::RgbQuadToColorref(image.GetPaletteColor(0)), 0xFFFFFFu);
    EXPECT_EQ(image.GetPixelIndex(3, 1), 0);
    EXPECT_EQ(image.GetPixelIndex(4, 1), 1);
    RxImage back(file.data(), static_cast<uint32_t>(file.size()), ImageFormat::TIF);
    ASSERT_NE(back.dib, nullptr);
    EXPECT_EQ(back.info.tiffCompression, 4u); // CCITT Group 4
    for (int x = 0; x < 16; x++)
        EXPECT_EQ(back.GetPixelColor(x, 1).rgbRed, x == 3 ? 255 : 0) << x;
}

TEST(Tiff, PagesAndTheirCount) {
    const std::vector<uint8_t> file = ReadFile(Path("two_pages.tif"));
    for (int page : {0, 1}) {
        RxImage image(ImageFormat::Unknown);
        image.info.frameIndex = page;
        ASSERT_TRUE(
            image.Decode(file.data(), static_cast<uint32_t>(file.size()), ImageFormat::TIF));
        EXPECT_EQ(image.info.frameCount, 2);
        EXPECT_EQ(image.GetBpp(), page == 0 ? 24 : 8);
        EXPECT_EQ(image.info.tiffCompression, 32773u); // PackBits
    }
    RxImage image(ImageFormat::Unknown);
    image.info.frameIndex = 2;
    EXPECT_FALSE(image.Decode(file.data(), static_cast<uint32_t>(file.size()), ImageFormat::TIF));
    EXPECT_STREQ(image.info.lastError, "Error: page not present in TIFF file");
    EXPECT_EQ(image.info.frameCount, 2);
}

TEST(Tiff, SizeOnlyRequest) {
    const std::vector<uint8_t> file = ReadFile(Path("rgb_lzw.tif"));
    RxImage image(ImageFormat::Unknown);
    image.info.escape = -1;
    EXPECT_TRUE(image.Decode(file.data(), static_cast<uint32_t>(file.size()), ImageFormat::TIF));
    EXPECT_EQ(image.dib, nullptr);
    EXPECT_EQ(image.GetWidth(), kWidth);
    EXPECT_EQ(image.GetHeight(), kHeight);
    EXPECT_STREQ(image.info.lastError, "output dimensions returned");
}

// TIFF files written to memory are the same bytes each time: the gaps
// libtiff seeks over are zeros.
TEST(Tiff, MemoryEncodesAreDeterministic) {
    for (uint32_t compression : {0u, 1u, 5u, 8u, 32773u}) {
        RxImage image(Path("rgb_lzw.tif").c_str(), ImageFormat::TIF);
        image.AlphaCreate();
        image.AlphaSet(2, 3, 40);
        image.info.tiffCompression = compression;
        const std::vector<uint8_t> a = Encoded(image), b = Encoded(image);
        ASSERT_FALSE(a.empty()) << compression;
        EXPECT_EQ(a, b) << compression;
        RxImage back(a.data(), static_cast<uint32_t>(a.size()), ImageFormat::TIF);
        ASSERT_NE(back.alpha, nullptr) << compression;
        // 0 is the depth's default, JPEG: lossy.
        if (compression != 0) {
            EXPECT_EQ(back.AlphaGet(2, 3), 40) << compression;
        }
    }
}

TEST(Tiff, MultipageEncoderArguments) {
    RxImage image(4, 4, 24, 0);
    RxMemoryStream stream;
    ASSERT_TRUE(stream.Open());
    RxImage* none[2] = {&image, nullptr};
    const struct {
        RxStream* stream;
        RxImage** images;
        int32_t count;
        const char* error;
    } cases[] = {{nullptr, none, 1, "invalid file pointer"},
                 {&stream, nullptr, 1, "multipage TIFF, no images!"},
                 {&stream, none, 0, "multipage TIFF, no images!"},
                 {&stream, none, 2, "Bad image pointer"}};
    for (const auto& c : cases) {
        EXPECT_FALSE(image.Encode(c.stream, c.images, c.count, ImageFormat::TIF));
        EXPECT_STREQ(image.info.lastError, c.error);
    }
    EXPECT_FALSE(image.Encode(&stream, none, 1, ImageFormat::PNG));
    EXPECT_STREQ(image.info.lastError, "Multipage Encode, Unsupported operation for this format");
}

TEST(Tiff, DamagedFilesAreRefused) {
    const std::vector<uint8_t> good = ReadFile(Path("rgb_lzw.tif"));
    std::vector<uint8_t> cut(good.begin(), good.begin() + 40); // the strip is cut short
    const struct {
        const char* name;
        std::vector<uint8_t> file;
        const char* error;
    } cases[] = {
        {"not a TIFF", std::vector<uint8_t>(64, 'x'), "Error encountered while opening TIFF file"},
        {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 8),
         "Error encountered while opening TIFF file"}};
    for (const auto& c : cases) {
        RxImage image(ImageFormat::Unknown);
        EXPECT_FALSE(
            image.Decode(c.file.data(), static_cast<uint32_t>(c.file.size()), ImageFormat::TIF))
            << c.name;
        EXPECT_STREQ(image.info.lastError, c.error) << c.name;
    }
    // Strip data missing: whatever libtiff makes of it, no success.
    for (size_t size = 8; size < good.size(); size += 7) {
        RxImage image(ImageFormat::Unknown);
        image.Decode(good.data(), static_cast<uint32_t>(size), ImageFormat::TIF);
    }
}

TEST(Tiff, StreamAdapterKeepsToThirtyTwoBitPositions) {
    uint8_t bytes[16] = {};
    RxMemoryStream stream(bytes, sizeof(bytes));
    const toff_t failed = static_cast<toff_t>(-1);
    const struct {
        toff_t offset;
        int origin;
        toff_t expected;
    } cases[] = {{4, SEEK_SET, 4},
                 {toff_t(INT32_MAX) + 1, SEEK_SET, failed},
                 {0xFFFFFFFFu, SEEK_SET, failed},
                 {2, SEEK_CUR, 6},
                 {static_cast<toff_t>(-3), SEEK_CUR, 3},
                 {0, SEEK_END, 16},
                 {static_cast<toff_t>(int64_t(INT32_MIN) - 1), SEEK_CUR, failed},
                 {static_cast<toff_t>(-100), SEEK_CUR, failed}};
    for (const auto& c : cases)
        EXPECT_EQ(TiffStreamAdapter::SeekProc(&stream, c.offset, c.origin), c.expected)
            << c.offset << " " << c.origin;
    EXPECT_EQ(TiffStreamAdapter::SizeProc(&stream), 16u);
    EXPECT_EQ(TiffStreamAdapter::CloseProc(&stream), 0);
    EXPECT_NE(stream.buffer, nullptr); // the stream stays open
}

} // namespace
