// JPEG-2000 family conformance against Debian's tools (native only): files
// made at test time by opj_compress, ImageMagick and netpbm decode to the
// pixels those tools give back, and this library's files are read by them
// with the same pixels; the packet headers of opj_compress's files are read
// packet by packet as the lengths its PLT markers give.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "imagelib/RxImage.h"
#include "imagelib/RxStream.h"
#include "imagelib/codecs/RxJ2kPicture.h"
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

// A picture of side × side of smooth ramps (every channel wraps around
// every so often), as a binary PNM: cheap for the encoder to code.
bool WriteRamps(const std::string& path, int side, bool grey) {
    std::vector<uint8_t> bytes;
    const std::string head = std::string(grey ? "P5" : "P6") + "\n" + std::to_string(side) + " " +
                             std::to_string(side) + "\n255\n";
    bytes.assign(head.begin(), head.end());
    bytes.reserve(bytes.size() + size_t(side) * side * (grey ? 1 : 3));
    for (int y = 0; y < side; y++)
        for (int x = 0; x < side; x++) {
            bytes.push_back(static_cast<uint8_t>((x + y) / 16));
            if (grey) continue;
            bytes.push_back(static_cast<uint8_t>(x / 8));
            bytes.push_back(static_cast<uint8_t>(y / 8 + x / 64));
        }
    return tools::WriteBytes(path, bytes);
}

struct TiledCase {
    const char* name;
    int side;
    bool grey;
    int tile; // tiles of tile × tile
    int rate; // opj_compress's compression ratio
};

// Large pictures in a grid of small tiles at high compression rates, as
// opj_compress writes them: OpenJPEG decodes one tile after the other into
// the same structures, so the grid's many tiles cost it their main-header
// records and little more than one tile's precincts and code blocks.
const TiledCase kTiled[] = {
    {"2048 RGB in tiles of 64 at rate 1000", 2048, false, 64, 1000},
    {"2048 RGB in tiles of 32 at rate 100", 2048, false, 32, 100},
    {"2048 grey in tiles of 32 at rate 200", 2048, true, 32, 200},
    {"1024 RGB in tiles of 32 at rate 1000", 1024, false, 32, 1000},
};

class Jpeg2000SmallTiles : public ::testing::TestWithParam<TiledCase> {};

TEST_P(Jpeg2000SmallTiles, DecodeToThePixelsOpjDecompressGives) {
    const TiledCase& c = GetParam();
    tools::Scratch dir;
    const std::string in = dir(c.grey ? "in.pgm" : "in.ppm");
    const std::string back = dir(c.grey ? "back.pgm" : "back.ppm");
    ASSERT_TRUE(WriteRamps(in, c.side, c.grey));
    const std::string tile = std::to_string(c.tile);
    ASSERT_TRUE(tools::Run("opj_compress -i " + in + " -o " + dir("a.j2k") + " -t " + tile + "," +
                           tile + " -r " + std::to_string(c.rate)));
    ASSERT_TRUE(tools::Run("opj_decompress -i " + dir("a.j2k") + " -o " + back));
    Pnm expected;
    ASSERT_TRUE(tools::ReadPnm(back, expected));
    RxImage image(dir("a.j2k").c_str(), ImageFormat::JPC);
    ASSERT_NE(image.dib, nullptr) << image.info.lastError;
    EXPECT_EQ(tools::Compare(image, expected), "");
}

INSTANTIATE_TEST_SUITE_P(Tools, Jpeg2000SmallTiles, ::testing::ValuesIn(kTiled), CaseName());

// A PLT marker's packet lengths: 7 bits a byte, the top bit set in every
// byte but a length's last.
void ReadPlt(const std::vector<uint8_t>& b, size_t at, size_t end, std::vector<int64_t>& out) {
    int64_t v = 0;
    for (size_t k = at; k < end && k < b.size(); k++) {
        v = v << 7 | (b[k] & 0x7F);
        if (!(b[k] & 0x80)) out.push_back(v), v = 0;
    }
}

// Every tile-part's PLT lengths, tile-part by tile-part (each found from
// the one before by its length).
std::vector<int64_t> PacketLengths(const std::vector<uint8_t>& b) {
    std::vector<int64_t> out;
    size_t i = 2;
    while (i + 4 <= b.size() && !(b[i] == 0xFF && b[i + 1] == 0x90))
        i += 2 + (b[i + 2] << 8 | b[i + 3]);
    while (i + 12 <= b.size() && b[i] == 0xFF && b[i + 1] == 0x90) {
        const size_t length = size_t(b[i + 6]) << 24 | b[i + 7] << 16 | b[i + 8] << 8 | b[i + 9];
        for (size_t k = i + 12; k + 4 <= b.size() && !(b[k] == 0xFF && b[k + 1] == 0x93);
             k += 2 + (b[k + 2] << 8 | b[k + 3]))
            if (b[k + 1] == 0x58) ReadPlt(b, k + 5, k + 2 + (b[k + 2] << 8 | b[k + 3]), out);
        if (length == 0) break;
        i += length;
    }
    return out;
}

