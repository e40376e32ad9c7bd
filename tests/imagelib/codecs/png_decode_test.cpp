// PNG decoding: every colour type and bit depth that matters, from fixtures
// made by netpbm, plus truncated, corrupt and oversized files.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "imagelib/RxImage.h"
#include "imagelib/codecs/RxImagePNG.h"
#include "tests/imagelib/codecs/png_bytes.h"
#include "tests/imagelib/fixture_patterns.h"

using namespace fixture;

namespace {

// Decodes a fixture through the buffer constructor, as the engine does.
struct Decoded {
    // Members are initialised in the order they are declared, so bytes is read from the fixture
    // before image decodes from its data and size. If the two declarations were swapped, the image
    // constructor would be handed a vector that does not exist yet.
    explicit Decoded(const std::string& name)
        : bytes(ReadFile(Path(name))), image(bytes.data(), bytes.size(), ImageFormat::PNG) {}
    std::vector<uint8_t> bytes;
    RxImage image;
};

// Image pixel of file pixel (x, y): image rows count from the bottom.
RGBQUAD At(const RxImage& image, int x, int y) {
    // Converts a file row, counted from the top, into the image's row, counted from the bottom.
    // With a height of 3, file row 0 is image row 2 and file row 2 is image row 0.
    return image.GetPixelColor(x, image.GetHeight() - 1 - y, true);
}

// Alpha-blends one channel onto a background. Adding 127 before the integer division rounds to the
// nearest value. Colour 200 at alpha 128 on 192 gives (25600 + 24384 + 127) / 255 = 196, where the
// exact value is 196.02.
int Composite(int colour, int a, int background) {
    return (colour * a + background * (255 - a) + 127) / 255;
}

} // namespace

// hasAlpha picks the expected colour type (4 with alpha, 2 without) and whether rgbReserved is
// compared with the fixture's alpha.
struct RgbCase {
    const char* file;
    bool hasAlpha;
};

class PngRgbDecode : public ::testing::TestWithParam<RgbCase> {};

