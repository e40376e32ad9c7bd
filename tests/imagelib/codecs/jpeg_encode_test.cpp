// JPEG encoding: what may be saved, the options, the JFIF density, write
// errors, and the round trip through this library's own decoder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "imagelib/codecs/RxImageJPG.h"
#include "tests/imagelib/codecs/codec_files.h"
#include "tests/imagelib/fixture_patterns.h"

using codecfiles::Decoded;
using codecfiles::Encoded;

namespace {

// A smooth 40 x 30 colour picture (JPEG keeps it within a few levels).
RxImage Smooth(int width = 40, int height = 30) {
    // Each pixel's three bytes are set from its column and row alone, so the picture has no hard
    // edges and the JPEG loss stays small; the stride comes from GetBits, so row padding is never
    // written.
    RxImage image(width, height, 24, ImageFormat::Unknown);
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            uint8_t* p = image.GetBits(y) + 3 * x;
            p[0] = uint8_t(40 + 4 * x);       // blue
            p[1] = uint8_t(200 - 5 * y);      // green
            p[2] = uint8_t(60 + 3 * (x + y)); // red
        }
    }
    return image;
}

// Takes the mean absolute difference per channel over every pixel of a, reading b at the same
// coordinates, so b must be at least as large as a. For example, if every pixel differs by 3 in
// red alone, each pixel adds 3 and the mean is 3 / 3 = 1.
double MeanDifference(const RxImage& a, const RxImage& b) {
    double sum = 0;
    for (int y = 0; y < a.GetHeight(); y++) {
        for (int x = 0; x < a.GetWidth(); x++) {
            const RGBQUAD p = a.GetPixelColor(x, y, false), q = b.GetPixelColor(x, y, false);
            sum += std::abs(p.rgbRed - q.rgbRed) + std::abs(p.rgbGreen - q.rgbGreen) +
                   std::abs(p.rgbBlue - q.rgbBlue);
        }
    }
    // Divides by the number of channel samples, three for each pixel, so the result is in levels
    // per channel.
    return sum / (3.0 * a.GetWidth() * a.GetHeight());
}

// Accepts the first limit bytes, then refuses every write.
class ShortStream : public RxMemoryStream {
  public:
    // Opens the memory stream at construction so the encoder can write to it at once.
    explicit ShortStream(size_t limit) : limit(limit) { Open(); }
    size_t Write(const void* buffer, size_t elementSize, size_t count) override {
        // A write that would carry the stream past the limit is refused whole, with nothing
        // appended and 0 elements returned. With a limit of 100 and 64 bytes already held, a
        // 64-byte write makes 128 > 100 and is refused.
        if (static_cast<size_t>(Size()) + elementSize * count > limit) return 0;
        return RxMemoryStream::Write(buffer, elementSize, count);
    }
    size_t limit;
};

// Finds the first baseline frame marker after SOI and returns its component count. Nine bytes past
// the marker's 0xFF come two length bytes, one precision byte and two bytes each of height and
// width. An empty or failed file gives 0.
int Components(const std::vector<uint8_t>& file) {
    for (size_t i = 2; i + 9 < file.size(); i++) {
        if (file[i] == 0xFF && file[i + 1] == 0xC0) return file[i + 9];
    }
    return 0;
}

} // namespace

TEST(JpegEncode, ColourRoundTripStaysClose) {
    RxImage source = Smooth();
    const std::vector<uint8_t> file = Encoded(source, ImageFormat::JPG);
    ASSERT_FALSE(file.empty()) << source.info.lastError;
    // Three components means the encoder wrote colour and did not fall back to grey.
    EXPECT_EQ(Components(file), 3);
    Decoded d(file, ImageFormat::JPG);
    ASSERT_NE(d.image.dib, nullptr) << d.image.info.lastError;
    ASSERT_EQ(d.image.GetWidth(), 40);
    ASSERT_EQ(d.image.GetHeight(), 30);
    EXPECT_LT(MeanDifference(source, d.image), 2.0);
    // Rows top first, red and blue in file order: the corners keep their colours.
    const RGBQUAD top = d.image.GetPixelColor(0, 29, false);
    // Row 29 is the top row, where x + y is 29, so red is 60 + 87 = 147, within a tolerance of 6.
    EXPECT_NEAR(top.rgbRed, 60 + 3 * 29, 6);
    EXPECT_NEAR(top.rgbBlue, 40, 6);
    EXPECT_NEAR(top.rgbGreen, 200 - 5 * 29, 6);
}

