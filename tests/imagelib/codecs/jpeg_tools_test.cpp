// JPEG conformance against libjpeg-turbo's cjpeg/djpeg and ImageMagick,
// with files made at test time (native builds only: the tools are Linux
// programs). A file decodes to exactly the pixels djpeg gives, since both
// use the same library; files this codec writes are read by both tools.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <jpeglib.h>

#include "imagelib/codecs/RxImageJPG.h"
#include "tests/imagelib/codecs/codec_files.h"
#include "tests/imagelib/codecs/jpeg_bytes.h"
#include "tests/imagelib/fixture_patterns.h"

using namespace codecfiles;

namespace {

// Neither size is a multiple of 8 or 16. For example, 67 = 4 * 16 + 3, so each row of 4:2:0 MCUs
// ends with a partial one.
constexpr int kWidth = 67, kHeight = 45; // odd sizes: partial blocks and MCUs

// A picture with smooth parts and hard edges, as a binary PPM.
std::vector<uint8_t> SourcePpm() {
    // The header reads "P6", then "67 45", then the maximum sample 255. The samples follow as
    // bytes, in R, G, B order with the top row first.
    std::string head = "P6\n" + std::to_string(kWidth) + " " + std::to_string(kHeight) + "\n255\n";
    std::vector<uint8_t> b(head.begin(), head.end());
    for (int y = 0; y < kHeight; y++) {
        for (int x = 0; x < kWidth; x++) {
            // Cells of 9 x 7 pixels alternate between a flat colour and gradients, which gives
            // sharp edges every few pixels. At x = 9, y = 0 the sum is 1, which is odd, so that
            // pixel takes the gradient and its red is 27.
            const bool edge = (x / 9 + y / 7) % 2 == 0;
            b.push_back(uint8_t(edge ? 230 : x * 3));
            b.push_back(uint8_t(y * 5));
            b.push_back(uint8_t(edge ? 20 : (x + 2 * y) * 2));
        }
    }
    return b;
}

// gtest builds a fresh fixture for each test, so each test starts with its own scratch directory
// holding src.ppm; dir(name) gives a path inside it.
struct JpegTools : ::testing::Test {
    void SetUp() override {
        // If a tool is missing, the ASSERT in SetUp stops the test before its body runs.
        ASSERT_TRUE(tools::Run("command -v cjpeg && command -v djpeg && command -v convert"))
            << "cjpeg, djpeg and ImageMagick come with tools/setup.sh";
        ASSERT_TRUE(tools::WriteBytes(dir("src.ppm"), SourcePpm()));
    }
    std::vector<uint8_t> File(const std::string& name) { return fixture::ReadFile(dir(name)); }
    tools::Scratch dir;
};

} // namespace

TEST_F(JpegTools, FilesFromCjpegAndImageMagickDecodeAsDjpeg) {
    const struct {
        const char* name;
        const char* make; // {src} and {out} stand for the files
    } cases[] = {
        {"baseline 4:2:0", "cjpeg -quality 80 -outfile {out} {src}"},
        {"baseline 4:4:4", "cjpeg -sample 1x1 -outfile {out} {src}"},
        {"baseline 4:2:2", "cjpeg -sample 2x1 -outfile {out} {src}"},
        {"progressive", "cjpeg -progressive -outfile {out} {src}"},
        {"restart markers", "cjpeg -restart 1 -outfile {out} {src}"},
        {"optimised tables", "cjpeg -optimize -quality 40 -outfile {out} {src}"},
        {"arithmetic coding", "cjpeg -arithmetic -outfile {out} {src}"},
        {"grey", "cjpeg -grayscale -outfile {out} {src}"},
        {"ImageMagick", "convert {src} -quality 70 {out}"},
        {"ImageMagick progressive", "convert {src} -interlace JPEG {out}"},
        {"ImageMagick grey", "convert {src} -colorspace Gray {out}"},
        {"ImageMagick CMYK", "convert {src} -colorspace CMYK {out}"},
    };
    for (const auto& c : cases) {
        std::string make = c.make;
        // The {out} and {src} placeholders (5 characters each) are replaced with scratch paths.
        // Every command in the table holds one of each.
        make.replace(make.find("{out}"), 5, dir("x.jpg"));
        make.replace(make.find("{src}"), 5, dir("src.ppm"));
        ASSERT_TRUE(tools::Run(make)) << c.name;
        // djpeg decodes the same file to a PNM, which becomes the reference for exact comparison.
        ASSERT_TRUE(tools::Run("djpeg -pnm -outfile " + dir("x.pnm") + " " + dir("x.jpg")));
        Decoded d(File("x.jpg"), ImageFormat::JPG);
        // djpeg rounds its CMYK conversion; this codec truncates.
        const int tolerance = std::string(c.name).find("CMYK") != std::string::npos ? 1 : 0;
        // Every case must match with no tolerance, except CMYK, which may differ by one level.
        EXPECT_TRUE(SamePixels(d.image, LoadPnm(dir("x.pnm")), tolerance)) << c.name;
    }
}

