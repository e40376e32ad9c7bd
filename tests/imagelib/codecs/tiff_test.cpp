// The TIFF codec's reading on small committed fixtures (made by ImageMagick,
// tiffcp and tiffset, some beside the pixels a tool gives for them) and on
// files written byte by byte: tags, pages, the kept compression, 1-bit
// colours, refusals, files cut short, strips and tiles that cannot hold
// their rows, streams that throw, and the stream adapter's bounds. Saving
// is tiff_save_test.cpp. Runs natively and under Wine.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "imagelib/RxImage.h"
#include "imagelib/codecs/RxImageTIF.h"
#include "tests/imagelib/codecs/tiff_bytes.h"
#include "tests/imagelib/codecs/tool_run.h"
#include "tests/imagelib/codecs/tiff_test_support.h"
#include "tests/imagelib/fixture_patterns.h"

namespace {

using namespace fixture;
using tifftest::Encoded;
using tifftest::FaultyStream;
using tifftest::OneOf;

TEST(Tiff, LzwFileGivesThePatternAndKeepsItsCompression) {
    RxImage image(Path("rgb_lzw.tif").c_str(), ImageFormat::Unknown);
    ASSERT_NE(image.dib, nullptr) << image.info.lastError;
    EXPECT_EQ(image.info.format, ImageFormat::TIF);
    EXPECT_EQ(image.info.codecOptions, 5u); // the next TIFF save writes LZW again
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
    EXPECT_EQ(again.info.codecOptions, 5u);
    EXPECT_EQ(std::memcmp(again.GetBits(0), image.GetBits(0), image.header.biSizeImage), 0);
}

// The number of colour components a JPEG file's frame header declares, or 0.
int JpegComponents(const std::vector<uint8_t>& jpeg) {
    for (size_t i = 2; i + 9 < jpeg.size(); i++)
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) return jpeg[i + 9];
    return 0;
}

