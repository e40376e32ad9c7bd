// PNG encoding: files read back by libpng's own simplified reader (an
// independent path through the library), by pngcheck where it exists, and
// by this codec; palette sizes, transparency, alpha and write failures.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#ifndef _WIN32
#include <unistd.h>
#endif

#include "imagelib/RxImage.h"
#include "imagelib/codecs/RxImagePNG.h"
#include "tests/imagelib/codecs/codec_test_support.h"

namespace {

// Alpha defaults to 0, so pictures built with Quad carry rgbReserved 0 unless a value is given.
RGBQUAD Quad(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 0) {
    RGBQUAD q;
    q.rgbRed = r, q.rgbGreen = g, q.rgbBlue = b, q.rgbReserved = a;
    return q;
}

// An empty vector means the encode failed, which callers assert against. The encoder's block is
// copied and then released with std::free.
std::vector<uint8_t> EncodeToMemory(RxImage& image) {
    uint8_t* block = nullptr;
    int32_t size = 0;
    if (!image.Encode(block, size, ImageFormat::PNG)) return {};
    std::vector<uint8_t> bytes(block, block + size);
    std::free(block);
    return bytes;
}

// What libpng's simplified API reads from a PNG: RGBA rows, top row first.
struct ReadBack {
    bool ok = false;
    png_uint_32 width = 0, height = 0, format = 0, colormapEntries = 0;
    std::vector<uint8_t> rgba;
    // The offset is (fileRow * width + x) * 4, with file row 0 the top row. For a width of 7,
    // pixel (2, 1) starts at byte 36.
    const uint8_t* At(int x, int fileRow) const { return &rgba[(fileRow * width + x) * 4]; }
};

// The file's own format and colour-map size are recorded before format is forced to RGBA.
// PNG_IMAGE_SIZE depends on the format, so it is taken after that change. If begin fails, ok stays
// false and rgba stays empty.
ReadBack ReadWithSimplifiedApi(const std::vector<uint8_t>& bytes) {
    ReadBack r;
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return r;
    r.format = image.format;
    r.colormapEntries = image.colormap_entries;
    image.format = PNG_FORMAT_RGBA;
    r.rgba.resize(PNG_IMAGE_SIZE(image));
    // Row stride 0 means packed top-down rows. No background is given, since RGBA output keeps
    // alpha.
    r.ok = png_image_finish_read(&image, nullptr, r.rgba.data(), 0, nullptr) != 0;
    r.width = image.width;
    r.height = image.height;
    return r;
}

#ifndef _WIN32
// pngcheck's verdict on the bytes ("OK" line and exit status 0). The file
// is named for the process: other shares of these tests run at the same time.
bool PngcheckAccepts(const std::vector<uint8_t>& bytes, std::string& output) {
    // Falls back to /tmp when TMPDIR is unset or empty. The process id in the name keeps parallel
    // test processes from overwriting each other's files.
    const char* dir = std::getenv("TMPDIR");
    const std::string path = std::string(dir && *dir ? dir : "/tmp") + "/rx_pngcheck_" +
                             std::to_string(getpid()) + ".png";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    // stderr is merged into the captured text, so pngcheck's messages reach the test's output as
    // well as its -v chunk listing.
    FILE* p = popen(("pngcheck -v " + path + " 2>&1").c_str(), "r");
    if (!p) return false;
    char line[512];
    while (std::fgets(line, sizeof(line), p))
        output += line;
    // The exit status decides acceptance. A failure to create the file or start pngcheck also
    // reports false.
    const int status = pclose(p);
    std::remove(path.c_str());
    return status == 0;
}
#endif

// A 24-bit test picture with distinct colours.
RxImage MakeRgb(int w, int h) {
    // The channels are x * 20, y * 30 and x + y. For the 7x5 picture, pixel (6, 4) has red 120,
    // and every pixel differs from its neighbours in some channel.
    RxImage image(w, h, 24, 0);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            image.SetPixelColor(x, y, Quad(x * 20, y * 30, x + y));
    return image;
}

} // namespace

