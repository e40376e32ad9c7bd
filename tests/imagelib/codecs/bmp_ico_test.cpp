// BMP and ICO codecs: headers, colour tables, RLE, bit fields, icon masks,
// truncated and hostile files, and what the writers put in a file.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "imagelib/codecs/RxImageBMP.h"
#include "tests/imagelib/codecs/codec_test_support.h"
#include "tests/imagelib/codecs/png_bytes.h"
#include "tests/imagelib/fixture_patterns.h"

using codectest::Bytes;
using codectest::DecodeBytes;
using codectest::Encoded;
using codectest::Quad;

namespace {

std::vector<uint8_t> Fixture(const std::string& name) {
    return fixture::ReadFile(fixture::Path("codecs/" + name));
}

// A bitmap file: header (pixel offset given, or right after the table),
// 40-byte info header, `tableEntries` 4-byte entries (entry i = (i, i, i)),
// then `pixels`.
Bytes Bitmap(int32_t w, int32_t h, int bits, uint32_t compression, uint32_t clrUsed,
             uint32_t tableEntries, const std::vector<uint8_t>& pixels, int64_t offset = -1,
             const std::vector<uint32_t>& masks = {}) {
    Bytes b;
    const uint32_t at = offset >= 0
                            ? static_cast<uint32_t>(offset)
                            : 54 + 4 * static_cast<uint32_t>(masks.size()) + 4 * tableEntries;
    b.u8('B').u8('M').u32(0).u32(0).u32(at);
    b.u32(40).u32(static_cast<uint32_t>(w)).u32(static_cast<uint32_t>(h)).u16(1).u16(bits);
    b.u32(compression).u32(0).u32(3780).u32(3780).u32(clrUsed).u32(0);
    for (uint32_t m : masks)
        b.u32(m);
    for (uint32_t i = 0; i < tableEntries; i++)
        b.u8(i).u8(i).u8(i).u8(0x77);
    b.data.insert(b.data.end(), pixels.begin(), pixels.end());
    return b;
}

// `pairs` byte pairs of run-length data: runs of 255 pixels of the data
// byte 0x11 (index 17 in RLE8, 1 in RLE4).
std::vector<uint8_t> RunPairs(uint64_t pairs) {
    std::vector<uint8_t> data(2 * pairs, 0x11);
    for (uint64_t i = 0; i < pairs; i++)
        data[2 * i] = 255;
    return data;
}

} // namespace

// Without the file header the pixels follow the info header (and its masks
// and colour table), whatever the header's size.
TEST(BmpDecode, HeaderlessStreamsAndResolution) {
    for (const char* name : {"bmp24.bmp", "bmp8.bmp", "bmp1.bmp", "bmp16_565.bmp", "bmp32_v5.bmp",
                             "bmp32_rgba_v5.bmp", "bmp32_xbgr.bmp", "bmp24_v5.bmp"}) {
        const std::vector<uint8_t> file = Fixture(name);
        const std::vector<uint8_t> bare(file.begin() + 14, file.end());
        RxImage a(ImageFormat::Unknown), b(ImageFormat::Unknown);
        ASSERT_TRUE(DecodeBytes(a, file, ImageFormat::BMP)) << a.info.lastError;
        ASSERT_TRUE(DecodeBytes(b, bare, ImageFormat::BMP)) << name << ": " << b.info.lastError;
        EXPECT_EQ(a.GetSize(), b.GetSize());
        EXPECT_EQ(std::memcmp(a.dib, b.dib, a.GetSize()), 0) << name;
    }
    RxImage image(ImageFormat::Unknown);
    ASSERT_TRUE(DecodeBytes(image, Bitmap(1, 1, 24, 0, 0, 0, {1, 2, 3, 0}).data, ImageFormat::BMP));
    EXPECT_EQ(image.info.xDpi, 96);
    EXPECT_EQ(image.header.biYPelsPerMeter, 3780);
    // The OS/2 table's three-byte entries are widened with alpha 0.
    RxImage os2(ImageFormat::Unknown);
    ASSERT_TRUE(DecodeBytes(os2, Fixture("bmp8_os2.bmp"), ImageFormat::BMP));
    for (uint32_t i = 0; i < 256; i++)
        ASSERT_EQ(os2.GetPaletteColor(static_cast<uint8_t>(i)).rgbReserved, 0);
}

