// Legitimate TIFF files of every layout the decoder reads (native only):
// made at test time by ImageMagick and libtiff's tiffcp in each compression
// (none, LZW, Deflate, PackBits, JPEG, CCITT G3 and G4), in strips of one
// row, of a few rows, in one strip, and in tiles of two sizes, at 1, 2, 4,
// 8 and 16 bits of grey, 8 and 16 bits of RGB, separate planes and CMYK,
// with every orientation given to tiffset in turn. Each decodes to the
// pixels ImageMagick gives for the same file without the orientation,
// turned by ImageMagick itself. The pictures are taller than the bands a
// turned page or libtiff's colour conversion is gathered in; a few are
// large enough that their strips are read a band of rows at a time. Tiles
// of odd widths, written byte by byte, decode as ImageMagick reads them.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "imagelib/RxImage.h"
#include "tests/imagelib/codecs/case_name.h"
#include "tests/imagelib/codecs/tiff_bytes.h"
#include "tests/imagelib/codecs/tool_run.h"

namespace {

constexpr int kWidth = 150, kHeight = 133;

// grey.pgm and rgb.ppm of width × height: edges and gradients that show
// a pixel out of place.
bool WriteSources(const tools::Scratch& dir, int width, int height) {
    const std::string size = std::to_string(width) + " " + std::to_string(height);
    std::string grey = "P5\n" + size + "\n255\n", rgb = "P6\n" + size + "\n255\n";
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            grey += static_cast<char>((x * 7 + y * 3 + (x * y % 11) * 9) & 255);
            rgb += static_cast<char>(x * 5 + y);
            rgb += static_cast<char>(y * 6 + x * 2);
            rgb += static_cast<char>((x * y * 3) & 255);
        }
    return tools::WriteBytes(dir("grey.pgm"), {grey.begin(), grey.end()}) &&
           tools::WriteBytes(dir("rgb.ppm"), {rgb.begin(), rgb.end()});
}

// A kind of page: how ImageMagick writes it uncompressed (s.tif), the
// compressions tiffcp may give it and the largest channel difference
// allowed for each lossy one.
struct Kind {
    const char* name;
    const char* make;
    std::vector<const char*> compressions;
};

const Kind kKinds[] = {
    {"1bit",
     "convert grey.pgm -threshold 50% -depth 1 -compress none s.tif",
     {"none", "lzw", "zip", "packbits", "g3", "g4"}},
    {"2bit", "convert grey.pgm -depth 2 -compress none s.tif", {"none", "lzw", "zip", "packbits"}},
    {"4bit", "convert grey.pgm -depth 4 -compress none s.tif", {"none", "lzw", "zip", "packbits"}},
    {"8bit", "convert grey.pgm -compress none s.tif", {"none", "lzw", "zip", "packbits", "jpeg"}},
    {"16bit",
     "convert grey.pgm -depth 16 -compress none s.tif",
     {"none", "lzw", "zip", "packbits"}},
    {"rgb", "convert rgb.ppm -compress none s.tif", {"none", "lzw", "zip", "packbits", "jpeg"}},
    {"rgb16", "convert rgb.ppm -depth 16 -compress none s.tif", {"none", "lzw", "zip", "packbits"}},
    {"separate",
     "convert rgb.ppm -compress none r.tif && tiffcp -p separate r.tif s.tif",
     {"none", "lzw", "zip", "packbits"}},
    {"cmyk", "convert rgb.ppm -colorspace cmyk -compress none s.tif", {"none", "lzw", "zip"}},
};

// tiffcp's layouts: JPEG strips hold whole blocks of rows.
std::vector<std::string> Layouts(const std::string& compression) {
    const bool jpeg = compression == "jpeg";
    return {jpeg ? "-r 16" : "-r 1", jpeg ? "-r 48" : "-r 5", "-r " + std::to_string(kHeight),
            "-t -w 16 -l 16", "-t -w 48 -l 32"};
}

const char* const kOrientNames[] = {"TopLeft", "TopRight", "BottomRight", "BottomLeft",
                                    "LeftTop", "RightTop", "RightBottom", "LeftBottom"};

struct Layout {
    std::string name;
    std::string make;   // writes s.tif
    std::string tiffcp; // options
    int orientation;    // 1 to 8
    int tolerance;
    int width = kWidth, height = kHeight;
};

std::vector<Layout> AllLayouts() {
    std::vector<Layout> all;
    int turn = 0;
    for (const Kind& kind : kKinds)
        for (const char* compression : kind.compressions)
            for (const std::string& layout : Layouts(compression)) {
                const int orientation = 1 + turn++ % 8;
                std::string name = std::string(kind.name) + " " + compression + " " + layout +
                                   " orientation " + std::to_string(orientation);
                const bool lossy = std::string(compression) == "jpeg";
                const bool cmyk = std::string(kind.name) == "cmyk";
                all.push_back({name, kind.make, "-c " + std::string(compression) + " " + layout,
                               orientation,
                               lossy  ? 3
                               : cmyk ? 2
                                      : 0});
            }
    return all;
}