struct Lengths : RxJ2kPacketSink {
    std::vector<int64_t> bytes;
    uint64_t passes = 0;
    void Packet(const RxJ2kPacket& p) override {
        bytes.push_back(p.bytes);
        passes += p.passes;
    }
};

struct PltCase {
    const char* name;
    const char* options;
};

// Lossless and lossy at falling rates, code blocks of every size, the
// code-block modes (bypass, reset, a segment per pass, causal, predictable
// termination, segment symbols), SOP and EPH markers, precincts, every
// progression, progression changes, tile-parts and tiles.
const PltCase kPltCases[] = {
    {"lossless", ""},
    {"rate 10", "-r 10"},
    {"rate 200", "-r 200"},
    {"rate 1000", "-r 1000"},
    {"layers 80 to 1", "-r 80,40,20,10,5,2,1"},
    {"code blocks of 32", "-b 32,32 -r 20"},
    {"code blocks of 4", "-b 4,4"},
    {"code blocks of 1024 x 4", "-b 1024,4 -r 20"},
    {"bypass", "-M 1 -r 20,5"},
    {"reset", "-M 2 -r 20"},
    {"a segment per pass", "-M 4 -r 20,5"},
    {"bypass and a segment per pass", "-M 5 -r 20,5"},
    {"causal", "-M 8"},
    {"predictable termination", "-M 16 -r 30"},
    {"segment symbols", "-M 32 -r 30"},
    {"every mode", "-M 63 -r 40,10,2"},
    {"SOP and EPH", "-SOP -EPH -r 20,5"},
    {"precincts", "-c [64,64],[32,32],[16,16] -r 20,10"},
    {"RLCP", "-p RLCP -r 40,20,10"},
    {"RPCL", "-p RPCL -c [32,32] -r 40,20,10"},
    {"PCRL", "-p PCRL -c [32,32] -r 40,20,10"},
    {"CPRL", "-p CPRL -c [32,32] -r 40,20,10"},
    {"progression changes", "-POC T0=0,0,1,3,3,CPRL/T0=3,0,3,6,3,LRCP -r 20,10,5"},
    {"tile-parts by resolution", "-TP R -r 20,10"},
    {"tile-parts by layer", "-TP L -r 20,10"},
    {"tiles", "-t 64,64 -r 30"},
    // (Tiles with resolutions of no samples are left out: opj_compress writes
    // packets for them in tile-parts that no decoder reads.)
    {"tiles in tile-parts with SOP", "-t 64,50 -n 3 -TP R -SOP -r 10,5"},
    {"one resolution", "-n 1 -r 50"},
    {"irreversible", "-I -r 30,10"},
};

class Jpeg2000Plt : public ::testing::TestWithParam<PltCase> {};

TEST_P(Jpeg2000Plt, PacketsAreReadAsTheirLengthsSay) {
    tools::Scratch dir;
    std::vector<uint8_t> ppm;
    const std::string head = "P6\n200 150\n255\n";
    ppm.assign(head.begin(), head.end());
    for (int y = 0; y < 150; y++)
        for (int x = 0; x < 200; x++)
            for (int k = 0; k < 3; k++)
                ppm.push_back(PatternSample(x, y, k));
    ASSERT_TRUE(tools::WriteBytes(dir("in.ppm"), ppm));
    ASSERT_TRUE(tools::Run("opj_compress -i " + dir("in.ppm") + " -o " + dir("a.j2k") + " -PLT " +
                           GetParam().options));
    FILE* f = std::fopen(dir("a.j2k").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::vector<uint8_t> file(1 << 20);
    file.resize(std::fread(file.data(), 1, file.size(), f));
    std::fclose(f);
    const std::vector<int64_t> expected = PacketLengths(file);
    ASSERT_FALSE(expected.empty());
    RxMemoryStream stream(file.data(), static_cast<int32_t>(file.size()));
    Lengths walked;
    EXPECT_EQ(RxJ2k::CheckMainHeader(&stream, RxJ2kKind::JPC, RxLimits::Defaults(), &walked),
              RxJ2kRead::Read);
    EXPECT_EQ(walked.bytes, expected);
    EXPECT_GT(walked.passes, 0u);
    RxImage image(file.data(), static_cast<uint32_t>(file.size()), ImageFormat::JPC);
    EXPECT_EQ(image.GetWidth(), 200) << image.info.lastError;
}

INSTANTIATE_TEST_SUITE_P(Tools, Jpeg2000Plt, ::testing::ValuesIn(kPltCases), CaseName());

} // namespace