TEST(BmpDecode, ColourTablesNeverOverrunThePalette) {
    const std::vector<uint8_t> pixels = {5, 0, 0, 0};
    const struct {
        const char* what;
        int bits;
        uint32_t clrUsed, entries;
        int64_t offset;
        bool ok;
        const char* message;
    } cases[] = {
        {"8-bit, 300 declared, offset given", 8, 300, 300, -1, true, ""},
        {"8-bit, 300 declared, no offset: the rest skipped", 8, 300, 300, 0, true, ""},
        {"8-bit, 0xFFFFFFFF declared, offset given", 8, 0xFFFFFFFFu, 256, -1, true, ""},
        {"8-bit, 0xFFFFFFFF declared, no offset", 8, 0xFFFFFFFFu, 256, 0, false,
         "BMP colour table truncated"},
        {"1-bit, 256 declared, no offset", 1, 256, 256, 0, true, ""},
        {"24-bit with a table, no offset", 24, 2, 2, 0, true, ""},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> px = pixels;
        if (c.bits == 24) px = {9, 8, 7, 0};
        if (c.bits == 1) px = {0x80, 0, 0, 0};
        RxImage image(ImageFormat::Unknown);
        const bool ok =
            DecodeBytes(image, Bitmap(1, 1, c.bits, 0, c.clrUsed, c.entries, px, c.offset).data,
                        ImageFormat::BMP);
        ASSERT_EQ(ok, c.ok) << c.what << ": " << image.info.lastError;
        if (!ok) {
            EXPECT_STREQ(image.info.lastError, c.message) << c.what;
            continue;
        }
        if (c.bits == 8) {
            EXPECT_EQ(image.GetPixelIndex(0, 0), 5) << c.what;
            EXPECT_EQ(image.GetPaletteColor(255).rgbRed, 255) << c.what;
        } else if (c.bits == 1) {
            EXPECT_EQ(image.GetPixelIndex(0, 0), 1) << c.what;
        } else {
            EXPECT_EQ(image.GetPixelColor(0, 0).rgbBlue, 9) << c.what;
        }
    }
}

