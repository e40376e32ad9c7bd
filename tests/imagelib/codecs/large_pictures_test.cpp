// Legitimate pictures that ask much of the bounds, made at test time by
// independent writers and decoded under the default limits: progressive
// JPEGs whose scan scripts jpegtran rewrote (up to 66 scans over 9000 x
// 9000 pixels), to djpeg's pixels; JPEG-2000 streams of code blocks of
// 4 x 4 and 8 x 8 at strong compression (tens of bytes of OpenJPEG's for
// every 16 samples) and a colour picture of 8192 x 8192, to
// opj_decompress's pixels; TIFF pages from tiffcp at the picture limit,
// some in one strip larger than the picture, to netpbm's pixels. Their
// pictures are smooth, so that most JPEG scans hold little data: the
// hardest case for the bound on the scans' work, and TIFF strips compress
// far: the hardest for the bound on what they decode to. The rows of the
// first tables run in the test command; the DISABLED_ tables (the larger
// and slower rows) run with --gtest_also_run_disabled_tests.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "imagelib/RxImage.h"
#include "tests/imagelib/codecs/tool_run.h"

namespace {

// A smooth picture of gradients and flat squares, as PPM (3 channels) or
// PGM (1), written a row at a time.
bool WriteSource(const std::string& path, int width, int height, int channels) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fprintf(f, "P%d\n%d %d\n255\n", channels == 1 ? 5 : 6, width, height);
    std::vector<uint8_t> row(static_cast<size_t>(width) * channels);
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            const bool square = (x / 90 + y / 70) % 2 == 0;
            const int r = square ? 200 : x * 255 / width;
            const int g = y * 255 / height + (x * y) % 7;
            const int b = square ? 30 : (x + 2 * y) * 255 / (width + 2 * height);
            if (channels == 1) {
                row[x] = static_cast<uint8_t>((3 * r + 5 * g + 2 * b) / 10);
            } else {
                row[3 * x] = uint8_t(r), row[3 * x + 1] = uint8_t(g), row[3 * x + 2] = uint8_t(b);
            }
        }
        if (std::fwrite(row.data(), 1, row.size(), f) != row.size()) break;
    }
    return std::fclose(f) == 0;
}

// A scan script of the DC of every component in one scan, then each
// component's AC coefficients cut in the given numbers of bands.
std::string Script(const std::vector<int>& bands) {
    std::string s;
    for (size_t c = 0; c < bands.size(); c++)
        s += (c ? "," : "") + std::to_string(c);
    s += ": 0-0, 0, 0;\n";
    for (size_t c = 0; c < bands.size(); c++)
        for (int i = 0; i < bands[c]; i++)
            s += std::to_string(c) + ": " + std::to_string(1 + 63 * i / bands[c]) + "-" +
                 std::to_string(63 * (i + 1) / bands[c]) + ", 0, 0;\n";
    return s;
}

// The image's pixels against a binary PNM file read a row at a time; the
// first difference, or "".
std::string ComparePnm(const RxImage& image, const std::string& path, int tolerance) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return "no " + path;
    int width = 0, height = 0, channels = 0;
    if (!tools::ReadPnmHeader(f, width, height, channels)) {
        std::fclose(f);
        return "not a PNM file";
    }
    std::string diff;
    if (width != image.GetWidth() || height != image.GetHeight()) diff = "size differs";
    std::vector<uint8_t> row(static_cast<size_t>(width) * channels);
    for (int y = 0; y < height && diff.empty(); y++) {
        if (std::fread(row.data(), 1, row.size(), f) != row.size()) diff = "PNM file cut short";
        const uint8_t* p = image.GetBits(height - 1 - y);
        for (int x = 0; x < width && diff.empty(); x++) {
            for (int k = 0; k < channels; k++) {
                // 24-bit pixels hold blue, green, red.
                const int ours = channels == 1 ? p[x] : p[3 * x + 2 - k];
                const int d = ours - row[static_cast<size_t>(x) * channels + k];
                if (d > tolerance || d < -tolerance)
                    diff = "pixel " + std::to_string(x) + "," + std::to_string(y) + " channel " +
                           std::to_string(k) + ": " + std::to_string(ours) + " against " +
                           std::to_string(row[static_cast<size_t>(x) * channels + k]);
            }
        }
    }
    std::fclose(f);
    return diff;
}