// Of all the cases, only an 8-bit grey ramp and 24-bit colour are saved. The 4-bit and 1-bit grey
// ramps are refused like colour palettes.
TEST(JpegEncode, WhatMaySaveAsJpeg) {
    const struct {
        const char* name;
        int bpp;
        bool greyRamp;
        bool ok;
        int components;
    } cases[] = {
        {"8-bit grey ramp", 8, true, true, 1},        {"8-bit colour palette", 8, false, false, 0},
        {"4-bit colour palette", 4, false, false, 0}, {"4-bit identity ramp", 4, true, false, 0},
        {"1-bit identity ramp", 1, true, false, 0},   {"24-bit", 24, false, true, 3},
    };
    for (const auto& c : cases) {
        RxImage image(9, 5, c.bpp, ImageFormat::Unknown);
        image.Clear(0);
        if (c.bpp <= 8) {
            // Palette entry i has its middle channel set to i on a grey ramp and to 3 * i
            // otherwise, so in the colour case entry 1 is (1, 3, 1) and the palette is not grey.
            for (uint32_t i = 0; i < image.header.biClrUsed; i++)
                image.SetPaletteColor(uint8_t(i), uint8_t(i), uint8_t(c.greyRamp ? i : 3 * i),
                                      uint8_t(i));
        }
        const std::vector<uint8_t> file = Encoded(image, ImageFormat::JPG);
        EXPECT_EQ(!file.empty(), c.ok) << c.name;
        if (!c.ok) {
            EXPECT_STREQ(image.info.lastError, "JPEG can save only RGB or GreyScale images")
                << c.name;
        }
        // A refused image leaves the file empty, so Components reports 0.
        EXPECT_EQ(Components(file), c.components) << c.name;
    }
}

// The option word counts whatever format the image came from.
TEST(JpegEncode, GreyOptionWhateverTheImageFormat) {
    const struct {
        uint32_t format;
        uint32_t options;
        int components;
    } cases[] = {
        {ImageFormat::Unknown, RxJpegOption::GreyscaleOut, 1},
        {ImageFormat::JPG, RxJpegOption::GreyscaleOut, 1},
        {ImageFormat::JPG, 0, 3},
        {ImageFormat::PNG, RxJpegOption::GreyscaleOut, 1},
        {ImageFormat::BMP, RxJpegOption::GreyscaleOut, 1},
        {ImageFormat::TIF, RxJpegOption::GreyscaleOut, 1},
        {ImageFormat::PNG, 0, 3},
    };
    for (const auto& c : cases) {
        RxImage image = Smooth(16, 8);
        // The format field is set by hand to stand for a picture decoded from each format, while
        // the codec option word alone decides whether the output is grey.
        image.info.format = c.format;
        image.info.codecOptions = c.options;
        EXPECT_EQ(Components(Encoded(image, ImageFormat::JPG)), c.components)
            << c.format << " " << c.options;
    }
}

TEST(JpegEncode, APictureDecodedFromPngSavesGreyWhenAsked) {
    // Unlike the table above, this picture comes through the PNG decoder, so its format field is
    // set by that decoder.
    Decoded d(fixture::ReadFile(fixture::Path("rgb8.png")), ImageFormat::PNG);
    ASSERT_NE(d.image.dib, nullptr) << d.image.info.lastError;
    ASSERT_EQ(d.image.info.format, ImageFormat::PNG);
    d.image.info.codecOptions = RxJpegOption::GreyscaleOut;
    EXPECT_EQ(Components(Encoded(d.image, ImageFormat::JPG)), 1);
}

TEST(JpegEncode, QualityAndDensity) {
    RxImage image = Smooth();
    image.info.quality = 10;
    // The same picture is encoded at quality 10 and at quality 95; the higher quality must give
    // the larger file.
    const size_t low = Encoded(image, ImageFormat::JPG).size();
    image.info.quality = 95;
    image.SetXDPI(300);
    image.SetYDPI(72);
    const std::vector<uint8_t> high = Encoded(image, ImageFormat::JPG);
    EXPECT_LT(low, high.size());
    // The JFIF identifier comes after SOI (2 bytes), the APP0 marker (2) and its length (2), at
    // offset 6.
    ASSERT_EQ(std::memcmp(&high[6], "JFIF", 4), 0);
    // After "JFIF", its terminating zero and two version bytes comes the units byte at offset 13,
    // then the X and Y densities as big-endian 16-bit values at 14 and 16.
    EXPECT_EQ(high[13], 1); // dots per inch
    EXPECT_EQ(high[14] << 8 | high[15], 300);
    EXPECT_EQ(high[16] << 8 | high[17], 72);
    Decoded d(high, ImageFormat::JPG);
    EXPECT_EQ(d.image.info.xDpi, 300);
    EXPECT_EQ(d.image.info.yDpi, 72);
}

TEST(JpegEncode, WriteErrorsFail) {
    // Each limit is smaller than the encoded 200 x 150 picture, so a write fails whether it is the
    // first one (limit 0) or comes after some data has already gone out.
    for (size_t limit : {0u, 100u, 4096u, 4500u}) {
        RxImage image = Smooth(200, 150);
        ShortStream stream(limit);
        EXPECT_FALSE(image.Encode(&stream, ImageFormat::JPG)) << limit;
        EXPECT_STREQ(image.info.lastError, "Output file write error --- out of disk space?");
    }
    // An image built with no size has no pixels, and the encoder refuses it before it writes
    // anything.
    RxImage empty(ImageFormat::JPG);
    RxMemoryStream stream;
    stream.Open();
    EXPECT_FALSE(empty.Encode(&stream, ImageFormat::JPG));
    EXPECT_STREQ(empty.info.lastError, "null image!!!");
}