TEST(PngEncode, RgbReadsBackThroughLibpngAndThisCodec) {
    RxImage image = MakeRgb(7, 5);
    // Only X is set: 300 dpi is 11811 pixels per metre, and Y keeps 3780 (96 dpi). This is why
    // pngcheck must print 11811x3780.
    image.SetXDPI(300);
    const std::vector<uint8_t> bytes = EncodeToMemory(image);
    ASSERT_FALSE(bytes.empty()) << image.info.lastError;
    const ReadBack r = ReadWithSimplifiedApi(bytes);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.width, 7u);
    EXPECT_EQ(r.height, 5u);
    EXPECT_EQ(r.format & PNG_FORMAT_FLAG_COLORMAP, 0u);
    for (int y = 0; y < 5; y++) {
        for (int x = 0; x < 7; x++) {
            const uint8_t* p = r.At(x, 4 - y); // file rows top-down
            ASSERT_EQ(p[0], x * 20);
            ASSERT_EQ(p[1], y * 30);
            ASSERT_EQ(p[2], x + y);
            // With no alpha plane, the simplified reader fills alpha with 255.
            ASSERT_EQ(p[3], 255);
        }
    }
    RxImage back(bytes.data(), static_cast<uint32_t>(bytes.size()), ImageFormat::PNG);
    ASSERT_NE(back.dib, nullptr);
    EXPECT_EQ(back.info.xDpi, 300);
    EXPECT_EQ(back.GetPixelColor(6, 4).rgbRed, 120);
#ifndef _WIN32
    std::string out;
    EXPECT_TRUE(PngcheckAccepts(bytes, out)) << out;
    EXPECT_NE(out.find("7 x 5 image, 24-bit RGB, non-interlaced"), std::string::npos) << out;
    EXPECT_NE(out.find("11811x3780 pixels/meter"), std::string::npos) << out;
    // The encoder writes a bKGD chunk even though the picture sets no background.
    EXPECT_NE(out.find("chunk bKGD"), std::string::npos) << out;
#endif
}

TEST(PngEncode, PaletteDepthsRoundTrip) {
    for (int bpp : {1, 4, 8}) {
        RxImage image(13, 3, bpp, 0);
        const int colours = 1 << bpp;
        // Covers 2, 16 or 256 entries, each entry distinct, so a pixel that lost its index would
        // read back a wrong colour.
        for (int i = 0; i < colours; i++)
            image.SetPaletteColor(i, i * 3, 255 - i, i, 0);
        for (int y = 0; y < 3; y++)
            for (int x = 0; x < 13; x++)
                image.SetPixelIndex(x, y, (x + y * 13) % colours);
        const std::vector<uint8_t> bytes = EncodeToMemory(image);
        ASSERT_FALSE(bytes.empty()) << bpp;
        RxImage back(bytes.data(), static_cast<uint32_t>(bytes.size()), ImageFormat::PNG);
        ASSERT_NE(back.dib, nullptr) << back.info.lastError;
        EXPECT_EQ(back.GetBpp(), bpp);
        for (int y = 0; y < 3; y++) {
            for (int x = 0; x < 13; x++) {
                ASSERT_EQ(back.GetPixelIndex(x, y), (x + y * 13) % colours) << bpp;
                ASSERT_EQ(RxImage::RgbQuadToColorref(back.GetPixelColor(x, y)),
                          RxImage::RgbQuadToColorref(image.GetPixelColor(x, y)));
            }
        }
#ifndef _WIN32
        std::string out;
        EXPECT_TRUE(PngcheckAccepts(bytes, out)) << out;
        EXPECT_NE(out.find(std::to_string(bpp) + "-bit palette"), std::string::npos) << out;
#endif
    }
}

