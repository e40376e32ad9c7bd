// JPEG decoding from the committed fixtures (made by cjpeg and ImageMagick,
// each beside the pixels djpeg or ImageMagick decoded from it), with the
// resolution rules, the decode options, size-only requests and bad files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "imagelib/codecs/RxImageJPG.h"
#include "tests/imagelib/codecs/codec_files.h"
#include "tests/imagelib/fixture_patterns.h"

using codecfiles::Decoded;
using codecfiles::LoadPnm;
using codecfiles::SamePixels;
using fixture::Path;
using fixture::ReadFile;

namespace {

std::vector<uint8_t> Fixture(const char* name) {
    return ReadFile(Path(name));
}

} // namespace

TEST(JpegDecode, FixturesGiveTheReferencePixels) {
    const struct {
        const char* file;
        const char* reference;
        int bpp;
    } cases[] = {
        {"jpeg_colour.jpg", "jpeg_colour.ppm", 24},
        {"jpeg_progressive.jpg", "jpeg_progressive.ppm", 24},
        {"jpeg_grey.jpg", "jpeg_grey.pgm", 8},
        {"jpeg_cmyk.jpg", "jpeg_cmyk.ppm", 24},
        {"jpeg_exif.jpg", "jpeg_colour.ppm", 24},
    };
    for (const auto& c : cases) {
        Decoded d(Fixture(c.file), ImageFormat::JPG);
        ASSERT_NE(d.image.dib, nullptr) << c.file << ": " << d.image.info.lastError;
        EXPECT_EQ(d.image.GetBpp(), c.bpp) << c.file;
        EXPECT_EQ(d.image.info.format, ImageFormat::JPG);
        // CMYK's reference comes from ImageMagick's own conversion.
        const int tolerance = std::strstr(c.file, "cmyk") ? 1 : 0;
        EXPECT_TRUE(SamePixels(d.image, LoadPnm(Path(c.reference)), tolerance)) << c.file;
        if (c.bpp == 8) {
            EXPECT_TRUE(d.image.IsGrayScale());
        }
    }
}

TEST(JpegDecode, TryAllFindsAJpeg) {
    Decoded d(Fixture("jpeg_colour.jpg"), ImageFormat::Unknown);
    ASSERT_NE(d.image.dib, nullptr) << d.image.info.lastError;
    EXPECT_EQ(d.image.info.format, ImageFormat::JPG);
}

TEST(JpegDecode, ExifBlockFillsTheRecordAndTheResolution) {
    std::vector<uint8_t> bytes = Fixture("jpeg_exif.jpg");
    RxMemoryStream stream(bytes.data(), int32_t(bytes.size()));
    RxImageJPG jpg;
    ASSERT_TRUE(jpg.Decode(&stream)) << jpg.info.lastError;
    EXPECT_TRUE(jpg.exifInfo.isExif);
    EXPECT_STREQ(jpg.exifInfo.make, "Quellwick");
    EXPECT_EQ(jpg.exifInfo.orientation, 6);
    EXPECT_EQ(jpg.exifInfo.width, 16);
    EXPECT_EQ(jpg.exifInfo.height, 12);
    EXPECT_EQ(jpg.exifInfo.thumbnail, nullptr); // the block has none
    EXPECT_EQ(jpg.exifInfo.thumbnailSize, 0u);
    // 72 per centimetre is 182.88 per inch; the block has no Y resolution,
    // so that axis keeps the JFIF header's 1:1 aspect density.
    EXPECT_EQ(jpg.info.xDpi, 182);
    EXPECT_EQ(jpg.info.yDpi, 1);
    EXPECT_EQ(jpg.header.biXPelsPerMeter, 7165); // floor(182 x 39.37 + 0.5)
}