TEST_P(PngRgbDecode, GivesTheFilePixelsBottomUp) {
    Decoded d(GetParam().file);
    ASSERT_NE(d.image.dib, nullptr) << d.image.info.lastError;
    EXPECT_EQ(d.image.GetWidth(), kWidth);
    EXPECT_EQ(d.image.GetHeight(), kHeight);
    // Every file gives a 24-bit image, RGBA included, so alpha is held outside the pixel bytes.
    // rgb16.png must match the same 8-bit Red, Green and Blue values as the 8-bit files, so 16-bit
    // samples arrive at 8 bits.
    EXPECT_EQ(d.image.GetBpp(), 24);
    EXPECT_EQ(d.image.info.format, ImageFormat::PNG);
    EXPECT_EQ(d.image.GetColorType(), GetParam().hasAlpha ? 4 : 2);
    for (int y = 0; y < kHeight; y++) {
        for (int x = 0; x < kWidth; x++) {
            const RGBQUAD c = At(d.image, x, y);
            ASSERT_EQ(c.rgbRed, Red(x, y)) << x << "," << y;
            ASSERT_EQ(c.rgbGreen, Green(x, y)) << x << "," << y;
            ASSERT_EQ(c.rgbBlue, Blue(x, y)) << x << "," << y;
            if (GetParam().hasAlpha) {
                ASSERT_EQ(c.rgbReserved, Alpha(x, y)) << x << "," << y;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Files, PngRgbDecode,
                         ::testing::Values(RgbCase{"rgb8.png", false},
                                           RgbCase{"rgb8_interlaced.png", false},
                                           RgbCase{"rgb16.png", false}, RgbCase{"rgba8.png", true},
                                           RgbCase{"rgba8_interlaced.png", true}));

// bits is the depth passed to Grey for the expected level, and bpp is the depth the image must
// have. grey16.png uses 8 bits, so its levels are compared after reduction to 8 bits.
struct GreyCase {
    const char* file;
    int bits;
    int bpp;
};

class PngGreyDecode : public ::testing::TestWithParam<GreyCase> {};

TEST_P(PngGreyDecode, KeepsEachLevelAsAnIndexIntoAGreyPalette) {
    const GreyCase& g = GetParam();
    Decoded d(g.file);
    ASSERT_NE(d.image.dib, nullptr) << d.image.info.lastError;
    EXPECT_EQ(d.image.GetBpp(), g.bpp);
    EXPECT_EQ(d.image.GetColorType(), 1);
    // Grey levels at the file's depth: 2 at 1 bit, 4 at 2 bits, 256 at 8 bits. This is the
    // divisor's base in the palette check below.
    const int levels = 1 << g.bits;
    for (int y = 0; y < kHeight; y++) {
        for (int x = 0; x < kWidth; x++) {
            const int level = Grey(x, y, g.bits);
            ASSERT_EQ(d.image.GetPixelIndex(x, kHeight - 1 - y), level) << x << "," << y;
            // The palette entry a level points at spreads the levels evenly over 0..255. At 2
            // bits, level 2 gives 2 * 255 / 3 = 170.
            const int expected = level * 255 / (levels - 1);
            ASSERT_EQ(At(d.image, x, y).rgbRed, expected) << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, PngGreyDecode,
    ::testing::Values(GreyCase{"grey1.png", 1, 1}, GreyCase{"grey1_interlaced.png", 1, 1},
                      GreyCase{"grey2.png", 2, 4}, GreyCase{"grey2_interlaced.png", 2, 4},
                      GreyCase{"grey4.png", 4, 4}, GreyCase{"grey4_interlaced.png", 4, 4},
                      GreyCase{"grey8.png", 8, 8}, GreyCase{"grey8_interlaced.png", 8, 8},
                      GreyCase{"grey16.png", 8, 8}));

// A 2-bit file has no 2-bit image depth to go to, so it is widened to 4 bits. Only the first four
// entries are checked, each i * 255 / 3.
TEST(PngDecode, TwoBitGreyGetsFourGreysInAFourBitImage) {
    Decoded d("grey2.png");
    ASSERT_EQ(d.image.GetBpp(), 4);
    const uint8_t expected[4] = {0, 85, 170, 255};
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(d.image.GetPaletteColor(i).rgbGreen, expected[i]);
}

// A transparent grey level is composited onto grey 192, scaled to the
// file's depth below 8 bits (1 of 1 bit, 2 of 2 bits): never onto black, and
// never spilling into the neighbouring packed pixels.
struct GreyTrnsCase {
    const char* file;
    int bits;
    int bpp;
    // The level, at the file's depth, that the file's tRNS chunk marks as transparent.
    int transparentLevel;
    // The index expected wherever the transparent level was. It is 192 at 8 bits and grey 192
    // scaled down below that: 1 of 1 bit, 2 of 2 bits.
    int background;
    int onlyX; // the 16-bit file's low bytes vary by column: one pixel matches
};

class PngGreyTrnsDecode : public ::testing::TestWithParam<GreyTrnsCase> {};

TEST_P(PngGreyTrnsDecode, CompositesOnlyTheTransparentLevel) {
    const GreyTrnsCase& c = GetParam();
    Decoded d(c.file);
    ASSERT_NE(d.image.dib, nullptr) << d.image.info.lastError;
    EXPECT_EQ(d.image.GetBpp(), c.bpp);
    // The transparent level is composited away, so none of the image's transparency fields may be
    // set.
    EXPECT_FALSE(d.image.info.alphaPaletteEnabled);
    EXPECT_EQ(d.image.info.transparentIndex, -1);
    for (int y = 0; y < kHeight; y++) {
        for (int x = 0; x < kWidth; x++) {
            const int level = Grey(x, y, c.bits);
            // With onlyX at -1, every pixel at the transparent level is keyed. Otherwise only that
            // column is keyed, since other columns share the 8-bit level but differ in the low
            // byte.
            const bool keyed = level == c.transparentLevel && (c.onlyX < 0 || x == c.onlyX);
            ASSERT_EQ(d.image.GetPixelIndex(x, kHeight - 1 - y), keyed ? c.background : level)
                << x << "," << y;
        }
    }
}

// The 1-bit case keys level 1 onto background 1, leaving that image unchanged. The 2-bit case keys
// level 1 onto 2, so a pixel there changes index without touching the pixels packed beside it.
INSTANTIATE_TEST_SUITE_P(Files, PngGreyTrnsDecode,
                         ::testing::Values(GreyTrnsCase{"grey1_trns.png", 1, 1, 1, 1, -1},
                                           GreyTrnsCase{"grey2_trns.png", 2, 4, 1, 2, -1},
                                           GreyTrnsCase{"grey8_trns.png", 8, 8, 13, 192, -1},
                                           GreyTrnsCase{"grey16_trns.png", 8, 8, 1, 192, 1}));

TEST(PngDecode, EightBitGreyAlphaIsCompositedOntoGrey192) {
    Decoded d("greyalpha8.png");
    ASSERT_NE(d.image.dib, nullptr) << d.image.info.lastError;
    EXPECT_EQ(d.image.GetBpp(), 8);
    // Unlike the 16-bit variant below, 8-bit grey with alpha keeps no alpha plane: each level is
    // blended onto 192. It is compared within 1, to allow for rounding that differs from
    // Composite.
    EXPECT_EQ(d.image.alpha, nullptr);
    for (int y = 0; y < kHeight; y++) {
        for (int x = 0; x < kWidth; x++) {
            const int want = Composite(Grey(x, y, 8), Alpha(x, y), 192);
            ASSERT_NEAR(d.image.GetPixelIndex(x, kHeight - 1 - y), want, 1) << x << "," << y;
        }
    }
}

// At 16 bits, grey with alpha is not composited. It becomes a 24-bit picture with equal red and
// blue and a separate alpha, which GetPixelColor reports in rgbReserved.
TEST(PngDecode, SixteenBitGreyAlphaBecomesRgbWithAnAlphaPlane) {
    Decoded d("greyalpha16.png");
    ASSERT_NE(d.image.dib, nullptr) << d.image.info.lastError;
    EXPECT_EQ(d.image.GetBpp(), 24);
    EXPECT_EQ(d.image.GetColorType(), 4);
    for (int y = 0; y < kHeight; y++) {
        for (int x = 0; x < kWidth; x++) {
            const RGBQUAD c = At(d.image, x, y);
            ASSERT_EQ(c.rgbRed, Grey(x, y, 8));
            ASSERT_EQ(c.rgbBlue, Grey(x, y, 8));
            ASSERT_EQ(c.rgbReserved, Alpha(x, y));
        }
    }
}

// Rows wide enough for every step size of the row split (sixteen, four and
// single pixels: 37 = 16 + 16 + 4 + 1), written by libpng's own writer.
TEST(PngDecode, WideRgbaRowsSplitIntoColourAndAlpha) {
    // 37 columns make each row run through the 16-, 4- and 1-pixel steps of the split at least
    // once.
    const int w = 37, h = 3;
    std::vector<uint8_t> rgba(w * h * 4);
    for (int i = 0; i < w * h; i++) {
        // The multipliers wrap in uint8_t, so neighbouring pixels and the four channels all
        // differ. A pixel whose channels were swapped would fail the comparison.
        rgba[4 * i] = static_cast<uint8_t>(i * 7);
        rgba[4 * i + 1] = static_cast<uint8_t>(i * 13 + 1);
        rgba[4 * i + 2] = static_cast<uint8_t>(255 - i);
        rgba[4 * i + 3] = static_cast<uint8_t>(i * 29 + 3);
    }
    png_image png;
    std::memset(&png, 0, sizeof(png));
    png.version = PNG_IMAGE_VERSION;
    png.width = w;
    png.height = h;
    png.format = PNG_FORMAT_RGBA;
    // The buffer is the raw pixel size plus 1,024 bytes for chunk overhead.
    // png_image_write_to_memory updates size to the bytes it wrote and fails if they do not fit.
    std::vector<uint8_t> file(w * h * 4 + 1024);
    png_alloc_size_t size = file.size();
    // convert_to_8bit is 0, row_stride 0 means rows of width * 4 bytes packed together, and no
    // colour map is passed.
    ASSERT_TRUE(png_image_write_to_memory(&png, file.data(), &size, 0, rgba.data(), 0, nullptr));
    RxImage image(file.data(), static_cast<uint32_t>(size), ImageFormat::PNG);
    ASSERT_NE(image.dib, nullptr) << image.info.lastError;
    ASSERT_EQ(image.GetColorType(), 4);
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            const uint8_t* p = &rgba[(y * w + x) * 4];
            const RGBQUAD c = At(image, x, y);
            ASSERT_EQ(c.rgbRed, p[0]) << x << "," << y;
            ASSERT_EQ(c.rgbGreen, p[1]) << x << "," << y;
            ASSERT_EQ(c.rgbBlue, p[2]) << x << "," << y;
            ASSERT_EQ(c.rgbReserved, p[3]) << x << "," << y;
        }
    }
}

// 16-bit RGBA has no alpha plane: its alpha is composited onto the file's
// bKGD colour, or onto grey 192 without one.
struct Rgba16Case {
    const char* file;
    // The expected background per channel: grey 192 without bKGD, or the fixture's bKGD colour.
    int bgRed, bgGreen, bgBlue;
};

class PngRgba16Decode : public ::testing::TestWithParam<Rgba16Case> {};

TEST_P(PngRgba16Decode, CompositesOntoTheBackground) {
    const Rgba16Case& c = GetParam();
    Decoded d(c.file);
    ASSERT_NE(d.image.dib, nullptr) << d.image.info.lastError;
    EXPECT_EQ(d.image.GetBpp(), 24);
    EXPECT_EQ(d.image.alpha, nullptr);
    for (int y = 0; y < kHeight; y++) {
        for (int x = 0; x < kWidth; x++) {
            const RGBQUAD p = At(d.image, x, y);
            const int a = Alpha(x, y);
            // A tolerance of 2 covers the 16-to-8-bit reduction happening before or after the
            // blend.
            ASSERT_NEAR(p.rgbRed, Composite(Red(x, y), a, c.bgRed), 2) << x << "," << y;
            ASSERT_NEAR(p.rgbGreen, Composite(Green(x, y), a, c.bgGreen), 2) << x << "," << y;
            ASSERT_NEAR(p.rgbBlue, Composite(Blue(x, y), a, c.bgBlue), 2) << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Files, PngRgba16Decode,
                         ::testing::Values(Rgba16Case{"rgba16.png", 192, 192, 192},
                                           Rgba16Case{"rgba16_bkgd.png", 0x10, 0x20, 0x30}));

// colours is the palette size given to PaletteIndex to find each pixel's expected kPalette entry.
// bpp is the image depth.
struct PaletteCase {
    const char* file;
    int colours;
    int bpp;
};

class PngPaletteDecode : public ::testing::TestWithParam<PaletteCase> {};

TEST_P(PngPaletteDecode, KeepsTheFilePaletteColours) {
    const PaletteCase& c = GetParam();
    Decoded d(c.file);
    ASSERT_NE(d.image.dib, nullptr) << d.image.info.lastError;
    EXPECT_EQ(d.image.GetBpp(), c.bpp);
    for (int y = 0; y < kHeight; y++) {
        for (int x = 0; x < kWidth; x++) {
            const Rgb& want = kPalette[PaletteIndex(x, y, c.colours)];
            const RGBQUAD p = At(d.image, x, y);
            ASSERT_EQ(p.rgbRed, want.r) << x << "," << y;
            ASSERT_EQ(p.rgbGreen, want.g) << x << "," << y;
            ASSERT_EQ(p.rgbBlue, want.b) << x << "," << y;
        }
    }
}

// Palettes of 6 and 4 entries both land in a 4-bit image, whatever the file's own depth, as do
// files with tRNS.
INSTANTIATE_TEST_SUITE_P(Files, PngPaletteDecode,
                         ::testing::Values(PaletteCase{"palette8.png", 6, 4},
                                           PaletteCase{"palette2.png", 4, 4},
                                           PaletteCase{"palette2_interlaced.png", 4, 4},
                                           PaletteCase{"palette_trns1.png", 6, 4},
                                           PaletteCase{"palette_alpha.png", 6, 4},
                                           PaletteCase{"palette_alpha_interlaced.png", 6, 4}));

TEST(PngDecode, SingleTransparentEntryBecomesTheTransparentIndex) {
    Decoded d("palette_trns1.png");
    ASSERT_NE(d.image.dib, nullptr);
    // A tRNS table whose only transparent entry is entry 0 turns into a transparent index rather
    // than palette alpha. The entry keeps its colour, red.
    EXPECT_EQ(d.image.info.transparentIndex, 0);
    EXPECT_FALSE(d.image.info.alphaPaletteEnabled);
    const RGBQUAD t = d.image.GetTransColor();
    EXPECT_EQ(t.rgbRed, 255);
    EXPECT_EQ(t.rgbGreen, 0);
    EXPECT_EQ(t.rgbBlue, 0);
}

TEST(PngDecode, SeveralTransparencyEntriesBecomePaletteAlpha) {
    Decoded d("palette_alpha.png");
    ASSERT_NE(d.image.dib, nullptr);
    EXPECT_TRUE(d.image.info.alphaPaletteEnabled);
    EXPECT_EQ(d.image.info.transparentIndex, -1);
    for (int y = 0; y < kHeight; y++) {
        for (int x = 0; x < kWidth; x++) {
            // Each pixel's alpha is looked up through its palette index in kPaletteAlpha, so
            // palette alpha is read per entry, not per pixel.
            ASSERT_EQ(At(d.image, x, y).rgbReserved, kPaletteAlpha[PaletteIndex(x, y, 6)]);
        }
    }
    // Entries past the file's transparency table are opaque.
    for (uint32_t i = 4; i < d.image.header.biClrUsed; i++)
        EXPECT_EQ(d.image.GetPaletteColor(i).rgbReserved, 255) << i;
}

TEST(PngDecode, ResolutionComesFromPhys) {
    Decoded withPhys("rgb8_phys.png");
    EXPECT_EQ(withPhys.image.info.xDpi, 96);
    EXPECT_EQ(withPhys.image.info.yDpi, 96);
    // 3780 pixels per metre is 96.01 dots per inch, which rounds to 96. The raw metric value is
    // also kept in the header.
    EXPECT_EQ(withPhys.image.header.biXPelsPerMeter, 3780);
    Decoded without("rgb8.png");
    EXPECT_EQ(without.image.info.xDpi, 0);
    // Without a pHYs chunk, the resolution stays at 0 rather than taking a default.
    EXPECT_EQ(without.image.info.yDpi, 0);
}

// --- failures -----------------------------------------------------------------------

TEST(PngDecode, EveryTruncationFailsWithReadErrorAndKeepsThePicture) {
    // Every prefix from 0 bytes up to one short of the whole file is tried. Each is decoded into
    // an existing 4x3 picture with one marked pixel. A failed decode must leave that picture's
    // buffer, size and pixels exactly as they were.
    const std::vector<uint8_t> whole = ReadFile(Path("rgba8_interlaced.png"));
    ASSERT_FALSE(whole.empty());
    for (size_t n = 0; n < whole.size(); n++) {
        RxImage image(4, 3, 24, ImageFormat::BMP);
        image.SetPixelColor(1, 1, RxImage::ColorrefToRgbQuad(0x123456));
        void* const before = image.dib;
        ASSERT_FALSE(image.Decode(whole.data(), static_cast<uint32_t>(n), ImageFormat::PNG)) << n;
        EXPECT_STREQ(image.info.lastError, "Read Error") << n;
        EXPECT_EQ(image.dib, before);
        EXPECT_EQ(image.GetWidth(), 4);
        EXPECT_EQ(RxImage::RgbQuadToColorref(image.GetPixelColor(1, 1)), 0x123456u);
    }
}

// Each case flips bits in one byte with XOR 0x5A. Offset 20 falls in the IHDR data, which spans
// bytes 16 to 28 after the signature, length and type. Damage to the image data is only required
// to give some message.
TEST(PngDecode, CorruptFilesFailWithLibpngsMessage) {
    const std::vector<uint8_t> whole = ReadFile(Path("rgb8.png"));
    struct Damage {
        size_t offset;
        const char* message;
    } cases[] = {
        {0, "Not a PNG file"},   // signature
        {20, "IHDR: CRC error"}, // inside the IHDR data
        {whole.size() - 20, ""}, // inside the image data
    };
    for (const Damage& c : cases) {
        std::vector<uint8_t> bytes = whole;
        bytes[c.offset] ^= 0x5A;
        RxImage image(bytes.data(), static_cast<uint32_t>(bytes.size()), ImageFormat::PNG);
        EXPECT_EQ(image.dib, nullptr) << c.offset;
        EXPECT_NE(image.info.lastError[0], '\0') << c.offset;
        if (*c.message) {
            EXPECT_STREQ(image.info.lastError, c.message);
        }
    }
}

namespace {

// A PNG signature, an IHDR and an empty IDAT.
std::vector<uint8_t> HeaderOnly(uint32_t width, uint32_t height, uint8_t depth, uint8_t type) {
    // Interlace method 0.
    bytebuild::Bytes b = pngbytes::Header(width, height, depth, type, 0);
    // An empty IDAT ends the header chunks.
    pngbytes::Chunk(b, "IDAT", nullptr, 0);
    return b.data;
}

} // namespace

TEST(PngDecode, PictureOverTheMemoryLimitFailsBeforeAnyRow) {
    // 20000 x 20000 8-bit RGB is 1.2 billion bytes at 24 bits per pixel. The size limit must
    // refuse this from the header alone, before any pixel data is read.
    const std::vector<uint8_t> b = HeaderOnly(20000, 20000, 8, 2);
    RxImage image(b.data(), static_cast<uint32_t>(b.size()), ImageFormat::PNG);
    EXPECT_EQ(image.dib, nullptr);
    EXPECT_STREQ(image.info.lastError, "RXIMAGE_MAX_MEMORY exceeded");
}

TEST(PngDecode, EscapeCancelsAndLeavesTheErrorText) {
    const std::vector<uint8_t> b = ReadFile(Path("rgb8.png"));
    RxImage image(ImageFormat::Unknown);
    // The earlier error text is set so the test can see whether a cancelled decode overwrites it.
    image.SetError("before");
    // Escape is set before Decode starts, so the decode stops without replacing the error and
    // without keeping a picture.
    image.info.escape = 1;
    EXPECT_FALSE(image.Decode(b.data(), static_cast<uint32_t>(b.size()), ImageFormat::PNG));
    EXPECT_STREQ(image.info.lastError, "before");
    EXPECT_EQ(image.dib, nullptr);
}

TEST(PngDecode, NullStreamIsRefused) {
    RxImagePNG codec;
    EXPECT_FALSE(codec.Decode(nullptr));
    // The codec is called directly with no stream, bypassing RxImage's buffer handling.
    EXPECT_STREQ(codec.info.lastError, "null file handler");
}

TEST(PngDecode, ExpandTwoToFourBitsKeepsEachValue) {
    RxImagePNG codec;
    // The codec is created 5 pixels wide at 4 bits before the row is widened.
    ASSERT_NE(codec.Create(5, 1, 4, ImageFormat::PNG), nullptr);
    // 0x1B is 00 01 10 11 and 0xC0 starts with 11, giving five 2-bit values. The spare bytes give
    // room for the 3-byte widened row, since expansion doubles the bytes in use.
    uint8_t row[8] = {0x1B, 0xC0, 0, 0, 0, 0, 0, 0}; // 0,1,2,3,3
    codec.Expand2To4Bpp(row);
    EXPECT_EQ(row[0], 0x01);
    EXPECT_EQ(row[1], 0x23);
    // Only the fifth pixel's high nibble is checked: the low nibble of byte 2 lies past the
    // picture's five pixels.
    EXPECT_EQ(row[2] >> 4, 3);
}