// The compression a TIFF decode keeps is the TIFF encoder's alone: the same
// picture saved as JPEG is in colour, close to the pattern.
TEST(Tiff, LzwFileSavedAsJpegIsInColour) {
    RxImage image(Path("rgb_lzw.tif").c_str(), ImageFormat::Unknown);
    ASSERT_NE(image.dib, nullptr) << image.info.lastError;
    const std::vector<uint8_t> jpeg = Encoded(image, ImageFormat::JPG);
    ASSERT_FALSE(jpeg.empty()) << image.info.lastError;
    EXPECT_EQ(JpegComponents(jpeg), 3);
    RxImage again(jpeg.data(), static_cast<uint32_t>(jpeg.size()), ImageFormat::JPG);
    ASSERT_NE(again.dib, nullptr) << again.info.lastError;
    ASSERT_EQ(again.GetBpp(), 24);
    int64_t error = 0;
    for (int y = 0; y < kHeight; y++)
        for (int x = 0; x < kWidth; x++) {
            const RGBQUAD c = again.GetPixelColor(x, kHeight - 1 - y, false);
            error += std::abs(c.rgbRed - Red(x, y)) + std::abs(c.rgbGreen - Green(x, y)) +
                     std::abs(c.rgbBlue - Blue(x, y));
        }
    // The pattern changes colour from pixel to pixel, so subsampled chroma
    // costs about 16 a channel; a grey picture would be off by 40.
    EXPECT_LT(error / (3 * kWidth * kHeight), 24);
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

// Pages made by ImageMagick and libtiff's tools, beside the pixels an
// independent tool gives for them (make-tiff-fixtures.sh): a 1-bit palette
// page against libtiff's RGBA reading (which takes the high byte of each
// 16-bit colour map value, where the codec scales it), a page of L* alone against
// ImageMagick's reading of the same lightness with a* and b* zero, and a
// YCbCr JPEG page whose orientation turns it.
TEST(Tiff, ToolMadePagesGiveTheToolsPixels) {
    const struct {
        const char* file;
        const char* truth;
        int bpp;
        int tolerance;
    } cases[] = {{"pal1.tif", "pal1.ppm", 1, 1},
                 {"lab_l.tif", "lab_l.ppm", 8, 2},
                 {"ycbcr_o6.tif", "ycbcr_o6.ppm", 24, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        RxImage image(Path(c.file).c_str(), ImageFormat::TIF);
        ASSERT_NE(image.dib, nullptr) << image.info.lastError;
        EXPECT_EQ(image.GetBpp(), c.bpp);
        tools::Pnm truth;
        ASSERT_TRUE(tools::ReadPnm(Path(c.truth), truth));
        EXPECT_EQ(tools::Compare(image, truth, c.tolerance), "");
    }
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
        EXPECT_EQ(image.info.codecOptions, 32773u); // PackBits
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

// A palette TIFF written byte by byte, 2 pixels wide and `rows` high, one
// strip: bits per sample as given, each row pixels of index 1 and the last
// index, and a colour map of 2^bits entries (16-bit values v x 257 for the
// 8-bit levels v) where entry 1 is (0x12, 0x34, 0x56) and the last is
// (0xAB, 0xCD, 0xEF). The pixels come last in the file.
std::vector<uint8_t> PaletteTiff(uint16_t bits, uint32_t rows = 1) {
    std::vector<uint8_t> f = {'I', 'I', 42, 0, 8, 0, 0, 0};
    const auto u16 = [&f](uint32_t v) { f.push_back(uint8_t(v)), f.push_back(uint8_t(v >> 8)); };
    const auto u32 = [&](uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
    const uint32_t entries = 1u << bits, last = entries - 1;
    const uint32_t rowBytes = (2 * bits + 7) / 8;
    const uint32_t tags = 10, mapAt = 8 + 2 + 12 * tags + 4;
    const uint32_t pixelsAt = mapAt + 6 * entries;
    const auto tag = [&](uint16_t id, uint16_t type, uint32_t count, uint32_t value) {
        u16(id), u16(type), u32(count), u32(value);
    };
    u16(tags);
    tag(256, 3, 1, 2);               // width
    tag(257, 3, 1, rows);            // height
    tag(258, 3, 1, bits);            // bits per sample
    tag(259, 3, 1, 1);               // no compression
    tag(262, 3, 1, 3);               // palette
    tag(273, 4, 1, pixelsAt);        // strip offset
    tag(277, 3, 1, 1);               // samples per pixel
    tag(278, 3, 1, rows);            // rows per strip
    tag(279, 4, 1, rowBytes * rows); // strip byte count
    tag(320, 3, 3 * entries, mapAt);
    u32(0);
    const uint8_t one[3] = {0x12, 0x34, 0x56}, top[3] = {0xAB, 0xCD, 0xEF};
    for (int channel = 0; channel < 3; channel++)
        for (uint32_t i = 0; i < entries; i++)
            u16(i == 1 ? one[channel] * 257 : i == last ? top[channel] * 257 : 0);
    // Indices 1 and last, packed from the most significant bit.
    const uint64_t packed = (uint64_t(1) << bits | last) << (8 * rowBytes - 2 * bits);
    for (uint32_t row = 0; row < rows; row++)
        for (uint32_t i = 0; i < rowBytes; i++)
            f.push_back(uint8_t(packed >> (8 * (rowBytes - 1 - i))));
    return f;
}

TEST(Tiff, DamagedFilesAreRefused) {
    const std::vector<uint8_t> good = ReadFile(Path("rgb_lzw.tif"));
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
}

// A file cut short at any byte is refused with the codec's text and the
// picture decoded into keeps what it had, or it gives the whole picture
// (a cut that loses only tags the reader can do without). A file whose
// pixels come last loses pixels with every cut: every cut is refused, and
// a cut in the pixels is a corrupted file.
TEST(Tiff, FilesCutShortAreRefusedOrWhole) {
    const struct {
        const char* name;
        std::vector<uint8_t> file;
        size_t pixelsAt; // 0: the pixels are not last
    } cases[] = {{"LZW, directory last", ReadFile(Path("rgb_lzw.tif")), 0},
                 {"palette, pixels last", PaletteTiff(8, 16), PaletteTiff(8, 16).size() - 32}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RxImage whole(c.file.data(), static_cast<uint32_t>(c.file.size()), ImageFormat::TIF);
        ASSERT_NE(whole.dib, nullptr) << whole.info.lastError;
        for (size_t size = 0; size < c.file.size(); size++) {
            SCOPED_TRACE(size);
            RxImage image(3, 2, 24, 0);
            image.Clear(0x5A);
            if (image.Decode(c.file.data(), static_cast<uint32_t>(size), ImageFormat::TIF)) {
                EXPECT_EQ(c.pixelsAt, 0u);
                ASSERT_EQ(image.GetWidth(), whole.GetWidth());
                ASSERT_EQ(image.GetHeight(), whole.GetHeight());
                ASSERT_EQ(image.GetBpp(), whole.GetBpp());
                ASSERT_EQ(std::memcmp(image.dib, whole.dib, whole.GetSize()), 0);
                continue;
            }
            const std::string error = image.info.lastError;
            if (c.pixelsAt != 0 && size >= c.pixelsAt) {
                EXPECT_EQ(error, "Corrupted TIFF file!");
            } else {
                EXPECT_TRUE(error == "Error encountered while opening TIFF file" ||
                            error == "Corrupted TIFF file!")
                    << error;
            }
            ASSERT_EQ(image.GetWidth(), 3);
            ASSERT_EQ(image.GetBits(1)[8], 0x5A);
        }
    }
}

// Palettes hold at most 256 entries: palette files above 8 bits are
// refused, while the same file at 8 bits reads.
TEST(Tiff, PaletteFilesAboveEightBitsAreRefused) {
    for (uint16_t bits : {8, 9, 12, 16}) {
        SCOPED_TRACE(bits);
        const std::vector<uint8_t> file = PaletteTiff(bits);
        RxImage image(ImageFormat::Unknown);
        const bool read =
            image.Decode(file.data(), static_cast<uint32_t>(file.size()), ImageFormat::TIF);
        if (bits > 8) {
            EXPECT_FALSE(read);
            EXPECT_STREQ(image.info.lastError, "Corrupted TIFF file!");
            EXPECT_EQ(image.dib, nullptr);
            continue;
        }
        ASSERT_TRUE(read) << image.info.lastError;
        ASSERT_EQ(image.GetBpp(), 8);
        const RGBQUAD a = image.GetPixelColor(0, 0, false), b = image.GetPixelColor(1, 0, false);
        EXPECT_EQ((a.rgbRed << 16) | (a.rgbGreen << 8) | a.rgbBlue, 0x123456);
        EXPECT_EQ((b.rgbRed << 16) | (b.rgbGreen << 8) | b.rgbBlue, 0xABCDEF);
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

// A grey page whose strips (or tiles) all hold the same bytes.
tiffbytes::Page Grey(uint32_t width, uint32_t height, uint16_t compression = 1,
                     uint32_t rowsPerStrip = 0, uint32_t tileSide = 0) {
    tiffbytes::Page p;
    p.width = width;
    p.height = height;
    p.compression = compression;
    p.rowsPerStrip = rowsPerStrip;
    p.tileSide = tileSide;
    return p;
}

// A strip or tile that cannot hold, in the file, the rows it must give is
// refused with the codec's text, and the picture decoded into keeps what
// it had; one that just holds them decodes. A PackBits run of two bytes
// (-127, then the byte) gives 128 bytes, and no more.
TEST(Tiff, StripsAndTilesMustHoldTheirRows) {
    const std::vector<uint8_t> run = {0x81, 0x55};
    tiffbytes::Page beyondTheEnd = Grey(64, 64, 8);
    const std::vector<uint8_t> zeros = tiffbytes::DeflateZeros(64 * 64);
    beyondTheEnd.byteCount = static_cast<uint32_t>(zeros.size()) + 1;
    const struct {
        const char* name;
        tiffbytes::Page page;
        std::vector<uint8_t> data;
        const char* error; // null: decodes, every pixel `grey`
        int grey;
    } cases[] = {
        {"raw strip, whole", Grey(4, 2), std::vector<uint8_t>(8, 0x33), nullptr, 0x33},
        {"raw strip, a byte short", Grey(4, 2), std::vector<uint8_t>(7, 0x33),
         "Corrupted TIFF file!", 0},
        {"raw tile, whole", Grey(16, 16, 1, 0, 16), std::vector<uint8_t>(256, 0x33), nullptr, 0x33},
        {"raw tile, a byte short", Grey(16, 16, 1, 0, 16), std::vector<uint8_t>(255, 0x33),
         "Corrupted tiled TIFF file!", 0},
        {"PackBits run, 128 pixels", Grey(128, 1, 32773), run, nullptr, 0x55},
        {"PackBits run, 129 pixels", Grey(129, 1, 32773), run, "Corrupted TIFF file!", 0},
        {"PackBits run in each of two strips", Grey(128, 2, 32773, 1), run, nullptr, 0x55},
        {"PackBits run in a 128-pixel tile row", Grey(16, 16, 32773, 0, 16), run,
         "Corrupted tiled TIFF file!", 0},
        {"Deflate, whole", Grey(64, 64, 8), zeros, nullptr, 0},
        {"Deflate, counted past the file's end", beyondTheEnd, zeros, "Corrupted TIFF file!", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> file = tiffbytes::File(c.page, c.data);
        RxImage image(3, 2, 24, 0);
        image.Clear(0x5A);
        const bool read =
            image.Decode(file.data(), static_cast<uint32_t>(file.size()), ImageFormat::TIF);
        if (c.error) {
            EXPECT_FALSE(read);
            EXPECT_STREQ(image.info.lastError, c.error);
            ASSERT_EQ(image.GetWidth(), 3);
            EXPECT_EQ(image.GetBits(1)[8], 0x5A);
            continue;
        }
        ASSERT_TRUE(read) << image.info.lastError;
        ASSERT_EQ(image.GetWidth(), static_cast<int>(c.page.width));
        ASSERT_EQ(image.GetHeight(), static_cast<int>(c.page.height));
        for (int y = 0; y < image.GetHeight(); y++)
            for (int x = 0; x < image.GetWidth(); x++)
                ASSERT_EQ(image.GetPixelColor(x, y).rgbRed, c.grey) << x << "," << y;
    }
}

// Position tags are rationals: a value beyond the range of the frame
// offsets is held to it.
TEST(Tiff, PositionsBeyondTheOffsetsAreHeldToThem) {
    const std::vector<uint8_t> file = tiffbytes::Tiff({{256, 4, {2}},
                                                       {257, 4, {1}},
                                                       {258, 3, {8}},
                                                       {259, 3, {1}},
                                                       {262, 3, {1}},
                                                       {273, 4, {tiffbytes::kData}},
                                                       {277, 3, {1}},
                                                       {279, 4, {2}},
                                                       {286, 5, {4000000000u, 1}},
                                                       {287, 5, {7, 2}}},
                                                      {1, 2});
    RxImage image(file.data(), static_cast<uint32_t>(file.size()), ImageFormat::TIF);
    ASSERT_NE(image.dib, nullptr) << image.info.lastError;
    EXPECT_EQ(image.info.xOffset, INT32_MAX);
    EXPECT_EQ(image.info.yOffset, 3);
}

// libtiff is C: a stream that throws under it is a stream that failed,
// never an exception through libtiff's frames (which the 32-bit Windows
// build cannot unwind) that leaves its handle open. Each read of a whole
// decode throws in turn: the decode fails with the codec's own text and
// the picture decoded into keeps what it had, until the stream throws no
// more and the file decodes.
TEST(Tiff, AStreamThatThrowsIsAFailedRead) {
    std::vector<uint8_t> file = ReadFile(Path("rgb_lzw.tif"));
    const std::vector<std::string> texts = {"Error encountered while opening TIFF file",
                                            "Error: page not present in TIFF file",
                                            "Corrupted TIFF file!"};
    for (int n = 1;; n++) {
        SCOPED_TRACE(n);
        ASSERT_LT(n, 1000);
        FaultyStream stream(FaultyStream::Fault::ThrowOnRead, n, &file);
        RxImage image(3, 2, 24, 0);
        image.Clear(0x5A);
        if (image.Decode(&stream, ImageFormat::TIF)) {
            EXPECT_EQ(image.GetWidth(), kWidth);
            break;
        }
        EXPECT_TRUE(OneOf(image.info.lastError, texts)) << image.info.lastError;
        ASSERT_EQ(image.GetWidth(), 3);
        ASSERT_EQ(image.GetBits(1)[8], 0x5A);
    }
}

} // namespace