TEST(PngEncode, PaletteSizeFollowsTheUsedIndicesOnSmallPictures) {
    struct Case {
        int side;
        png_uint_32 entries;
    } cases[] = {{100, 10}, {300, 256}};
    for (const Case& c : cases) {
        RxImage image(c.side, c.side, 8, 0);
        image.SetGrayPalette();
        for (int y = 0; y < c.side; y++)
            for (int x = 0; x < c.side; x++)
                image.SetPixelIndex(x, y, (x * 7 + y) % 10);
        const ReadBack r = ReadWithSimplifiedApi(EncodeToMemory(image));
        ASSERT_TRUE(r.ok);
        EXPECT_NE(r.format & PNG_FORMAT_FLAG_COLORMAP, 0u);
        EXPECT_EQ(r.colormapEntries, c.entries) << c.side;
    }
}

TEST(PngEncode, TransparentIndexMovesToEntryZero) {
    RxImage image(4, 2, 8, 0);
    for (int i = 0; i < 8; i++)
        image.SetPaletteColor(i, 10 * i, 0, 0, 0);
    for (int x = 0; x < 4; x++)
        image.SetPixelIndex(x, 0, x + 3); // 3, 4, 5, 6
    // Pixel x = 2 holds index 5, the transparent one.
    image.info.transparentIndex = 5;
    const std::vector<uint8_t> bytes = EncodeToMemory(image);
    ASSERT_FALSE(bytes.empty());
    // The caller's image now has entries 0 and 5 swapped, pixels remapped.
    EXPECT_EQ(image.info.transparentIndex, 0);
    EXPECT_EQ(image.GetPaletteColor(0).rgbRed, 50);
    EXPECT_EQ(image.GetPaletteColor(5).rgbRed, 0);
    EXPECT_EQ(image.GetPixelIndex(2, 0), 0);
    EXPECT_EQ(image.GetPixelColor(2, 0).rgbRed, 50);

    const ReadBack r = ReadWithSimplifiedApi(bytes);
    ASSERT_TRUE(r.ok);
    for (int x = 0; x < 4; x++)
        EXPECT_EQ(r.At(x, 1)[3], x == 2 ? 0 : 255) << x;
    RxImage back(bytes.data(), static_cast<uint32_t>(bytes.size()), ImageFormat::PNG);
    EXPECT_EQ(back.info.transparentIndex, 0);
    EXPECT_FALSE(back.info.alphaPaletteEnabled);
#ifndef _WIN32
    std::string out;
    EXPECT_TRUE(PngcheckAccepts(bytes, out)) << out;
    EXPECT_NE(out.find("tRNS at"), std::string::npos) << out;
    EXPECT_NE(out.find("1 transparency entry"), std::string::npos) << out;
#endif
}

TEST(PngEncode, PaletteAlphaIsWrittenAsATransparencyTable) {
    RxImage image(3, 1, 4, 0);
    for (int i = 0; i < 3; i++)
        image.SetPaletteColor(i, 50, 60, 70, static_cast<uint8_t>(i * 100));
    for (int x = 0; x < 3; x++)
        image.SetPixelIndex(x, 0, x);
    image.info.alphaPaletteEnabled = true;
    const std::vector<uint8_t> bytes = EncodeToMemory(image);
    const ReadBack r = ReadWithSimplifiedApi(bytes);
    ASSERT_TRUE(r.ok);
    // Only 3 entries are used in a 4-bit picture, so the written palette and its transparency
    // table stop at 3.
    EXPECT_EQ(r.colormapEntries, 3u);
    for (int x = 0; x < 3; x++)
        EXPECT_EQ(r.At(x, 0)[3], x * 100);
    RxImage back(bytes.data(), static_cast<uint32_t>(bytes.size()), ImageFormat::PNG);
    EXPECT_TRUE(back.info.alphaPaletteEnabled);
    EXPECT_EQ(back.GetPixelColor(2, 0).rgbReserved, 200);
}