TEST(BmpDecode, Rle8CodesStayInsideThePicture) {
    // 3 × 2 pictures; rows are 4 bytes.
    const struct {
        const char* what;
        std::vector<uint8_t> codes;
        std::vector<uint8_t> bottom, top;
    } cases[] = {
        {"runs and end of line", {2, 5, 0, 0, 3, 6, 0, 1}, {5, 5, 0}, {6, 6, 6}},
        {"odd literal with its pad byte",
         {0, 3, 7, 8, 9, 0, 0, 0, 1, 4, 0, 1},
         {7, 8, 9},
         {4, 0, 0}},
        {"delta", {0, 2, 1, 1, 1, 9, 0, 1}, {0, 0, 0}, {0, 9, 0}},
        {"codes past the top row store nothing",
         {0, 0, 3, 1, 0, 0, 3, 2, 0, 2, 0, 200, 250, 7, 0, 1},
         {0, 0, 0},
         {1, 1, 1}},
        {"data that ends without an end code", {3, 4, 0, 0, 2}, {4, 4, 4}, {0, 0, 0}},
        {"a run past the block's end", {255, 3}, {3, 3, 3}, {3, 3, 3}},
        {"a huge delta", {0, 2, 255, 255, 0, 2, 255, 255, 5, 1}, {0, 0, 0}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        RxImage image(ImageFormat::Unknown);
        ASSERT_TRUE(DecodeBytes(image, Bitmap(3, 2, 8, 1, 0, 256, c.codes).data, ImageFormat::BMP))
            << c.what << ": " << image.info.lastError;
        for (int x = 0; x < 3; x++) {
            EXPECT_EQ(image.GetPixelIndex(x, 0), c.bottom[x]) << c.what << " x " << x;
            EXPECT_EQ(image.GetPixelIndex(x, 1), c.top[x]) << c.what << " x " << x;
        }
    }
}

TEST(BmpDecode, Rle4DeltasMoveByPixels) {
    // 5 × 1: a delta of 1 moves one pixel, so the run starts at pixel 1
    // and takes the data byte's halves high first.
    const struct {
        const char* what;
        std::vector<uint8_t> codes;
        uint8_t want[5];
    } cases[] = {
        {"run from an even pixel", {3, 0xAB, 0, 1}, {0xA, 0xB, 0xA, 0, 0}},
        {"delta of one, then a run", {0, 2, 1, 0, 3, 0xAB, 0, 1}, {0, 0xA, 0xB, 0xA, 0}},
        {"delta of three, then a literal", {0, 2, 3, 0, 0, 3, 0x12, 0x30, 0, 1}, {0, 0, 0, 1, 2}},
        {"literal of five", {0, 5, 0x12, 0x34, 0x50, 0, 0, 1}, {1, 2, 3, 4, 5}},
    };
    for (const auto& c : cases) {
        RxImage image(ImageFormat::Unknown);
        ASSERT_TRUE(DecodeBytes(image, Bitmap(5, 1, 4, 2, 0, 16, c.codes).data, ImageFormat::BMP))
            << c.what;
        for (int x = 0; x < 5; x++)
            EXPECT_EQ(image.GetPixelIndex(x, 0), c.want[x]) << c.what << " x " << x;
    }
}

namespace {

// Every row ten pixels of index 1 and an end of line, then an end of
// bitmap: 5,080 bytes of codes for 1000 rows.
std::vector<uint8_t> TenPixelsARow(int32_t rows) {
    std::vector<uint8_t> codes;
    for (int32_t y = 0; y < rows; y++)
        codes.insert(codes.end(), {10, 1, 0, 0});
    codes.insert(codes.end(), {0, 1});
    return codes;
}

// A 40 × 20 sprite of index 7 whose bottom-left pixel is (200, 500),
// reached by delta codes from the bottom-left corner; each row ends with an
// end of line and a delta back to column 200.
std::vector<uint8_t> SpriteByDeltas() {
    std::vector<uint8_t> codes = {0, 2, 200, 255, 0, 2, 0, 245};
    for (int y = 0; y < 20; y++) {
        codes.insert(codes.end(), {40, 7, 0, 0});
        if (y < 19) codes.insert(codes.end(), {0, 2, 200, 0});
    }
    codes.insert(codes.end(), {0, 1});
    return codes;
}

} // namespace

// Run-length data need not fill its picture: end-of-line, end-of-bitmap and
// delta codes leave pixels unwritten (index 0), so a few bytes may stand for
// a large picture, and the data may end before the last row. Pixels are
// given with y from the top row, as ImageMagick and Pillow count them; both
// read the first file the same (ten pixels of index 1 at the left of every
// row). The others are read by the format's rules: ImageMagick refuses
// files of more than 256 pixels for each of their bytes, Pillow files whose
// codes stop before the last row (bmp_tools_test compares smaller ones with
// ImageMagick).
TEST(BmpDecode, RunLengthCodesMayLeavePixelsUnwritten) {
    struct Pixel {
        int32_t x, y;
        uint8_t index;
    };
    const struct {
        const char* what;
        int32_t width, height;
        int bits;
        std::vector<uint8_t> codes;
        std::vector<Pixel> pixels;
    } cases[] = {
        {"RLE8 1000 x 1000, ten pixels and an end of line a row",
         1000,
         1000,
         8,
         TenPixelsARow(1000),
         {{5, 0, 1}, {0, 999, 1}, {9, 500, 1}, {10, 0, 0}, {999, 999, 0}}},
        {"RLE8 4000 x 3000 from an end-of-bitmap code",
         4000,
         3000,
         8,
         {0, 1},
         {{0, 0, 0}, {3999, 2999, 0}}},
        {"RLE8 1000 x 1000, a sprite reached by deltas",
         1000,
         1000,
         8,
         SpriteByDeltas(),
         {{200, 499, 7},
          {239, 499, 7},
          {200, 480, 7},
          {199, 499, 0},
          {240, 490, 0},
          {200, 479, 0},
          {200, 500, 0}}},
        {"RLE8 300 x 200, two rows and an end of bitmap",
         300,
         200,
         8,
         {3, 1, 0, 0, 5, 2, 0, 1},
         {{2, 199, 1}, {3, 199, 0}, {4, 198, 2}, {5, 198, 0}, {0, 197, 0}}},
        {"RLE4 301 x 600, three pixels and an end of line a row",
         301,
         600,
         4,
         {3, 0x12, 0, 0, 3, 0x12, 0, 0, 0, 2, 5, 100, 3, 0x34, 0, 1},
         {{0, 599, 1},
          {1, 599, 2},
          {2, 598, 1},
          {3, 598, 0},
          {5, 497, 3},
          {6, 497, 4},
          {7, 497, 3},
          {8, 497, 0}}},
        // What the fuzz target found, shorter: a top-down picture whose 48
        // runs of 255 fill its first 765 rows of 16 halves of a byte (9
        // pixels and the row's padding).
        {"RLE4 top-down, 9 x 100000 in 48 runs",
         9,
         -100000,
         4,
         RunPairs(48),
         {{0, 0, 1}, {8, 0, 1}, {8, 764, 1}, {0, 765, 0}, {8, 99999, 0}}},
    };
    for (const auto& c : cases) {
        RxImage image(ImageFormat::Unknown);
        const uint32_t entries = c.bits == 8 ? 256 : 16;
        const uint32_t compression = c.bits == 8 ? 1 : 2;
        ASSERT_TRUE(DecodeBytes(
            image, Bitmap(c.width, c.height, c.bits, compression, 0, entries, c.codes).data,
            ImageFormat::BMP))
            << c.what << ": " << image.info.lastError;
        const int32_t height = c.height < 0 ? -c.height : c.height;
        EXPECT_EQ(image.GetWidth(), c.width) << c.what;
        EXPECT_EQ(image.GetHeight(), height) << c.what;
        EXPECT_EQ(image.GetBpp(), c.bits) << c.what;
        for (const Pixel& p : c.pixels)
            EXPECT_EQ(image.GetPixelIndex(p.x, height - 1 - p.y), p.index)
                << c.what << " at " << p.x << ", " << p.y;
    }
}

// A top-down file stores its top row first, uncompressed or in runs: each
// row lands in its place whatever the number of rows (one, odd, even).
TEST(BmpDecode, TopDownRowsLandInPlaceAtEveryHeight) {
    for (int32_t rows = 1; rows <= 5; rows++) {
        std::vector<uint8_t> pixels, codes;
        for (int32_t r = 0; r < rows; r++) {
            const uint8_t v = static_cast<uint8_t>(10 * r);
            pixels.insert(pixels.end(), {v, uint8_t(v + 1), uint8_t(v + 2), 0});
            codes.insert(codes.end(), {3, v, 0, 0});
        }
        RxImage plain(ImageFormat::Unknown), runs(ImageFormat::Unknown);
        ASSERT_TRUE(
            DecodeBytes(plain, Bitmap(3, -rows, 8, 0, 0, 256, pixels).data, ImageFormat::BMP))
            << rows << ": " << plain.info.lastError;
        ASSERT_TRUE(DecodeBytes(runs, Bitmap(3, -rows, 8, 1, 0, 256, codes).data, ImageFormat::BMP))
            << rows << ": " << runs.info.lastError;
        ASSERT_EQ(plain.GetHeight(), rows);
        ASSERT_EQ(runs.GetHeight(), rows);
        for (int32_t r = 0; r < rows; r++)
            for (int32_t x = 0; x < 3; x++) {
                EXPECT_EQ(plain.GetPixelIndex(x, rows - 1 - r), 10 * r + x) << rows << " " << r;
                EXPECT_EQ(runs.GetPixelIndex(x, rows - 1 - r), 10 * r) << rows << " " << r;
            }
    }
}

// Trying every format finds that run-length file a bitmap too.
TEST(BmpDecode, RunLengthFileFoundWhenTryingEveryFormat) {
    RxImage image(ImageFormat::Unknown);
    ASSERT_TRUE(DecodeBytes(image, Bitmap(1000, 1000, 8, 1, 0, 256, TenPixelsARow(1000)).data,
                            ImageFormat::Unknown))
        << image.info.lastError;
    EXPECT_EQ(image.info.format, ImageFormat::BMP);
    EXPECT_EQ(image.GetPixelIndex(5, 999), 1);
    EXPECT_EQ(image.GetPixelIndex(10, 999), 0);
}

// Uncompressed rows must all be in the file, padding included, whatever the
// depth and row order: ImageMagick refuses them cut short too (Pillow as
// well, unless only the last row's padding is missing).
TEST(BmpDecode, UncompressedRowsCutShortAreRefused) {
    const struct {
        const char* what;
        int32_t width, height;
        int bits;
        size_t bytes;
    } cases[] = {
        {"8 bits, a pixel short", 12, 6, 8, 71},
        {"8 bits, top-down, a row short", 12, -6, 8, 60},
        {"8 bits, the last row's padding short", 10, 6, 8, 70},
        {"24 bits, half the rows", 12, 6, 24, 108},
        {"4 bits, no rows", 12, 6, 4, 0},
    };
    for (const auto& c : cases) {
        RxImage image(ImageFormat::Unknown);
        const uint32_t entries = c.bits <= 8 ? 1u << c.bits : 0;
        EXPECT_FALSE(DecodeBytes(
            image,
            Bitmap(c.width, c.height, c.bits, 0, 0, entries, std::vector<uint8_t>(c.bytes, 0x11))
                .data,
            ImageFormat::BMP))
            << c.what;
        EXPECT_STREQ(image.info.lastError, "BMP pixel data truncated") << c.what;
        EXPECT_EQ(image.dib, nullptr) << c.what;
    }
}

namespace {

// One pixel of a bit-field picture decoded against the colour its masks
// give, or refused with the codec's text when the masks cannot be applied.
struct BitFieldCase {
    const char* what;
    std::vector<uint32_t> masks;
    std::vector<uint8_t> pixel;
    bool ok;
    uint8_t r, g, b;
};

void CheckBitFieldCases(int bits, const std::vector<BitFieldCase>& cases) {
    for (const auto& c : cases) {
        RxImage image(ImageFormat::Unknown);
        const uint32_t compression = c.masks.empty() ? 0 : 3;
        const bool ok =
            DecodeBytes(image, Bitmap(1, 1, bits, compression, 0, 0, c.pixel, -1, c.masks).data,
                        ImageFormat::BMP);
        ASSERT_EQ(ok, c.ok) << c.what << ": " << image.info.lastError;
        if (!ok) {
            EXPECT_STREQ(image.info.lastError, "unsupported bit fields") << c.what;
            continue;
        }
        const RGBQUAD p = image.GetPixelColor(0, 0);
        EXPECT_EQ(p.rgbRed, c.r) << c.what;
        EXPECT_EQ(p.rgbGreen, c.g) << c.what;
        EXPECT_EQ(p.rgbBlue, c.b) << c.what;
    }
}

} // namespace

TEST(BmpDecode, BitFieldsAndSixteenBitPixels) {
    const std::vector<uint8_t> white555 = {0xFF, 0x7F, 0, 0}; // 0x7FFF
    const std::vector<uint8_t> white565 = {0xFF, 0xFF, 0, 0};
    const std::vector<BitFieldCase> cases = {
        {"no masks: 5-5-5", {}, white555, true, 248, 248, 248},
        {"5-6-5 masks", {0xF800, 0x07E0, 0x001F}, white565, true, 248, 252, 248},
        {"5-5-5 masks, red only", {0x7C00, 0x03E0, 0x001F}, {0x00, 0x7C, 0, 0}, true, 248, 0, 0},
        {"4-4-4 masks", {0x0F00, 0x00F0, 0x000F}, {0x21, 0x03, 0, 0}, true, 48, 32, 16},
        {"a mask with a gap", {0xF801, 0x07E0, 0x001E}, white565, false, 0, 0, 0},
        {"overlapping masks", {0xF800, 0x0FE0, 0x001F}, white565, false, 0, 0, 0},
        {"a 9-bit mask", {0xFF80, 0x0070, 0x000F}, white565, false, 0, 0, 0},
        {"an empty mask", {0xF800, 0, 0x001F}, white565, false, 0, 0, 0},
    };
    CheckBitFieldCases(16, cases);
}

// 32-bit masks are applied each at its own place and width, as 16-bit
// ones are; masks that cannot be are refused rather than misread.
TEST(BmpDecode, ThirtyTwoBitFields) {
    const std::vector<uint8_t> bytes = {1, 2, 3, 4};
    const std::vector<uint8_t> six = {0x83, 0x10, 0x00, 0x00}; // 6-bit red 1, green 2, blue 3
    const std::vector<BitFieldCase> cases = {
        {"no masks: blue, green, red bytes", {}, bytes, true, 3, 2, 1},
        {"blue, green, red masks", {0xFF0000, 0xFF00, 0xFF}, bytes, true, 3, 2, 1},
        {"red, green, blue masks", {0xFF, 0xFF00, 0xFF0000}, bytes, true, 1, 2, 3},
        {"masks in the top three bytes", {0xFF000000, 0xFF0000, 0xFF00}, bytes, true, 4, 3, 2},
        {"6-bit masks", {0x3F000, 0xFC0, 0x3F}, six, true, 4, 8, 12},
        {"10-bit masks", {0x3FF00000, 0xFFC00, 0x3FF}, bytes, false, 0, 0, 0},
        {"overlapping masks", {0xFF0000, 0x0FF000, 0xFF}, bytes, false, 0, 0, 0},
        {"an empty mask", {0xFF0000, 0, 0xFF}, bytes, false, 0, 0, 0},
    };
    CheckBitFieldCases(32, cases);
}

TEST(BmpDecode, RefusalsWithClearTexts) {
    const std::vector<uint8_t> px(64, 0);
    std::vector<uint8_t> cut = Fixture("bmp24.bmp");
    cut.resize(cut.size() - 5);
    std::vector<uint8_t> cutTable = Fixture("bmp8.bmp");
    cutTable.resize(54 + 100);
    const std::vector<codectest::Refusal> cases = {
        {"empty", {}, "Not a BMP"},
        {"file header cut", {'B', 'M', 1, 2}, "BMP file header truncated"},
        {"info header cut",
         {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0},
         "Error reading BMP info"},
        {"bit count 0 (embedded JPEG or PNG)", Bitmap(1, 1, 0, 4, 0, 0, px).data,
         "unsupported BMP bit count"},
        {"bit count 2", Bitmap(1, 1, 2, 0, 0, 0, px).data, "unsupported BMP bit count"},
        {"bit count 64", Bitmap(1, 1, 64, 0, 0, 0, px).data, "unsupported BMP bit count"},
        {"8 bits with bit fields", Bitmap(1, 1, 8, 3, 0, 256, px).data,
         "compression type not supported"},
        {"24 bits compressed", Bitmap(1, 1, 24, 1, 0, 0, px).data, "unknown compression"},
        {"32 bits with RLE", Bitmap(1, 1, 32, 2, 0, 0, px).data, "unknown compression"},
        {"pixels cut short", cut, "BMP pixel data truncated"},
        {"colour table cut short", cutTable, "BMP colour table truncated"},
        {"negative width", Bitmap(-3, 1, 24, 0, 0, 0, px).data, "Error reading BMP info"},
        {"no width", Bitmap(0, -1493172224, 4, 2, 0, 16, px).data, "Error reading BMP info"},
        {"no height", Bitmap(5, 0, 24, 0, 0, 0, px).data, "Error reading BMP info"},
        {"height of -2^31", Bitmap(1, INT32_MIN, 24, 0, 0, 0, px).data, "Error reading BMP info"},
        {"more pixels than the file holds", Bitmap(100000, 100000, 24, 0, 0, 0, px).data,
         "BMP pixel data truncated"},
        {"too large", Bitmap(100000, 100000, 8, 1, 0, 256, px).data, "Can't allocate memory"},
        // Run-length data for 16001 × 16000 pixels, a picture just above the limit.
        {"too large by a row of pixels",
         Bitmap(16001, 16000, 8, 1, 0, 256, RunPairs(16001ull * 16000 / 255 + 1)).data,
         "Can't allocate memory"},
    };
    codectest::ExpectRefusals(cases, ImageFormat::BMP);
}

TEST(BmpDecode, SizeOnlyRequestReadsNoPixels) {
    RxImage image(ImageFormat::Unknown);
    image.info.escape = -1;
    ASSERT_TRUE(DecodeBytes(image, Fixture("bmp24_topdown.bmp"), ImageFormat::BMP));
    EXPECT_EQ(image.dib, nullptr);
    EXPECT_EQ(image.GetWidth(), 9);
    EXPECT_EQ(image.GetHeight(), 7);
    EXPECT_STREQ(image.info.lastError, "output dimensions returned");
}

TEST(BmpEncode, EightBitRoundTripAndFileSize) {
    RxImage image(7, 3, 8, 0);
    for (int i = 0; i < 256; i++)
        image.SetPaletteColor(static_cast<uint8_t>(i), static_cast<uint8_t>(i), 3,
                              static_cast<uint8_t>(255 - i));
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 7; x++)
            image.SetPixelIndex(x, y, static_cast<uint8_t>(x * 30 + y));
    image.SetXDPI(72);
    const std::vector<uint8_t> file = Encoded(image, ImageFormat::BMP);
    ASSERT_EQ(file.size(), 14u + 40 + 1024 + 8 * 3);
    uint32_t sizeField;
    std::memcpy(&sizeField, &file[2], 4);
    EXPECT_EQ(sizeField, file.size());
    RxImage back(ImageFormat::Unknown);
    ASSERT_TRUE(DecodeBytes(back, file, ImageFormat::BMP));
    EXPECT_EQ(std::memcmp(&back.header, &image.header, sizeof(image.header)), 0);
    // Palette and pixels, byte for byte.
    EXPECT_EQ(std::memcmp(back.GetPalette(), image.GetPalette(), image.GetSize() - 40), 0);
    EXPECT_EQ(back.info.xDpi, 72);
}