// The thumbnail of the block (jpeg_grey.jpg's bytes) stays with the codec
// after the reader and the file's bytes have gone, and is a JPEG of its own.
TEST(JpegDecode, ExifThumbnailOutlivesTheFileBytes) {
    RxImageJPG jpg;
    {
        std::vector<uint8_t> bytes = Fixture("jpeg_thumbnail.jpg");
        RxMemoryStream stream(bytes.data(), int32_t(bytes.size()));
        ASSERT_TRUE(jpg.Decode(&stream)) << jpg.info.lastError;
    }
    ASSERT_TRUE(jpg.exifInfo.isExif);
    EXPECT_STREQ(jpg.exifInfo.make, "Quellwick");
    const std::vector<uint8_t> grey = Fixture("jpeg_grey.jpg");
    ASSERT_NE(jpg.exifInfo.thumbnail, nullptr);
    ASSERT_EQ(jpg.exifInfo.thumbnailSize, grey.size());
    EXPECT_EQ(std::memcmp(jpg.exifInfo.thumbnail, grey.data(), grey.size()), 0);
    Decoded thumbnail(std::vector<uint8_t>(jpg.exifInfo.thumbnail,
                                           jpg.exifInfo.thumbnail + jpg.exifInfo.thumbnailSize),
                      ImageFormat::JPG);
    ASSERT_NE(thumbnail.image.dib, nullptr) << thumbnail.image.info.lastError;
    EXPECT_TRUE(SamePixels(thumbnail.image, LoadPnm(Path("jpeg_grey.pgm"))));
}

// One codec object decoding three files in turn: each record holds only
// what its own file gave.
TEST(JpegDecode, AReusedCodecForgetsThePreviousExifRecord) {
    RxImageJPG jpg;
    auto decode = [&jpg](const char* name) {
        std::vector<uint8_t> bytes = Fixture(name);
        RxMemoryStream stream(bytes.data(), int32_t(bytes.size()));
        return jpg.Decode(&stream);
    };
    ASSERT_TRUE(decode("jpeg_exif.jpg")) << jpg.info.lastError;
    ASSERT_EQ(jpg.info.xDpi, 182);
    ASSERT_EQ(jpg.exifInfo.orientation, 6);
    // An Exif block with a make and a thumbnail but no resolution or
    // orientation: the JFIF header's density of 1 counts.
    ASSERT_TRUE(decode("jpeg_thumbnail.jpg")) << jpg.info.lastError;
    EXPECT_TRUE(jpg.exifInfo.isExif);
    EXPECT_EQ(jpg.exifInfo.orientation, 0);
    EXPECT_EQ(jpg.exifInfo.xResolution, 0.0f);
    EXPECT_EQ(jpg.info.xDpi, 1);
    EXPECT_NE(jpg.exifInfo.thumbnail, nullptr);
    // A JFIF file alone: no Exif record at all.
    ASSERT_TRUE(decode("jpeg_colour.jpg")) << jpg.info.lastError;
    EXPECT_FALSE(jpg.exifInfo.isExif);
    EXPECT_STREQ(jpg.exifInfo.make, "");
    EXPECT_EQ(jpg.exifInfo.width, 16);
    EXPECT_EQ(jpg.exifInfo.thumbnail, nullptr);
    EXPECT_EQ(jpg.exifInfo.thumbnailSize, 0u);
    EXPECT_EQ(jpg.info.xDpi, 1);
    EXPECT_EQ(jpg.info.yDpi, 1);
}

// A hand-made file of five components (made by make-codec-fixtures.py):
// libjpeg gives 5 bytes a pixel, the picture keeps 3, so each row holds the
// first 192 bytes of its 320-byte scanline. Every block is flat: component c
// of block (bx, by) is 20 + 40c + 3bx + 5by. The fifth component has no
// scan, so only the first four are checked.
TEST(JpegDecode, FiveComponentsKeepTheFirstBytesOfEachScanline) {
    Decoded d(Fixture("jpeg_five.jpg"), ImageFormat::JPG);
    ASSERT_NE(d.image.dib, nullptr) << d.image.info.lastError;
    ASSERT_EQ(d.image.GetWidth(), 64);
    ASSERT_EQ(d.image.GetHeight(), 16);
    ASSERT_EQ(d.image.GetBpp(), 24);
    ASSERT_EQ(d.image.info.effWidth, 192u);
    for (int line = 0; line < 16; line++) {
        const uint8_t* row = d.image.GetBits(15 - line);
        for (int i = 0; i < 192; i++) {
            const int c = i % 5, bx = i / 5 / 8, by = line / 8;
            if (c == 4) continue;
            ASSERT_EQ(row[i], 20 + 40 * c + 3 * bx + 5 * by) << "line " << line << " byte " << i;
        }
    }
}

