// BMP conformance against ImageMagick with large pictures made at test time
// (native builds only): its run-length (RLE8) files, one of a single colour
// whose runs of 255 take the fewest bytes a picture's runs can, and its
// uncompressed 4- and 8-bit files decode to the pixels ImageMagick reads
// from them; and so do run-length files written byte by byte whose
// end-of-line, end-of-bitmap and delta codes leave pixels unwritten, read
// as files and as packed DIBs (the same bytes without the file header).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imagelib/RxImage.h"
#include "imagelib/codecs/RxPackedDib.h"
#include "tests/imagelib/codecs/byte_builder.h"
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

struct RunLengthCase {
    std::string name;
    int width, height;
    int bits; // 8: RLE8, 4: RLE4
    std::vector<uint8_t> codes;
};

// A bottom-up run-length file with a table of distinct colours, its sizes
// (file, image) filled in as an encoder writes them.
std::vector<uint8_t> RunLengthFile(const RunLengthCase& c) {
    const uint32_t entries = 1u << c.bits;
    const uint32_t offset = 14 + 40 + 4 * entries;
    const uint32_t data = static_cast<uint32_t>(c.codes.size());
    bytebuild::Bytes b;
    b.u8('B').u8('M').u32(offset + data).u32(0).u32(offset);
    b.u32(40).u32(c.width).u32(c.height).u16(1).u16(c.bits);
    b.u32(c.bits == 8 ? 1 : 2).u32(data).u32(3780).u32(3780).u32(entries).u32(0);
    for (uint32_t i = 0; i < entries; i++)
        b.u8(i * 5).u8(255 - i * 11).u8(i * 37).u8(0);
    b.data.insert(b.data.end(), c.codes.begin(), c.codes.end());
    return b.data;
}

// ImageMagick's reading of a run-length file. When the data stops before
// the last row it warns of an unexpected end of file and exits with 1, yet
// writes the pixels it read; that warning alone is let through.
bool ReadRunLengthWithImageMagick(const std::string& path, tools::Pnm& pnm) {
    const std::string out = path + ".im.ppm", log = path + ".log";
    tools::Run("convert '" + path + "' -depth 8 -type TrueColor ppm:'" + out + "' 2>'" + log + "'");
    return tools::Output("grep -v 'unexpected end-of-file' '" + log + "'").empty() &&
           tools::ReadPnm(out, pnm);
}

std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

std::vector<uint8_t> Repeat(const std::vector<uint8_t>& part, int times) {
    std::vector<uint8_t> all;
    for (int i = 0; i < times; i++)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// A sprite of `rows` rows of a run of 40 pixels of index 7, its bottom-left
// pixel reached by one delta code; each row ends with an end of line and a
// delta back to its column.
std::vector<uint8_t> Sprite(uint8_t x, uint8_t y, int rows) {
    std::vector<uint8_t> codes = {0, 2, x, y};
    for (int i = 0; i < rows; i++) {
        codes.insert(codes.end(), {40, 7, 0, 0});
        if (i + 1 < rows) codes.insert(codes.end(), {0, 2, x, 0});
    }
    return codes;
}

class BmpRunLengthTools : public testing::TestWithParam<RunLengthCase> {};

TEST_P(BmpRunLengthTools, DecodesToImageMagicksPixels) {
    const RunLengthCase& c = GetParam();
    tools::Scratch dir;
    const std::vector<uint8_t> file = RunLengthFile(c);
    ASSERT_TRUE(tools::WriteBytes(dir("a.bmp"), file));
    tools::Pnm expected;
    ASSERT_TRUE(ReadRunLengthWithImageMagick(dir("a.bmp"), expected))
        << "ImageMagick comes with tools/setup.sh";
    RxImage image(ImageFormat::Unknown);
    ASSERT_TRUE(codectest::DecodeBytes(image, file, ImageFormat::BMP)) << image.info.lastError;
    EXPECT_EQ(image.GetBpp(), c.bits);
    EXPECT_EQ(tools::Compare(image, expected), "");
    // Another program's clipboard block holds the same bitmap without its
    // 14-byte file header.
    const std::vector<uint8_t> block(file.begin() + 14, file.end());
    RxImage packed(ImageFormat::Unknown);
    ASSERT_TRUE(RxReadPackedDib(packed, block.data(), block.size())) << packed.info.lastError;
    EXPECT_EQ(packed.GetBpp(), c.bits);
    EXPECT_EQ(tools::Compare(packed, expected), "");
}

// Each picture holds at most 256 pixels for every byte of its file, beyond
// which ImageMagick refuses run-length files as holding too little data.
INSTANTIATE_TEST_SUITE_P(
    Codes, BmpRunLengthTools,
    testing::Values(
        RunLengthCase{"rle8_ten_pixels_and_end_of_line_a_row_1000x1000", 1000, 1000, 8,
                      Concat({Repeat({10, 1, 0, 0}, 1000), {0, 1}})},
        RunLengthCase{"rle8_end_of_bitmap_at_once_500x500", 500, 500, 8, {0, 1}},
        RunLengthCase{
            "rle8_end_of_bitmap_after_two_rows_300x200", 300, 200, 8, {3, 1, 0, 0, 5, 2, 0, 1}},
        RunLengthCase{"rle8_sprite_reached_by_deltas_400x300", 400, 300, 8,
                      Concat({Sprite(200, 150, 20), {0, 1}})},
        RunLengthCase{
            "rle8_literals_and_a_delta_between_rows_64x48", 64, 48, 8, {0, 3, 4, 5, 6, 0, 2, 9,
                                                                        0, 2, 7, 3, 0, 4, 1, 2,
                                                                        3, 4, 0, 0, 6, 8, 0, 1}},
        RunLengthCase{"rle8_data_ending_without_an_end_code_80x40",
                      80,
                      40,
                      8,
                      {20, 3, 0, 0, 0, 0, 30, 4, 0, 2, 10, 5, 2, 6}},
        RunLengthCase{"rle8_delta_above_the_top_row_50x40",
                      50,
                      40,
                      8,
                      {4, 2, 0, 0, 0, 2, 0, 255, 5, 1, 0, 1}},
        RunLengthCase{"rle4_three_pixels_and_end_of_line_a_row_301x60", 301, 60, 4,
                      Concat({Repeat({3, 0x12, 0, 0}, 60), {0, 1}})},
        RunLengthCase{"rle4_deltas_by_odd_pixels_33x20",
                      33,
                      20,
                      4,
                      {0, 2, 5, 3, 5, 0x34, 0, 0, 0, 2, 3, 0, 0, 3, 0x56, 0x70, 0, 1}},
        RunLengthCase{"rle4_end_of_bitmap_after_a_row_60x40", 60, 40, 4, {7, 0x9A, 0, 0, 0, 1}},
        RunLengthCase{"rle4_end_of_bitmap_at_once_120x120", 120, 120, 4, {0, 1}}),
    CaseName());

} // namespace