TEST(IcoDecode, FramesAndTheirDirectory) {
    // Two pictures in one directory, made from two icons of this library.
    RxImage red(2, 2, 24, 0), blue(3, 1, 24, 0);
    for (int x = 0; x < 3; x++) {
        red.SetPixelColor(x % 2, x / 2, Quad(255, 0, 0));
        blue.SetPixelColor(x, 0, Quad(0, 0, 255));
    }
    red.SetPixelColor(1, 1, Quad(255, 0, 0));
    const std::vector<uint8_t> a = Encoded(red, ImageFormat::ICO),
                               b = Encoded(blue, ImageFormat::ICO);
    Bytes two;
    two.u16(0).u16(1).u16(2);
    two.data.insert(two.data.end(), a.begin() + 6, a.begin() + 22);
    two.data.insert(two.data.end(), b.begin() + 6, b.begin() + 18);
    two.u32(6 + 32 + static_cast<uint32_t>(a.size() - 22));
    two.data.insert(two.data.end(), a.begin() + 22, a.end());
    two.data.insert(two.data.end(), b.begin() + 22, b.end());
    std::memcpy(&two.data[6 + 12], "\x26\0\0\0", 4); // first picture right after the directory

    RxImage second(ImageFormat::Unknown);
    second.info.frameIndex = 1;
    ASSERT_TRUE(DecodeBytes(second, two.data, ImageFormat::ICO)) << second.info.lastError;
    EXPECT_EQ(second.GetWidth(), 3);
    EXPECT_EQ(second.GetPixelColor(2, 0).rgbBlue, 255);
    EXPECT_EQ(second.info.frameCount, 2);
    RxImage single(ImageFormat::Unknown);
    single.info.frameIndex = 1;
    EXPECT_FALSE(DecodeBytes(single, a, ImageFormat::ICO));
    EXPECT_EQ(single.info.frameCount, 1);
    // A directory byte of 0 is 256 pixels.
    RxImage big(ImageFormat::Unknown);
    ASSERT_TRUE(DecodeBytes(big, Fixture("ico_sizes.ico"), ImageFormat::ICO));
    EXPECT_EQ(big.GetWidth(), 256);
    EXPECT_EQ(big.GetHeight(), 256);
    EXPECT_EQ(big.info.format, ImageFormat::ICO);
}

