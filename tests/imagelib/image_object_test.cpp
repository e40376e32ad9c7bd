// The image object: creation and its memory limit, copying, ghosts,
// transfer, accessors, resolution, and building images from pixel arrays.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "imagelib/RxImage.h"

// Requested depths go up to 1, 4, 8 or 24 bits (16 and 32 become 24), and palette sizes follow as
// 2, 16, 256 or none.
TEST(RxImageCreate, NormalisesDepthAndFillsTheHeader) {
    struct Case {
        int bpp, depth, colours;
    } cases[] = {{0, 1, 2},   {1, 1, 2},   {2, 4, 16},  {4, 4, 16}, {5, 8, 256},
                 {8, 8, 256}, {16, 24, 0}, {24, 24, 0}, {32, 24, 0}};
    for (const Case& c : cases) {
        RxImage image(ImageFormat::Unknown);
        ASSERT_NE(image.Create(13, 5, c.bpp, ImageFormat::PNG), nullptr) << c.bpp;
        EXPECT_EQ(image.GetBpp(), c.depth) << c.bpp;
        EXPECT_EQ(image.header.biClrUsed, static_cast<uint32_t>(c.colours)) << c.bpp;
        // Rows are padded to whole 4-byte words. At 4 bits, 13 pixels are 52 bits, and (52+31)>>5
        // = 2 words, 8 bytes; at 24 bits, 312 bits make 10 words, 40 bytes.
        const uint32_t eff = ((13 * c.depth + 31) >> 5) << 2;
        EXPECT_EQ(image.info.effWidth, eff);
        EXPECT_EQ(image.header.biSizeImage, eff * 5);
        // The size is the 40-byte header, 4 bytes per palette entry, then the rows; at 8 bits that
        // is 40 + 1024 + 16*5 = 1144.
        EXPECT_EQ(image.GetSize(), 40 + 4u * c.colours + eff * 5);
        EXPECT_EQ(image.info.format, ImageFormat::PNG);
        // 3780 pels per metre is 96 dpi (96 / 0.0254 is about 3779.5, rounded).
        EXPECT_EQ(image.header.biXPelsPerMeter, 3780);
        // The block starts with a copy of the header, so the two must agree.
        EXPECT_EQ(std::memcmp(image.dib, &image.header, 40), 0);
        // Pixels and palette start cleared.
        const uint8_t* bytes = static_cast<uint8_t*>(image.dib) + 40;
        for (uint32_t i = 0; i < image.GetSize() - 40; i++)
            ASSERT_EQ(bytes[i], 0) << i;
    }
}

// Zero width gives rows of zero bytes, yet the 256-colour palette is still there and row 0 points
// just past it.
TEST(RxImageCreate, ZeroWidthHasNoPixelBytes) {
    RxImage image(0, 7, 8, ImageFormat::Unknown);
    ASSERT_NE(image.dib, nullptr);
    EXPECT_EQ(image.GetSize(), 40u + 1024u);
    EXPECT_EQ(image.GetBits(0), static_cast<uint8_t*>(image.dib) + 40 + 1024);
}

// The limit is checked on padded rows, so 1 pixel at 1 bit still takes 4 bytes a row and 2e9 rows
// need 8e9 bytes. 65536 by 65536 at 3 bytes is 3·2^32 bytes, which would pass as 0 if counted in
// 32 bits.
TEST(RxImageCreate, RefusesNegativeSizesAndPicturesOverTheLimit) {
    struct Case {
        int32_t w, h, bpp;
        const char* message;
    } cases[] = {
        {-1, 10, 24, "RxImage::Create: negative width or height"},
        {10, -1, 24, "RxImage::Create: negative width or height"},
        {1, 2000000000, 1, "RXIMAGE_MAX_MEMORY exceeded"}, // padded rows: 4 bytes each
        {65536, 65536, 24, "RXIMAGE_MAX_MEMORY exceeded"}, // wraps in 32 bits
        {2147483647, 2, 24, "RXIMAGE_MAX_MEMORY exceeded"},
        {16001, 16000, 8, "RXIMAGE_MAX_MEMORY exceeded"},
    };
    for (const Case& c : cases) {
        RxImage image(4, 4, 24, ImageFormat::Unknown);
        EXPECT_EQ(image.Create(c.w, c.h, c.bpp, 0), nullptr) << c.w << "x" << c.h;
        EXPECT_STREQ(image.info.lastError, c.message);
        EXPECT_EQ(image.dib, nullptr); // the old picture is gone
    }
    // Right at the limit is still accepted: 16000 rows of 16000 bytes.
    RxImage big(ImageFormat::Unknown);
    // Together with the refused 16001-wide case above, this places the default limit between
    // 256,000,000 and 256,064,000 bytes.
    EXPECT_NE(big.Create(16000, 16000, 8, 0), nullptr);
}

