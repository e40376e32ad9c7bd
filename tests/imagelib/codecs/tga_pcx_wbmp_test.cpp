// TGA, PCX and WBMP codecs: packets across rows, origins, colour maps, the
// PCX run coder and plane layouts, WBMP's multi-byte sizes, refusals with
// clear texts, and write failures of every writer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "imagelib/codecs/RxImagePCX.h"
#include "imagelib/codecs/RxImageTGA.h"
#include "tests/imagelib/codecs/codec_test_support.h"

using codectest::Bytes;
using codectest::DecodeBytes;
using codectest::Encoded;
using codectest::FailingStream;
using codectest::Quad;

namespace {

// Builds the 18-byte TGA header in the standard's field order: ID length 0, colour map type, image
// type, map start and length, map entry size, zero x and y origin, width, height, pixel depth and
// descriptor. The map fields default to zero, meaning no colour map.
Bytes TgaHeader(uint8_t type, uint16_t w, uint16_t h, uint8_t depth, uint8_t descriptor = 0,
                uint8_t mapType = 0, uint16_t first = 0, uint16_t length = 0, uint8_t entry = 0) {
    Bytes b;
    b.u8(0).u8(mapType).u8(type).u16(first).u16(length).u8(entry);
    b.u16(0).u16(0).u16(w).u16(h).u8(depth).u8(descriptor);
    return b;
}

// Builds a 128-byte PCX header for a picture of w × h whose corner is at xMin, yMin. The far
// corner is written as xMin + w - 1 and yMin + h - 1. The resolution is 300 × 200, a 16-entry
// palette follows, then the plane count, bytes per line and palette info 1, with zeros up to byte
// 128. Plane count lands at byte 65 and bytes per line at 66.
Bytes PcxHeader(uint8_t bits, uint8_t planes, uint16_t w, uint16_t h, uint16_t bytesPerLine,
                uint16_t xMin = 0, uint16_t yMin = 0) {
    Bytes b;
    b.u8(10).u8(5).u8(1).u8(bits).u16(xMin).u16(yMin);
    b.u16(xMin + w - 1).u16(yMin + h - 1).u16(300).u16(200);
    // Header palette entry i is (i × 16, 255 - i × 16, i). Entry 1 is therefore (16, 239, 1),
    // which is the red of 16 checked in the two-plane PCX case.
    for (int i = 0; i < 16; i++)
        b.u8(i * 16).u8(255 - i * 16).u8(i);
    b.u8(0).u8(planes).u16(bytesPerLine).u16(1);
    b.zeros(128 - b.data.size());
    return b;
}

// Compares only red, green and blue of each given colour against row y, from x = 0 to the end of
// the list. The reserved byte is ignored, and a shorter list checks only a prefix of the row.
void ExpectRow(const RxImage& image, int y, const std::vector<RGBQUAD>& colours, const char* what) {
    int x = 0;
    for (const RGBQUAD& c : colours) {
        const RGBQUAD got = image.GetPixelColor(x, y, false);
        EXPECT_TRUE(got.rgbRed == c.rgbRed && got.rgbGreen == c.rgbGreen &&
                    got.rgbBlue == c.rgbBlue)
            << what << " at " << x << "," << y << ": " << int(got.rgbRed) << ","
            << int(got.rgbGreen) << "," << int(got.rgbBlue);
        x++;
    }
}

} // namespace

// A 3 × 2 picture holds 6 pixels. Run packet 0x83 gives 4 copies of pixel bytes 1,2,3 (a): three
// fill row 0, and one starts row 1. Raw packet 0x01 then supplies 2 pixels, b and c, to finish row
// 1.
TEST(TgaDecode, PacketsCarryOnAcrossRows) {
    const RGBQUAD a = Quad(3, 2, 1), b = Quad(6, 5, 4), c = Quad(9, 8, 7), d = Quad(12, 11, 10);
    // 3 × 2, bottom row first: a run of 4 crosses into the second row, then a
    // raw packet of 2 follows.
    Bytes run = TgaHeader(10, 3, 2, 24);
    run.raw({0x83, 1, 2, 3, 0x01, 4, 5, 6, 7, 8, 9});
    RxImage image(ImageFormat::Unknown);
    ASSERT_TRUE(DecodeBytes(image, run.data, ImageFormat::TGA)) << image.info.lastError;
    ExpectRow(image, 0, {a, a, a}, "run");
    ExpectRow(image, 1, {a, b, c}, "run");
    // A raw packet of 4 crosses the row's end and goes on with its next pixels.
    Bytes raw = TgaHeader(10, 3, 2, 24);
    // Raw packet 0x03 carries 4 pixels, a b c d. d spills into row 1, and run 0x81 then adds two
    // more a pixels.
    raw.raw({0x03, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0x81, 1, 2, 3});
    ASSERT_TRUE(DecodeBytes(image, raw.data, ImageFormat::TGA)) << image.info.lastError;
    ExpectRow(image, 0, {a, b, c}, "raw");
    ExpectRow(image, 1, {d, a, a}, "raw");
}