TEST(PngEncode, TransparentColourOfATrueColourImageBecomesAlpha) {
    RxImage image = MakeRgb(4, 3);
    image.SetPixelColor(1, 1, Quad(9, 8, 7));
    image.SetPixelColor(3, 0, Quad(9, 8, 7));
    // On a 24-bit picture, transparentIndex 0 means a transparent colour rather than a palette
    // entry. Every pixel equal to transparentColor is written with alpha 0.
    image.info.transparentIndex = 0;
    image.info.transparentColor = Quad(9, 8, 7);
    const std::vector<uint8_t> bytes = EncodeToMemory(image);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(image.alpha, nullptr); // the plane lived for the save only
    const ReadBack r = ReadWithSimplifiedApi(bytes);
    ASSERT_TRUE(r.ok);
    EXPECT_NE(r.format & PNG_FORMAT_FLAG_ALPHA, 0u);
    for (int y = 0; y < 3; y++) {
        for (int x = 0; x < 4; x++) {
            const bool keyed = (x == 1 && y == 1) || (x == 3 && y == 0);
            // The picture is 3 rows high, so file row 2 - y is image row y.
            EXPECT_EQ(r.At(x, 2 - y)[3], keyed ? 0 : 255) << x << "," << y;
        }
    }
}

TEST(PngEncode, AlphaPlaneIsScaledByTheAlphaMaximum) {
    RxImage image = MakeRgb(5, 2);
    image.AlphaCreate();
    image.AlphaSet(0, 0, 100);
    // Every stored alpha is multiplied by alphaMax / 255 on writing. The set pixel's 100 becomes
    // 128 * 100 / 255 = 50, and untouched pixels, which read back as 128, scale from 255.
    image.info.alphaMax = 128;
    const std::vector<uint8_t> bytes = EncodeToMemory(image);
    const ReadBack r = ReadWithSimplifiedApi(bytes);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.At(0, 1)[3], 128 * 100 / 255);
    EXPECT_EQ(r.At(4, 0)[3], 128);
    // File row 0 is image row 1. Red at x = 4 is 4 * 20 = 80, which confirms the colour is not
    // scaled with the alpha.
    EXPECT_EQ(r.At(4, 0)[0], 80);
    RxImage back(bytes.data(), static_cast<uint32_t>(bytes.size()), ImageFormat::PNG);
    EXPECT_EQ(back.GetColorType(), 4);
    // The scaled alpha survives a round trip: 128 at the same pixel, read from the image's
    // bottom-up row 1.
    EXPECT_EQ(back.AlphaGet(4, 1), 128);
}

using codectest::FailingStream;

TEST(PngEncode, WriteFailuresAreReportedAndLeakNothing) {
    RxImage image = MakeRgb(40, 30);
    image.AlphaCreate(); // exercises the alpha row path too
    RxMemoryStream whole;
    ASSERT_TRUE(whole.Open());
    ASSERT_TRUE(image.Encode(&whole, ImageFormat::PNG));
    const int32_t size = whole.Size();
    // The full size is measured first through a memory stream. Failing at the start, inside the
    // header chunks, mid-data and one byte short must each report the same error.
    for (int32_t allowed : {0, 8, 33, 60, size / 2, size - 13, size - 1}) {
        FailingStream stream(allowed);
        EXPECT_FALSE(image.Encode(&stream, ImageFormat::PNG)) << allowed;
        EXPECT_STREQ(image.info.lastError, "Error saving PNG file");
    }
    // A stream that allows the whole size succeeds, so the smaller limits alone are what make the
    // others fail.
    FailingStream full(size);
    EXPECT_TRUE(image.Encode(&full, ImageFormat::PNG));

    RxImage keyed = MakeRgb(40, 30);
    keyed.info.transparentIndex = 0;
    FailingStream stream(100);
    EXPECT_FALSE(keyed.Encode(&stream, ImageFormat::PNG));
    // Even when writing fails, the alpha plane built from the transparent colour for this save is
    // removed again.
    EXPECT_EQ(keyed.alpha, nullptr); // temporary plane released on failure
}