TEST(RxImageGetBits, RowsAndTheirEdges) {
    RxImage image(5, 3, 24, ImageFormat::Unknown);
    // Row 0 is the start of the pixel data, and each later row is effWidth further on. Rows at or
    // past the height, negative rows and an image with no picture give null, but a picture of
    // height 0 still answers row 0 with a pointer.
    EXPECT_EQ(image.GetBits(0), image.info.pixels);
    EXPECT_EQ(image.GetBits(2), image.GetBits(0) + 2 * image.info.effWidth);
    EXPECT_EQ(image.GetBits(3), nullptr);
    EXPECT_EQ(image.GetBits(4), nullptr);
    EXPECT_EQ(image.GetBits(-1), nullptr);
    RxImage empty(ImageFormat::Unknown);
    EXPECT_EQ(empty.GetBits(0), nullptr);
    RxImage flat(5, 0, 8, ImageFormat::Unknown);
    EXPECT_NE(flat.GetBits(0), nullptr);
}

TEST(RxImageAccessors, ColorTypeInsideAndDefaults) {
    RxImage rgb(2, 2, 24, 0), pal(2, 2, 8, 0);
    // Colour type 2 is RGB and 1 is a palette; an alpha plane turns either into 4. x equal to the
    // width and y of -1 are both outside.
    EXPECT_EQ(rgb.GetColorType(), 2);
    EXPECT_EQ(pal.GetColorType(), 1);
    rgb.AlphaCreate();
    pal.AlphaCreate();
    EXPECT_EQ(rgb.GetColorType(), 4);
    EXPECT_EQ(pal.GetColorType(), 4);
    EXPECT_TRUE(rgb.IsInside(1, 1));
    EXPECT_FALSE(rgb.IsInside(2, 0));
    EXPECT_FALSE(rgb.IsInside(0, -1));
    RxImage fresh(ImageFormat::GIF);
    // An image with no picture still carries the format code it was made with, and these default
    // settings.
    EXPECT_EQ(fresh.info.quality, 90);
    EXPECT_EQ(fresh.info.alphaMax, 255);
    EXPECT_EQ(fresh.info.transparentIndex, -1);
    EXPECT_TRUE(fresh.info.enabled);
    EXPECT_EQ(fresh.info.xDpi, 96);
    EXPECT_EQ(fresh.info.format, ImageFormat::GIF);
    EXPECT_STREQ(RxImage::GetVersion(), "RxImage 1.0");
}

TEST(RxImageAccessors, ResolutionToPelsPerMetreIsClamped) {
    struct Case {
        double dpi;
        int32_t stored;
        int32_t pels;
    } cases[] = {
        {96, 96, 3780},
        {72, 72, 2835},
        {300, 300, 11811},
        {0, 0, 0},
        {-5, 0, 0},
        {54545453, 54545453, 2147458780},
        {4e9, 54545453, 2147458780},
        {std::numeric_limits<double>::quiet_NaN(), 0, 0},
        {std::numeric_limits<double>::infinity(), 54545453, 2147458780},
    };
    // The stored DPI is clamped to 0..54545453, so NaN and negatives give 0 and 4e9 and infinity
    // give the top. Pels per metre are dpi / 0.0254 rounded: 72 gives 2834.6, stored as 2835, and
    // the top gives 2147458779.5, stored as 2147458780, which is still within int32.
    for (const Case& c : cases) {
        RxImage image(ImageFormat::Unknown);
        image.SetXDPI(c.dpi);
        image.SetYDPI(c.dpi);
        EXPECT_EQ(image.info.xDpi, c.stored) << c.dpi;
        EXPECT_EQ(image.header.biXPelsPerMeter, c.pels) << c.dpi;
        EXPECT_EQ(image.header.biYPelsPerMeter, c.pels) << c.dpi;
    }
}