// The engine decodes from memory, other callers from files: the same bytes
// give the same picture or the same refusal either way. A run that carries
// into the last row may end the data (the pixels of the first case agree
// with netpbm's and Pillow's reading).
TEST(TgaDecode, MemoryAndFileStreamsAgree) {
    // w is what 0x7FFF widens to: each 5-bit channel of 31, shifted up 3 bits, gives 248. The six
    // cases cover exact fills, a run over several rows, 16 and 32 bits, and two kinds of short
    // data.
    const RGBQUAD a = Quad(3, 2, 1), b = Quad(6, 5, 4), c = Quad(9, 8, 7), w = Quad(248, 248, 248);
    const struct {
        const char* what;
        Bytes file;
        std::vector<std::vector<RGBQUAD>> rows; // bottom row first; none: refused
        std::vector<uint8_t> alpha;             // 32 bits: by row from the bottom
        const char* message;
    } cases[] = {
        {"a run into the last row ends the data",
         TgaHeader(10, 3, 2, 24).raw({0x01, 1, 2, 3, 4, 5, 6, 0x83, 7, 8, 9}),
         {{a, b, c}, {c, c, c}},
         {},
         ""},
        {"one run over three rows",
         TgaHeader(10, 2, 3, 24).raw({0x85, 1, 2, 3}),
         {{a, a}, {a, a}, {a, a}},
         {},
         ""},
        {"a 16-bit run into the last row",
         TgaHeader(10, 2, 2, 16).raw({0x83, 0xFF, 0x7F}),
         {{w, w}, {w, w}},
         {},
         ""},
        {"a 32-bit run into the last row",
         TgaHeader(10, 2, 2, 32).raw({0x00, 1, 2, 3, 200, 0x82, 4, 5, 6, 100}),
         {{a, b}, {b, b}},
         {200, 100, 100, 100},
         ""},
        {"rows missing after a packet",
         TgaHeader(10, 3, 2, 24).raw({0x82, 1, 2, 3}),
         {},
         {},
         "corrupted TGA"},
        {"a raw packet cut in the last row",
         TgaHeader(10, 2, 2, 24).raw({0x03, 1, 2, 3, 4, 5, 6, 7, 8, 9}),
         {},
         {},
         "TGA pixel data truncated"},
    };
    // Each case is decoded twice, once from a memory stream and once from a file stream. Both must
    // agree with the expected success, and then with the expected message or pixels.
    for (const auto& t : cases) {
        RxImage memory(ImageFormat::Unknown), file(ImageFormat::Unknown);
        const bool fromMemory = DecodeBytes(memory, t.file.data, ImageFormat::TGA);
        const bool fromFile = codectest::DecodeFileBytes(file, t.file.data, ImageFormat::TGA);
        EXPECT_EQ(fromMemory, !t.rows.empty()) << t.what << ": " << memory.info.lastError;
        EXPECT_EQ(fromFile, !t.rows.empty()) << t.what << ": " << file.info.lastError;
        // Message check for every failing case. If a case meant to succeed fails, its message is
        // compared with "" so the text appears in the report.
        if (!fromMemory || !fromFile || t.rows.empty()) {
            EXPECT_STREQ(memory.info.lastError, t.message) << t.what;
            EXPECT_STREQ(file.info.lastError, t.message) << t.what;
            continue;
        }
        for (const RxImage* image : {&memory, &file}) {
            for (size_t y = 0; y < t.rows.size(); y++) {
                const int32_t row = static_cast<int32_t>(y);
                ExpectRow(*image, row, t.rows[y], t.what);
                // With 32 bits, alpha values are listed row after row from the bottom, so entry y
                // × width + x belongs to pixel x, y. In the 2 × 2 case, pixel a of row 0 has alpha
                // 200 and the other three have 100.
                for (size_t x = 0; x < t.rows[y].size() && !t.alpha.empty(); x++) {
                    EXPECT_EQ(image->AlphaGet(static_cast<int32_t>(x), row),
                              t.alpha[y * t.rows[y].size() + x])
                        << t.what << " at " << x << "," << y;
                }
            }
        }
    }
}