// The fixture's XResolution rational rewritten: the DPI follows it within
// what an image keeps, and a zero value leaves the JFIF header's.
TEST(JpegDecode, ExifResolutionValues) {
    const struct {
        uint32_t numerator, denominator;
        int32_t xDpi;
    } cases[] = {{72, 1, 182}, {254, 2, 322}, {0x7FFFFFFF, 1, 54545453}, {5, 0, 1}, {0, 7, 1}};
    const uint8_t original[8] = {72, 0, 0, 0, 1, 0, 0, 0};
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes = Fixture("jpeg_exif.jpg");
        auto at = std::search(bytes.begin(), bytes.end(), original, original + 8);
        ASSERT_NE(at, bytes.end());
        for (int i = 0; i < 4; i++) {
            at[i] = uint8_t(c.numerator >> (8 * i));
            at[4 + i] = uint8_t(c.denominator >> (8 * i));
        }
        Decoded d(bytes, ImageFormat::JPG);
        ASSERT_NE(d.image.dib, nullptr);
        EXPECT_EQ(d.image.info.xDpi, c.xDpi) << c.numerator << "/" << c.denominator;
    }
}

// JFIF density rewritten in the fixture's APP0 (unit at byte 13, then the
// two 16-bit densities).
TEST(JpegDecode, JfifDensityUnits) {
    const struct {
        uint8_t unit;
        uint16_t x, y;
        int32_t xDpi, yDpi;
    } cases[] = {
        {2, 28, 28, 71, 71}, {1, 300, 300, 300, 300}, {0, 3, 2, 3, 2}, {2, 100, 39, 254, 99}};
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes = Fixture("jpeg_colour.jpg");
        ASSERT_EQ(std::memcmp(&bytes[6], "JFIF", 4), 0);
        bytes[13] = c.unit;
        bytes[14] = uint8_t(c.x >> 8), bytes[15] = uint8_t(c.x);
        bytes[16] = uint8_t(c.y >> 8), bytes[17] = uint8_t(c.y);
        Decoded d(bytes, ImageFormat::JPG);
        ASSERT_NE(d.image.dib, nullptr);
        EXPECT_EQ(d.image.info.xDpi, c.xDpi) << int(c.unit) << " " << c.x;
        EXPECT_EQ(d.image.info.yDpi, c.yDpi) << int(c.unit) << " " << c.y;
    }
}

TEST(JpegDecode, BadFilesAndTheirMessages) {
    const std::vector<uint8_t> colour = Fixture("jpeg_colour.jpg");
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* error;
    } cases[] = {
        {"empty", {}, "Empty input file"},
        {"a PNG", {0x89, 'P', 'N', 'G', 13, 10, 26, 10}, "Not a JPEG file: starts with 0x89 0x50"},
        {"SOI only", {0xFF, 0xD8}, "JPEG datastream contains no image"},
        {"no frame", {0xFF, 0xD8, 0xFF, 0xD9}, "JPEG datastream contains no image"},
        {"header cut short", std::vector<uint8_t>(colour.begin(), colour.begin() + 100), nullptr},
    };
    for (const auto& c : cases) {
        RxImage image(2, 2, 24, ImageFormat::BMP);
        image.Clear(0x42);
        EXPECT_FALSE(image.Decode(c.bytes.data(), uint32_t(c.bytes.size()), ImageFormat::JPG))
            << c.name;
        if (c.error) {
            EXPECT_STREQ(image.info.lastError, c.error) << c.name;
        }
        EXPECT_NE(image.info.lastError[0], '\0') << c.name;
        // The image keeps what it had.
        EXPECT_EQ(image.GetWidth(), 2);
        EXPECT_EQ(image.GetBits(0)[0], 0x42);
    }
}