TEST(RxImageAccessors, OptionWordAndColourComparison) {
    RxImage image(ImageFormat::Unknown);
    // With true only the low 16 bits (0x5678) are kept; with false the whole word replaces them.
    image.SetOptionWord(0x12345678, true);
    EXPECT_EQ(image.info.optionWord, 0x5678u);
    image.SetOptionWord(0x12345678, false);
    EXPECT_EQ(image.info.optionWord, 0x12345678u);
    const RGBQUAD dark = {10, 10, 10, 0}, light = {200, 200, 200, 0};
    // CompareColors gives a sign: negative for darker before lighter, and 0 for equal colours.
    EXPECT_LT(RxImage::CompareColors(dark, light), 0);
    EXPECT_GT(RxImage::CompareColors(light, dark), 0);
    EXPECT_EQ(RxImage::CompareColors(light, light), 0);
}

// The copy gets its own pixel and alpha memory, and carries the palette, the selection and info
// fields such as transparentIndex and the format.
TEST(RxImageCopy, CopiesPixelsPlanesAndInfo) {
    RxImage source(6, 4, 8, ImageFormat::GIF);
    source.SetGrayPalette();
    source.SetPixelIndex(2, 3, 77);
    source.AlphaCreate();
    source.AlphaSet(1, 1, 9);
    source.SelectionAddPixel(5, 0);
    source.info.transparentIndex = 4;

    RxImage full(source);
    EXPECT_NE(full.dib, source.dib);
    EXPECT_EQ(full.GetPixelIndex(2, 3), 77);
    EXPECT_EQ(full.AlphaGet(1, 1), 9);
    EXPECT_TRUE(full.SelectionIsInside(5, 0));
    EXPECT_FALSE(full.SelectionIsInside(4, 0));
    EXPECT_EQ(full.info.transparentIndex, 4);
    EXPECT_EQ(full.info.format, ImageFormat::GIF);
    EXPECT_NE(full.alpha, source.alpha);

    // With the three flags false the copy has the palette (entry 200 of the grey palette is 200)
    // but cleared pixels and no alpha or selection plane.
    RxImage paletteOnly(source, false, false, false);
    EXPECT_EQ(paletteOnly.GetPixelIndex(2, 3), 0);
    EXPECT_EQ(paletteOnly.GetPaletteColor(200).rgbRed, 200);
    EXPECT_EQ(paletteOnly.alpha, nullptr);
    EXPECT_EQ(paletteOnly.selection, nullptr);

    RxImage assigned(ImageFormat::Unknown);
    assigned = source;
    // Self-assignment must leave the pixels intact.
    assigned = assigned;
    EXPECT_EQ(assigned.GetPixelIndex(2, 3), 77);
}

TEST(RxImageGhost, ShowsButNeverFreesAndRefusesChanges) {
    RxImage source(3, 3, 24, ImageFormat::Unknown);
    source.AlphaCreate();
    {
        RxImage ghost(ImageFormat::Unknown);
        // A ghost shares the source's pixel and alpha memory and refuses Destroy, Create, Transfer
        // and Copy, so nothing it shows is freed or replaced through it.
        ghost.Ghost(&source);
        EXPECT_EQ(ghost.dib, source.dib);
        EXPECT_EQ(ghost.alpha, source.alpha);
        EXPECT_EQ(ghost.info.ghostSource, &source);
        EXPECT_FALSE(ghost.Destroy());
        EXPECT_EQ(ghost.Create(2, 2, 8, 0), nullptr);
        RxImage other(2, 2, 8, 0);
        EXPECT_FALSE(ghost.Transfer(other));
        // Copying into a ghost would free what it shows: refused.
        ghost.Copy(other);
        EXPECT_EQ(ghost.dib, source.dib);
        ghost.AlphaDelete(); // drops the pointer only
        EXPECT_NE(source.alpha, nullptr);

        // A copy of a ghost carries the ghost reference and gets no pixels.
        RxImage copy(ghost);
        EXPECT_EQ(copy.info.ghostSource, &source);
        EXPECT_EQ(copy.dib, nullptr);
    }
    // AlphaCreate filled the plane with 255, which is read back here.
    EXPECT_EQ(source.AlphaGet(0, 0), 255); // still valid after the ghosts went
}