// An icon's PNG picture goes through the PNG decoder: a whole interlaced
// RGBA picture keeps its alpha (zero everywhere here); one cut short fails
// with that decoder's text, however large the picture it claims.
TEST(IcoDecode, PngPictures) {
    RxImage whole(ImageFormat::Unknown);
    ASSERT_TRUE(
        DecodeBytes(whole, pngbytes::InIcon(pngbytes::InterlacedRgba(300, 200)), ImageFormat::ICO))
        << whole.info.lastError;
    EXPECT_EQ(whole.GetWidth(), 300);
    EXPECT_EQ(whole.GetHeight(), 200);
    EXPECT_EQ(whole.info.format, ImageFormat::ICO);
    ASSERT_NE(whole.alpha, nullptr);
    EXPECT_EQ(whole.AlphaGet(299, 199), 0);
    for (uint32_t side : {300u, 8000u}) {
        RxImage cut(ImageFormat::Unknown);
        EXPECT_FALSE(DecodeBytes(cut, pngbytes::InIcon(pngbytes::InterlacedRgba(side, side, 200)),
                                 ImageFormat::ICO))
            << side;
        EXPECT_STREQ(cut.info.lastError, "Read Error") << side;
    }
}

TEST(IcoDecode, MasksBecomeTransparency) {
    // ppmtowinicon's 8-bit icon: masked pixels take the first unused index.
    RxImage eight(ImageFormat::Unknown);
    ASSERT_TRUE(DecodeBytes(eight, Fixture("ico8_mask.ico"), ImageFormat::ICO));
    EXPECT_EQ(eight.alpha, nullptr);
    ASSERT_GE(eight.info.transparentIndex, 0);
    int masked = 0;
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) {
            const bool keyed = eight.GetPixelIndex(x, y) == eight.info.transparentIndex;
            EXPECT_EQ(keyed, (x + (15 - y)) % 7 == 0) << x << "," << y;
            masked += keyed;
        }
    EXPECT_GT(masked, 0);
    // A 32-bit icon keeps its own alpha.
    RxImage rgba(ImageFormat::Unknown);
    ASSERT_TRUE(DecodeBytes(rgba, Fixture("ico32.ico"), ImageFormat::ICO));
    ASSERT_NE(rgba.alpha, nullptr);
    EXPECT_EQ(rgba.AlphaGet(0, 15), 0);
    EXPECT_EQ(rgba.AlphaGet(3, 15 - 2), (3 * 16 + 2) & 255);
}