TEST(JpegDecode, AFileCutInTheMiddleDecodesToFullSize) {
    std::vector<uint8_t> bytes = Fixture("jpeg_colour.jpg");
    size_t scan = 2;
    while (scan + 1 < bytes.size() && !(bytes[scan] == 0xFF && bytes[scan + 1] == 0xDA))
        scan++;
    bytes.resize(scan + (bytes.size() - scan) / 2); // half of the entropy-coded data
    Decoded d(bytes, ImageFormat::JPG);
    ASSERT_NE(d.image.dib, nullptr) << d.image.info.lastError;
    EXPECT_EQ(d.image.GetWidth(), 16);
    EXPECT_EQ(d.image.GetHeight(), 12);
}

TEST(JpegDecode, SizeOnlyRequestScales) {
    const struct {
        uint8_t scale;
        int32_t width, height;
    } cases[] = {{0, 16, 12}, {1, 16, 12}, {2, 8, 6}, {4, 4, 3}, {8, 2, 2}};
    for (const auto& c : cases) {
        RxImage image(ImageFormat::JPG);
        image.info.escape = -1;
        image.info.jpegScale = c.scale;
        const std::vector<uint8_t> bytes = Fixture("jpeg_colour.jpg");
        EXPECT_TRUE(image.Decode(bytes.data(), uint32_t(bytes.size()), ImageFormat::JPG));
        EXPECT_EQ(image.dib, nullptr);
        EXPECT_EQ(image.GetWidth(), c.width) << int(c.scale);
        EXPECT_EQ(image.GetHeight(), c.height) << int(c.scale);
    }
}

TEST(JpegDecode, EscapeFlagStopsTheDecode) {
    RxImage image(ImageFormat::JPG);
    image.info.escape = 1;
    const std::vector<uint8_t> bytes = Fixture("jpeg_colour.jpg");
    EXPECT_FALSE(image.Decode(bytes.data(), uint32_t(bytes.size()), ImageFormat::JPG));
    EXPECT_EQ(image.dib, nullptr);
}

TEST(JpegDecode, GreyOptionGivesTheLuminancePlane) {
    // The option word counts whatever format the image had before.
    for (uint32_t format : {ImageFormat::JPG, ImageFormat::Unknown, ImageFormat::PNG,
                            ImageFormat::BMP, ImageFormat::TIF}) {
        RxImage image(format);
        image.info.codecOptions = RxJpegOption::GreyscaleIn;
        const std::vector<uint8_t> bytes = Fixture("jpeg_colour.jpg");
        ASSERT_TRUE(image.Decode(bytes.data(), uint32_t(bytes.size()), ImageFormat::JPG));
        EXPECT_EQ(image.GetBpp(), 8) << format;
        EXPECT_TRUE(image.IsGrayScale()) << format;
    }
}

// A picture first decoded from PNG (so its format is PNG) then used to
// decode a JPEG with the quantise option gets the palette it asked for.
TEST(JpegDecode, AnImageDecodedFromPngTakesTheDecodeOptions) {
    Decoded d(Fixture("rgb8.png"), ImageFormat::PNG);
    ASSERT_NE(d.image.dib, nullptr) << d.image.info.lastError;
    ASSERT_EQ(d.image.info.format, ImageFormat::PNG);
    d.image.info.codecOptions = RxJpegOption::Quantize;
    d.image.info.quality = 16; // colours wanted
    const std::vector<uint8_t> bytes = Fixture("jpeg_colour.jpg");
    ASSERT_TRUE(d.image.Decode(bytes.data(), uint32_t(bytes.size()), ImageFormat::JPG))
        << d.image.info.lastError;
    EXPECT_EQ(d.image.GetBpp(), 8);
    EXPECT_LE(d.image.header.biClrImportant, 16u);
}