TEST_F(JpegTools, DecodeOptionsMatchDjpegs) {
    ASSERT_TRUE(tools::Run("cjpeg -outfile " + dir("x.jpg") + " " + dir("src.ppm")));
    const struct {
        const char* name;
        uint32_t options;
        uint8_t scale;
        const char* djpeg;
    } cases[] = {
        {"half", 0, 2, "-scale 1/2"},
        {"quarter", 0, 4, "-scale 1/4"},
        {"eighth", 0, 8, "-scale 1/8"},
        {"grey", RxJpegOption::GreyscaleIn, 0, "-grayscale"},
        {"no fancy upsampling", RxJpegOption::NoFancyUpsampling, 0, "-nosmooth"},
        {"grey, half", RxJpegOption::GreyscaleIn, 2, "-grayscale -scale 1/2"},
        {"24 colours", RxJpegOption::Quantize, 0, "-colors 24"},
        {"24 colours, one pass", RxJpegOption::Quantize | RxJpegOption::OnePassQuantize, 0,
         "-colors 24 -onepass"},
    };
    // The JPEG is read once because x.jpg stays the same; only x.pnm is rewritten for each case.
    const std::vector<uint8_t> jpeg = File("x.jpg");
    for (const auto& c : cases) {
        ASSERT_TRUE(tools::Run(std::string("djpeg -pnm ") + c.djpeg + " -outfile " + dir("x.pnm") +
                               " " + dir("x.jpg")));
        RxImage image(ImageFormat::JPG);
        image.info.codecOptions = c.options;
        // A scale of 2, 4 or 8 matches djpeg's 1/2, 1/4 and 1/8; a scale of 0 goes with djpeg's
        // default size.
        image.info.jpegScale = c.scale;
        // When decoding with Quantize, quality carries the number of colours, here 24 to match
        // "-colors 24". The next test sets it from the number of colours asked for.
        image.info.quality = 24;
        ASSERT_TRUE(image.Decode(jpeg.data(), uint32_t(jpeg.size()), ImageFormat::JPG)) << c.name;
        EXPECT_TRUE(SamePixels(image, LoadPnm(dir("x.pnm")))) << c.name;
    }
}