struct Row {
    const char* name;
    int side;
    int channels;        // of the source: 1 grey, 3 colour
    const char* cjpeg;   // cjpeg's options; null: CMYK made by ImageMagick
    std::vector<int> ac; // bands of each component's AC coefficients
};

// Makes the row's file, decodes it under the default limits, and compares
// with djpeg's pixels.
void DecodesAsDjpeg(const Row& row) {
    tools::Scratch dir;
    const std::string src = dir(row.channels == 1 ? "src.pgm" : "src.ppm");
    ASSERT_TRUE(WriteSource(src, row.side, row.side, row.channels));
    if (row.cjpeg) {
        ASSERT_TRUE(tools::Run(std::string("cjpeg -quality 90 ") + row.cjpeg + " -outfile " +
                               dir("base.jpg") + " " + src));
    } else {
        // ImageMagick's resource policy keeps it from converting a picture
        // this large whole: the top half is made, then jpegtran widens it to
        // the full height and drops it into the bottom half as well.
        ASSERT_TRUE(WriteSource(dir("half.ppm"), row.side, row.side / 2, 3));
        ASSERT_TRUE(tools::Run("convert " + dir("half.ppm") + " -colorspace CMYK -quality 90 " +
                               dir("half.jpg")));
        const std::string size = std::to_string(row.side);
        ASSERT_TRUE(tools::Run("jpegtran -crop " + size + "x" + size + "+0+0 -outfile " +
                               dir("canvas.jpg") + " " + dir("half.jpg")));
        ASSERT_TRUE(tools::Run("jpegtran -drop +0+" + std::to_string(row.side / 2) + " " +
                               dir("half.jpg") + " -outfile " + dir("base.jpg") + " " +
                               dir("canvas.jpg")));
    }
    const std::string script = Script(row.ac);
    ASSERT_TRUE(
        tools::WriteBytes(dir("scans.txt"), std::vector<uint8_t>(script.begin(), script.end())));
    ASSERT_TRUE(tools::Run("jpegtran -scans " + dir("scans.txt") + " -outfile " + dir("x.jpg") +
                           " " + dir("base.jpg")));
    ASSERT_TRUE(tools::Run("djpeg -pnm -outfile " + dir("x.pnm") + " " + dir("x.jpg")));
    RxImage image(ImageFormat::Unknown);
    ASSERT_TRUE(image.Load(dir("x.jpg").c_str(), ImageFormat::JPG))
        << row.name << ": " << image.info.lastError;
    EXPECT_EQ(ComparePnm(image, dir("x.pnm"), row.cjpeg ? 0 : 1), "") << row.name;
}

void PrintTo(const Row& row, std::ostream* os) {
    *os << row.name;
}

class LargePictures : public ::testing::TestWithParam<Row> {};

TEST_P(LargePictures, DecodeAsDjpeg) {
    DecodesAsDjpeg(GetParam());
}

std::string RowName(const ::testing::TestParamInfo<Row>& info) {
    return info.param.name;
}

// 66 scans over the largest colour pictures of each sampling.
INSTANTIATE_TEST_SUITE_P(
    ProgressiveJpeg, LargePictures,
    ::testing::Values(Row{"colour_8000_420_66_scans", 8000, 3, "", {23, 21, 21}},
                      Row{"colour_9000_444_66_scans", 9000, 3, "-sample 1x1", {23, 21, 21}}),
    RowName);

class DISABLED_LargePictures : public LargePictures {};

