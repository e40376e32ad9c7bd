// BMP conformance against ImageMagick with large pictures made at test time
// (native builds only): its run-length (RLE8) files, one of a single colour
// whose runs of 255 take the fewest bytes a picture's runs can, and its
// uncompressed 4- and 8-bit files decode to the pixels ImageMagick reads
// from them.
#include <gtest/gtest.h>

#include <string>

#include "imagelib/RxImage.h"
#include "tests/imagelib/codecs/case_name.h"
#include "tests/imagelib/codecs/codec_test_support.h"
#include "tests/imagelib/codecs/tool_run.h"
#include "tests/imagelib/fixture_patterns.h"

namespace {

struct MadeCase {
    std::string name;
    int width, height;
    int colours; // 0: one colour; else bands of that many colours
    const char* options;
    int bpp;
};

// A width × height picture of bands of `colours` colours, both ways, so
// that rows hold runs of every length and single pixels; one colour when
// `colours` is 0.
std::vector<uint8_t> Ppm(int width, int height, int colours) {
    std::string ppm = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            const int v = colours ? ((x / (1 + y % 9)) * 3 + y / 5) % colours : 0;
            ppm += static_cast<char>(v * 37 + 20);
            ppm += static_cast<char>(255 - v * 11);
            ppm += static_cast<char>(v * 5);
        }
    return std::vector<uint8_t>(ppm.begin(), ppm.end());
}

class BmpTools : public testing::TestWithParam<MadeCase> {};

TEST_P(BmpTools, DecodesToImageMagicksPixels) {
    const MadeCase& c = GetParam();
    tools::Scratch dir;
    ASSERT_TRUE(tools::WriteBytes(dir("src.ppm"), Ppm(c.width, c.height, c.colours)));
    ASSERT_TRUE(tools::Run("convert " + dir("src.ppm") + " -type palette " + c.options +
                           " bmp3:" + dir("a.bmp")))
        << "ImageMagick comes with tools/setup.sh";
    tools::Pnm expected;
    ASSERT_TRUE(tools::ReadWithImageMagick(dir("a.bmp"), expected));
    RxImage image(ImageFormat::Unknown);
    ASSERT_TRUE(codectest::DecodeBytes(image, fixture::ReadFile(dir("a.bmp")), ImageFormat::BMP))
        << image.info.lastError;
    EXPECT_EQ(image.GetBpp(), c.bpp);
    EXPECT_EQ(tools::Compare(image, expected), "");
}

INSTANTIATE_TEST_SUITE_P(
    ImageMagick, BmpTools,
    testing::Values(MadeCase{"rle8_one_colour_2000x1500", 2000, 1500, 0, "-compress RLE", 8},
                    MadeCase{"rle8_200_colours_1000x700", 1000, 700, 200, "-compress RLE", 8},
                    MadeCase{"rle8_9_colours_1021x3", 1021, 3, 9, "-compress RLE", 8},
                    MadeCase{"8_bits_200_colours_1000x700", 1000, 700, 200, "-compress none", 8},
                    MadeCase{"4_bits_12_colours_1001x700", 1001, 700, 12, "-compress none", 4}),
    CaseName());

} // namespace