// The quantise option on a CMYK file (ImageMagick's) keeps as near the
// full-colour picture djpeg gives for it as the option on an RGB file
// (cjpeg's) does, by the mean difference of 3 x 3 neighbourhood averages:
// within a bound for the colours asked for, and within a level or two of
// what the RGB file gets.
TEST_F(JpegTools, QuantisedCmykStaysAsNearAsRgb) {
    // The same source is saved as RGB by cjpeg and as CMYK by ImageMagick, so the two quantised
    // results can be compared with each other.
    ASSERT_TRUE(tools::Run("cjpeg -outfile " + dir("rgb.jpg") + " " + dir("src.ppm")));
    ASSERT_TRUE(tools::Run("convert " + dir("src.ppm") + " -colorspace CMYK " + dir("cmyk.jpg")));
    const struct {
        const char* name;
        uint32_t options;
        uint8_t colours;
        double within;
    } cases[] = {
        {"24 colours", RxJpegOption::Quantize, 24, 12},
        {"24 colours, one pass", RxJpegOption::Quantize | RxJpegOption::OnePassQuantize, 24, 12},
        {"64 colours", RxJpegOption::Quantize, 64, 7},
        {"255 colours", RxJpegOption::Quantize, 255, 4},
        {"24 colours, no dithering", RxJpegOption::Quantize | RxJpegOption::Dither, 24, 12},
    };
    // Full-colour references for both files are made once and shared by every case.
    for (const char* file : {"rgb.jpg", "cmyk.jpg"})
        ASSERT_TRUE(
            tools::Run("djpeg -pnm -outfile " + dir(std::string(file) + ".ppm") + " " + dir(file)));
    for (const auto& c : cases) {
        // Holds the RGB file's difference for the CMYK file to be measured against; it is filled
        // first because rgb.jpg comes first in the list.
        double rgbOff = 0;
        for (const char* file : {"rgb.jpg", "cmyk.jpg"}) {
            SCOPED_TRACE(std::string(file) + ", " + c.name);
            const std::vector<uint8_t> jpeg = File(file);
            RxImageJPG image;
            image.info.codecOptions = c.options;
            image.info.quality = c.colours;
            // The field is set for every case, but it takes effect only where Dither is in the
            // options, so only the last case decodes without dithering.
            image.ditherMode = JDITHER_NONE; // read with the Dither option only
            RxMemoryStream stream(const_cast<uint8_t*>(jpeg.data()), int32_t(jpeg.size()));
            ASSERT_TRUE(image.Decode(&stream)) << image.info.lastError;
            EXPECT_EQ(image.GetBpp(), 8);
            // The decoder may use fewer colours than asked for, but never more.
            EXPECT_LE(image.header.biClrImportant, c.colours);
            const double off =
                NeighbourhoodDifference(image, LoadPnm(dir(std::string(file) + ".ppm")));
            EXPECT_GE(off, 0);
            EXPECT_LE(off, c.within);
            // file[0] picks out rgb.jpg. The CMYK result may be up to 2 levels worse than the RGB
            // one.
            if (file[0] == 'r')
                rgbOff = off;
            else
                EXPECT_LE(off, rgbOff + 2);
        }
    }
}

// A larger picture of the same kind.
std::vector<uint8_t> LargePpm(int width, int height) {
    // Same pattern as SourcePpm with 90 x 70 cells and divided gradients, at a size where a file
    // has many MCUs.
    std::string head = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    std::vector<uint8_t> b(head.begin(), head.end());
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            const bool edge = (x / 90 + y / 70) % 2 == 0;
            b.push_back(uint8_t(edge ? 230 : x / 8));
            b.push_back(uint8_t(y / 6 + (x * y) % 7));
            b.push_back(uint8_t(edge ? 20 : (x + 2 * y) / 12));
        }
    }
    return b;
}