TEST(IcoDecode, RefusalsAndLeniencies) {
    std::vector<uint8_t> icon = Fixture("ico4_mask.ico");
    std::vector<uint8_t> badHeader = icon, badBits = icon, noMask = icon;
    badHeader[22] = 12;
    badBits[22 + 14] = 16;
    noMask.resize(noMask.size() - 20);
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        bool ok;
        const char* message;
    } cases[] = {
        {"not an icon", {1, 0, 1, 0, 1, 0}, false, "Not an icon"},
        {"type 3", {0, 0, 3, 0, 1, 0}, false, "Not an icon"},
        {"no pictures", {0, 0, 1, 0, 0, 0}, false, "icon frame index out of range"},
        {"directory cut", {0, 0, 1, 0, 1, 0, 16, 16}, false, "icon directory truncated"},
        {"header of 12 bytes", badHeader, false, "unsupported icon header"},
        {"16 bits per pixel", badBits, false, "unsupported icon bit count"},
        {"mask cut short", noMask, true, ""},
    };
    for (const auto& c : cases) {
        RxImage image(ImageFormat::Unknown);
        EXPECT_EQ(DecodeBytes(image, c.bytes, ImageFormat::ICO), c.ok) << c.what;
        if (!c.ok) {
            EXPECT_STREQ(image.info.lastError, c.message) << c.what;
        } else {
            EXPECT_EQ(image.info.transparentIndex, -1) << c.what;
        }
    }
}

