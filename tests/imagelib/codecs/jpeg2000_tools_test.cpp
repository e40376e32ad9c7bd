// JPEG-2000 family conformance against Debian's tools (native only): files
// made at test time by opj_compress, ImageMagick and netpbm decode to the
// pixels those tools give back, and this library's files are read by them
// with the same pixels.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "imagelib/RxImage.h"
#include "tests/imagelib/codecs/case_name.h"
#include "tests/imagelib/codecs/tool_run.h"

namespace {

using tools::Pnm;

constexpr int kWidth = 40, kHeight = 33;

// Channel k of pixel (x, y) of a colour picture with every channel value in
// use.
uint8_t PatternSample(int x, int y, int k) {
    return static_cast<uint8_t>(k == 0 ? x * 6 + y : (k == 1 ? y * 7 + x * x : x * y * 3));
}

// The pattern (its red channel when grey) as a binary PNM.
bool WritePattern(const std::string& path, bool grey) {
    std::vector<uint8_t> bytes;
    const std::string head = std::string(grey ? "P5" : "P6") + "\n40 33\n255\n";
    bytes.assign(head.begin(), head.end());
    for (int y = 0; y < kHeight; y++)
        for (int x = 0; x < kWidth; x++)
            for (int k = 0; k < (grey ? 1 : 3); k++)
                bytes.push_back(PatternSample(x, y, k));
    return tools::WriteBytes(path, bytes);
}

struct MadeCase {
    const char* name;
    const char* output;  // file the command writes
    const char* command; // {in} is the pattern, {out} the output
    bool grey;
};

const MadeCase kMade[] = {
    {"opj_compress JP2", "a.jp2", "opj_compress -i {in} -o {out}", false},
    {"opj_compress JPC", "a.j2k", "opj_compress -i {in} -o {out}", false},
    {"opj_compress grey JPC", "a.j2k", "opj_compress -i {in} -o {out}", true},
    {"opj_compress tiled JP2", "a.jp2", "opj_compress -i {in} -o {out} -t 16,16 -n 3", false},
    {"opj_compress 8 x 8 tiles JPC", "a.j2k", "opj_compress -i {in} -o {out} -t 8,8 -n 2", false},
    {"opj_compress grey 4 x 4 tiles JP2", "a.jp2", "opj_compress -i {in} -o {out} -t 4,4 -n 1",
     true},
    // Quality layers at falling rates, with precincts, code blocks and
    // progressions of the encoder's choice.
    {"opj_compress 5 layers JP2", "a.jp2", "opj_compress -i {in} -o {out} -r 40,20,10,5,1", false},
    {"opj_compress 20 layers in 8 x 8 tiles JPC", "a.j2k",
     "opj_compress -i {in} -o {out} -t 8,8 -n 2 "
     "-r 100,90,80,70,60,50,45,40,35,30,25,20,16,12,10,8,6,4,2,1",
     false},
    {"opj_compress precincts, code blocks of 8 x 8, RPCL JPC", "a.j2k",
     "opj_compress -i {in} -o {out} -c [32,32],[16,16] -b 8,8 -p RPCL -n 3 -r 20,10,1", false},
    {"opj_compress grey 12 layers PCRL JP2", "a.jp2",
     "opj_compress -i {in} -o {out} -p PCRL -c [16,16] -n 3 -r 60,50,40,30,25,20,15,10,6,4,2,1",
     true},
    {"ImageMagick JP2", "a.jp2", "convert {in} {out}", false},
    {"ImageMagick JPC", "a.j2c", "convert {in} {out}", false},
    {"netpbm plain PPM", "a.ppm", "pnmtoplainpnm {in} > {out}", false},
    {"netpbm plain PGM", "a.pgm", "pnmtoplainpnm {in} > {out}", true},
    {"netpbm PBM", "a.pbm", "pgmtopbm -threshold {in} > {out}", true},
    {"netpbm plain PBM", "a.pbm", "pgmtopbm -threshold {in} | pnmtoplainpnm > {out}", true},
    {"netpbm 16-bit PPM", "a.ppm", "pnmdepth 65535 {in} > {out}", false},
    {"netpbm maxval 15 PGM", "a.pgm", "pnmdepth 15 {in} > {out}", true},
    {"opj_decompress PGX", "a.pgx",
     "opj_compress -i {in} -o t.j2k && opj_decompress -i t.j2k -o b.pgx && mv b_0.pgx {out}", true},
};

std::string Fill(std::string command, const std::string& in, const std::string& out) {
    for (const auto& [key, value] :
         {std::pair<std::string, std::string>{"{in}", in}, {"{out}", out}}) {
        size_t at;
        while ((at = command.find(key)) != std::string::npos)
            command.replace(at, key.size(), value);
    }
    return command;
}

class Jpeg2000Made : public ::testing::TestWithParam<MadeCase> {};

TEST_P(Jpeg2000Made, DecodesToThePixelsImageMagickGives) {
    const MadeCase& c = GetParam();
    tools::Scratch dir;
    const std::string in = dir(c.grey ? "in.pgm" : "in.ppm"), out = dir(c.output);
    ASSERT_TRUE(WritePattern(in, c.grey));
    ASSERT_TRUE(tools::Run("cd " + dir(".") + " && " + Fill(c.command, in, out))) << c.command;
    Pnm expected;
    // ImageMagick does not read PGX; the PGX holds the pattern itself.
    const std::string reference =
        std::string(c.output).find(".pgx") != std::string::npos ? in : out;
    ASSERT_TRUE(tools::ReadWithImageMagick(reference, expected));
    RxImage image(out.c_str(), ImageFormat::Unknown);
    ASSERT_NE(image.dib, nullptr) << image.info.lastError;
    EXPECT_EQ(tools::Compare(image, expected), "");
}

INSTANTIATE_TEST_SUITE_P(Tools, Jpeg2000Made, ::testing::ValuesIn(kMade), CaseName());

// A 12-bit grey code stream (from a PGX written here) is read as 8-bit
// sRGB: every channel the sample × 255 / 4095, rounded.
TEST(Jpeg2000Tools, TwelveBitGreyBecomesSrgb) {
    tools::Scratch dir;
    std::vector<uint8_t> pgx;
    const std::string head = "PG ML +12 64 2\n";
    pgx.assign(head.begin(), head.end());
    for (int i = 0; i < 128; i++) {
        const int v = i * 32 + (i & 31);
        pgx.push_back(static_cast<uint8_t>(v >> 8));
        pgx.push_back(static_cast<uint8_t>(v));
    }
    ASSERT_TRUE(tools::WriteBytes(dir("g.pgx"), pgx));
    ASSERT_TRUE(tools::Run("opj_compress -i " + dir("g.pgx") + " -o " + dir("g.j2k") + " -n 2"));
    RxImage image(dir("g.j2k").c_str(), ImageFormat::JPC);
    ASSERT_NE(image.dib, nullptr) << image.info.lastError;
    ASSERT_EQ(image.GetBpp(), 24);
    for (int i = 0; i < 128; i++) {
        const int v = i * 32 + (i & 31);
        const int expected = (v * 255 + 2047) / 4095;
        const RGBQUAD c = image.GetPixelColor(i % 64, 1 - i / 64, false);
        ASSERT_EQ(c.rgbRed, expected) << i;
        ASSERT_EQ(c.rgbGreen, expected) << i;
        ASSERT_EQ(c.rgbBlue, expected) << i;
    }
}

struct MaxvalCase {
    const char* name;
    int maxval;
    bool grey, plain;
};

const MaxvalCase kMaxvals[] = {
    // Whole ranges of fewer than 8 bits, colour and grey.
    {"PPM 15", 15, false, false},
    {"plain PPM 1", 1, false, true},
    {"PPM 1", 1, false, false},
    {"PPM 3", 3, false, false},
    {"plain PPM 7", 7, false, true},
    {"PPM 127", 127, false, false},
    {"PGM 3", 3, true, false},
    {"PGM 7", 7, true, false},
    {"PGM 31", 31, true, false},
    {"plain PGM 63", 63, true, true},
    {"PGM 100", 100, true, false},
    {"plain PGM 100", 100, true, true},
    {"PPM 200", 200, false, false},
    {"plain PPM 200", 200, false, true},
    {"PGM 1000", 1000, true, false},
    {"PPM 4000", 4000, false, false},
    {"plain PPM 1000", 1000, false, true},
    {"PPM 60000", 60000, false, false},
};

class Jpeg2000Maxval : public ::testing::TestWithParam<MaxvalCase> {};

// Samples of a maxval that is not 2^n - 1 are scaled by it: as netpbm's
// pnmdepth 255 scales them (rounded).
TEST_P(Jpeg2000Maxval, SamplesAreScaledAsNetpbmDoes) {
    const MaxvalCase& c = GetParam();
    tools::Scratch dir;
    const std::string in = dir(c.grey ? "in.pgm" : "in.ppm");
    ASSERT_TRUE(WritePattern(in, c.grey));
    const std::string file = dir("a.pnm"), truth = dir("t.pnm");
    ASSERT_TRUE(tools::Run("pnmdepth " + std::to_string(c.maxval) + " " + in +
                           (c.plain ? " | pnmtoplainpnm" : "") + " > " + file));
    ASSERT_TRUE(tools::Run("pnmdepth 255 " + file + " > " + truth));
    Pnm expected;
    ASSERT_TRUE(tools::ReadPnm(truth, expected));
    RxImage image(file.c_str(), ImageFormat::PNM);
    ASSERT_NE(image.dib, nullptr) << image.info.lastError;
    EXPECT_EQ(tools::Compare(image, expected), "");
}

INSTANTIATE_TEST_SUITE_P(Tools, Jpeg2000Maxval, ::testing::ValuesIn(kMaxvals), CaseName());

struct LowBitCase {
    const char* name;
    const char* output; // the file opj_compress writes
    int bits, components;
    bool isSigned;
};

const LowBitCase kLowBits[] = {
    {"4-bit RGB JP2", "a.jp2", 4, 3, false},
    {"1-bit RGB JP2", "a.jp2", 1, 3, false},
    {"2-bit RGB code stream", "a.j2k", 2, 3, false},
    {"6-bit grey code stream", "a.j2k", 6, 1, false},
    {"4-bit grey code stream", "a.j2k", 4, 1, false},
    {"signed 8-bit grey code stream", "a.j2k", 8, 1, true},
    {"signed 8-bit RGB JP2", "a.jp2", 8, 3, true},
    {"signed 4-bit grey code stream", "a.j2k", 4, 1, true},
    {"signed 4-bit RGB JP2", "a.jp2", 4, 3, true},
    {"signed 2-bit RGB JP2", "a.jp2", 2, 3, true},
};

class Jpeg2000LowBits : public ::testing::TestWithParam<LowBitCase> {};

// Samples of 8 bits or fewer, unsigned or signed, in files opj_compress
// makes from raw samples: the pixels are what opj_decompress gives (signed
// samples centred), brought to 8 bits by netpbm's pnmdepth 255. The tool
// writes each component to a PGM of its own, which rgb3toppm joins: its
// PPM writer gets signed colour samples wrong, while its PGMs agree with
// ImageMagick.
TEST_P(Jpeg2000LowBits, SamplesAreScaledAsOpjDecompressAndNetpbmGive) {
    const LowBitCase& c = GetParam();
    tools::Scratch dir;
    std::vector<uint8_t> raw; // one plane after the other
    const int top = (1 << c.bits) - 1;
    for (int k = 0; k < c.components; k++)
        for (int y = 0; y < kHeight; y++)
            for (int x = 0; x < kWidth; x++) {
                const int v = PatternSample(x, y, k) * top / 255;
                raw.push_back(static_cast<uint8_t>(c.isSigned ? v - (1 << (c.bits - 1)) : v));
            }
    ASSERT_TRUE(tools::WriteBytes(dir("in.raw"), raw));
    const std::string layout = std::to_string(kWidth) + "," + std::to_string(kHeight) + "," +
                               std::to_string(c.components) + "," + std::to_string(c.bits) +
                               (c.isSigned ? ",s" : ",u");
    ASSERT_TRUE(tools::Run("opj_compress -i " + dir("in.raw") + " -o " + dir(c.output) + " -F " +
                           layout + " -n 2"));
    const std::string joined =
        c.components == 3 ? "rgb3toppm t_0.pgm t_1.pgm t_2.pgm" : "cat t.pnm";
    ASSERT_TRUE(tools::Run("cd " + dir(".") + " && opj_decompress -i " + c.output +
                           " -o t.pnm -split-pnm && " + joined + " | pnmdepth 255 > truth.pnm"));
    Pnm expected;
    ASSERT_TRUE(tools::ReadPnm(dir("truth.pnm"), expected));
    ASSERT_EQ(expected.channels, c.components);
    RxImage image(dir(c.output).c_str(), ImageFormat::Unknown);
    ASSERT_NE(image.dib, nullptr) << image.info.lastError;
    EXPECT_EQ(tools::Compare(image, expected), "");
}

INSTANTIATE_TEST_SUITE_P(Tools, Jpeg2000LowBits, ::testing::ValuesIn(kLowBits), CaseName());

struct WrittenCase {
    uint32_t format;
    const char* file;
    const char* reader; // {in} our file, {out} a PNM for ImageMagick
};

const WrittenCase kWritten[] = {
    {ImageFormat::JP2, "o.jp2", "opj_decompress -i {in} -o {out}"},
    {ImageFormat::JPC, "o.j2k", "opj_decompress -i {in} -o {out}"},
    {ImageFormat::PNM, "o.pnm", "pnmtopnm < {in} > {out}"},
    {ImageFormat::RAS, "o.ras", "convert {in} {out}"},
    {ImageFormat::PGX, "o.pgx",
     "opj_compress -i {in} -o t.j2k && opj_decompress -i t.j2k -o {out}"},
};

TEST(Jpeg2000Tools, OwnFilesAreReadByTheTools) {
    for (const WrittenCase& w : kWritten) {
        for (bool grey : {true, false}) {
            if (w.format == ImageFormat::PGX && !grey) continue;
            SCOPED_TRACE(std::string(w.file) + (grey ? " grey" : " colour"));
            tools::Scratch dir;
            const std::string in = dir(grey ? "in.pgm" : "in.ppm");
            ASSERT_TRUE(WritePattern(in, grey));
            RxImage image(in.c_str(), ImageFormat::PNM);
            ASSERT_NE(image.dib, nullptr);
            image.info.quality = 100; // lossless
            ASSERT_TRUE(image.Save(dir(w.file).c_str(), w.format)) << image.info.lastError;
            const std::string back = dir(grey ? "back.pgm" : "back.ppm");
            ASSERT_TRUE(tools::Run("cd " + dir(".") + " && " + Fill(w.reader, dir(w.file), back)));
            Pnm pixels;
            ASSERT_TRUE(tools::ReadWithImageMagick(back, pixels));
            EXPECT_EQ(tools::Compare(image, pixels), "");
        }
    }
}

} // namespace