// Progressive pictures as ordinary encoders write them, with scan scripts
// of libjpeg's own and of a longer sort, and the hand-made files of the scan
// tests, decode as djpeg decodes them: the bound on the scans' work leaves
// them all be.
TEST_F(JpegTools, ProgressivePicturesDecodeAsDjpeg) {
    ASSERT_TRUE(tools::WriteBytes(dir("large.ppm"), LargePpm(1200, 900)));
    // Fifteen scans: the DC of all three, nine bands of the first
    // component's AC, two of each other's.
    const std::string script = "0,1,2: 0-0, 0, 0; 0: 1-2, 0, 0; 0: 3-5, 0, 0; 0: 6-9, 0, 0;"
                               "0: 10-14, 0, 0; 0: 15-20, 0, 0; 0: 21-27, 0, 0; 0: 28-35, 0, 0;"
                               "0: 36-44, 0, 0; 0: 45-63, 0, 0; 1: 1-5, 0, 0; 1: 6-63, 0, 0;"
                               "2: 1-5, 0, 0; 2: 6-63, 0, 0;";
    ASSERT_TRUE(
        tools::WriteBytes(dir("scans.txt"), std::vector<uint8_t>(script.begin(), script.end())));
    // These two files are built in memory and written out as they are, not made by a tool.
    const std::vector<uint8_t> flat = jpegbytes::OrdinaryProgressiveGrey(1000);
    const std::vector<uint8_t> empty =
        jpegbytes::EmptyScans({jpegbytes::kProgressive, 2000, 1, 0}, 512);
    const struct {
        const char* name;
        const char* make; // {src} and {out} stand for the files
        // Used only when make is null; the file is then written from these bytes.
        const std::vector<uint8_t>* bytes;
    } cases[] = {
        {"cjpeg", "cjpeg -progressive -outfile {out} {src}", nullptr},
        {"cjpeg grey", "cjpeg -progressive -grayscale -outfile {out} {src}", nullptr},
        {"cjpeg 4:4:4, arithmetic, a restart every MCU",
         "cjpeg -progressive -sample 1x1 -arithmetic -restart 1B -outfile {out} {src}", nullptr},
        {"cjpeg, 15-scan script", "cjpeg -scans {scans} -outfile {out} {src}", nullptr},
        {"ImageMagick CMYK", "convert {src} -colorspace CMYK -interlace JPEG {out}", nullptr},
        {"libjpeg's grey progression, by hand", nullptr, &flat},
        {"512 empty scans, by hand", nullptr, &empty},
    };
    for (const auto& c : cases) {
        if (c.make) {
            std::string make = c.make;
            make.replace(make.find("{out}"), 5, dir("x.jpg"));
            make.replace(make.find("{src}"), 5, dir("large.ppm"));
            // Only the script case has {scans}, a 7-character placeholder replaced with the script
            // file's path.
            if (make.find("{scans}") != std::string::npos)
                make.replace(make.find("{scans}"), 7, dir("scans.txt"));
            ASSERT_TRUE(tools::Run(make)) << c.name;
        } else {
            ASSERT_TRUE(tools::WriteBytes(dir("x.jpg"), *c.bytes)) << c.name;
        }
        // djpeg warns about scans without data (exit status 2) and decodes them.
        tools::Run("djpeg -pnm -outfile " + dir("x.pnm") + " " + dir("x.jpg"));
        Decoded d(File("x.jpg"), ImageFormat::JPG);
        ASSERT_NE(d.image.dib, nullptr) << c.name << ": " << d.image.info.lastError;
        const int tolerance = std::string(c.name).find("CMYK") != std::string::npos ? 1 : 0;
        EXPECT_TRUE(SamePixels(d.image, LoadPnm(dir("x.pnm")), tolerance)) << c.name;
    }
}

TEST_F(JpegTools, TruncatedFilesDecodeAsDjpegFillsThem) {
    ASSERT_TRUE(tools::Run("cjpeg -outfile " + dir("full.jpg") + " " + dir("src.ppm")));
    const std::vector<uint8_t> full = File("full.jpg");
    // The file is cut to half, to three quarters and to all but its last two bytes; the last cut
    // drops only the end marker that cjpeg writes at the close of a file.
    for (size_t keep : {full.size() / 2, full.size() * 3 / 4, full.size() - 2}) {
        ASSERT_TRUE(tools::WriteBytes(dir("x.jpg"),
                                      std::vector<uint8_t>(full.begin(), full.begin() + keep)));
        // djpeg warns about the premature end (exit status 2) and writes the picture.
        tools::Run("djpeg -pnm -outfile " + dir("x.pnm") + " " + dir("x.jpg"));
        Decoded d(File("x.jpg"), ImageFormat::JPG);
        // Both decoders must fill the missing part in the same way for the pixels to match
        // exactly.
        EXPECT_TRUE(SamePixels(d.image, LoadPnm(dir("x.pnm")))) << keep;
    }
}

TEST_F(JpegTools, DensitiesAsImageMagickWritesThem) {
    const struct {
        const char* args;
        int32_t dpi;
    } cases[] = {{"-units PixelsPerCentimeter -density 28", 71},
                 {"-units PixelsPerInch -density 300", 300}};
    for (const auto& c : cases) {
        ASSERT_TRUE(tools::Run(std::string("convert ") + dir("src.ppm") + " " + c.args + " " +
                               dir("x.jpg")));
        Decoded d(File("x.jpg"), ImageFormat::JPG);
        EXPECT_EQ(d.image.info.xDpi, c.dpi) << c.args;
        EXPECT_EQ(d.image.info.yDpi, c.dpi) << c.args;
    }
}