// Cases are named by their name in failure reports, not by their bytes.
void PrintTo(const Layout& c, std::ostream* os) {
    *os << c.name;
}

class TiffLayout : public ::testing::TestWithParam<Layout> {};

TEST_P(TiffLayout, DecodesToThePixelsImageMagickGives) {
    const Layout& c = GetParam();
    tools::Scratch dir;
    ASSERT_TRUE(WriteSources(dir, c.width, c.height));
    const std::string command = c.make + " && tiffcp " + c.tiffcp + " s.tif b.tif && cp b.tif " +
                                "a.tif && tiffset -s 274 " + std::to_string(c.orientation) +
                                " a.tif";
    ASSERT_TRUE(tools::Run("cd " + dir(".") + " && " + command)) << command;
    tools::Pnm expected;
    ASSERT_TRUE(tools::ReadWithImageMagick(dir("b.tif"), expected,
                                           std::string("-orient ") +
                                               kOrientNames[c.orientation - 1] + " -auto-orient"));
    RxImage image(ImageFormat::Unknown);
    ASSERT_TRUE(image.Load(dir("a.tif").c_str(), ImageFormat::TIF)) << image.info.lastError;
    EXPECT_EQ(tools::Compare(image, expected, c.tolerance), "");
}

INSTANTIATE_TEST_SUITE_P(Tools, TiffLayout, ::testing::ValuesIn(AllLayouts()), CaseName());

// Strips larger than the decoder reads whole, of pages that libtiff's
// colour conversion takes (16-bit RGB with and without alpha, CMYK,
// YCbCr JPEG): read a band of rows at a time, the last strip shorter,
// turned pages among them.
const Layout kLargeStrips[] = {
    {"rgb16 deflate one strip", "convert rgb.ppm -depth 16 -compress none s.tif",
     "-c zip:2 -r 2400", 1, 0, 2400, 2400},
    {"rgb16 lzw strips of 2400 rows turned", "convert rgb.ppm -depth 16 -compress none s.tif",
     "-c lzw -r 2400", 6, 0, 2400, 4000},
    {"rgba16 packbits one strip turned",
     "convert rgb.ppm -alpha set -depth 16 -compress none s.tif", "-c packbits -r 2100", 7, 0, 2100,
     2100},
    {"cmyk lzw one strip", "convert rgb.ppm -colorspace cmyk -compress none s.tif",
     "-c lzw -r 3000", 3, 2, 3000, 3000},
    {"ycbcr jpeg one strip", "convert rgb.ppm -compress none s.tif", "-c jpeg -r 3200", 8, 3, 4000,
     3200},
};

INSTANTIATE_TEST_SUITE_P(LargeStrips, TiffLayout, ::testing::ValuesIn(kLargeStrips), CaseName());

// Tiles whose width is no whole number of bytes (libtiff reads them; its
// tools do not write them), written byte by byte: each tile holds the same
// rows, so every tile starts at another bit of the picture's rows. Turned
// pages put the tiles' rows at odd bits of the picture's rows as well.
TEST(TiffOddTiles, DecodeToThePixelsImageMagickGives) {
    const struct {
        uint16_t bits;
        uint32_t tileWidth, tileLength;
        uint16_t orientation;
    } cases[] = {{1, 41, 24, 1},  {1, 401, 17, 6}, {1, 9, 9, 7},    {4, 41, 24, 1},
                 {4, 301, 17, 8}, {4, 7, 13, 5},   {1, 13, 150, 3}, {4, 23, 40, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.bits) + " bits, tiles " + std::to_string(c.tileWidth) +
                     " x " + std::to_string(c.tileLength) + ", orientation " +
                     std::to_string(c.orientation));
        tiffbytes::Page p;
        p.width = kWidth, p.height = kHeight, p.bits = c.bits;
        p.tileSide = c.tileWidth, p.tileLength = c.tileLength;
        p.orientation = c.orientation;
        std::vector<uint8_t> tile((uint64_t(c.tileWidth) * c.bits + 7) / 8 * c.tileLength);
        for (size_t i = 0; i < tile.size(); i++)
            tile[i] = static_cast<uint8_t>(i * 37 + i / 7);
        tools::Scratch dir;
        ASSERT_TRUE(tools::WriteBytes(dir("a.tif"), tiffbytes::File(p, tile)));
        tools::Pnm expected;
        ASSERT_TRUE(tools::ReadWithImageMagick(dir("a.tif"), expected, "-auto-orient"));
        RxImage image(dir("a.tif").c_str(), ImageFormat::TIF);
        ASSERT_NE(image.dib, nullptr) << image.info.lastError;
        EXPECT_EQ(tools::Compare(image, expected), "");
    }
}

} // namespace
