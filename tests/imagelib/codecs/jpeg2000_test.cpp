// The JPEG-2000 family codec on files written byte by byte here (PNM, PGX,
// Sun raster) and on small committed JP2/JPC fixtures made by OpenJPEG's
// opj_compress and ImageMagick: what each layout and colour space decodes
// to, what is refused, pictures away from the stream's start, and the
// encoder's rules. Runs natively and under Wine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "imagelib/RxImage.h"
#include "imagelib/codecs/RxImageJPEG2000.h"
#include "imagelib/codecs/RxJ2kPicture.h"
#include "tests/imagelib/codecs/case_name.h"
#include "tests/imagelib/codecs/codec_files.h"
#include "tests/imagelib/codecs/codec_test_support.h"
#include "tests/imagelib/codecs/j2k_bytes.h"
#include "tests/imagelib/fixture_patterns.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

// A decimal number written with leading zeros to the given length.
std::string Padded(const std::string& number, size_t digits) {
    return std::string(digits - number.size(), '0') + number;
}

Bytes Join(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes Ras(uint32_t w, uint32_t h, uint32_t depth, uint32_t type, uint32_t mapType, const Bytes& map,
          const Bytes& data) {
    const uint32_t fields[8] = {0x59A66A95,
                                w,
                                h,
                                depth,
                                static_cast<uint32_t>(data.size()),
                                type,
                                mapType,
                                static_cast<uint32_t>(map.size())};
    Bytes out;
    for (uint32_t f : fields)
        for (int s = 24; s >= 0; s -= 8)
            out.push_back(static_cast<uint8_t>(f >> s));
    return Join(Join(out, map), data);
}

// Pixel (x, y) of the file, y from the top, as red, green, blue.
struct Rgb {
    int r, g, b;
};

Rgb At(const RxImage& image, int x, int y) {
    const RGBQUAD c = image.GetPixelColor(x, image.GetHeight() - 1 - y, false);
    return {c.rgbRed, c.rgbGreen, c.rgbBlue};
}

struct DecodeCase {
    const char* name;
    Bytes file;
    int width, height, bpp;
    std::vector<Rgb> pixels;  // top row first
    std::vector<int> indices; // for palette pictures: the stored indices
};

const DecodeCase kDecodeCases[] = {
    // PBM: 1 is black, kept as index 0 of a black-and-white palette.
    {"P1 text",
     Text("P1\n# c\n3 2\n1 0 1\n0 1 1\n"),
     3,
     2,
     1,
     {{0, 0, 0}, {255, 255, 255}, {0, 0, 0}, {255, 255, 255}, {0, 0, 0}, {0, 0, 0}},
     {0, 1, 0, 1, 0, 0}},
    {"P4 binary",
     Join(Text("P4 3 2\n"), {0xA0, 0x60}),
     3,
     2,
     1,
     {{0, 0, 0}, {255, 255, 255}, {0, 0, 0}, {255, 255, 255}, {0, 0, 0}, {0, 0, 0}},
     {0, 1, 0, 1, 0, 0}},
    // maxval 15 gives 4-bit samples: the values are the palette indices.
    {"P2 maxval 15", Text("P2 2 1 15 3 15\n"), 2, 1, 4, {{51, 51, 51}, {255, 255, 255}}, {3, 15}},
    {"P5 maxval 255",
     Join(Text("P5\n2 1\n255\n"), {7, 200}),
     2,
     1,
     8,
     {{7, 7, 7}, {200, 200, 200}},
     {7, 200}},
    // A maxval that is not 2^n - 1: every sample scaled by 255 / maxval,
    // rounded (netpbm's pnmdepth 255 gives the same); a sample above the
    // maxval counts as the maxval. Such pictures are brought to 24 bits.
    {"P5 maxval 100",
     Join(Text("P5 3 1 100\n"), {50, 100, 127}),
     3,
     1,
     24,
     {{128, 128, 128}, {255, 255, 255}, {255, 255, 255}},
     {}},
    {"P2 maxval 200",
     Text("P2 3 1 200 1 100 199\n"),
     3,
     1,
     24,
     {{1, 1, 1}, {128, 128, 128}, {254, 254, 254}},
     {}},
    {"P3 maxval 100", Text("P3 1 1 100 10 50 99\n"), 1, 1, 24, {{26, 128, 252}}, {}},
    // Colour samples of fewer than 8 bits are scaled to 8 bits whatever
    // their depth (values from netpbm's pnmdepth 255).
    {"P6 maxval 15",
     Join(Text("P6 3 1 15\n"), {15, 0, 0, 0, 15, 0, 1, 7, 8}),
     3,
     1,
     24,
     {{255, 0, 0}, {0, 255, 0}, {17, 119, 136}},
     {}},
    {"P3 maxval 1", Text("P3 2 1 1 1 0 1 0 1 0\n"), 2, 1, 24, {{255, 0, 255}, {0, 255, 0}}, {}},
    {"P6 maxval 3",
     Join(Text("P6 2 1 3\n"), {1, 2, 3, 0, 1, 2}),
     2,
     1,
     24,
     {{85, 170, 255}, {0, 85, 170}},
     {}},
    // Grey samples of 2, 3, 5, 6 or 7 bits have no palette depth of their
    // own: the picture is brought to 24 bits, scaled as pnmdepth 255 does.
    {"P2 maxval 7",
     Text("P2 4 1 7 1 2 5 7\n"),
     4,
     1,
     24,
     {{36, 36, 36}, {73, 73, 73}, {182, 182, 182}, {255, 255, 255}},
     {}},
    {"P5 maxval 31",
     Join(Text("P5 3 1 31\n"), {1, 16, 30}),
     3,
     1,
     24,
     {{8, 8, 8}, {132, 132, 132}, {247, 247, 247}},
     {}},
    {"P6 maxval 200", Join(Text("P6 1 1 200\n"), {3, 101, 197}), 1, 1, 24, {{4, 129, 251}}, {}},
    // Two-byte samples: 500 of 1000 is half way (127.5, rounded up).
    {"P6 16-bit maxval 1000",
     Join(Text("P6 1 1 1000\n"), {0x01, 0xF4, 0x03, 0xE8, 0x00, 0x02}),
     1,
     1,
     24,
     {{128, 255, 1}},
     {}},
    {"P3 text", Text("P3 2 1 255 1 2 3 250 251 252\n"), 2, 1, 24, {{1, 2, 3}, {250, 251, 252}}, {}},
    // A text sample above maxval 255 counts as it (as ImageMagick reads it;
    // netpbm refuses the file), not as its low byte.
    {"P3 sample above the maxval", Text("P3 1 1 255 300 0 255\n"), 1, 1, 24, {{255, 0, 255}}, {}},
    // Text numbers of any length: leading zeros count for nothing (netpbm
    // reads these files alike), and a sample of 20 digits above the maxval
    // counts as the maxval (netpbm refuses such a number as too large).
    {"P2 samples with leading zeros",
     Text("P2 2 1 255 " + Padded("255", 10) + " " + Padded("7", 30) + "\n"),
     2,
     1,
     8,
     {{255, 255, 255}, {7, 7, 7}},
     {255, 7}},
    {"P3 samples with leading zeros",
     Text("P3 1 1 255 " + Padded("1", 10) + " " + Padded("200", 30) + " " + Padded("255", 10) +
          "\n"),
     1,
     1,
     24,
     {{1, 200, 255}},
     {}},
    {"P2 sample of 20 digits above the maxval",
     Text("P2 2 1 255 99999999999999999999 9\n"),
     2,
     1,
     8,
     {{255, 255, 255}, {9, 9, 9}},
     {255, 9}},
    {"P3 sample of 20 digits above the maxval",
     Text("P3 1 1 100 10 12345678901234567890 99\n"),
     1,
     1,
     24,
     {{26, 255, 252}},
     {}},
    {"P1 header with leading zeros",
     Text("P1 " + Padded("3", 10) + " " + Padded("2", 30) + "\n1 0 1\n0 1 1\n"),
     3,
     2,
     1,
     {{0, 0, 0}, {255, 255, 255}, {0, 0, 0}, {255, 255, 255}, {0, 0, 0}, {0, 0, 0}},
     {0, 1, 0, 1, 0, 0}},
    {"P2 header with leading zeros",
     Text("P2 " + Padded("2", 10) + " " + Padded("1", 30) + " " + Padded("15", 30) + " 3 15\n"),
     2,
     1,
     4,
     {{51, 51, 51}, {255, 255, 255}},
     {3, 15}},
    {"P3 header with leading zeros",
     Text("P3 " + Padded("1", 30) + " " + Padded("1", 10) + " " + Padded("100", 30) +
          " 10 50 99\n"),
     1,
     1,
     24,
     {{26, 128, 252}},
     {}},
    {"P6 binary",
     Join(Text("P6 2 1 255\n"), {1, 2, 3, 250, 251, 252}),
     2,
     1,
     24,
     {{1, 2, 3}, {250, 251, 252}},
     {}},
    // 16-bit samples: 65535 / 257 steps.
    {"P6 16-bit",
     Join(Text("P6 1 1 65535\n"), {0x01, 0x01, 0x80, 0x80, 0xFF, 0xFF}),
     1,
     1,
     24,
     {{1, 128, 255}},
     {}},
    {"PGX 8-bit",
     Join(Text("PG ML +8 2 1\n"), {9, 250}),
     2,
     1,
     8,
     {{9, 9, 9}, {250, 250, 250}},
     {9, 250}},
    {"PGX spaced sign",
     Join(Text("PG ML + 8 2 1\n"), {9, 250}),
     2,
     1,
     8,
     {{9, 9, 9}, {250, 250, 250}},
     {9, 250}},
    // 12-bit big-endian samples: 4095 -> 255, 2048 -> 128.
    {"PGX 12-bit",
     Join(Text("PG ML +12 2 1\n"), {0x0F, 0xFF, 0x08, 0x00}),
     2,
     1,
     24,
     {{255, 255, 255}, {128, 128, 128}},
     {}},
    // The same samples little-endian.
    {"PGX 12-bit little-endian",
     Join(Text("PG LM +12 2 1\n"), {0xFF, 0x0F, 0x00, 0x08}),
     2,
     1,
     24,
     {{255, 255, 255}, {128, 128, 128}},
     {}},
    // Signed samples are centred: -32768 is black, 32767 white.
    {"PGX signed 16-bit little-endian",
     Join(Text("PG LM -16 3 1\n"), {0x00, 0x80, 0xFF, 0x7F, 0x00, 0x00}),
     3,
     1,
     24,
     {{0, 0, 0}, {255, 255, 255}, {128, 128, 128}},
     {}},
    // Signed samples of 8 bits or fewer are centred as well (opj_decompress
    // gives the same from a code stream of these samples, and pnmdepth 255
    // its 4-bit output). Grey keeps its depth.
    {"PGX signed 8-bit",
     Join(Text("PG ML - 8 2 1\n"), {0x80, 0x7F}),
     2,
     1,
     8,
     {{0, 0, 0}, {255, 255, 255}},
     {0, 255}},
    {"PGX signed 4-bit",
     Join(Text("PG ML -4 4 1\n"), {0xF8, 0x07, 0x00, 0xFF}),
     4,
     1,
     4,
     {{0, 0, 0}, {255, 255, 255}, {136, 136, 136}, {119, 119, 119}},
     {0, 15, 8, 7}},
    {"PGX 8-bit little-endian",
     Join(Text("PG LM +8 2 1\n"), {9, 250}),
     2,
     1,
     8,
     {{9, 9, 9}, {250, 250, 250}},
     {9, 250}},
    // Sun raster: 1-bit set is black; rows padded to 16 bits.
    {"RAS 1-bit",
     Ras(3, 2, 1, 1, 0, {}, {0xA0, 0xEE, 0x40, 0xEE}),
     3,
     2,
     1,
     {{0, 0, 0}, {255, 255, 255}, {0, 0, 0}, {255, 255, 255}, {0, 0, 0}, {255, 255, 255}},
     {0, 1, 0, 1, 0, 1}},
    {"RAS 8-bit grey, old type",
     Ras(3, 1, 8, 0, 0, {}, {10, 20, 30, 0xEE}),
     3,
     1,
     8,
     {{10, 10, 10}, {20, 20, 20}, {30, 30, 30}},
     {10, 20, 30}},
    {"RAS 8-bit with colour map",
     Ras(2, 1, 8, 1, 1, {255, 0, 0, 255, 7, 9}, {1, 0}),
     2,
     1,
     24,
     {{0, 255, 9}, {255, 0, 7}},
     {}},
    {"RAS 24-bit B, G, R",
     Ras(1, 2, 24, 1, 0, {}, {3, 2, 1, 0xEE, 30, 20, 10, 0xEE}),
     1,
     2,
     24,
     {{1, 2, 3}, {10, 20, 30}},
     {}},
    {"RAS 32-bit pad, B, G, R",
     Ras(2, 1, 32, 1, 0, {}, {0xEE, 3, 2, 1, 0xEE, 30, 20, 10}),
     2,
     1,
     24,
     {{1, 2, 3}, {10, 20, 30}},
     {}},
};

class Jpeg2000Decode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Jpeg2000Decode, GivesTheFilePixels) {
    const DecodeCase& c = GetParam();
    for (uint32_t format : {ImageFormat::Unknown, ImageFormat::PNM}) {
        RxImage image(c.file.data(), static_cast<uint32_t>(c.file.size()), format);
        ASSERT_NE(image.dib, nullptr) << image.info.lastError;
        // The code asked for is the image's format, whatever the content.
        EXPECT_EQ(image.info.format, format);
        ASSERT_EQ(image.GetWidth(), c.width);
        ASSERT_EQ(image.GetHeight(), c.height);
        ASSERT_EQ(image.GetBpp(), c.bpp);
        for (int i = 0; i < c.width * c.height; i++) {
            const Rgb p = At(image, i % c.width, i / c.width);
            EXPECT_EQ(p.r, c.pixels[i].r) << i;
            EXPECT_EQ(p.g, c.pixels[i].g) << i;
            EXPECT_EQ(p.b, c.pixels[i].b) << i;
            if (!c.indices.empty()) {
                EXPECT_EQ(image.GetPixelIndex(i % c.width, c.height - 1 - i / c.width),
                          c.indices[i]);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Files, Jpeg2000Decode, ::testing::ValuesIn(kDecodeCases), CaseName());

struct RefusedCase {
    const char* name;
    Bytes file;
};

const RefusedCase kRefused[] = {
    {"P5 one byte short", Join(Text("P5 2 2 255\n"), {1, 2, 3})},
    {"P6 one byte short", Join(Text("P6 1 1 255\n"), {1, 2})},
    {"P2 missing samples", Text("P2 2 2 255 1 2 3")},
    {"P4 missing row", Join(Text("P4 8 2\n"), {0xFF})},
    {"PNM width 0", Join(Text("P5 0 1 255\n"), {1})},
    {"PNM maxval 0", Join(Text("P5 1 1 0\n"), {0})},
    {"PNM maxval 65536", Join(Text("P5 1 1 65536\n"), {0, 0})},
    {"PNM without space before data", Join(Text("P5 1 1 255"), {7})},
    {"PNM huge sizes", Join(Text("P5 999999999 999999999 255\n"), {1})},
    // Numbers too long for any integer type stay past the limits.
    {"PNM width of 30 digits", Join(Text("P5 100000000000000000000000000001 1 255\n"), {1})},
    {"PNM height of 30 digits", Text("P2 1 100000000000000000000000000001 255 1\n")},
    {"PNM maxval of 20 digits", Text("P2 1 1 99999999999999999999 1\n")},
    {"PGX width of 30 digits", Join(Text("PG ML +8 100000000000000000000000000001 1\n"), {1})},
    {"PGX byte order unknown", Join(Text("PG LL +8 1 1\n"), {1})},
    {"PGX little-endian truncated", Join(Text("PG LM +16 2 1\n"), {1, 2, 3})},
    {"PGX depth 0", Join(Text("PG ML +0 1 1\n"), {1})},
    {"PGX truncated", Join(Text("PG ML +16 2 1\n"), {1, 2, 3})},
    {"RAS run-length type", Ras(2, 1, 8, 2, 0, {}, {1, 2})},
    {"RAS RGB type", Ras(1, 1, 24, 3, 0, {}, {1, 2, 3, 0})},
    {"RAS depth 16", Ras(1, 1, 16, 1, 0, {}, {1, 2})},
    {"RAS raw colour map", Ras(1, 1, 8, 1, 2, {1, 2, 3}, {0, 0})},
    {"RAS rows not padded", Ras(3, 2, 8, 1, 0, {}, {1, 2, 3, 4, 5, 6})},
    {"JP2 signature only", Bytes{0, 0, 0, 12, 'j', 'P', ' ', ' ', 13, 10, 0x87, 10, 0, 0}},
    {"JPC markers only", Bytes{0xFF, 0x4F, 0xFF, 0x51, 0, 0x29}},
    {"unknown bytes", Text("hello world, not a picture")},
};

class Jpeg2000Refused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(Jpeg2000Refused, FailsAndKeepsTheImage) {
    const Bytes& file = GetParam().file;
    RxImage image(2, 2, 24, ImageFormat::BMP);
    image.SetPixelColor(0, 0, RGBQUAD{1, 2, 3, 0});
    RxMemoryStream stream(const_cast<uint8_t*>(file.data()), static_cast<int32_t>(file.size()));
    EXPECT_FALSE(image.Decode(&stream, ImageFormat::PNM));
    EXPECT_STREQ(image.info.lastError, "error: cannot load image data");
    EXPECT_EQ(image.GetWidth(), 2);
    EXPECT_EQ(image.GetPixelColor(0, 0).rgbRed, 3);
}

INSTANTIATE_TEST_SUITE_P(Files, Jpeg2000Refused, ::testing::ValuesIn(kRefused), CaseName());

// Code streams of empty packets written here. Every unsigned sample is
// half its full intensity: opj_decompress gives 2048 of 4095 for these
// 12-bit files and 128 for the 8-bit ones, which is 128 in an 8-bit
// picture, and (128, 127, 64) through the palette of j2k_bytes.h. Tile
// grids cost OpenJPEG about 10 kB a tile before a sample is decoded: a
// grid is read while that stays within 16 MB or a quarter of what the
// samples cost (4 bytes each), refused beyond.
struct EmptyCase {
    const char* name;
    Bytes file;
    int width, height, bpp; // 0: refused with `refusal`
    const char* refusal;
    Rgb pixel = {128, 128, 128};
};

using j2kbytes::BoxLength;
using j2kbytes::Codestream;
using j2kbytes::Jp2;
using j2kbytes::Jp2Around;
using j2kbytes::kMemory;
using j2kbytes::kPackets;
using j2kbytes::kTileGrid;

// A code stream of 64 x 64 grey in four tiles whose main header holds, past
// its coding style of one layer, a marker no decoder knows whose length
// covers a second coding style of 65,535 layers. OpenJPEG looks for the
// next marker it knows two bytes at a time past an unknown one, so it
// takes the second coding style.
Bytes LayersPastAnUnknownMarker() {
    Bytes file = Codestream({64, 64, 32, 32, 1, 8, 4});
    j2kbytes::BigEndian more;
    more.u16(0xFF6F).u16(16); // unknown: its length covers the COD
    j2kbytes::Cod(more, {64, 64, 32, 32, 1, 8, 4}, 5, 65535);
    const Bytes qcd = {0xFF, 0x5C};
    const auto at = std::search(file.begin(), file.end(), qcd.begin(), qcd.end());
    file.insert(at, more.data.begin(), more.data.end());
    return file;
}

const EmptyCase kEmptyCases[] = {
    {"12-bit grey code stream", Codestream({64, 48, 64, 48, 1, 12, 1}), 64, 48, 24, ""},
    {"12-bit grey JP2", Jp2({64, 48, 64, 48, 1, 12, 1}), 64, 48, 24, ""},
    {"JP2 code stream box to the end of the file",
     Jp2({64, 48, 64, 48, 1, 12, 1}, BoxLength::ToTheEnd), 64, 48, 24, ""},
    {"JP2 code stream box of a 64-bit length", Jp2({64, 48, 64, 48, 1, 12, 1}, BoxLength::In64Bits),
     64, 48, 24, ""},
    {"JP2 palette of 3 channels",
     Jp2({16, 8, 16, 8, 1, 8, 1}, BoxLength::Plain, 3),
     16,
     8,
     24,
     "",
     {128, 127, 64}},
    // A palette's channels are the picture's components: 65 are too many.
    {"JP2 palette of 65 channels", Jp2({16, 8, 16, 8, 1, 8, 1}, BoxLength::Plain, 65), 0, 0, 0,
     "error: too much components"},
    {"RGB in 90 tiles of 4 x 4", Codestream({40, 33, 4, 4, 3, 8, 90}), 40, 33, 24, ""},
    // 1,024 tiles: 10 MB for OpenJPEG, within the allowance.
    {"grey in 1,024 tiles of one pixel", Codestream({32, 32, 1, 1, 1, 8, 1024}), 32, 32, 8, ""},
    {"grey JP2 in 1,024 tiles of one pixel", Jp2({32, 32, 1, 1, 1, 8, 1024}), 32, 32, 8, ""},
    // Past the memory a decode may hold beside its picture (128 MiB):
    // 16,384 tiles, 164 MB for a picture of 16 kB; 16,384 tiles of 16
    // components, 436 MB; 16,384 tiles of 32 x 32 over 4096 x 4096, 165 MB
    // (a quarter of the samples' cost would be 17 MB).
    {"grey in 16,384 tiles of one pixel", Codestream({128, 128, 1, 1, 1, 8, 1}), 0, 0, 0,
     kTileGrid},
    {"grey JP2 in 16,384 tiles of one pixel", Jp2({128, 128, 1, 1, 1, 8, 1}), 0, 0, 0, kTileGrid},
    {"16 components in 16,384 tiles", Codestream({256, 256, 2, 2, 16, 8, 1}), 0, 0, 0,
     kTileGrid},
    {"grey in 16,384 tiles of 32 x 32", Codestream({4096, 4096, 32, 32, 1, 8, 1}), 0, 0, 0,
     kTileGrid},
    {"65 components", Codestream({8, 8, 8, 8, 65, 8, 1}), 0, 0, 0, "error: too much components"},
    // sYCC with colour differences at half width and height: a grey of 128.
    {"sYCC 4:2:0",
     Jp2({16, 8, 16, 8, 3, 8, 1, 1, 1, 6, 0, 0, 2}, BoxLength::Plain, 0, 256,
         j2kbytes::Enumerated(18)),
     16, 8, 24, ""},
    // OpenJPEG walks every packet of every layer, resolution, component and
    // precinct of each tile, whether the stream holds it or not, and each
    // packet holds at least a byte: far more packets than bytes are
    // refused. Streams of many layers with their packets, or cut short,
    // are read.
    {"20 layers, every packet written", Codestream({64, 48, 16, 16, 3, 8, 12, 20, 20}), 64, 48, 24,
     ""},
    {"20 layers cut short after the first", Codestream({64, 48, 16, 16, 3, 8, 12, 20, 1}), 64, 48,
     24, ""},
    {"code blocks of 32 x 32, precincts of 128, 8 layers",
     Codestream({512, 512, 256, 256, 3, 8, 4, 8, 8, 5, 7}), 512, 512, 24, ""},
    // The fuzzer's find: 32,769 layers over 90 tiles of 4 x 4, 33 written.
    {"32,769 layers over 90 tiles", Codestream({40, 33, 4, 4, 3, 8, 33, 32769, 1}), 0, 0, 0,
     kPackets},
    {"65,535 layers in each tile-part's header",
     Codestream({64, 64, 32, 32, 1, 8, 4, 1, 1, 6, 0, 65535}), 0, 0, 0, kPackets},
    {"65,535 layers past an unknown marker", LayersPastAnUnknownMarker(), 0, 0, 0, kPackets},
    {"precincts of 2 x 2 over 1024 x 1024, 4 layers",
     Codestream({1024, 1024, 1024, 1024, 1, 8, 1, 4, 0, 6, 1}), 0, 0, 0, kPackets},
    // About 400 bytes of OpenJPEG's for every code block: 65,536 of them
    // over a picture of 1 MB (26 MB) are what opj_compress -b 4,4 writes;
    // 1,048,576 over 16 MB (420 MB) are out of proportion.
    {"code blocks of 4 x 4 over 1024 x 1024",
     Codestream({1024, 1024, 1024, 1024, 1, 8, 1, 1, 1, 2}), 1024, 1024, 8, ""},
    {"code blocks of 4 x 4 over 4096 x 4096",
     Codestream({4096, 4096, 4096, 4096, 1, 8, 1, 1, 1, 2}), 0, 0, 0, kMemory},
    // OpenJPEG decodes one tile after the other into the same precincts
    // and code blocks, which it grows as a tile needs: many tiles cost it
    // their main-header records and one tile's structures. 1,024 tiles of
    // three components (12 MB of records, each tile 30 kB of structures);
    // 16 tiles of 4,096 code blocks of 4 x 4 (1.7 MB each).
    {"RGB in 1,024 tiles of 32 x 32", Codestream({1024, 1024, 32, 32, 3, 8, 1024}), 1024, 1024, 24,
     ""},
    {"grey in 16 tiles of 256 x 256, code blocks of 4 x 4",
     Codestream({1024, 1024, 256, 256, 1, 8, 16, 1, 1, 2}), 1024, 1024, 8, ""},
    // What it keeps of each precinct is the most any tile needed there:
    // tiles of 0 to 9 wavelet levels each grow another resolution, 204 MB
    // in all where the largest tile needs 26 MB.
    {"grey in 16 tiles of 1024 x 1024 of 0 to 9 wavelet levels, code blocks of 4 x 4",
     Codestream({4096, 4096, 1024, 1024, 1, 8, 16, 1, 1, 2, 0, 0, 1, 10}), 0, 0, 0, kMemory},
};

void PrintTo(const EmptyCase& c, std::ostream* os) {
    *os << c.name;
}

class Jpeg2000Empty : public ::testing::TestWithParam<EmptyCase> {};

TEST_P(Jpeg2000Empty, DecodesOrIsRefusedWithItsText) {
    const EmptyCase& c = GetParam();
    RxImage image(2, 2, 24, ImageFormat::BMP);
    image.SetPixelColor(0, 0, RGBQUAD{1, 2, 3, 0});
    RxMemoryStream stream(const_cast<uint8_t*>(c.file.data()), static_cast<int32_t>(c.file.size()));
    // The codec's own code: the content decides how it is read.
    const bool decoded = image.Decode(&stream, ImageFormat::JP2);
    if (!c.width) {
        EXPECT_FALSE(decoded);
        EXPECT_STREQ(image.info.lastError, c.refusal);
        EXPECT_EQ(image.GetWidth(), 2);
        EXPECT_EQ(image.GetPixelColor(0, 0).rgbRed, 3);
        return;
    }
    ASSERT_TRUE(decoded) << image.info.lastError;
    ASSERT_EQ(image.GetWidth(), c.width);
    ASSERT_EQ(image.GetHeight(), c.height);
    ASSERT_EQ(image.GetBpp(), c.bpp);
    for (int y = 0; y < c.height; y++)
        for (int x = 0; x < c.width; x++) {
            const Rgb p = At(image, x, y);
            ASSERT_TRUE(p.r == c.pixel.r && p.g == c.pixel.g && p.b == c.pixel.b)
                << x << "," << y << ": " << p.r << " " << p.g << " " << p.b;
        }
}

INSTANTIATE_TEST_SUITE_P(Files, Jpeg2000Empty, ::testing::ValuesIn(kEmptyCases), CaseName());

// Code blocks that each declare coding passes over a few bytes (of no
// meaning: OpenJPEG runs every pass it is given over the whole block), and
// layers of packet headers that include nothing. OpenJPEG would take
// seconds over the crafted ones (4096 x 4096 of 164 passes a block: 3.5 s,
// its headers packed in PPM or PPT markers 5 to 6 s; 998 layers over
// 65,536 blocks: 2 s); ordinary numbers of passes, and layers, are read.
struct PassCase {
    const char* name;
    Bytes file;
    int width; // 0: refused with `refusal`
    const char* refusal;
};

using j2kbytes::HeadersOfNothing;
using j2kbytes::kBlockVisits;
using j2kbytes::kPasses;
using j2kbytes::PassCodestream;
constexpr auto kMain = j2kbytes::PassLayout::Packed::Main;
constexpr auto kTilePart = j2kbytes::PassLayout::Packed::TilePart;
constexpr auto kNotPacked = j2kbytes::PassLayout::Packed::No;

const PassCase kPassCases[] = {
    {"3 passes over 40 bytes, 256 blocks", PassCodestream({1024, 1024, 6, 8, 3, 40}), 1024, ""},
    {"164 passes over 2 bytes, 64 blocks", PassCodestream({512, 512, 6, 30, 164, 2}), 512, ""},
    {"164 passes over 2 bytes, 4,096 blocks", PassCodestream({4096, 4096, 6, 30, 164, 2}), 0,
     kPasses},
    // (OpenJPEG passes over segments of no bytes faster, 0.5 s here; the
    // count is held to the bytes all the same.)
    {"100 passes of a segment each, 1,024 blocks", PassCodestream({2048, 2048, 6, 30, 100, 2, 4}),
     0, kPasses},
    {"headers packed in the main header", PassCodestream({512, 512, 6, 8, 5, 20, 0, ~0u, kMain}),
     512, ""},
    {"headers packed in the tile-part header",
     PassCodestream({512, 512, 6, 8, 5, 20, 0, ~0u, kTilePart}), 512, ""},
    {"164 passes on each of 4,096 blocks, headers in the main header",
     PassCodestream({4096, 4096, 6, 30, 164, 2, 0, ~0u, kMain}), 0, kPasses},
    {"164 passes on each of 4,096 blocks, headers in the tile-part header",
     PassCodestream({4096, 4096, 6, 30, 164, 2, 0, ~0u, kTilePart}), 0, kPasses},
    {"20 layers of headers of nothing", HeadersOfNothing(1024, 5, 20), 1024, ""},
    {"998 layers of headers of nothing over 65,536 blocks", HeadersOfNothing(8192, 5, 998), 0,
     kBlockVisits},
};

void PrintTo(const PassCase& c, std::ostream* os) {
    *os << c.name;
}

class Jpeg2000Passes : public ::testing::TestWithParam<PassCase> {};

TEST_P(Jpeg2000Passes, DecodesOrIsRefusedWithItsText) {
    const PassCase& c = GetParam();
    RxImage image(2, 2, 24, ImageFormat::BMP);
    RxMemoryStream stream(const_cast<uint8_t*>(c.file.data()), static_cast<int32_t>(c.file.size()));
    const bool decoded = image.Decode(&stream, ImageFormat::JPC);
    if (!c.width) {
        EXPECT_FALSE(decoded);
        EXPECT_STREQ(image.info.lastError, c.refusal);
        EXPECT_EQ(image.GetWidth(), 2);
        return;
    }
    ASSERT_TRUE(decoded) << image.info.lastError;
    EXPECT_EQ(image.GetWidth(), c.width);
}

INSTANTIATE_TEST_SUITE_P(Files, Jpeg2000Passes, ::testing::ValuesIn(kPassCases), CaseName());

// What the walk of the packet headers reads, packet by packet.
struct Totals : RxJ2kPacketSink {
    uint64_t packets = 0, passes = 0;
    int64_t bytes = 0;
    void Packet(const RxJ2kPacket& p) override {
        packets++;
        passes += p.passes;
        bytes += p.bytes;
    }
};

struct CountCase {
    const char* name;
    j2kbytes::PassLayout layout;
    RxJ2kRead verdict;
};

// Code streams whose every code block's passes and segment lengths are
// known: the walk reads each block's passes (blocks times passes), and its
// packet takes the tile-part's data whole, header and body (a length read
// wrong would take more or less).
const CountCase kCountCases[] = {
    {"1 pass", {256, 256, 6, 8, 1, 5}, RxJ2kRead::Read},
    {"2 passes", {256, 256, 6, 8, 2, 5}, RxJ2kRead::Read},
    {"5 passes", {256, 256, 6, 8, 5, 5}, RxJ2kRead::Read},
    {"6 passes", {256, 256, 6, 8, 6, 5}, RxJ2kRead::Read},
    {"36 passes", {256, 256, 6, 8, 36, 5}, RxJ2kRead::Read},
    {"37 passes", {256, 256, 6, 8, 37, 5}, RxJ2kRead::Read},
    {"164 passes in segments of 109 and 55", {512, 512, 6, 30, 164, 2}, RxJ2kRead::Read},
    {"28 passes of a segment each", {512, 512, 5, 10, 28, 3, 4}, RxJ2kRead::Read},
    {"segments of 3,000 bytes: a longer length indicator",
     {128, 64, 6, 30, 100, 3000},
     RxJ2kRead::Read},
    {"half the blocks included", {512, 512, 6, 8, 10, 20, 0, 32}, RxJ2kRead::Read},
    {"code blocks of 4 x 4", {64, 64, 2, 8, 13, 1}, RxJ2kRead::Read},
    {"code blocks of 64 x 64 over a picture not of whole blocks",
     {300, 200, 6, 8, 7, 9},
     RxJ2kRead::Read},
    {"headers in the main header", {512, 512, 6, 8, 20, 30, 4, ~0u, kMain}, RxJ2kRead::Read},
    {"headers in the tile-part header",
     {512, 512, 6, 8, 20, 30, 0, 40, kTilePart},
     RxJ2kRead::Read},
    {"164 passes on each of 4,096 blocks", {4096, 4096, 6, 30, 164, 2}, RxJ2kRead::TooManyPasses},
};

void PrintTo(const CountCase& c, std::ostream* os) {
    *os << c.name;
}

class Jpeg2000PassCount : public ::testing::TestWithParam<CountCase> {};

TEST_P(Jpeg2000PassCount, TheWalkReadsEachBlocksPasses) {
    const CountCase& c = GetParam();
    const Bytes file = PassCodestream(c.layout);
    RxMemoryStream stream(const_cast<uint8_t*>(file.data()), static_cast<int32_t>(file.size()));
    Totals totals;
    EXPECT_EQ(RxJ2k::CheckMainHeader(&stream, RxJ2kKind::JPC, RxLimits::Defaults(), &totals),
              c.verdict);
    const uint64_t blocks =
        uint64_t(j2kbytes::PassBlocksAcross(c.layout)) * j2kbytes::PassBlocksDown(c.layout);
    EXPECT_EQ(totals.packets, 1u);
    EXPECT_EQ(totals.passes, std::min<uint64_t>(blocks, c.layout.included) * c.layout.passes);
    // The packet takes the blocks' bytes, and its header where it is not
    // packed elsewhere.
    const uint64_t header = j2kbytes::PassHeader(c.layout, uint32_t(blocks)).size();
    const uint64_t body = std::min<uint64_t>(blocks, c.layout.included) * c.layout.segmentBytes;
    EXPECT_EQ(uint64_t(totals.bytes), body + (c.layout.packed == kNotPacked ? header : 0));
    EXPECT_EQ(stream.Tell(), 0);
}

INSTANTIATE_TEST_SUITE_P(Files, Jpeg2000PassCount, ::testing::ValuesIn(kCountCases), CaseName());

using Pattern = uint8_t (*)(int, int);

struct FramesCase {
    const char* file;
    std::vector<Pattern> components;
};

// Files of two components (grey and alpha, made by ImageMagick) and of four
// (red, green, blue and alpha, made by opj_compress) from the 9 × 7
// patterns: each component is a frame.
TEST(Jpeg2000, ComponentsOfAnotherLayoutAreFrames) {
    const FramesCase cases[] = {
        {"grey_alpha.jp2", {fixture::Red, fixture::Alpha}},
        {"rgba.jp2", {fixture::Red, fixture::Green, fixture::Blue, fixture::Alpha}},
    };
    for (const FramesCase& c : cases) {
        SCOPED_TRACE(c.file);
        const Bytes file = fixture::ReadFile(fixture::Path(c.file));
        ASSERT_FALSE(file.empty());
        const int count = static_cast<int>(c.components.size());
        for (int frame = 0; frame < count; frame++) {
            RxImageJPEG2000 codec;
            codec.info.frameIndex = frame;
            RxMemoryStream stream(const_cast<uint8_t*>(file.data()),
                                  static_cast<int32_t>(file.size()));
            ASSERT_TRUE(codec.Decode(&stream, ImageFormat::JP2)) << codec.info.lastError;
            EXPECT_EQ(codec.info.frameCount, count);
            EXPECT_EQ(codec.GetBpp(), 8);
            EXPECT_TRUE(codec.IsGrayScale());
            for (int y = 0; y < fixture::kHeight; y++)
                for (int x = 0; x < fixture::kWidth; x++)
                    ASSERT_EQ(codec.GetPixelIndex(x, fixture::kHeight - 1 - y),
                              c.components[frame](x, y))
                        << frame << ": " << x << "," << y;
        }
        RxImageJPEG2000 codec;
        codec.info.frameIndex = count;
        RxMemoryStream stream(const_cast<uint8_t*>(file.data()), static_cast<int32_t>(file.size()));
        EXPECT_FALSE(codec.Decode(&stream, ImageFormat::JP2));
        EXPECT_STREQ(codec.info.lastError, "wrong frame!");
        EXPECT_EQ(codec.info.frameCount, count);
    }
}

struct ColourCase {
    const char* file;
    int tolerance;
};

// Files whose colour box names another space than sRGB, or embeds an ICC
// profile, come out as sRGB: against the pictures opj_decompress gives for
// them (tests/fixtures/imagelib/make-jpeg2000-colour-fixtures.py). The tool
// truncates its sYCC sums and keeps 8-bit ICC transforms, so a channel may
// differ by one.
TEST(Jpeg2000, ColourSpacesBecomeSrgb) {
    const ColourCase cases[] = {
        {"sycc444.jp2", 1}, {"sycc420.jp2", 1},  {"esycc.jp2", 1},
        {"icc_rgb.jp2", 1}, {"icc_grey.jp2", 1},
    };
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(c.file);
        codecfiles::Decoded d(fixture::ReadFile(fixture::Path(c.file)), ImageFormat::JP2);
        const std::string truth = fixture::Path(c.file);
        EXPECT_TRUE(codecfiles::SamePixels(
            d.image, codecfiles::LoadPnm(truth.substr(0, truth.size() - 4) + ".ppm"), c.tolerance));
    }
}

// A profile whose header names a colour space of no known signature (four
// bytes above any value of Little CMS's enumeration, as a broken file may
// have them) cannot be used: the grey picture is taken as it is stored.
TEST(Jpeg2000, AProfileOfAnUnknownColourSpaceIsLeftUnused) {
    Bytes file = fixture::ReadFile(fixture::Path("icc_grey.jp2"));
    const Bytes acsp = {'a', 'c', 's', 'p'}; // at byte 36 of the profile
    const auto at = std::search(file.begin(), file.end(), acsp.begin(), acsp.end());
    ASSERT_NE(at, file.end());
    const Bytes unknown = {0xA6, 'R', 'A', 'Y'};
    std::copy(unknown.begin(), unknown.end(), at - 20); // the colour space, byte 16
    codecfiles::Decoded d(file, ImageFormat::JP2);
    ASSERT_NE(d.image.dib, nullptr) << d.image.info.lastError;
    ASSERT_EQ(d.image.GetBpp(), 8);
    for (int y = 0; y < fixture::kHeight; y++)
        for (int x = 0; x < fixture::kWidth; x++)
            ASSERT_EQ(At(d.image, x, y).r, fixture::Red(x, y)) << x << "," << y;
}

// sYCC of 8 bits with colour differences at half width and height, and a
// fourth component (at half size too): red, green and blue worked out from
// the first three are frames 0 to 2 and the fourth component frame 3, as
// with any picture of components of more than one size. Empty packets:
// Y, Cb and Cr of 128 are a grey of 128.
TEST(Jpeg2000, AConvertedPictureKeepsItsOtherComponentsAsFrames) {
    const Bytes file = Jp2({16, 8, 16, 8, 4, 8, 1, 1, 1, 6, 0, 0, 2}, BoxLength::Plain, 0, 256,
                           j2kbytes::Enumerated(18));
    const int sizes[][2] = {{16, 8}, {16, 8}, {16, 8}, {8, 4}};
    for (int frame = 0; frame <= 4; frame++) {
        SCOPED_TRACE(frame);
        RxImageJPEG2000 codec;
        codec.info.frameIndex = frame;
        RxMemoryStream stream(const_cast<uint8_t*>(file.data()), static_cast<int32_t>(file.size()));
        const bool decoded = codec.Decode(&stream, ImageFormat::JP2);
        EXPECT_EQ(codec.info.frameCount, 4);
        if (frame == 4) {
            EXPECT_FALSE(decoded);
            EXPECT_STREQ(codec.info.lastError, "wrong frame!");
            continue;
        }
        ASSERT_TRUE(decoded) << codec.info.lastError;
        ASSERT_EQ(codec.GetWidth(), sizes[frame][0]);
        ASSERT_EQ(codec.GetHeight(), sizes[frame][1]);
        ASSERT_EQ(codec.GetBpp(), 8);
        for (int y = 0; y < codec.GetHeight(); y++)
            for (int x = 0; x < codec.GetWidth(); x++)
                ASSERT_EQ(codec.GetPixelIndex(x, y), 128) << x << "," << y;
    }
}

// The bytes of a JP2 file from its code stream's SOC and SIZ on.
Bytes CodestreamOf(const Bytes& jp2) {
    const Bytes soc = {0xFF, 0x4F, 0xFF, 0x51};
    return Bytes(std::search(jp2.begin(), jp2.end(), soc.begin(), soc.end()), jp2.end());
}

// The grey pattern's code stream in a JP2 file whose colour box embeds a
// small profile of linear grey, written here: every grey comes out as the
// sRGB curve gives the linear value (the neutral axis stays neutral).
TEST(Jpeg2000, GreyThroughASmallLinearProfile) {
    const Bytes codestream = CodestreamOf(fixture::ReadFile(fixture::Path("icc_grey.jp2")));
    ASSERT_FALSE(codestream.empty());
    const j2kbytes::Layout layout = {
        fixture::kWidth, fixture::kHeight, fixture::kWidth, fixture::kHeight, 1, 8, 1};
    codecfiles::Decoded d(Jp2Around(layout, codestream, BoxLength::Plain, 0, 256,
                                    j2kbytes::Embedded(j2kbytes::GreyProfile())),
                          ImageFormat::JP2);
    ASSERT_NE(d.image.dib, nullptr) << d.image.info.lastError;
    ASSERT_EQ(d.image.GetBpp(), 24);
    for (int y = 0; y < fixture::kHeight; y++)
        for (int x = 0; x < fixture::kWidth; x++) {
            const double v = fixture::Red(x, y) / 255.0;
            const double s = v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
            const int expected = static_cast<int>(std::lround(255 * s));
            const Rgb p = At(d.image, x, y);
            for (int channel : {p.r, p.g, p.b})
                ASSERT_NEAR(channel, expected, 1) << x << "," << y << " of " << fixture::Red(x, y);
        }
}

// The colour pattern in 4 × 4 tiles, as a JP2 file and as the code stream
// inside it.
std::vector<std::pair<uint32_t, Bytes>> TiledFiles() {
    const Bytes jp2 = fixture::ReadFile(fixture::Path("tiled.jp2"));
    return {{ImageFormat::JP2, jp2}, {ImageFormat::JPC, CodestreamOf(jp2)}};
}

void ExpectPattern(const RxImage& image) {
    ASSERT_NE(image.dib, nullptr) << image.info.lastError;
    ASSERT_EQ(image.GetBpp(), 24);
    for (int y = 0; y < fixture::kHeight; y++) {
        for (int x = 0; x < fixture::kWidth; x++) {
            const Rgb p = At(image, x, y);
            ASSERT_EQ(p.r, fixture::Red(x, y)) << x << "," << y;
            ASSERT_EQ(p.g, fixture::Green(x, y)) << x << "," << y;
            ASSERT_EQ(p.b, fixture::Blue(x, y)) << x << "," << y;
        }
    }
}

// A picture that does not start the stream: after 72 other bytes, read by
// its own code and by trying every codec.
TEST(Jpeg2000, DecodesAfterOtherBytes) {
    for (const auto& [format, file] : TiledFiles()) {
        ASSERT_GT(file.size(), 100u);
        Bytes data(72, 0xA5);
        data.insert(data.end(), file.begin(), file.end());
        for (uint32_t asked : {format, uint32_t(ImageFormat::Unknown)}) {
            SCOPED_TRACE(std::to_string(format) + " read as " + std::to_string(asked));
            RxMemoryStream stream(data.data(), static_cast<int32_t>(data.size()));
            ASSERT_TRUE(stream.Seek(72, 0));
            RxImage image(ImageFormat::Unknown);
            EXPECT_TRUE(image.Decode(&stream, asked)) << image.info.lastError;
            ExpectPattern(image);
        }
    }
}

// Written after 72 other bytes, the file is whole: the bytes after them
// read back as the picture (lossless at quality 100).
TEST(Jpeg2000, EncodesAfterOtherBytes) {
    for (uint32_t format : {ImageFormat::JP2, ImageFormat::JPC}) {
        SCOPED_TRACE(format);
        RxImage source(fixture::Path("rgb.jp2").c_str(), ImageFormat::JP2);
        ASSERT_NE(source.dib, nullptr);
        source.info.quality = 100;
        RxMemoryStream stream;
        ASSERT_TRUE(stream.Open());
        const Bytes prefix(72, 0x5A);
        ASSERT_EQ(stream.Write(prefix.data(), 1, prefix.size()), prefix.size());
        ASSERT_TRUE(source.Encode(&stream, format)) << source.info.lastError;
        ASSERT_TRUE(std::equal(prefix.begin(), prefix.end(), stream.buffer));
        RxImage back(stream.buffer + 72, static_cast<uint32_t>(stream.size - 72), format);
        ExpectPattern(back);
    }
}

// A caller's stream that throws (runs out of memory) on each of its calls
// in turn, the codec's own or OpenJPEG's through its stream callbacks: the
// exception never crosses OpenJPEG, the call fails with the codec's
// out-of-memory text and the image is left as it was; once the stream no
// longer throws, the file is read or written whole.
TEST(Jpeg2000Streams, AStreamThatThrowsOnAnyCallIsAFailedDecode) {
    for (const auto& [format, file] : TiledFiles()) {
        for (int n = 1;; n++) {
            SCOPED_TRACE(std::to_string(format) + ", call " + std::to_string(n));
            codectest::ThrowingOnCallStream stream(file, n);
            RxImage image(2, 2, 24, ImageFormat::BMP);
            const bool decoded = image.Decode(&stream, format);
            if (stream.calls < n) {
                ExpectPattern(image);
                break;
            }
            EXPECT_FALSE(decoded);
            EXPECT_STREQ(image.info.lastError, "error: cannot allocate memory");
            EXPECT_EQ(image.GetWidth(), 2);
        }
    }
}

TEST(Jpeg2000Streams, AStreamThatThrowsOnAnyCallIsAFailedEncode) {
    RxImage source(fixture::Path("rgb.jp2").c_str(), ImageFormat::JP2);
    ASSERT_NE(source.dib, nullptr);
    source.info.quality = 100;
    for (uint32_t format : {ImageFormat::JP2, ImageFormat::JPC}) {
        for (int n = 1;; n++) {
            SCOPED_TRACE(std::to_string(format) + ", call " + std::to_string(n));
            codectest::ThrowingOnCallStream stream(n);
            const bool encoded = source.Encode(&stream, format);
            if (stream.calls < n) {
                ASSERT_TRUE(encoded) << source.info.lastError;
                ExpectPattern(RxImage(stream.buffer, static_cast<uint32_t>(stream.size), format));
                break;
            }
            EXPECT_FALSE(encoded);
            EXPECT_STREQ(source.info.lastError, "error : can't allocate memory");
        }
    }
}

// Three 8-bit components: red from component 0. The JPC was made by
// opj_compress (lossless) from the 9 × 7 colour pattern.
TEST(Jpeg2000, ThreeComponentsGiveAColourPicture) {
    for (const char* name : {"rgb.jpc", "rgb.jp2"}) {
        SCOPED_TRACE(name);
        ExpectPattern(RxImage(fixture::Path(name).c_str(), ImageFormat::Unknown));
    }
}

RxImage GreyImage(int w, int h) {
    RxImage image(w, h, 8, 0);
    image.SetGrayPalette();
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            image.SetPixelIndex(x, y, static_cast<uint8_t>(x * 40 + y * 7));
    return image;
}

RxImage ColourImage(int w, int h) {
    RxImage image(w, h, 24, 0);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            image.SetPixelColor(x, y, RGBQUAD{uint8_t(x * 3), uint8_t(y * 5), uint8_t(x * y), 0});
    return image;
}

// Every format written and read back gives the same pixels (JP2 and JPC
// at quality 100, which is lossless).
TEST(Jpeg2000, OwnFilesReadBack) {
    for (uint32_t format : {ImageFormat::JP2, ImageFormat::JPC, ImageFormat::PGX, ImageFormat::PNM,
                            ImageFormat::RAS}) {
        for (bool grey : {true, false}) {
            if (format == ImageFormat::PGX && !grey) continue;
            SCOPED_TRACE(std::to_string(format) + (grey ? " grey" : " colour"));
            RxImage image = grey ? GreyImage(37, 11) : ColourImage(37, 11);
            image.info.quality = 100;
            uint8_t* bytes = nullptr;
            int32_t size = 0;
            ASSERT_TRUE(image.Encode(bytes, size, format)) << image.info.lastError;
            RxImage back(bytes, static_cast<uint32_t>(size), ImageFormat::Unknown);
            std::free(bytes);
            ASSERT_NE(back.dib, nullptr) << back.info.lastError;
            ASSERT_EQ(back.GetBpp(), grey ? 8 : 24);
            for (int y = 0; y < 11; y++)
                for (int x = 0; x < 37; x++)
                    ASSERT_EQ(RxImage::RgbQuadToColorref(back.GetPixelColor(x, y, false)),
                              RxImage::RgbQuadToColorref(image.GetPixelColor(x, y, false)))
                        << x << "," << y;
        }
    }
}

struct EncodeRefusal {
    const char* name;
    int bpp;
    bool greyPalette;
    uint32_t format;
    const char* error;
};

const EncodeRefusal kEncodeRefusals[] = {
    {"colour palette", 8, false, ImageFormat::JP2, "JasPer can save only RGB or GrayScale images"},
    // A black-and-white palette is not the identity grey ramp.
    {"1-bit palette", 1, false, ImageFormat::PNM, "JasPer can save only RGB or GrayScale images"},
    {"colour as PGX", 24, false, ImageFormat::PGX, "PGX can save only GrayScale images"},
};

TEST(Jpeg2000, EncoderRefusals) {
    for (const EncodeRefusal& r : kEncodeRefusals) {
        SCOPED_TRACE(r.name);
        RxImage image(4, 4, r.bpp, 0);
        if (r.bpp == 8) {
            image.SetGrayPalette();
            if (!r.greyPalette) image.SetPaletteColor(3, 200, 0, 0);
        } else if (r.bpp == 1) {
            image.SetPaletteColor(1, 255, 255, 255);
        }
        RxMemoryStream stream;
        ASSERT_TRUE(stream.Open());
        EXPECT_FALSE(image.Encode(&stream, r.format));
        EXPECT_STREQ(image.info.lastError, r.error);
    }
    // The codec itself, asked for a format outside the family.
    RxImage image = ColourImage(4, 4);
    RxImageJPEG2000 codec;
    codec.Ghost(&image);
    RxMemoryStream stream;
    ASSERT_TRUE(stream.Open());
    EXPECT_FALSE(codec.Encode(&stream, ImageFormat::PNG));
    EXPECT_STREQ(codec.info.lastError, "error: cannot encode image\n");
}

// quality × 0.01 is the target size as a fraction of the raw size.
TEST(Jpeg2000, QualityIsTheTargetSizeFraction) {
    RxImage image(64, 64, 24, 0);
    uint32_t seed = 1;
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++) {
            seed = seed * 1103515245u + 12345u;
            image.SetPixelColor(
                x, y, RGBQUAD{uint8_t(seed >> 8), uint8_t(seed >> 16), uint8_t(seed >> 24), 0});
        }
    const int32_t raw = 64 * 64 * 3;
    for (int quality : {10, 50, 90}) {
        image.info.quality = static_cast<uint8_t>(quality);
        uint8_t* bytes = nullptr;
        int32_t size = 0;
        ASSERT_TRUE(image.Encode(bytes, size, ImageFormat::JPC));
        std::free(bytes);
        EXPECT_LE(size, raw * quality / 100 + 64) << quality;
        EXPECT_GE(size, raw * quality / 100 * 8 / 10) << quality;
    }
}

} // namespace