TEST_P(DISABLED_LargePictures, DecodeAsDjpeg) {
    DecodesAsDjpeg(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    ProgressiveJpeg, DISABLED_LargePictures,
    ::testing::Values(Row{"colour_8000_444_19_scans", 8000, 3, "-sample 1x1", {6, 6, 6}},
                      Row{"colour_8000_444_42_scans", 8000, 3, "-sample 1x1", {14, 14, 13}},
                      Row{"colour_8000_444_66_scans", 8000, 3, "-sample 1x1", {23, 21, 21}},
                      Row{"colour_9000_444_19_scans", 9000, 3, "-sample 1x1", {6, 6, 6}},
                      Row{"colour_9000_444_42_scans", 9000, 3, "-sample 1x1", {14, 14, 13}},
                      Row{"grey_16000_12_scans", 16000, 1, "-grayscale", {11}},
                      Row{"cmyk_8000_41_scans", 8000, 3, nullptr, {10, 10, 10, 10}}),
    RowName);

// A JPEG-2000 row: opj_compress's options over a smooth picture.
struct J2kRow {
    const char* name;
    int side;
    int channels;
    const char* options;
};

void DecodesAsOpjDecompress(const J2kRow& row) {
    tools::Scratch dir;
    const std::string src = dir(row.channels == 1 ? "src.pgm" : "src.ppm");
    const std::string out = dir(row.channels == 1 ? "x.pgm" : "x.ppm");
    ASSERT_TRUE(WriteSource(src, row.side, row.side, row.channels));
    ASSERT_TRUE(tools::Run("opj_compress -i " + src + " -o " + dir("x.jp2") + " " + row.options));
    ASSERT_TRUE(tools::Run("opj_decompress -i " + dir("x.jp2") + " -o " + out));
    RxImage image(ImageFormat::Unknown);
    ASSERT_TRUE(image.Load(dir("x.jp2").c_str(), ImageFormat::JP2))
        << row.name << ": " << image.info.lastError;
    EXPECT_EQ(ComparePnm(image, out, 0), "") << row.name;
}

void PrintTo(const J2kRow& row, std::ostream* os) {
    *os << row.name;
}

class LargeJpeg2000 : public ::testing::TestWithParam<J2kRow> {};

TEST_P(LargeJpeg2000, DecodeAsOpjDecompress) {
    DecodesAsOpjDecompress(GetParam());
}

std::string J2kRowName(const ::testing::TestParamInfo<J2kRow>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(
    SmallCodeBlocks, LargeJpeg2000,
    ::testing::Values(J2kRow{"colour_1024_blocks_4_rate_200", 1024, 3, "-b 4,4 -r 200"},
                      J2kRow{"grey_2048_blocks_4_rate_100", 2048, 1, "-b 4,4 -r 100"},
                      J2kRow{"colour_2048_blocks_8_rate_400", 2048, 3, "-b 8,8 -r 400"}),
    J2kRowName);

class DISABLED_LargeJpeg2000 : public LargeJpeg2000 {};

TEST_P(DISABLED_LargeJpeg2000, DecodeAsOpjDecompress) {
    DecodesAsOpjDecompress(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    SmallCodeBlocks, DISABLED_LargeJpeg2000,
    ::testing::Values(J2kRow{"colour_1024_blocks_4_rate_50", 1024, 3, "-b 4,4 -r 50"},
                      J2kRow{"colour_1024_blocks_4_rate_100", 1024, 3, "-b 4,4 -r 100"},
                      J2kRow{"colour_1024_blocks_4_10_layers", 1024, 3,
                             "-b 4,4 -r 2000,1800,1600,1400,1200,1000,800,600,400,200"},
                      J2kRow{"grey_2048_blocks_4_rate_50", 2048, 1, "-b 4,4 -r 50"},
                      J2kRow{"grey_2048_blocks_4_rate_200", 2048, 1, "-b 4,4 -r 200"},
                      J2kRow{"colour_8192", 8192, 3, "-r 20"}),
    J2kRowName);

// A TIFF row: tiffcp's options (and an orientation for tiffset, 0 none)
// over a smooth picture that netpbm writes uncompressed at the given
// largest sample value (as RGB, or as CMYK). netpbm reads the file back
// for the expected pixels (of the page without the orientation, turned by
// pamflip).
struct TiffRow {
    const char* name;
    int side;
    int channels;
    int maxval;
    const char* tiffcp;
    int orientation; // 0, or 6 (a clockwise quarter turn)
    const char* writer = "pnmtotiff -none";
};

void PrintTo(const TiffRow& row, std::ostream* os) {
    *os << row.name;
}

class LargeTiff : public ::testing::TestWithParam<TiffRow> {};

// netpbm rounds 16-bit samples to 8 bits, the codec takes their high byte:
// they differ by 1 at most.
TEST_P(LargeTiff, DecodeAsNetpbm) {
    const TiffRow& row = GetParam();
    tools::Scratch dir;
    const std::string src = dir(row.channels == 1 ? "src.pgm" : "src.ppm");
    ASSERT_TRUE(WriteSource(src, row.side, row.side, row.channels));
    const std::string depth = " | pamdepth " + std::to_string(row.maxval);
    ASSERT_TRUE(tools::Run("cd " + dir(".") + " && cat " + src + depth + " | " + row.writer +
                           " > s.tif && tiffcp " + row.tiffcp +
                           " s.tif x.tif && rm s.tif src.p*m"));
    const std::string truth = "tifftopnm x.tif | pamdepth 255";
    const std::string turn = row.orientation == 6 ? " | pamflip -cw" : "";
    ASSERT_TRUE(tools::Run("cd " + dir(".") + " && " + truth + turn + " > x.pnm"));
    if (row.orientation == 6) {
        ASSERT_TRUE(tools::Run("cd " + dir(".") + " && tiffset -s 274 6 x.tif"));
    }
    RxImage image(ImageFormat::Unknown);
    ASSERT_TRUE(image.Load(dir("x.tif").c_str(), ImageFormat::TIF))
        << row.name << ": " << image.info.lastError;
    EXPECT_EQ(ComparePnm(image, dir("x.pnm"), row.maxval > 255 ? 1 : 0), "") << row.name;
}

std::string TiffRowName(const ::testing::TestParamInfo<TiffRow>& info) {
    return info.param.name;
}

// The largest grey and 16-bit colour pictures with the predictor, whose
// work the decoder charges by every byte they decode to; the largest grey
// picture turned; and the largest colour picture in JPEG tiles.
INSTANTIATE_TEST_SUITE_P(
    AtThePictureLimit, LargeTiff,
    ::testing::Values(TiffRow{"grey_16000_deflate_predictor", 16000, 1, 255, "-c zip:2 -r 64", 0},
                      TiffRow{"grey_16000_lzw_turned", 16000, 1, 255, "-c lzw -r 16", 6},
                      TiffRow{"rgb16_9232_lzw_predictor", 9232, 3, 65535, "-c lzw:2", 0},
                      TiffRow{"rgb_9232_jpeg_tiles_512", 9232, 3, 255, "-c jpeg:r -t -w 512 -l 512",
                              0}),
    TiffRowName);

// Pages in one strip (tiffcp needs leave to write a strip this large)
// whose samples outweigh their picture: libtiff's colour conversion
// takes them, and their strip is larger than any one buffer may be.
INSTANTIATE_TEST_SUITE_P(OneStrip, LargeTiff,
                         ::testing::Values(TiffRow{"rgb16_8000_deflate_predictor", 8000, 3, 65535,
                                                   "-m 0 -c zip:2 -r 8000", 0},
                                           TiffRow{"cmyk_9232_lzw", 9232, 3, 255,
                                                   "-m 0 -c lzw -r 9232", 0, "pnmtotiffcmyk -none"},
                                           TiffRow{"grey_16000_jpeg", 16000, 1, 255,
                                                   "-m 0 -c jpeg -r 16000", 0}),
                         TiffRowName);

// A flat page of four 16-bit samples a pixel at the picture limit, from
// netpbm, with tiffcp's Deflate and horizontal predictor: next to nothing
// stored, three bytes decoded for every byte of its picture, and each
// 16-bit sample put back by the predictor at once.
TEST(LargeTiffFlat, SixteenBitFourSamplesWithPredictorDecodeAsNetpbm) {
    tools::Scratch dir;
    const std::string side = " 9232 9232 | pamdepth 65535 > ";
    ASSERT_TRUE(tools::Run("cd " + dir(".") + " && ppmmake rgb:ff/80/20" + side +
                           "c.ppm && pgmmake 1" + side + "a.pgm && pamstack -tupletype " +
                           "RGB_ALPHA c.ppm a.pgm | pamtotiff -truecolor -flate > s.tif && " +
                           "rm c.ppm a.pgm && tiffcp -c zip:2 s.tif x.tif && rm s.tif && " +
                           "tifftopnm x.tif | pamdepth 255 > x.pnm"));
    RxImage image(ImageFormat::Unknown);
    ASSERT_TRUE(image.Load(dir("x.tif").c_str(), ImageFormat::TIF)) << image.info.lastError;
    EXPECT_EQ(ComparePnm(image, dir("x.pnm"), 0), "");
}

} // namespace