TEST_F(JpegTools, FilesThisCodecWritesAreReadByDjpegAndImageMagick) {
    RxImage colour(kWidth, kHeight, 24, ImageFormat::Unknown);
    const Pnm src = LoadPnm(dir("src.ppm"));
    for (int y = 0; y < kHeight; y++) {
        for (int x = 0; x < kWidth; x++) {
            // RxImage rows run bottom up while PPM rows run top down, so row y of the file goes to
            // row kHeight - 1 - y. PPM channel 2 (blue) comes first in RGBQUAD.
            colour.SetPixelColor(x, kHeight - 1 - y,
                                 RGBQUAD{src.At(x, y, 2), src.At(x, y, 1), src.At(x, y, 0), 0});
        }
    }
    RxImage grey(kWidth, kHeight, 8, ImageFormat::Unknown);
    grey.SetGrayPalette();
    std::string pgm = "P5\n" + std::to_string(kWidth) + " " + std::to_string(kHeight) + "\n255\n";
    for (int y = 0; y < kHeight; y++) {
        for (int x = 0; x < kWidth; x++) {
            // Values go up to 66 * 3 + 44 = 242, so none wrap; the same bytes go into the PGM so
            // that cjpeg encodes the identical grey picture.
            grey.SetPixelIndex(x, kHeight - 1 - y, uint8_t(x * 3 + y));
            pgm.push_back(char(uint8_t(x * 3 + y)));
        }
    }
    ASSERT_TRUE(tools::WriteBytes(dir("grey.pgm"), std::vector<uint8_t>(pgm.begin(), pgm.end())));
    // cjpeg at the same quality makes the same file but for its density.
    const struct {
        const char* name;
        RxImage* image;
        const char* source;
        const char* colourspace;
    } cases[] = {{"colour", &colour, "src.ppm", "sRGB"}, {"grey", &grey, "grey.pgm", "Gray"}};
    for (const auto& c : cases) {
        // 150 dpi is set so that identify can check the density and units this codec writes.
        c.image->SetXDPI(150);
        c.image->SetYDPI(150);
        const std::vector<uint8_t> file = Encoded(*c.image, ImageFormat::JPG);
        ASSERT_FALSE(file.empty()) << c.name;
        ASSERT_TRUE(tools::WriteBytes(dir("ours.jpg"), file));
        ASSERT_TRUE(tools::Run("djpeg -pnm -outfile " + dir("x.pnm") + " " + dir("ours.jpg")))
            << c.name;
        Decoded d(file, ImageFormat::JPG);
        EXPECT_TRUE(SamePixels(d.image, LoadPnm(dir("x.pnm")))) << c.name;
        // cjpeg pipes its output straight into djpeg, and the result must equal this codec's own
        // decode exactly.
        ASSERT_TRUE(tools::Run("cjpeg -quality 90 " + dir(c.source) + " | djpeg -pnm -outfile " +
                               dir("cjpeg.pnm")));
        EXPECT_TRUE(SamePixels(d.image, LoadPnm(dir("cjpeg.pnm")))) << c.name;
        // The output gives width, height, colourspace, X resolution and units in one line, to be
        // checked against what was set.
        const std::string identify =
            tools::Output("identify -format '%w %h %[colorspace] %x %[units]' " + dir("ours.jpg"));
        EXPECT_EQ(identify, std::to_string(kWidth) + " " + std::to_string(kHeight) + " " +
                                c.colourspace + " 150 PixelsPerInch")
            << c.name;
        ASSERT_TRUE(tools::Run("convert " + dir("ours.jpg") + " -depth 8 ppm:" + dir("im.ppm")));
        // ImageMagick's decode may differ from this codec's by one level.
        EXPECT_TRUE(SamePixels(d.image, LoadPnm(dir("im.ppm")), 1)) << c.name;
    }
}