TEST(PngEncode, PicturesLibpngCannotWriteFailCleanly) {
    // A 0x0 picture still gets a buffer but cannot be written. An image with no buffer at all is
    // refused with its own message before any writing.
    RxImage empty(0, 0, 24, 0);
    ASSERT_NE(empty.dib, nullptr);
    RxMemoryStream out;
    ASSERT_TRUE(out.Open());
    EXPECT_FALSE(empty.Encode(&out, ImageFormat::PNG));
    EXPECT_STREQ(empty.info.lastError, "Error saving PNG file");
    RxImage none(ImageFormat::Unknown);
    EXPECT_FALSE(none.Encode(&out, ImageFormat::PNG));
    EXPECT_STREQ(none.info.lastError, "null image!!!");
}

TEST(PngEncode, ScreenshotPathFromThirtyTwoBitPixels) {
    // The engine's screenshot: bottom-up BGRA rows, 32 bits, no flip.
    const int w = 6, h = 4;
    std::vector<uint8_t> pixels(w * h * 4);
    for (int i = 0; i < w * h; i++) {
        pixels[i * 4] = static_cast<uint8_t>(i);
        pixels[i * 4 + 1] = static_cast<uint8_t>(2 * i);
        pixels[i * 4 + 2] = static_cast<uint8_t>(3 * i);
        pixels[i * 4 + 3] = 255;
    }
    RxImage image(ImageFormat::Unknown);
    // Stride is w * 4 with no flip, so source row 0 stays the bottom row. Bytes are B, G, R: pixel
    // i has blue i, green 2i and red 3i.
    ASSERT_TRUE(image.CreateFromArray(pixels.data(), w, h, 32, w * 4, false));
    const ReadBack r = ReadWithSimplifiedApi(EncodeToMemory(image));
    ASSERT_TRUE(r.ok);
    // Source row 0 is the bottom row: the file's last row.
    EXPECT_EQ(r.At(0, h - 1)[2], 0);
    EXPECT_EQ(r.At(5, h - 1)[0], 15);
    // The top file row is source row 3. Its last pixel is i = 23, with red 3 * 23 = 69.
    EXPECT_EQ(r.At(5, 0)[0], 3 * 23);
}

TEST(PngEncode, PaletteImageWithAnAlphaPlaneIsWrittenAsRgba) {
    RxImage image(3, 2, 8, 0);
    image.SetPaletteColor(1, 200, 100, 50);
    image.SetPixelIndex(2, 1, 1);
    // With a real alpha plane, this transparent index is not turned into a single-entry table. The
    // palette picture is written as plain RGBA, with alpha taken from the plane.
    image.info.transparentIndex = 1; // no single-entry table beside real alpha
    image.AlphaCreate();
    image.AlphaSet(2, 1, 60);
    const std::vector<uint8_t> bytes = EncodeToMemory(image);
    const ReadBack r = ReadWithSimplifiedApi(bytes);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.format & PNG_FORMAT_FLAG_COLORMAP, 0u);
    // File row 0 is image row 1. Pixel (2, 1) uses entry 1, giving red 200 and alpha 60, while
    // untouched pixels stay opaque.
    EXPECT_EQ(r.At(2, 0)[0], 200);
    EXPECT_EQ(r.At(2, 0)[3], 60);
    EXPECT_EQ(r.At(0, 0)[3], 255);
    EXPECT_EQ(image.GetPixelIndex(2, 1), 1); // nothing swapped
#ifndef _WIN32
    std::string out;
    EXPECT_TRUE(PngcheckAccepts(bytes, out)) << out;
    EXPECT_EQ(out.find("tRNS"), std::string::npos) << out;
#endif
}