TEST(IcoEncode, SizesAndTheMask) {
    RxImage large(256, 4, 24, 0);
    RxMemoryStream out;
    ASSERT_TRUE(out.Open());
    EXPECT_FALSE(large.Encode(&out, ImageFormat::ICO));
    EXPECT_STREQ(large.info.lastError, "Can't save this image as icon");
    // A 24-bit picture with alpha is written as 32 bits; alpha 0 is masked.
    RxImage image(5, 2, 24, 0);
    image.AlphaCreate();
    image.AlphaSet(1, 0, 0);
    image.AlphaSet(2, 1, 77);
    const std::vector<uint8_t> file = Encoded(image, ImageFormat::ICO);
    ASSERT_EQ(file.size(), 6u + 16 + 40 + 5 * 2 * 4 + 4 * 2);
    EXPECT_EQ(file[6 + 6], 32);
    EXPECT_EQ(file.back() | file[file.size() - 4], 0); // top mask row: nothing
    EXPECT_EQ(file[file.size() - 8], 0x40);            // bottom row: pixel 1
    RxImage back(ImageFormat::Unknown);
    ASSERT_TRUE(DecodeBytes(back, file, ImageFormat::ICO));
    EXPECT_EQ(back.AlphaGet(2, 1), 77);
    EXPECT_EQ(back.AlphaGet(1, 0), 0);
}