TEST(RxImageTransfer, MovesEverythingAndEmptiesTheSource) {
    RxImage from(4, 2, 8, ImageFormat::TGA);
    from.AlphaCreate();
    void* const dib = from.dib;
    RxImage to(9, 9, 24, ImageFormat::Unknown);
    // Transfer hands over the same pixel block, the alpha plane and the format, replacing the
    // target's 9x9 picture; the source is left with width 0 and format 0.
    ASSERT_TRUE(to.Transfer(from));
    EXPECT_EQ(to.dib, dib);
    EXPECT_EQ(to.GetWidth(), 4);
    EXPECT_EQ(to.info.format, ImageFormat::TGA);
    EXPECT_NE(to.alpha, nullptr);
    EXPECT_EQ(from.dib, nullptr);
    EXPECT_EQ(from.alpha, nullptr);
    EXPECT_EQ(from.GetWidth(), 0);
    EXPECT_EQ(from.info.format, 0u);
}

TEST(RxImageCopyInfo, OnlyIntoAnEmptyImage) {
    RxImage source(ImageFormat::Unknown);
    source.info.quality = 33;
    RxImage empty(ImageFormat::Unknown), full(1, 1, 8, ImageFormat::Unknown);
    // CopyInfo only changes an image with no picture, so the filled one keeps its default quality
    // of 90.
    empty.CopyInfo(source);
    full.CopyInfo(source);
    EXPECT_EQ(empty.info.quality, 33);
    EXPECT_EQ(full.info.quality, 90);
}

// --- pixel import ----------------------------------------------------------------------

TEST(RxImageCreateFromArray, ThirtyTwoBitsKeepColourAndAlphaTogether) {
    // Two rows of three pixels: blue, green, red, alpha.
    uint8_t pixels[2 * 12];
    // Byte i is 10i, so row 0 holds 0..110 and row 1 holds 120..230, and each pixel's four bytes
    // differ.
    for (int i = 0; i < 24; i++)
        pixels[i] = static_cast<uint8_t>(i * 10);
    for (bool flip : {false, true}) {
        RxImage image(ImageFormat::Unknown);
        // A 32-bit array becomes a 24-bit picture plus an alpha plane, hence colour type 4. With
        // flip the first array row lands at y = 1, the picture's other row.
        ASSERT_TRUE(image.CreateFromArray(pixels, 3, 2, 32, 12, flip));
        EXPECT_EQ(image.GetBpp(), 24);
        EXPECT_EQ(image.GetColorType(), 4);
        for (int row = 0; row < 2; row++) {
            const int y = flip ? 1 - row : row;
            for (int x = 0; x < 3; x++) {
                const uint8_t* p = pixels + row * 12 + x * 4;
                // With true the alpha comes back too, in rgbReserved.
                const RGBQUAD c = image.GetPixelColor(x, y, true);
                EXPECT_EQ(c.rgbBlue, p[0]);
                EXPECT_EQ(c.rgbGreen, p[1]);
                EXPECT_EQ(c.rgbRed, p[2]);
                EXPECT_EQ(c.rgbReserved, p[3]);
            }
        }
    }
}