TEST(JpegDecode, QuantisedOutputKeepsAWholePaletteBlock) {
    // RGB files are quantised by libjpeg, CMYK ones after their conversion.
    for (const char* file : {"jpeg_colour.jpg", "jpeg_cmyk.jpg"}) {
        SCOPED_TRACE(file);
        RxImage image(ImageFormat::JPG);
        image.info.codecOptions = RxJpegOption::Quantize;
        image.info.quality = 16; // colours wanted
        const std::vector<uint8_t> bytes = Fixture(file);
        ASSERT_TRUE(image.Decode(bytes.data(), uint32_t(bytes.size()), ImageFormat::JPG))
            << image.info.lastError;
        EXPECT_EQ(image.GetBpp(), 8);
        EXPECT_EQ(image.header.biClrUsed, 256u);
        EXPECT_GE(image.header.biClrImportant, 2u);
        EXPECT_LE(image.header.biClrImportant, 16u);
        EXPECT_EQ(image.GetSize(), 40u + 256 * 4 + 16 * 12);
        for (uint32_t i = image.header.biClrImportant; i < 256; i++) {
            const RGBQUAD c = image.GetPaletteColor(uint8_t(i));
            ASSERT_EQ(c.rgbRed | c.rgbGreen | c.rgbBlue, 0) << i;
        }
        // Every pixel uses a colour in use, and the copy is whole.
        RxImage copy(image);
        for (int y = 0; y < 12; y++) {
            for (int x = 0; x < 16; x++) {
                ASSERT_LT(image.GetPixelIndex(x, y), image.header.biClrImportant);
                ASSERT_EQ(copy.GetPixelIndex(x, y), image.GetPixelIndex(x, y));
            }
        }
    }
}

// Quantised, a picture keeps its colours where dithering is averaged out:
// against the full-colour pixels djpeg (RGB) and ImageMagick (CMYK) give,
// 3 x 3 neighbourhoods differ by a few levels, four-channel files as
// little as RGB ones.
TEST(JpegDecode, QuantisedPicturesStayNearTheFullColourOnes) {
    const struct {
        const char* file;
        const char* reference;
    } files[] = {{"jpeg_colour.jpg", "jpeg_colour.ppm"}, {"jpeg_cmyk.jpg", "jpeg_cmyk.ppm"}};
    const struct {
        uint32_t options;
        uint8_t colours;
    } modes[] = {{RxJpegOption::Quantize, 24},
                 {RxJpegOption::Quantize | RxJpegOption::OnePassQuantize, 24},
                 {RxJpegOption::Quantize, 8}};
    for (const auto& f : files) {
        for (const auto& m : modes) {
            SCOPED_TRACE(std::string(f.file) + " options " + std::to_string(m.options) +
                         ", colours " + std::to_string(m.colours));
            RxImage image(ImageFormat::JPG);
            image.info.codecOptions = m.options;
            image.info.quality = m.colours;
            const std::vector<uint8_t> bytes = Fixture(f.file);
            ASSERT_TRUE(image.Decode(bytes.data(), uint32_t(bytes.size()), ImageFormat::JPG))
                << image.info.lastError;
            EXPECT_EQ(image.GetBpp(), 8);
            EXPECT_LE(image.header.biClrImportant, m.colours);
            const double off =
                codecfiles::NeighbourhoodDifference(image, LoadPnm(Path(f.reference)));
            EXPECT_GE(off, 0);
            EXPECT_LE(off, m.colours < 24 ? 14 : 10);
        }
    }
}

// Fewer than 8 colours are refused with libjpeg's own message, for
// four-channel files as for RGB ones.
TEST(JpegDecode, QuantisingToFewerThanEightColoursIsRefused) {
    for (const char* file : {"jpeg_colour.jpg", "jpeg_cmyk.jpg"}) {
        for (uint8_t colours : {0, 7}) {
            RxImage image(ImageFormat::JPG);
            image.info.codecOptions = RxJpegOption::Quantize;
            image.info.quality = colours;
            const std::vector<uint8_t> bytes = Fixture(file);
            EXPECT_FALSE(image.Decode(bytes.data(), uint32_t(bytes.size()), ImageFormat::JPG))
                << file << " " << int(colours);
            EXPECT_STREQ(image.info.lastError, "Cannot quantize to fewer than 8 colors")
                << file << " " << int(colours);
        }
    }
}
