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

using j2kbytes::At;
using j2kbytes::BoxLength;
using j2kbytes::Jp2;
using j2kbytes::Rgb;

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

} // namespace