TEST(RxImageCreateFromArray, RowLengthsAndRefusals) {
    uint8_t pixels[64];
    for (int i = 0; i < 64; i++)
        pixels[i] = static_cast<uint8_t>(i + 1);
    RxImage image(ImageFormat::Unknown);
    // 5 pixels of 8 bits: 5 bytes per row hold them, effWidth is 8.
    ASSERT_TRUE(image.CreateFromArray(pixels, 5, 2, 8, 5, false));
    EXPECT_EQ(image.GetPixelIndex(4, 0), 5);
    EXPECT_EQ(image.GetPixelIndex(0, 1), 6);
    EXPECT_TRUE(image.IsGrayScale());
    // With 12 bytes a row, row 1 starts at pixels[12], value 13. Each row copies effWidth (8)
    // bytes, so byte 7 of row 0 is pixels[7], value 8.
    ASSERT_TRUE(image.CreateFromArray(pixels, 5, 2, 8, 12, false));
    EXPECT_EQ(image.GetPixelIndex(0, 1), 13);
    EXPECT_EQ(image.GetBits(0)[7], 8); // effWidth bytes copied

    struct Bad {
        const uint8_t* p;
        int32_t bpp;
        uint32_t bytesPerRow;
    } bad[] = {{nullptr, 8, 8},  {pixels, 16, 10}, {pixels, 3, 8}, {pixels, 32, 19},
               {pixels, 24, 14}, {pixels, 8, 4},   {pixels, 1, 0}};
    // These are refused: a null array, 16 and 3 bits (even with room), and rows shorter than the
    // pixels need (19 < 5*4, 14 < 5*3, 4 < 5, 0 < 1). Each refusal keeps the existing 2x2 picture.
    for (const Bad& b : bad) {
        RxImage keep(2, 2, 24, ImageFormat::Unknown);
        EXPECT_FALSE(keep.CreateFromArray(b.p, 5, 2, b.bpp, b.bytesPerRow, false)) << b.bpp;
        EXPECT_NE(keep.dib, nullptr);
    }
}

TEST(RxImageCreateFromMatrix, NullRowsStayCleared) {
    uint8_t row0[4] = {1, 2, 3, 4};
    uint8_t* rows[3] = {row0, nullptr, row0};
    RxImage image(ImageFormat::Unknown);
    // The null second row is skipped and stays zero. Rows 0 and 2 are the same array, so the
    // result does not depend on the flip.
    ASSERT_TRUE(image.CreateFromMatrix(rows, 4, 3, 8, 4, true));
    EXPECT_EQ(image.GetPixelIndex(3, 2), 4);
    EXPECT_EQ(image.GetPixelIndex(3, 1), 0);
    EXPECT_EQ(image.GetPixelIndex(0, 0), 1);
}

// Each field is moved to the top of a byte with its low bits zero: 5 bits of 31 give 0xF8, 6 bits
// give 0xFC, and 0x4210 in 5-5-5 has red 16, giving 0x80. In the 8-2-6 case green 0x0200 is 2 in 2
// bits, giving 0x80, and blue 0x0400 is 1 in 6 bits, giving 0x04.
TEST(RxImageBitfields, SixteenBitMasksExpandEachChannel) {
    struct Case {
        uint32_t r, g, b;
        uint16_t pixel;
        uint8_t red, green, blue;
    } cases[] = {
        {0x7C00, 0x03E0, 0x001F, 0x7FFF, 0xF8, 0xF8, 0xF8},
        {0x7C00, 0x03E0, 0x001F, 0x4210, 0x80, 0x80, 0x80},
        {0xF800, 0x07E0, 0x001F, 0xFFFF, 0xF8, 0xFC, 0xF8},
        {0xF800, 0x07E0, 0x001F, 0x001F, 0, 0, 0xF8},
        {0x0F00, 0x00F0, 0x000F, 0x0A5C, 0xA0, 0x50, 0xC0}, // 4-4-4: own counts
        {0x00FF, 0x0300, 0xFC00, 0x06FF, 0xFF, 0x80, 0x04}, // 8-2-6, reordered
    };
    for (const Case& c : cases) {
        RxImage image(3, 2, 24, ImageFormat::Unknown);
        uint8_t source[2 * 8] = {};
        // Every pixel holds the same value, so any pixel read back shows the expansion; (2,1) is
        // the last one.
        for (int y = 0; y < 2; y++) {
            for (int x = 0; x < 3; x++) {
                source[y * 8 + 2 * x] = c.pixel & 255;
                source[y * 8 + 2 * x + 1] = c.pixel >> 8;
            }
        }
        ASSERT_TRUE(image.ConvertBitfieldsToRgb(source, c.r, c.g, c.b, 16)) << c.pixel;
        const RGBQUAD p = image.GetPixelColor(2, 1);
        EXPECT_EQ(p.rgbRed, c.red) << std::hex << c.pixel;
        EXPECT_EQ(p.rgbGreen, c.green) << std::hex << c.pixel;
        EXPECT_EQ(p.rgbBlue, c.blue) << std::hex << c.pixel;
    }
}

