// TIFF conformance against Debian's tools (native only): files made at test
// time by libtiff's tiffcp and tiffset, ImageMagick and netpbm decode to
// the pixels ImageMagick gives (turned by the orientation tag); files this
// library writes are read back by ImageMagick and tiffinfo with the same
// pixels, pages and names; the hostile TIFF files end as libtiff's own
// reading of them ends.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "imagelib/RxImage.h"
#include "imagelib/codecs/RxImageTIF.h"
#include "tests/imagelib/codecs/case_name.h"
#include "tests/imagelib/codecs/hostile/hostile_cases.h"
#include "tests/imagelib/codecs/tool_run.h"

namespace {

using tools::Pnm;

// A 45 × 37 colour picture (rgb.ppm), its grey (grey.pgm), a colour
// picture with alpha (rgba.png) and a grey one (greya.png) in the scratch
// folder.
bool WriteSources(const tools::Scratch& dir) {
    std::string rgb = "P6\n45 37\n255\n", grey = "P5\n45 37\n255\n";
    for (int y = 0; y < 37; y++)
        for (int x = 0; x < 45; x++) {
            rgb += static_cast<char>(x * 5 + y);
            rgb += static_cast<char>(y * 6 + x * 2);
            rgb += static_cast<char>((x * y * 3) & 255);
            grey += static_cast<char>(x * 5 + y * 2);
        }
    return tools::WriteBytes(dir("rgb.ppm"), {rgb.begin(), rgb.end()}) &&
           tools::WriteBytes(dir("grey.pgm"), {grey.begin(), grey.end()}) &&
           tools::Run("cd " + dir(".") +
                      " && convert rgb.ppm \\( grey.pgm -negate \\) -compose copyopacity "
                      "-composite rgba.png && convert grey.pgm \\( grey.pgm -negate \\) -compose "
                      "copyopacity -composite greya.png");
}

struct MadeCase {
    const char* name;
    const char* command; // run in the scratch folder; writes a.tif
    int tolerance;
    int frame;
    // What ImageMagick reads for the expected pixels, and its options.
    const char* truth = "a.tif";
    const char* truthOptions = "-auto-orient";
};

// ImageMagick turns JPEG-compressed pages by their orientation tag on top of
// the flips libtiff already made, so a turned page's truth is the same page
// written without the tag (b.tif) and turned by ImageMagick.
#define TURNED(name, make, tag, orient, tolerance)                                                 \
    {                                                                                              \
        name, make " && cp b.tif a.tif && tiffset -s 274 " #tag " a.tif", tolerance, 0, "b.tif",   \
            "-orient " orient " -auto-orient"                                                      \
    }
#define YCBCR "convert rgb.ppm -compress none s.tif && tiffcp -c jpeg s.tif b.tif"
#define CMYK "convert rgb.ppm -colorspace cmyk b.tif"
#define RGB16 "convert rgb.ppm -depth 16 b.tif"
// A page of L* alone (a.tif) and a three-sample page of the same lightness
// with a* and b* zero (b.tif).
#define LAB                                                                                        \
    "convert grey.pgm -compress none a.tif && tiffset -s 262 8 a.tif && convert grey.pgm -type "   \
    "TrueColor -channel GB -evaluate set 0 +channel -compress none b.tif && tiffset -s 262 8 "     \
    "b.tif"

const MadeCase kMade[] = {
    {"none", "convert rgb.ppm -compress none a.tif", 0, 0},
    {"LZW", "convert rgb.ppm -compress none s.tif && tiffcp -c lzw s.tif a.tif", 0, 0},
    {"LZW predictor", "convert rgb.ppm -compress none s.tif && tiffcp -c lzw:2 s.tif a.tif", 0, 0},
    {"PackBits", "convert rgb.ppm -compress none s.tif && tiffcp -c packbits s.tif a.tif", 0, 0},
    {"Deflate", "convert rgb.ppm -compress none s.tif && tiffcp -c zip s.tif a.tif", 0, 0},
    {"JPEG", "convert rgb.ppm -compress none s.tif && tiffcp -c jpeg s.tif a.tif", 3, 0},
    {"tiled", "convert rgb.ppm -compress none s.tif && tiffcp -t -w 16 -l 16 s.tif a.tif", 0, 0},
    {"tiled grey",
     "convert grey.pgm -compress none s.tif && tiffcp -t -w 32 -l 16 -c lzw s.tif a.tif", 0, 0},
    {"tiled 1-bit",
     "convert grey.pgm -threshold 50% -depth 1 s.tif && tiffcp -t -w 16 -l 16 s.tif a.tif", 0, 0},
    {"tiled 4-bit", "convert grey.pgm -depth 4 s.tif && tiffcp -t -w 16 -l 32 s.tif a.tif", 0, 0},
    {"tiled 16-bit grey", "convert grey.pgm -depth 16 s.tif && tiffcp -t -w 32 -l 32 s.tif a.tif",
     0, 0},
    {"tiled grey and alpha", "convert greya.png s.tif && tiffcp -t -w 16 -l 16 s.tif a.tif", 0, 0},
    {"tiled 16-bit RGB",
     "convert rgb.ppm -depth 16 s.tif && tiffcp -t -w 16 -l 16 -c lzw s.tif a.tif", 0, 0},
    {"tiled YCbCr JPEG",
     "convert rgb.ppm -compress none s.tif && tiffcp -t -w 16 -l 16 -c jpeg s.tif a.tif", 3, 0},
    {"grey JPEG", "convert grey.pgm -compress none s.tif && tiffcp -c jpeg s.tif a.tif", 3, 0},
    {"RGB JPEG", "convert rgb.ppm -compress none s.tif && tiffcp -c jpeg:r s.tif a.tif", 3, 0},
    {"one strip of YCbCr JPEG",
     "convert rgb.ppm -compress none s.tif && tiffcp -r 37 -c jpeg s.tif a.tif", 3, 0},
    {"planar separate", "convert rgb.ppm -compress none s.tif && tiffcp -p separate s.tif a.tif", 0,
     0},
    {"rows per strip 5", "convert rgb.ppm -compress none s.tif && tiffcp -r 5 -c lzw s.tif a.tif",
     0, 0},
    {"1-bit min-is-black",
     "convert grey.pgm -threshold 50% -depth 1 -define "
     "tiff:photometric=min-is-black a.tif",
     0, 0},
    {"1-bit min-is-white",
     "convert grey.pgm -threshold 50% -depth 1 -define "
     "tiff:photometric=min-is-white -compress group4 a.tif",
     0, 0},
    {"4-bit grey", "convert grey.pgm -depth 4 a.tif", 0, 0},
    {"8-bit grey", "convert grey.pgm a.tif", 0, 0},
    {"8-bit min-is-white", "convert grey.pgm -define tiff:photometric=min-is-white a.tif", 1, 0},
    {"16-bit grey", "convert grey.pgm -depth 16 a.tif", 0, 0},
    {"16-bit RGB", "convert rgb.ppm -depth 16 a.tif", 0, 0},
    {"2-bit grey", "convert grey.pgm -depth 2 a.tif", 0, 0},
    {"palette", "convert rgb.ppm -colors 200 -type palette a.tif", 0, 0},
    {"4-bit palette", "convert rgb.ppm -colors 12 -type palette -depth 4 a.tif", 0, 0},
    {"CMYK", "convert rgb.ppm -colorspace cmyk a.tif", 2, 0},
    {"YCbCr JPEG", "convert rgb.ppm -compress jpeg a.tif", 3, 0},
    {"second page", "convert grey.pgm rgb.ppm a.tif", 0, 1},
    {"orientation 2", "convert rgb.ppm a.tif && tiffset -s 274 2 a.tif", 0, 0},
    {"orientation 3", "convert rgb.ppm a.tif && tiffset -s 274 3 a.tif", 0, 0},
    {"orientation 4", "convert rgb.ppm a.tif && tiffset -s 274 4 a.tif", 0, 0},
    {"orientation 5", "convert rgb.ppm a.tif && tiffset -s 274 5 a.tif", 0, 0},
    {"orientation 6", "convert rgb.ppm a.tif && tiffset -s 274 6 a.tif", 0, 0},
    {"orientation 7", "convert rgb.ppm a.tif && tiffset -s 274 7 a.tif", 0, 0},
    {"orientation 8", "convert rgb.ppm a.tif && tiffset -s 274 8 a.tif", 0, 0},
    {"orientation 6 grey", "convert grey.pgm a.tif && tiffset -s 274 6 a.tif", 0, 0},
#define BITS1 "convert grey.pgm -threshold 50% -depth 1 a.tif && tiffset -s 274 "
    {"1-bit orientation 2", BITS1 "2 a.tif", 0, 0},
    {"1-bit orientation 3", BITS1 "3 a.tif", 0, 0},
    {"1-bit orientation 5", BITS1 "5 a.tif", 0, 0},
    {"1-bit orientation 6", BITS1 "6 a.tif", 0, 0},
    {"1-bit orientation 7", BITS1 "7 a.tif", 0, 0},
    {"1-bit orientation 8", BITS1 "8 a.tif", 0, 0},
#define BITS4 "convert grey.pgm -depth 4 a.tif && tiffset -s 274 "
    {"4-bit orientation 2", BITS4 "2 a.tif", 0, 0},
    {"4-bit orientation 4", BITS4 "4 a.tif", 0, 0},
    {"4-bit orientation 5", BITS4 "5 a.tif", 0, 0},
    {"4-bit orientation 6", BITS4 "6 a.tif", 0, 0},
    {"4-bit orientation 7", BITS4 "7 a.tif", 0, 0},
    {"4-bit orientation 8", BITS4 "8 a.tif", 0, 0},
    TURNED("YCbCr orientation 2", YCBCR, 2, "TopRight", 3),
    TURNED("YCbCr orientation 3", YCBCR, 3, "BottomRight", 3),
    TURNED("YCbCr orientation 4", YCBCR, 4, "BottomLeft", 3),
    TURNED("YCbCr orientation 5", YCBCR, 5, "LeftTop", 3),
    TURNED("YCbCr orientation 6", YCBCR, 6, "RightTop", 3),
    TURNED("YCbCr orientation 7", YCBCR, 7, "RightBottom", 3),
    TURNED("YCbCr orientation 8", YCBCR, 8, "LeftBottom", 3),
    TURNED("CMYK orientation 5", CMYK, 5, "LeftTop", 2),
    TURNED("CMYK orientation 8", CMYK, 8, "LeftBottom", 2),
    TURNED("16-bit RGB orientation 6", RGB16, 6, "RightTop", 0),
    TURNED("16-bit RGB orientation 7", RGB16, 7, "RightBottom", 0),
    {"1-bit palette",
     "convert rgb.ppm +dither -colors 2 -type palette -define tiff:bits-per-sample=1 a.tif", 0, 0},
    {"CIELab L only", LAB, 2, 0, "b.tif", ""},
    {"CIELab neutral", LAB " && cp b.tif a.tif", 2, 0, "b.tif", ""},
};
#undef TURNED
#undef BITS1
#undef BITS4
#undef YCBCR
#undef CMYK
#undef RGB16
#undef LAB

class TiffMade : public ::testing::TestWithParam<MadeCase> {};

TEST_P(TiffMade, DecodesToThePixelsImageMagickGives) {
    const MadeCase& c = GetParam();
    tools::Scratch dir;
    ASSERT_TRUE(WriteSources(dir));
    ASSERT_TRUE(tools::Run("cd " + dir(".") + " && " + c.command)) << c.command;
    Pnm expected;
    const std::string page = dir(c.truth) + "[" + std::to_string(c.frame) + "]";
    ASSERT_TRUE(tools::ReadWithImageMagick(page, expected, c.truthOptions));
    RxImage image(ImageFormat::Unknown);
    image.info.frameIndex = c.frame;
    ASSERT_TRUE(image.Load(dir("a.tif").c_str(), ImageFormat::TIF)) << image.info.lastError;
    EXPECT_EQ(image.info.format, ImageFormat::TIF);
    EXPECT_EQ(tools::Compare(image, expected, c.tolerance), "");
}

INSTANTIATE_TEST_SUITE_P(Tools, TiffMade, ::testing::ValuesIn(kMade), CaseName());

// Alpha kept as ImageMagick reads it, colours where the pixel shows, for
// colour, grey and palette pages with an unassociated alpha sample.
TEST(TiffTools, AlphaExtraSampleIsTheAlphaPlane) {
    const struct {
        const char* name;
        const char* command; // writes a.tif
        int bpp;
        int tolerance; // ImageMagick cuts 16-bit colour maps, libtiff rounds them
    } cases[] = {
        {"RGBA", "convert rgba.png a.tif", 24, 0},
        {"grey and alpha", "convert greya.png a.tif", 8, 0},
        {"palette and alpha", "convert rgba.png -colors 50 -type PaletteAlpha a.tif", 8, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tools::Scratch dir;
        ASSERT_TRUE(WriteSources(dir));
        ASSERT_TRUE(tools::Run("cd " + dir(".") + " && " + c.command +
                               " && convert a.tif -alpha extract -depth 8 alpha.pgm && convert "
                               "a.tif -alpha off -depth 8 -type TrueColor colour.ppm"));
        ASSERT_NE(tools::Output("tiffinfo " + dir("a.tif")).find("Extra Samples: 1<unassoc-alpha>"),
                  std::string::npos);
        Pnm alphaPlane, colour;
        ASSERT_TRUE(tools::ReadPnm(dir("alpha.pgm"), alphaPlane));
        ASSERT_TRUE(tools::ReadPnm(dir("colour.ppm"), colour));
        RxImage image(dir("a.tif").c_str(), ImageFormat::TIF);
        ASSERT_NE(image.dib, nullptr) << image.info.lastError;
        ASSERT_EQ(image.GetColorType(), 4);
        EXPECT_EQ(image.GetBpp(), c.bpp);
        for (int y = 0; y < 37; y++)
            for (int x = 0; x < 45; x++) {
                const RGBQUAD p = image.GetPixelColor(x, 36 - y, true);
                ASSERT_EQ(p.rgbReserved, alphaPlane.At(x, y, 0)) << x << "," << y;
                if (p.rgbReserved == 255) {
                    ASSERT_NEAR(p.rgbRed, colour.At(x, y, 0), c.tolerance) << x << "," << y;
                    ASSERT_NEAR(p.rgbBlue, colour.At(x, y, 2), c.tolerance) << x << "," << y;
                }
            }
    }
}

struct WrittenCase {
    const char* name;
    const char* source;
    int bpp;
    uint32_t compression;             // 0: the depth's default
    const char* compressionName;      // as tiffinfo prints it
    const char* photometricName;      // as tiffinfo prints it
    bool predictor;                   // horizontal differencing
    bool lossy;                       // then our own decode is compared with ImageMagick's
    const RGBQUAD* palette = nullptr; // for the depth's reduction
};

const RGBQUAD kRedBlue[2] = {{0, 0, 255, 0}, {255, 0, 0, 0}};
const char kPalette[] = "palette color (RGB from colormap)";

const WrittenCase kWritten[] = {
    {"1-bit", "grey.pgm", 1, 0, "CCITT Group 4", "min-is-white", false, false},
    {"1-bit red and blue", "rgb.ppm", 1, 0, "PackBits", kPalette, false, false, kRedBlue},
    {"1-bit red and blue LZW", "rgb.ppm", 1, 5, "LZW", kPalette, false, false, kRedBlue},
    {"4-bit", "grey.pgm", 4, 0, "None", kPalette, false, false},
    {"4-bit LZW", "grey.pgm", 4, 5, "LZW", kPalette, false, false},
    {"8-bit grey", "grey.pgm", 8, 0, "PackBits", "min-is-black", false, false},
    {"8-bit grey LZW", "grey.pgm", 8, 5, "LZW", "min-is-black", true, false},
    {"8-bit palette", "rgb.ppm", 8, 0, "PackBits", kPalette, false, false},
    {"grey and alpha LZW", "greya.png", 8, 5, "LZW", "min-is-black", true, false},
    {"palette and alpha", "rgba.png", 8, 0, "PackBits", kPalette, false, false},
    {"24-bit", "rgb.ppm", 24, 0, "JPEG", "RGB color", false, true},
    {"24-bit LZW", "rgb.ppm", 24, 5, "LZW", "RGB color", true, false},
    {"24-bit Deflate", "rgb.ppm", 24, 8, "AdobeDeflate", "RGB color", false, false},
    {"24-bit none", "rgb.ppm", 24, 1, "None", "RGB color", false, false},
    {"24-bit PackBits", "rgb.ppm", 24, 32773, "PackBits", "RGB color", false, false},
    {"RGBA LZW", "rgba.png", 24, 5, "LZW", "RGB color", true, false},
    {"RGBA none", "rgba.png", 24, 1, "None", "RGB color", false, false},
    {"8-bit grey Deflate", "grey.pgm", 8, 32946, "Deflate", "min-is-black", false, false},
    {"8-bit grey JPEG", "grey.pgm", 8, 7, "JPEG", "min-is-black", false, true},
    {"1-bit Group 3", "grey.pgm", 1, 3, "CCITT Group 3", "min-is-white", false, false},
    {"1-bit CCITT RLE", "grey.pgm", 1, 2, "CCITT RLE", "min-is-white", false, false},
    // Schemes this build of libtiff writes beside the usual ones.
    {"24-bit ZSTD", "rgb.ppm", 24, 50000, "ZSTD", "RGB color", false, false},
    {"8-bit grey LZMA", "grey.pgm", 8, 34925, "LZMA", "min-is-black", false, false},
    // Schemes libtiff does not write, and codes that are no scheme, give
    // the depth's own.
    {"24-bit old-style JPEG", "rgb.ppm", 24, 6, "JPEG", "RGB color", false, true},
    {"24-bit code beyond 16 bits", "rgb.ppm", 24, 0x10005, "JPEG", "RGB color", false, true},
    {"8-bit grey ThunderScan", "grey.pgm", 8, 32809, "PackBits", "min-is-black", false, false},
    {"1-bit JPEG", "grey.pgm", 1, 7, "CCITT Group 4", "min-is-white", false, false},
};

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(TiffTools, OwnFilesAreReadByImageMagickAndTiffinfo) {
    for (const WrittenCase& w : kWritten) {
        SCOPED_TRACE(w.name);
        tools::Scratch dir;
        ASSERT_TRUE(WriteSources(dir));
        RxImage image(dir(w.source).c_str(), ImageFormat::Unknown);
        ASSERT_NE(image.dib, nullptr) << image.info.lastError;
        if (w.bpp < image.GetBpp()) {
            ASSERT_TRUE(image.DecreaseBpp(w.bpp, false, w.palette, 0));
        }
        ASSERT_EQ(image.GetBpp(), w.bpp);
        image.info.codecOptions = w.compression;
        ASSERT_TRUE(image.Save(dir("o.tif").c_str(), ImageFormat::TIF)) << image.info.lastError;
        const std::string description = tools::Output("tiffinfo " + dir("o.tif"));
        EXPECT_TRUE(Has(description, std::string("Compression Scheme: ") + w.compressionName))
            << description;
        EXPECT_TRUE(
            Has(description, std::string("Photometric Interpretation: ") + w.photometricName))
            << description;
        EXPECT_EQ(Has(description, "Predictor: horizontal differencing"), w.predictor)
            << description;
        Pnm back;
        ASSERT_TRUE(tools::ReadWithImageMagick(dir("o.tif"), back, "-alpha off"));
        RxImage again(dir("o.tif").c_str(), ImageFormat::TIF);
        ASSERT_NE(again.dib, nullptr) << again.info.lastError;
        EXPECT_EQ(tools::Compare(w.lossy ? again : image, back, w.lossy ? 3 : 0), "");
        if (image.alpha) {
            EXPECT_TRUE(Has(description, "Extra Samples: 1<unassoc-alpha>")) << description;
            ASSERT_NE(again.alpha, nullptr);
            EXPECT_EQ(std::memcmp(again.alpha, image.alpha, 45 * 37), 0);
        }
    }
}

// Pages into a file opened for writing only, as Save opens files, or for
// reading and writing: each page is numbered with its index from 0 and
// the page count, and named.
TEST(TiffTools, MultipageFileHasPagesAndNames) {
    tools::Scratch dir;
    ASSERT_TRUE(WriteSources(dir));
    RxImage grey(dir("grey.pgm").c_str(), ImageFormat::PNM);
    RxImage colour(dir("rgb.ppm").c_str(), ImageFormat::PNM);
    colour.info.codecOptions = 5;
    grey.info.codecOptions = 5;
    RxImage* pages[2] = {&grey, &colour};
    for (const char* mode : {"wb", "w+b"}) {
        SCOPED_TRACE(mode);
        FILE* f = std::fopen(dir("m.tif").c_str(), mode);
        ASSERT_NE(f, nullptr);
        const bool written = grey.Encode(f, pages, 2, ImageFormat::TIF);
        std::fclose(f);
        ASSERT_TRUE(written) << grey.info.lastError;
        const std::string description = tools::Output("tiffinfo " + dir("m.tif"));
        for (const char* text : {"Page Number: 0-2", "Page Number: 1-2", "PageName: Page 1",
                                 "PageName: Page 2", "Subfile Type: multi-page document"})
            EXPECT_NE(description.find(text), std::string::npos) << text << "\n" << description;
        EXPECT_EQ(tools::Output("identify " + dir("m.tif") + " | wc -l"), "2\n");
        for (int page = 0; page < 2; page++) {
            Pnm back;
            ASSERT_TRUE(
                tools::ReadWithImageMagick(dir("m.tif") + "[" + std::to_string(page) + "]", back));
            EXPECT_EQ(tools::Compare(*pages[page], back), "") << page;
        }
    }
}

// A 4-bit palette is written as grey only when it is the 16-level ramp;
// any other greys (the 16 darkest here) as a palette, so that readers show
// the picture's own levels.
TEST(TiffTools, FourBitGreysAreWrittenAsTheyShow) {
    const struct {
        const char* name;
        int step; // entry i is grey i × step
        const char* photometricName;
    } cases[] = {{"ramp", 17, "min-is-black"}, {"dark greys", 1, kPalette}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tools::Scratch dir;
        RxImage image(45, 37, 4, 0);
        for (int i = 0; i < 16; i++) {
            const uint8_t v = static_cast<uint8_t>(i * c.step);
            image.SetPaletteColor(static_cast<uint8_t>(i), v, v, v);
        }
        for (int y = 0; y < 37; y++)
            for (int x = 0; x < 45; x++)
                image.SetPixelIndex(x, y, static_cast<uint8_t>((x + 2 * y) % 16));
        ASSERT_TRUE(image.Save(dir("o.tif").c_str(), ImageFormat::TIF)) << image.info.lastError;
        const std::string description = tools::Output("tiffinfo " + dir("o.tif"));
        EXPECT_TRUE(
            Has(description, std::string("Photometric Interpretation: ") + c.photometricName))
            << description;
        Pnm back;
        ASSERT_TRUE(tools::ReadWithImageMagick(dir("o.tif"), back));
        EXPECT_EQ(tools::Compare(image, back), "");
    }
}

// A 1-bit picture whose black is its clear colour, saved as TIFF, then as
// PNG: ImageMagick shows the TIFF as the picture and the PNG with exactly
// the black pixels clear.
TEST(TiffTools, OneBitSaveKeepsTheClearPixels) {
    tools::Scratch dir;
    // x, y from the top.
    const auto white = [](int x, int y) { return (x * y + x) % 3 == 0; };
    RxImage image(45, 37, 1, 0);
    image.SetPaletteColor(1, 255, 255, 255);
    for (int y = 0; y < 37; y++)
        for (int x = 0; x < 45; x++)
            image.SetPixelIndex(x, 36 - y, static_cast<uint8_t>(white(x, y)));
    image.info.transparentIndex = 0;
    ASSERT_TRUE(image.Save(dir("o.tif").c_str(), ImageFormat::TIF)) << image.info.lastError;
    ASSERT_TRUE(image.Save(dir("o.png").c_str(), ImageFormat::PNG)) << image.info.lastError;
    Pnm tiff, clear;
    ASSERT_TRUE(tools::ReadWithImageMagick(dir("o.tif"), tiff));
    ASSERT_TRUE(tools::Run("convert " + dir("o.png") + " -alpha extract -depth 8 " + dir("a.pgm")));
    ASSERT_TRUE(tools::ReadPnm(dir("a.pgm"), clear));
    for (int y = 0; y < 37; y++)
        for (int x = 0; x < 45; x++) {
            ASSERT_EQ(tiff.At(x, y, 0), white(x, y) ? 255 : 0) << x << "," << y;
            ASSERT_EQ(clear.At(x, y, 0), white(x, y) ? 255 : 0) << x << "," << y;
        }
}

// tiffcp copies s.tif in dir to a.tif with those options and strips of
// that many rows; we read the copy to the pixels ImageMagick gives.
void ExpectCopyReadAsImageMagickReadsIt(tools::Scratch& dir, int rows, const std::string& options) {
    ASSERT_TRUE(tools::Run("cd " + dir(".") + " && tiffcp -r " + std::to_string(rows) + " " +
                           options + " s.tif a.tif"));
    Pnm expected;
    ASSERT_TRUE(tools::ReadWithImageMagick(dir("a.tif"), expected));
    RxImage image(dir("a.tif").c_str(), ImageFormat::TIF);
    ASSERT_NE(image.dib, nullptr) << image.info.lastError;
    EXPECT_EQ(tools::Compare(image, expected), "");
}

// Pictures of zeros written by libtiff's encoders at their tightest, in
// one strip or one tile: the files that come nearest to the most each
// compression can expand to must still decode, to ImageMagick's pixels.
TEST(TiffTools, TightestToolCompressionsStillDecode) {
    const struct {
        const char* name;
        const char* options; // tiffcp's
    } cases[] = {{"LZW", "-c lzw"},
                 {"Deflate", "-c zip:p12"},
                 {"zlib Deflate", "-c zip:p9:s0"},
                 {"PackBits", "-c packbits"},
                 {"LZW tile", "-c lzw -t -w 2048 -l 2048"},
                 {"Deflate tile", "-c zip:p12 -t -w 2048 -l 2048"}};
    tools::Scratch dir;
    ASSERT_TRUE(tools::Run("cd " + dir(".") +
                           " && convert -size 2048x2048 xc:black -depth 8 -type Grayscale "
                           "-compress none s.tif"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectCopyReadAsImageMagickReadsIt(dir, 2048, c.options);
    }
}

// A compressed strip too large to be decoded whole is read row by row, to
// the pixels ImageMagick gives. (libtiff cuts a raw strip into small ones
// itself.)
TEST(TiffTools, AStripTooLargeToDecodeWholeIsReadRowByRow) {
    tools::Scratch dir;
    ASSERT_TRUE(tools::Run("cd " + dir(".") +
                           " && convert -size 3400x3400 gradient:red-blue -swirl 180 -depth 8 "
                           "-compress none s.tif"));
    ASSERT_GT(3400 * 3400 * 3, RxImageTIF::kWholeStripBytes);
    for (const char* options : {"-c lzw:2", "-c zip"}) {
        SCOPED_TRACE(options);
        ExpectCopyReadAsImageMagickReadsIt(dir, 3400, options);
    }
}

// Each hostile TIFF file ends as libtiff's own reading of it ends: reading
// and decompressing every strip or tile with tiffinfo reports an error
// (any line on its error output that is not a warning) for exactly the
// files refused as damaged, and the others hold their picture's size
// (its sides swapped where the orientation makes rows of the columns).
// Files refused for what decoding them would cost ("TIFF: ..."), which
// libtiff reads at that cost, are not asked of it.
TEST(TiffTools, HostileFilesEndAsLibtiffsOwnReadingEnds) {
    for (const hostile::Case& c : hostile::TiffCases()) {
        SCOPED_TRACE(c.name);
        if (c.width == 0 && c.refusal.rfind("TIFF: ", 0) == 0) continue;
        tools::Scratch dir;
        ASSERT_TRUE(tools::WriteBytes(dir("a.tif"), c.bytes));
        const std::string errors =
            tools::Output("tiffinfo -D " + dir("a.tif") + " 2>&1 >/dev/null | grep -v Warning");
        if (c.width == 0) {
            EXPECT_NE(errors, "");
            continue;
        }
        EXPECT_EQ(errors, "");
        const std::string info = tools::Output("tiffinfo " + dir("a.tif"));
        const bool turned = info.find("Orientation: row 0 lhs") != std::string::npos ||
                            info.find("Orientation: row 0 rhs") != std::string::npos;
        const std::string size = "Image Width: " + std::to_string(turned ? c.height : c.width) +
                                 " Image Length: " + std::to_string(turned ? c.width : c.height);
        EXPECT_NE(info.find(size), std::string::npos);
    }
}

} // namespace