// The row helper hands a packet that crosses the row's end to the next row
// as a pending packet byte (0xFF: none); a run goes back to its value so
// that the next row reads it again.
TEST(TgaDecode, CompressedLineHandsOnThePendingPacket) {
    // The line expander writes one 3-pixel row and returns the packet byte the next row must start
    // with. 0xFF means no packet is pending.
    RxImageTGA image;
    ASSERT_NE(image.Create(3, 2, 24, ImageFormat::TGA), nullptr);
    RxTgaHeader head = {};
    head.imageType = 10, head.width = 3, head.height = 2, head.pixelDepth = 24;
    const struct {
        const char* what;
        std::vector<uint8_t> data;
        uint8_t pending, next;
        int32_t at; // stream position after the row
    } cases[] = {
        {"a run of five", {0x84, 7, 8, 9}, 0xFF, 0x81, 1},
        {"the rest of a run", {7, 8, 9, 0x02, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 0x81, 0x01, 7},
        {"a raw packet of four", {0x03, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 0xFF, 0x00, 10},
        {"a packet that ends with the row", {0x82, 7, 8, 9, 0x00}, 0xFF, 0xFF, 4},
    };
    // Case 1: run 0x84 means 5 pixels. 3 fill the row, and the return is 0x81, a run of 2, with
    // the stream left at 1 so the value 7,8,9 is read again. Case 2 starts inside that run: 2
    // pixels from 7,8,9, then 1 of raw 0x02, returning 0x01 at position 7. Case 3: raw 0x03
    // returns 0x00 at position 10. Case 4 consumes exactly one row, so the next packet byte 0x00
    // is left unread.
    for (const auto& c : cases) {
        std::vector<uint8_t> data = c.data;
        RxMemoryStream stream(data.data(), static_cast<int32_t>(data.size()));
        EXPECT_EQ(image.ExpandCompressedLine(image.GetBits(0), head, &stream, 3, 0, c.pending),
                  c.next)
            << c.what;
        EXPECT_EQ(stream.Tell(), c.at) << c.what;
    }
}

// 0x001F sets only the low 5 bits, the blue channel, giving (0, 0, 248). 0x7FFF gives grey 248.
TEST(TgaDecode, OriginsSixteenBitPixelsAndColourMaps) {
    // 0x7FFF: every channel 31, widened to 248.
    Bytes sixteen = TgaHeader(2, 2, 1, 16);
    sixteen.u16(0x7FFF).u16(0x001F);
    RxImage image(ImageFormat::Unknown);
    ASSERT_TRUE(DecodeBytes(image, sixteen.data, ImageFormat::TGA));
    ExpectRow(image, 0, {Quad(248, 248, 248), Quad(0, 0, 248)}, "16-bit");
    // Descriptor 0x20: the top row comes first; 0x10: right to left.
    Bytes top = TgaHeader(3, 2, 2, 8, 0x20);
    top.raw({1, 2, 3, 4});
    ASSERT_TRUE(DecodeBytes(image, top.data, ImageFormat::TGA));
    EXPECT_EQ(image.GetPixelIndex(0, 1), 1);
    EXPECT_EQ(image.GetPixelIndex(1, 0), 4);
    // Right to left: the first byte 1 goes to x 1, leaving 2 at x 0.
    Bytes mirrored = TgaHeader(3, 2, 1, 8, 0x10);
    mirrored.raw({1, 2});
    ASSERT_TRUE(DecodeBytes(image, mirrored.data, ImageFormat::TGA));
    EXPECT_EQ(image.GetPixelIndex(0, 0), 2);
    EXPECT_TRUE(image.IsGrayScale());
    // A map of two 32-bit entries starting at entry 250.
    Bytes mapped = TgaHeader(1, 2, 1, 8, 0, 1, 250, 2, 32);
    mapped.raw({10, 20, 30, 99, 40, 50, 60, 99, 250, 251});
    ASSERT_TRUE(DecodeBytes(image, mapped.data, ImageFormat::TGA)) << image.info.lastError;
    ExpectRow(image, 0, {Quad(30, 20, 10), Quad(60, 50, 40)}, "map from 250");
    EXPECT_EQ(image.GetPaletteColor(250).rgbReserved, 0);
}

// Sizes behind the cut cases: a 2 × 2 24-bit picture needs 12 pixel bytes but gets 7. The 4 × 1
// RLE picture announces a raw packet of 4 pixels but supplies 1. The noRows case ends at the
// header. The map refusals cover more than 256 entries, entries reaching past index 255, and 8-bit
// entries.
TEST(TgaDecode, RefusalsWithClearTexts) {
    Bytes cut = TgaHeader(2, 2, 2, 24);
    cut.raw({1, 2, 3, 4, 5, 6, 7});
    Bytes cutRle = TgaHeader(10, 4, 1, 24);
    cutRle.raw({0x03, 1, 2, 3});
    Bytes noRows = TgaHeader(2, 2, 2, 24);
    const std::vector<codectest::Refusal> cases = {
        {"short header", {0, 0, 2, 0}, "Not a TGA"},
        {"image type 5", TgaHeader(5, 1, 1, 24).data, "Unknown TGA image type"},
        {"zero width", TgaHeader(2, 0, 1, 24).data, "bad TGA header"},
        {"depth 12", TgaHeader(2, 1, 1, 12).data, "bad TGA header"},
        {"map of 300", TgaHeader(1, 1, 1, 8, 0, 1, 0, 300, 24).data, "bad TGA header"},
        {"map past entry 255", TgaHeader(1, 1, 1, 8, 0, 1, 200, 100, 24).data, "bad TGA header"},
        {"map of 8-bit entries", TgaHeader(1, 1, 1, 8, 0, 1, 0, 4, 8).data, "bad TGA header"},
        {"map cut short", TgaHeader(1, 1, 1, 8, 0, 1, 0, 4, 24).data, "TGA colour map truncated"},
        {"no rows", noRows.data, "corrupted TGA"},
        {"pixels cut short", cut.data, "TGA pixel data truncated"},
        {"packet cut short", cutRle.data, "TGA pixel data truncated"},
    };
    codectest::ExpectRefusals(cases, ImageFormat::TGA);
}

// With an alpha plane, a 24-bit picture is written as a 32-bit type 2 file: 18 header bytes plus 4
// bytes per pixel. Alpha is scaled by alphaMax / 255. Pixel 0 is written as 128, showing its alpha
// was 255. Pixel 1's 200 becomes 200 × 128 / 255 = 100.
TEST(TgaEncode, DepthsAndScaledAlpha) {
    RxImage image(2, 1, 24, 0);
    image.SetPixelColor(0, 0, Quad(1, 2, 3));
    image.AlphaCreate();
    image.AlphaSet(1, 0, 200);
    image.info.alphaMax = 128;
    const std::vector<uint8_t> file = Encoded(image, ImageFormat::TGA);
    ASSERT_EQ(file.size(), 18u + 2 * 4);
    EXPECT_EQ(file[2], 2);
    EXPECT_EQ(file[16], 32);
    const uint8_t pixels[8] = {3, 2, 1, 128, 0, 0, 0, 200 * 128 / 255};
    EXPECT_EQ(std::memcmp(&file[18], pixels, 8), 0);
    // An 8-bit picture is written with colour map type 1 and 24-bit entries: 256 × 3 = 768 map
    // bytes before its 3 pixel bytes.
    RxImage eight(3, 1, 8, 0);
    const std::vector<uint8_t> mapped = Encoded(eight, ImageFormat::TGA);
    ASSERT_EQ(mapped.size(), 18u + 768 + 3);
    EXPECT_EQ(mapped[1], 1);
    EXPECT_EQ(mapped[7], 24);
    RxImage one(3, 1, 1, 0);
    RxMemoryStream out;
    ASSERT_TRUE(out.Open());
    EXPECT_FALSE(one.Encode(&out, ImageFormat::TGA));
    EXPECT_STREQ(one.info.lastError, "Bit depth must be 8 or 24");
}

// Three 8-bit planes of 2 bytes each make a 6-byte line, decoded as C5, 10 | 20, 20 | 30, 40. 0xC2
// 0x20 is a run of two 0x20. Plane 0 is red, plane 1 green and plane 2 blue, so the pixels are
// (C5, 20, 30) and (10, 20, 40).
TEST(PcxDecode, RunsPlanesAndLayouts) {
    // 0xC1 0xC5 is one literal 0xC5; 3 planes of 8 bits give red, green, blue.
    Bytes rgb = PcxHeader(8, 3, 2, 1, 2);
    rgb.raw({0xC1, 0xC5, 0x10, 0xC2, 0x20, 0x30, 0x40});
    RxImage image(ImageFormat::Unknown);
    ASSERT_TRUE(DecodeBytes(image, rgb.data, ImageFormat::PCX)) << image.info.lastError;
    ASSERT_EQ(image.GetBpp(), 24);
    ExpectRow(image, 0, {Quad(0xC5, 0x20, 0x30), Quad(0x10, 0x20, 0x40)}, "planes");
    EXPECT_EQ(image.info.xDpi, 300);
    // Two planes of one bit become a 4-bit picture: plane p is bit p.
    Bytes two = PcxHeader(1, 2, 4, 1, 2);
    // Plane 0 is A0 00, bits 1010. Plane 1 is C0 00 after the 0xC1 escape, bits 1100. Index =
    // plane 0 bit + 2 × plane 1 bit, giving 3, 2, 1, 0 across the row.
    two.raw({0xA0, 0x00, 0xC1, 0xC0, 0x00});
    ASSERT_TRUE(DecodeBytes(image, two.data, ImageFormat::PCX)) << image.info.lastError;
    ASSERT_EQ(image.GetBpp(), 4);
    for (int x = 0; x < 4; x++)
        EXPECT_EQ(image.GetPixelIndex(x, 0), (x == 0 ? 3 : x == 1 ? 2 : x == 2 ? 1 : 0)) << x;
    EXPECT_EQ(image.GetPaletteColor(1).rgbRed, 16);
    // Picture origin not at 0: the size counts from x min and y min.
    Bytes moved = PcxHeader(8, 1, 2, 2, 2, 100, 7);
    // After the 2 × 2 pixels comes the 12 signature byte, then a 768-byte colour map of zeros, as
    // an 8-bit one-plane file carries.
    moved.raw({1, 2, 3, 4, 12}).zeros(768);
    ASSERT_TRUE(DecodeBytes(image, moved.data, ImageFormat::PCX)) << image.info.lastError;
    EXPECT_EQ(image.GetWidth(), 2);
    EXPECT_EQ(image.GetPixelIndex(0, 1), 1); // the first file row is the top
}

TEST(PcxDecode, RefusalsWithClearTexts) {
    Bytes reversed = PcxHeader(8, 1, 2, 1, 2);
    // Bytes 4 and 8 are the low bytes of x min and x max. The setup for these cases: eightPlanes
    // has two 8-bit planes; five has five 1-bit planes; narrow is 9 wide with 8 bytes per line;
    // ends needs 8 bytes but has 3; spans repeats 3 bytes into a 2-byte picture.
    reversed.data[8] = 0, reversed.data[4] = 5; // x max 0 below x min 5
    Bytes eightPlanes = PcxHeader(8, 2, 2, 1, 2);
    Bytes five = PcxHeader(1, 5, 8, 1, 2);
    Bytes narrow = PcxHeader(8, 1, 9, 1, 8);
    Bytes huge = PcxHeader(8, 1, 65535, 65535, 65535);
    Bytes ends = PcxHeader(8, 1, 4, 2, 4);
    ends.raw({1, 2, 3});
    Bytes spans = PcxHeader(8, 1, 2, 1, 2);
    spans.raw({0xC3, 9});
    Bytes noSignature = PcxHeader(8, 1, 2, 1, 2);
    noSignature.raw({1, 2, 11}).zeros(768);
    Bytes badMaker = PcxHeader(8, 1, 2, 1, 2);
    badMaker.data[0] = 9;
    Bytes badCoding = PcxHeader(8, 1, 2, 1, 2);
    badCoding.data[2] = 0;
    const std::vector<codectest::Refusal> cases = {
        {"short header", {10, 5, 1}, "Can't read PCX image"},
        {"manufacturer", badMaker.data, "Error: Not a PCX file"},
        {"encoding", badCoding.data, "PCX file has unknown encoding scheme"},
        {"x max below x min", reversed.data, "bad PCX picture size"},
        {"five planes", five.data, "Can't handle image with more than 4 planes"},
        {"two planes of 8 bits", eightPlanes.data, "unsupported PCX planes and bits per pixel"},
        {"bytes per line below the width", narrow.data, "PCX bytes per line too small"},
        {"65535 × 65535", huge.data, "RXIMAGE_MAX_MEMORY exceeded"},
        {"data ends early", ends.data, "corrupted PCX"},
        {"run past the end", spans.data, "repeat count spans end of image"},
        {"colour map without its 12", noSignature.data, "bad color map signature"},
    };
    codectest::ExpectRefusals(cases, ImageFormat::PCX);
}

// Runs of equal bytes become 0xC0 + count, with at most 63 per run. 100 copies split as 63 (0xFF)
// and 37 (0xE5). A single byte of 0xC0 or more must go out as a run of one, or it would read as a
// count. Smaller single bytes go out as they are.
TEST(PcxEncode, RunCoderAndLines) {
    const struct {
        const char* what;
        std::vector<uint8_t> line;
        std::vector<uint8_t> coded;
    } cases[] = {
        {"lone 0xC5", {0xC5}, {0xC1, 0xC5}},
        {"lone 0x41", {0x41}, {0x41}},
        {"pair", {7, 7}, {0xC2, 7}},
        {"100 equal", std::vector<uint8_t>(100, 9), {0xFF, 9, 0xE5, 9}},
    };
    // Each line is coded twice: whole by RleEncodeLine, and byte by byte through RleEncodeByte
    // with its carried last value and count. The closing call with -1 ends the pending run, so
    // both streams must hold the same bytes.
    for (const auto& c : cases) {
        RxMemoryStream line, bytes;
        ASSERT_TRUE(line.Open());
        ASSERT_TRUE(bytes.Open());
        RxImagePCX::RleEncodeLine(c.line.data(), static_cast<uint32_t>(c.line.size()), &line);
        uint8_t last = 0;
        uint32_t count = 0;
        for (uint8_t v : c.line)
            RxImagePCX::RleEncodeByte(v, last, count, &bytes);
        RxImagePCX::RleEncodeByte(-1, last, count, &bytes);
        for (RxMemoryStream* s : {&line, &bytes}) {
            ASSERT_EQ(s->Size(), static_cast<int32_t>(c.coded.size())) << c.what;
            EXPECT_EQ(std::memcmp(s->buffer, c.coded.data(), c.coded.size()), 0) << c.what;
        }
    }
    // An odd-width 8-bit line gets a 0 byte, so every line is even.
    RxImage odd(3, 1, 8, 0);
    odd.SetPixelIndex(0, 0, 1), odd.SetPixelIndex(1, 0, 2), odd.SetPixelIndex(2, 0, 3);
    const std::vector<uint8_t> file = Encoded(odd, ImageFormat::PCX);
    ASSERT_EQ(file.size(), 128u + 4 + 769);
    EXPECT_EQ(file[66], 4);
    const uint8_t line[4] = {1, 2, 3, 0};
    EXPECT_EQ(std::memcmp(&file[128], line, 4), 0);
    EXPECT_EQ(file[132], 12);
}

// In a 9-pixel one-bit line, only pixel 0 has index 1. With black as entry 0, its white pixel is
// written as bit 1, giving 0x80. With white as entry 0, the bits are inverted so black stays 0,
// giving 0x7F. Either way the file reads back in the picture's own colours.
TEST(PcxEncode, OneBitPicturesWriteTheDarkerColourAsZero) {
    for (bool whiteFirst : {false, true}) {
        RxImage image(9, 1, 1, 0);
        image.SetPaletteColor(0, whiteFirst ? 255 : 0, whiteFirst ? 255 : 0, whiteFirst ? 255 : 0);
        image.SetPaletteColor(1, whiteFirst ? 0 : 255, whiteFirst ? 0 : 255, whiteFirst ? 0 : 255);
        image.SetPixelIndex(0, 0, 1);
        const std::vector<uint8_t> file = Encoded(image, ImageFormat::PCX);
        ASSERT_EQ(file.size(), 128u + 2);
        EXPECT_EQ(file[128], whiteFirst ? 0x7F : 0x80) << whiteFirst;
        RxImage back(ImageFormat::Unknown);
        ASSERT_TRUE(DecodeBytes(back, file, ImageFormat::PCX));
        EXPECT_EQ(back.GetPixelColor(0, 0).rgbRed, whiteFirst ? 0 : 255);
        EXPECT_EQ(back.GetPixelColor(1, 0).rgbRed, whiteFirst ? 255 : 0);
    }
}

// A one-plane PCX carries the picture's two colours in its header's colour
// map, the darker as entry 0 with the pixels written to match, so that
// readers that ignore the map show black and white pictures as they are;
// the file reads back in the picture's colours. A picture of one colour
// twice is written as that colour alone (a map of zeros reads as none).
TEST(PcxEncode, OneBitHeaderMapHoldsThePicturesColours) {
    // The header map at bytes 16 to 21 holds the darker colour, then the lighter. The red, blue
    // case shows blue (0, 0, 255) first. Bytes 22 to 63, the rest of the 48-byte map, stay zero.
    const struct {
        const char* name;
        RGBQUAD pair[2];
        uint8_t map[6];
    } cases[] = {
        {"black, white", {Quad(0, 0, 0), Quad(255, 255, 255)}, {0, 0, 0, 255, 255, 255}},
        {"white, black", {Quad(255, 255, 255), Quad(0, 0, 0)}, {0, 0, 0, 255, 255, 255}},
        {"red, blue", {Quad(255, 0, 0), Quad(0, 0, 255)}, {0, 0, 255, 255, 0, 0}},
        {"navy, yellow", {Quad(0, 0, 128), Quad(255, 255, 0)}, {0, 0, 128, 255, 255, 0}},
        {"black twice", {Quad(0, 0, 0), Quad(0, 0, 0)}, {0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RxImage image(10, 2, 1, 0);
        image.SetPalette(c.pair, 2);
        for (int y = 0; y < 2; y++)
            for (int x = 0; x < 10; x++)
                image.SetPixelIndex(x, y, (x + y) % 3 == 0);
        const std::vector<uint8_t> file = Encoded(image, ImageFormat::PCX);
        ASSERT_GT(file.size(), 128u);
        EXPECT_EQ(std::vector<uint8_t>(file.begin() + 16, file.begin() + 22),
                  std::vector<uint8_t>(c.map, c.map + 6));
        EXPECT_EQ(std::vector<uint8_t>(file.begin() + 22, file.begin() + 64),
                  std::vector<uint8_t>(42, 0));
        RxImage back(ImageFormat::Unknown);
        ASSERT_TRUE(DecodeBytes(back, file, ImageFormat::PCX)) << back.info.lastError;
        ASSERT_EQ(back.GetBpp(), 1);
        for (int y = 0; y < 2; y++)
            for (int x = 0; x < 10; x++) {
                // Pixels where (x + y) % 3 == 0 carry index 1. The round trip compares whole
                // colours through their COLORREF values.
                const RGBQUAD want = c.pair[(x + y) % 3 == 0], got = back.GetPixelColor(x, y);
                ASSERT_EQ(RxImage::RgbQuadToColorref(got), RxImage::RgbQuadToColorref(want))
                    << x << "," << y;
            }
    }
}

// WBMP's bit 1 is white: of the picture's two colours the darker is
// written black and the lighter white, whatever the order of the palette
// and however light or dark both are, so that what is drawn stays apart
// from its ground; a picture of one colour twice is written as the nearer
// of black and white (luminance 128 and above white). The file reads back
// with each pixel black or white as written.
TEST(Wbmp, EachPixelIsWrittenByItsColour) {
    // Each case lists, for palette entries 0 and 1, whether their pixels become white bits.
    // Equal-luminance pairs and one colour used twice are both covered.
    const struct {
        const char* name;
        RGBQUAD pair[2];
        bool white[2]; // how each entry's pixels are written
    } cases[] = {
        {"black, white", {Quad(0, 0, 0), Quad(255, 255, 255)}, {false, true}},
        {"white, black", {Quad(255, 255, 255), Quad(0, 0, 0)}, {true, false}},
        {"yellow, navy", {Quad(255, 255, 0), Quad(0, 0, 128)}, {true, false}},
        {"grey 128, grey 127", {Quad(128, 128, 128), Quad(127, 127, 127)}, {true, false}},
        {"two light greys", {Quad(200, 200, 200), Quad(255, 255, 255)}, {false, true}},
        {"two dark colours", {Quad(0, 0, 0), Quad(120, 0, 90)}, {false, true}},
        {"two dark colours, the darker second", {Quad(120, 0, 90), Quad(0, 0, 0)}, {true, false}},
        {"a light grey twice", {Quad(200, 200, 200), Quad(200, 200, 200)}, {true, true}},
        {"a dark colour twice", {Quad(120, 0, 90), Quad(120, 0, 90)}, {false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RxImage image(10, 2, 1, 0);
        image.SetPalette(c.pair, 2);
        // The expected file is type 0, fixed header 0, width 10, height 2, then two rows of 2
        // bytes. Row y = 1 comes first, at byte 4 + 2 × (1 - y) + x / 8, with bit 0x80 >> (x % 8).
        std::vector<uint8_t> expected = {0, 0, 10, 2, 0, 0, 0, 0};
        for (int y = 0; y < 2; y++)
            for (int x = 0; x < 10; x++) {
                const int index = (x + y) % 3 == 0;
                image.SetPixelIndex(x, y, static_cast<uint8_t>(index));
                if (c.white[index]) expected[4 + 2 * (1 - y) + x / 8] |= 0x80 >> (x % 8);
            }
        const std::vector<uint8_t> file = Encoded(image, ImageFormat::WBMP);
        EXPECT_EQ(file, expected);
        RxImage back(ImageFormat::Unknown);
        ASSERT_TRUE(DecodeBytes(back, file, ImageFormat::WBMP)) << back.info.lastError;
        for (int y = 0; y < 2; y++)
            for (int x = 0; x < 10; x++)
                ASSERT_EQ(back.GetPixelColor(x, y).rgbRed, c.white[(x + y) % 3 == 0] ? 255 : 0)
                    << x << "," << y;
    }
}

TEST(Wbmp, MultiByteSizesAndRows) {
    // 200 pixels need 25 bytes per row. The width is written in 7-bit groups with the high bit
    // marking continuation: 200 = 1 × 128 + 72, giving 0x81 0x48.
    RxImage wide(200, 3, 1, 0);
    wide.SetGrayPalette();
    wide.SetPixelIndex(199, 2, 1);
    wide.SetPixelIndex(0, 0, 1);
    const std::vector<uint8_t> file = Encoded(wide, ImageFormat::WBMP);
    // 200 = 1 × 128 + 72: 0x81, 0x48.
    const uint8_t head[5] = {0, 0, 0x81, 0x48, 3};
    ASSERT_EQ(file.size(), 5u + 25 * 3);
    EXPECT_EQ(std::memcmp(file.data(), head, 5), 0);
    // Byte 24 of the first written row holds pixels 192 to 199. Pixel 199 is its last bit, 0x01,
    // and it sits in the top row, y 2.
    EXPECT_EQ(file[5 + 24], 0x01); // top row first, rightmost pixel
    RxImage back(ImageFormat::Unknown);
    ASSERT_TRUE(DecodeBytes(back, file, ImageFormat::WBMP));
    EXPECT_EQ(back.GetWidth(), 200);
    EXPECT_EQ(back.GetPixelIndex(199, 2), 1);
    EXPECT_EQ(back.GetPixelIndex(0, 0), 1);
    EXPECT_EQ(back.GetPaletteColor(1).rgbRed, 255);

    RxImage nine(9, 2, 1, 0);
    // Nine pixels need 2 bytes per row; with a 4-byte header that is 4 + 2 × 2.
    EXPECT_EQ(Encoded(nine, ImageFormat::WBMP).size(), 4u + 2 * 2);
    const std::vector<codectest::Refusal> cases = {
        {"empty", {}, "Not a WBMP"},
        {"type 1", {1, 0, 1, 1, 0}, "Unsupported WBMP type"},
        {"zero width", {0, 0, 0, 1}, "Corrupted WBMP"},
        {"five-byte size", {0, 0, 0x81, 0x81, 0x81, 0x81, 1, 1}, "Corrupted WBMP"},
        {"rows cut short", {0, 0, 9, 2, 0xFF, 0x80, 0xFF}, "WBMP truncated"},
        {"larger than the file", {0, 0, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0x7F}, "WBMP truncated"},
    };
    codectest::ExpectRefusals(cases, ImageFormat::WBMP);
    // An 8-bit picture and a 1-bit picture 256 wide are both refused with the same text.
    RxImage eight(4, 4, 8, 0), big(256, 1, 1, 0);
    for (RxImage* image : {&eight, &big}) {
        RxMemoryStream out;
        ASSERT_TRUE(out.Open());
        EXPECT_FALSE(image->Encode(&out, ImageFormat::WBMP));
        EXPECT_STREQ(image->info.lastError, "Can't save this image as WBMP");
    }
}

// Each picture is first encoded in full to learn its size. It is then written to failing streams
// with budgets from 0 up to one byte short, each of which must fail with the writer's message. A
// budget of the full size must succeed.
TEST(CodecEncode, EveryWriteFailureIsReported) {
    const struct {
        uint32_t format;
        int bpp;
        bool alpha;
        const char* message;
    } cases[] = {
        {ImageFormat::BMP, 8, false, "Error writing BMP file"},
        {ImageFormat::BMP, 24, false, "Error writing BMP file"},
        {ImageFormat::ICO, 4, false, "Error writing icon file"},
        {ImageFormat::ICO, 24, true, "Error writing icon file"},
        {ImageFormat::TGA, 8, false, "Error writing TGA file"},
        {ImageFormat::TGA, 24, true, "Error writing TGA file"},
        {ImageFormat::PCX, 1, false, "Error writing PCX file"},
        {ImageFormat::PCX, 24, false, "Error writing PCX file"},
        {ImageFormat::WBMP, 1, false, "Error writing WBMP file"},
    };
    for (const auto& c : cases) {
        // 21 × 9 gives odd widths and varied colours, so every writer has rows with padding and
        // palettes or pixels that differ.
        RxImage image(21, 9, c.bpp, 0);
        for (int y = 0; y < 9; y++)
            for (int x = 0; x < 21; x++)
                image.SetPixelColor(
                    x, y, Quad(static_cast<uint8_t>(x * 9), static_cast<uint8_t>(y * 20), 7));
        if (c.alpha) image.AlphaCreate();
        const int32_t size = static_cast<int32_t>(Encoded(image, c.format).size());
        ASSERT_GT(size, 0);
        for (int32_t allowed : {0, 1, 17, size / 2, size - 1}) {
            FailingStream stream(allowed);
            EXPECT_FALSE(image.Encode(&stream, c.format)) << c.format << " at " << allowed;
            // PCX writes a 128-byte header. A budget below 128 stops inside it and is reported
            // with its own header text.
            const bool header = c.format == ImageFormat::PCX && allowed < 128;
            EXPECT_STREQ(image.info.lastError, header ? "cannot write PCX header" : c.message)
                << c.format << " at " << allowed;
        }
        FailingStream whole(size);
        EXPECT_TRUE(image.Encode(&whole, c.format)) << c.format;
    }
}