TEST(RxImageBitfields, BadMasksAreRefused) {
    const uint32_t masks[][3] = {
        {0, 0x03E0, 0x001F},      // no bits
        {0xFF80, 0x0070, 0x000F}, // 9 bits
        {0x7C00, 0x03E0, 0x0015}, // not contiguous
        {0x7C00, 0x07E0, 0x001F}, // overlapping
    };
    uint8_t source[8] = {};
    for (const auto& m : masks) {
        RxImage image(2, 1, 24, ImageFormat::Unknown);
        EXPECT_FALSE(image.ConvertBitfieldsToRgb(source, m[0], m[1], m[2], 16)) << m[0];
        EXPECT_STREQ(image.info.lastError, "Unsupported bit field masks");
    }
    // A 24-bit target is needed, so this 8-bit palette image is refused even with valid 5-5-5
    // masks.
    RxImage palette(2, 1, 8, ImageFormat::Unknown);
    EXPECT_FALSE(palette.ConvertBitfieldsToRgb(source, 0x7C00, 0x3E0, 0x1F, 16));
}

// A 32-bit source in the image's own pixel memory. Three pixels make a
// 12-byte row either way (the widest in-place case: from 4 pixels on the
// 32-bit rows are longer than the picture's), and each written pixel covers
// bytes of the source pixel before it, so the order of the pixels matters.
// Without masks and with masks in another order alike.
TEST(RxImageBitfields, ThirtyTwoBitsInPlace) {
    const struct {
        uint32_t r, g, b;
        int red, blue; // which source byte becomes red and blue
    } layouts[] = {{0, 0, 0, 2, 0}, {0xFF, 0xFF00, 0xFF0000, 0, 2}};
    // Without masks the source is read as blue, green, red and a filler byte; the masks given make
    // byte 0 red and byte 2 blue, swapping the two.
    for (const auto& l : layouts) {
        RxImage image(3, 2, 24, ImageFormat::Unknown);
        uint8_t* bits = image.GetBits(0);
        uint8_t source[24];
        for (int i = 0; i < 6; ++i) { // pixel i: bytes 10i+1, 10i+2, 10i+3, a filler
            source[4 * i] = static_cast<uint8_t>(10 * i + 1);
            source[4 * i + 1] = static_cast<uint8_t>(10 * i + 2);
            source[4 * i + 2] = static_cast<uint8_t>(10 * i + 3);
            source[4 * i + 3] = 0xEE;
        }
        // The 24 bytes fill the picture's memory exactly, two rows of 3*3 = 9 bytes padded to 12,
        // so the conversion reads the 12-byte 32-bit rows from the same place it writes.
        std::memcpy(bits, source, sizeof source);
        ASSERT_TRUE(image.ConvertBitfieldsToRgb(bits, l.r, l.g, l.b, 32));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) {
                const int i = 3 * y + x;
                const RGBQUAD c = image.GetPixelColor(x, y);
                // Blue and red are source bytes l.blue and l.red of pixel i, and green is always
                // byte 1.
                EXPECT_EQ(c.rgbBlue, 10 * i + 1 + l.blue) << x << "," << y << " mask " << l.r;
                EXPECT_EQ(c.rgbGreen, 10 * i + 2) << x << "," << y << " mask " << l.r;
                EXPECT_EQ(c.rgbRed, 10 * i + 1 + l.red) << x << "," << y << " mask " << l.r;
            }
    }
}
