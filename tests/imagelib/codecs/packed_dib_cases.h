// Packed DIBs written byte by byte after the bitmap format, with the
// pictures they hold: shared by the portable reader's tests and by the
// Windows tests that hand the same blocks over as global memory and compare
// with GDI's own reading of them.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/imagelib/fixture_patterns.h"

namespace dib {

// 0xRRGGBB
constexpr uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF, kRed = 0xFF0000, kGreen = 0x00FF00,
                   kBlue = 0x0000FF;

struct Block {
    std::vector<uint8_t> bytes;
    size_t pixelsAt = 0; // where the pixel data starts

    Block& U8(std::initializer_list<uint8_t> values) {
        bytes.insert(bytes.end(), values);
        return *this;
    }
    Block& U16(uint32_t v) { return U8({uint8_t(v), uint8_t(v >> 8)}); }
    Block& U32(uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
    // A colour-table entry or a 24-bit pixel: blue, green, red.
    Block& Bgr(uint32_t rgb) { return U8({uint8_t(rgb), uint8_t(rgb >> 8), uint8_t(rgb >> 16)}); }
    Block& Quad(uint32_t rgb, uint8_t fourth = 0) { return Bgr(rgb).U8({fourth}); }
    Block& Pixels() {
        pixelsAt = bytes.size();
        return *this;
    }
    // Stores the length of the pixel data in the header's image size, as
    // run-length data must have it for GDI.
    Block& SizeImage() {
        const size_t n = bytes.size() - pixelsAt;
        for (int i = 0; i < 4; i++)
            bytes[20 + i] = uint8_t(n >> (8 * i));
        return *this;
    }
};

struct Header {
    int32_t width, height;
    uint16_t bits;
    uint32_t compression = 0;
    uint32_t colours = 0;
    int32_t pelsPerMetre = 0;
};

// A 40-byte info header.
inline Block Info(const Header& h) {
    Block b;
    b.U32(40).U32(uint32_t(h.width)).U32(uint32_t(h.height)).U16(1).U16(h.bits);
    b.U32(h.compression).U32(0).U32(uint32_t(h.pelsPerMetre)).U32(uint32_t(h.pelsPerMetre));
    b.U32(h.colours).U32(0);
    return b;
}

// A 12-byte core header (16-bit sizes, 3-byte colour entries follow).
inline Block Core(uint16_t width, uint16_t height, uint16_t bits) {
    Block b;
    b.U32(12).U16(width).U16(height).U16(1).U16(bits);
    return b;
}

struct Case {
    std::string name;
    Block block;
    int32_t width, height, bpp;
    std::vector<uint32_t> rgb; // top row first
    uint32_t compareMask;      // bits of each colour GDI's reading must agree in
};

inline std::vector<Case> PictureCases() {
    std::vector<Case> cases;
    const std::vector<uint32_t> six = {kRed, kGreen, kBlue, kWhite, kBlack, 0x123456};
    {
        Block b = Info({3, 2, 24});
        b.Pixels().Bgr(kWhite).Bgr(kBlack).Bgr(0x123456).U8({0, 0, 0});
        b.Bgr(kRed).Bgr(kGreen).Bgr(kBlue).U8({0, 0, 0});
        cases.push_back({"24 bits bottom-up", b, 3, 2, 24, six, 0xFFFFFF});
    }
    {
        Block b = Info({3, -2, 24});
        b.Pixels().Bgr(kRed).Bgr(kGreen).Bgr(kBlue).U8({0, 0, 0});
        b.Bgr(kWhite).Bgr(kBlack).Bgr(0x123456).U8({0, 0, 0});
        cases.push_back({"24 bits top-down", b, 3, 2, 24, six, 0xFFFFFF});
    }
    {
        // The pixels come right after the 40-byte header; the fourth bytes
        // are not colour.
        Block b = Info({2, 2, 32});
        b.Pixels().Quad(0x102030, 9).Quad(0x405060, 0).Quad(0x708090, 255).Quad(0xA0B0C0, 7);
        cases.push_back(
            {"32 bits", b, 2, 2, 24, {0x708090, 0xA0B0C0, 0x102030, 0x405060}, 0xFFFFFF});
    }
    {
        Block b = Info({1, 2, 32, 3});
        b.U32(0xFF0000).U32(0xFF00).U32(0xFF).Pixels().Quad(0x010203).Quad(0xFEDCBA);
        cases.push_back({"32 bits with byte masks", b, 1, 2, 24, {0xFEDCBA, 0x010203}, 0xFFFFFF});
    }
    {
        // Masks in another order: each channel is taken from its own mask.
        Block b = Info({2, 1, 32, 3});
        b.U32(0xFF).U32(0xFF00).U32(0xFF0000).Pixels().U32(0x00563412).U32(0xAACCBBDD);
        cases.push_back(
            {"32 bits with red, green, blue masks", b, 2, 1, 24, {0x123456, 0xDDBBCC}, 0xFFFFFF});
    }
    {
        Block b = Info({3, 1, 16});
        b.Pixels().U16(0x7C00).U16(0x0210).U16(0x4210).U16(0);
        cases.push_back({"16 bits 5-5-5", b, 3, 1, 24, {0xF80000, 0x008080, 0x808080}, 0xF8F8F8});
    }
    {
        Block b = Info({2, 1, 16, 3});
        b.U32(0xF800).U32(0x07E0).U32(0x001F).Pixels().U16(0xF800).U16(0x07FF);
        cases.push_back({"16 bits 5-6-5 fields", b, 2, 1, 24, {0xF80000, 0x00FCF8}, 0xF8FCF8});
    }
    {
        // A table of two entries: the pixels start right after it, not after
        // the 256 entries an 8-bit picture holds.
        Block b = Info({3, 1, 8, 0, 2});
        b.Quad(kRed).Quad(kBlue).Pixels().U8({1, 0, 1, 0});
        cases.push_back(
            {"8 bits with a two-entry table", b, 3, 1, 8, {kBlue, kRed, kBlue}, 0xFFFFFF});
    }
    {
        // 300 entries: the palette keeps the first 256, the pixels follow all.
        Block b = Info({3, 1, 8, 0, 300});
        for (uint32_t i = 0; i < 300; i++)
            b.Quad((i & 255) * 0x010101);
        b.Pixels().U8({5, 255, 7, 0});
        cases.push_back(
            {"8 bits with a 300-entry table", b, 3, 1, 8, {0x050505, 0xFFFFFF, 0x070707}, 0});
    }
    {
        Block b = Core(3, 1, 4);
        for (uint32_t i = 0; i < 16; i++)
            b.Bgr(i * 0x110000 + 0x000A0B);
        b.Pixels().U8({0x12, 0x30, 0, 0});
        cases.push_back(
            {"4 bits under a core header", b, 3, 1, 4, {0x110A0B, 0x220A0B, 0x330A0B}, 0xFFFFFF});
    }
    {
        Block b = Core(9, 1, 1);
        b.Bgr(kBlack).Bgr(0xFFFF00).Pixels().U8({0xA5, 0x80, 0, 0});
        const uint32_t Y = 0xFFFF00, K = kBlack;
        cases.push_back(
            {"1 bit under a core header", b, 9, 1, 1, {Y, K, Y, K, K, Y, K, Y, Y}, 0xFFFFFF});
    }
    return cases;
}

// Run-length cases: colour 0 of each table is black, so the pixels the codes
// skip read black too.
inline std::vector<Case> RleCases() {
    std::vector<Case> cases;
    const auto table = [](Block& b) { b.Quad(kBlack).Quad(kRed).Quad(kGreen).Quad(kBlue); };
    const uint32_t K = kBlack, R = kRed, G = kGreen, B = kBlue;
    {
        Block b = Info({4, 3, 8, 1, 4});
        table(b);
        b.Pixels().U8({3, 1, 0, 0});    // bottom row: run of three, end of line
        b.U8({0, 3, 2, 3, 1, 0, 0, 0}); // literal of three, padded; end of line
        b.U8({0, 2, 2, 0, 2, 3, 0, 1}); // move right by two, run of two, end
        b.SizeImage();
        cases.push_back({"RLE8 runs, literals and moves",
                         b,
                         4,
                         3,
                         8,
                         {K, K, B, B, G, B, R, K, R, R, R, K},
                         0xFFFFFF});
    }
    {
        Block b = Info({4, 2, 8, 1, 4});
        table(b);
        b.Pixels().U8({6, 2, 0, 0, 1, 3, 0, 1}); // the run's last two pixels fall off the row
        b.SizeImage();
        cases.push_back(
            {"RLE8 run past the row's end", b, 4, 2, 8, {B, K, K, K, G, G, G, G}, 0xFFFFFF});
    }
    {
        Block b = Info({4, 1, 8, 1, 4});
        table(b);
        b.Pixels().U8({0, 4, 1, 2}); // a literal of four with two bytes left
        b.SizeImage();
        cases.push_back({"RLE8 data ending inside a literal", b, 4, 1, 8, {R, G, K, K}, 0});
    }
    {
        Block b = Info({2, 2, 8, 1, 4});
        table(b);
        b.Pixels().U8({2, 3, 0, 2, 0, 5, 2, 1}); // the move leaves the picture
        b.SizeImage();
        cases.push_back({"RLE8 move above the top row", b, 2, 2, 8, {K, K, B, B}, 0xFFFFFF});
    }
    {
        Block b = Info({5, 2, 4, 2, 4});
        table(b);
        b.Pixels().U8({5, 0x12, 0, 0});    // run of five: high, low, high, low, high
        b.U8({0, 3, 0x31, 0x20});          // literal of three in two bytes
        b.U8({0, 2, 1, 0, 1, 0x30, 0, 1}); // move right by one pixel, run of one, end
        b.SizeImage();
        cases.push_back({"RLE4 runs, literals and an odd move",
                         b,
                         5,
                         2,
                         4,
                         {B, R, G, K, B, R, G, R, G, R},
                         0xFFFFFF});
    }
    {
        // End-of-line codes leave most of each 600-pixel row: four byte
        // pairs for 1,200 pixels.
        Block b = Info({600, 2, 8, 1, 4});
        table(b);
        b.Pixels().U8({2, 1, 0, 0, 1, 2, 0, 1});
        b.SizeImage();
        std::vector<uint32_t> rgb(1200, K);
        rgb[0] = G, rgb[600] = R, rgb[601] = R;
        cases.push_back(
            {"RLE8 end-of-line codes leaving most of each row", b, 600, 2, 8, rgb, 0xFFFFFF});
    }
    {
        Block b = Info({300, 1, 8, 1, 4});
        table(b);
        b.Pixels().U8({0, 1});
        b.SizeImage();
        cases.push_back({"RLE8 end-of-bitmap code at once", b, 300, 1, 8,
                         std::vector<uint32_t>(300, K), 0xFFFFFF});
    }
    {
        // Deltas to (500, 2) of a 700 × 3 picture, then a run of three.
        Block b = Info({700, 3, 8, 1, 4});
        table(b);
        b.Pixels().U8({0, 2, 250, 2, 0, 2, 250, 0, 3, 3, 0, 1});
        b.SizeImage();
        std::vector<uint32_t> rgb(2100, K);
        rgb[500] = rgb[501] = rgb[502] = B;
        cases.push_back({"RLE8 deltas into a wide picture", b, 700, 3, 8, rgb, 0xFFFFFF});
    }
    {
        // Three pixels of the halves 1, 2, 1 in the bottom row, a pixel of 3
        // in the top one; the rest of the 520-pixel rows is left.
        Block b = Info({520, 2, 4, 2, 4});
        table(b);
        b.Pixels().U8({3, 0x12, 0, 0, 1, 0x30, 0, 1});
        b.SizeImage();
        std::vector<uint32_t> rgb(1040, K);
        rgb[0] = B, rgb[520] = R, rgb[521] = G, rgb[522] = R;
        cases.push_back(
            {"RLE4 end-of-line codes leaving most of each row", b, 520, 2, 4, rgb, 0xFFFFFF});
    }
    {
        // No data at all: the picture as made, black.
        Block b = Info({1, 1, 4, 2, 4});
        table(b);
        b.Pixels();
        cases.push_back({"RLE4 pixel without data", b, 1, 1, 4, {K}, 0});
    }
    return cases;
}

// ImageMagick's BMP files of the PNG patterns without their 14-byte file
// header: RLE8 under a 256-entry table, 4 bits with 16 entries, a core
// header with 3-byte entries, and 5-6-5 and 32-bit fields under the
// 124-byte header. The 5-6-5 file holds ImageMagick's own rounding of the
// pattern, so its expected pixels are ImageMagick's reading of it.
inline std::vector<Case> FixtureCases() {
    using namespace fixture;
    const auto pattern = [](bool palette) {
        std::vector<uint32_t> rgb;
        for (int y = 0; y < kHeight; y++)
            for (int x = 0; x < kWidth; x++) {
                const Rgb p = kPalette[PaletteIndex(x, y, 6)];
                rgb.push_back(palette ? p.r << 16 | p.g << 8 | p.b
                                      : Red(x, y) << 16 | Green(x, y) << 8 | Blue(x, y));
            }
        return rgb;
    };
    const auto reference = [](const char* file, uint32_t mask) {
        const std::vector<uint8_t> raw = ReadFile(Path(file));
        std::vector<uint32_t> rgb;
        for (size_t i = 0; i + 2 < raw.size(); i += 3)
            rgb.push_back((raw[i] << 16 | raw[i + 1] << 8 | raw[i + 2]) & mask);
        return rgb;
    };
    const struct {
        const char* file;
        int32_t bpp;
        std::vector<uint32_t> rgb;
        uint32_t mask;
    } files[] = {{"dib_rle8.bmp", 8, pattern(true), 0xFFFFFF},
                 {"dib_pal4.bmp", 4, pattern(true), 0xFFFFFF},
                 {"dib_core4.bmp", 4, pattern(true), 0xFFFFFF},
                 {"dib_rgb565_v5.bmp", 24, reference("dib_rgb565_v5.rgb", 0xF8FCF8), 0xF8FCF8},
                 {"dib_rgba32_v5.bmp", 24, pattern(false), 0xFFFFFF}};
    std::vector<Case> cases;
    for (const auto& f : files) {
        const std::vector<uint8_t> bmp = ReadFile(Path(f.file));
        Block b;
        if (bmp.size() > 14) {
            b.bytes.assign(bmp.begin() + 14, bmp.end());
            b.pixelsAt = (bmp[10] | bmp[11] << 8 | bmp[12] << 16 | uint32_t(bmp[13]) << 24) - 14;
        }
        cases.push_back({f.file, b, kWidth, kHeight, f.bpp, f.rgb, f.mask});
    }
    return cases;
}

struct Refusal {
    std::string name;
    Block block;
    std::string error;
};

inline std::vector<Refusal> Refusals() {
    std::vector<Refusal> r;
    const auto with = [](Block b, std::initializer_list<uint8_t> tail) { return b.U8(tail); };
    const std::vector<uint8_t> pixels12(12, 0);
    Block shortHeader = Info({1, 1, 24});
    shortHeader.bytes.resize(30);
    Block oneShort = Info({3, 2, 24});
    oneShort.bytes.resize(oneShort.bytes.size() + 23);
    Block sizeTwenty = Info({1, 1, 24});
    sizeTwenty.bytes[0] = 20;
    r.push_back({"two bytes", with(Block(), {40, 0}), "packed DIB truncated"});
    r.push_back({"header size 20", with(sizeTwenty, {0, 0, 0, 0}), "unsupported DIB header"});
    r.push_back({"header cut short", shortHeader, "packed DIB truncated"});
    r.push_back({"pixel data one byte short", oneShort, "packed DIB truncated"});
    r.push_back({"colour table beyond the block", with(Info({1, 1, 8, 0, 0xFFFFFFFF}), {0, 0}),
                 "packed DIB truncated"});
    r.push_back(
        {"negative width", with(Info({-1, 1, 24}), {0, 0, 0, 0}), "unsupported DIB header"});
    r.push_back(
        {"lowest height", with(Info({1, INT32_MIN, 24}), {0, 0, 0, 0}), "unsupported DIB header"});
    // A side of 0 holds no pixels but millions of rows to step through: what
    // the fuzz target found, 0 × 16,746,239 top-down, and its twins.
    Block noWidth = Info({0, -16746239, 32, 3});
    noWidth.U32(0xFF0000).U32(0xFF00).U32(0xFF);
    r.push_back({"no width, 16746239 rows", noWidth, "unsupported DIB header"});
    r.push_back({"no height", with(Info({16000, 0, 24}), {0, 0, 0, 0}), "unsupported DIB header"});
    r.push_back({"no width under a core header", with(Core(0, 60000, 24), {0, 0, 0, 0}),
                 "unsupported DIB header"});
    r.push_back({"2 bits", with(Info({1, 1, 2}), {0, 0, 0, 0}), "unsupported bit count"});
    r.push_back({"embedded JPEG", with(Info({1, 1, 0, 4}), {0, 0, 0, 0}), "unsupported bit count"});
    r.push_back({"RLE4 at 8 bits", with(Info({1, 1, 8, 2, 1}), {0, 0, 0, 0, 0, 1}),
                 "compression type not supported"});
    r.push_back({"PNG at 8 bits", with(Info({1, 1, 8, 5, 1}), {0, 0, 0, 0, 0, 0, 0, 0}),
                 "compression type not supported"});
    r.push_back({"top-down RLE8", with(Info({1, -1, 8, 1, 1}), {0, 0, 0, 0, 0, 1}),
                 "compression type not supported"});
    r.push_back({"RLE at 24 bits", with(Info({1, 1, 24, 1}), {0, 0, 0, 0}), "unknown compression"});
    r.push_back({"RLE at 16 bits", with(Info({2, 1, 16, 1}), {0, 0, 0, 0}), "unknown compression"});
    Block wideMasks = Info({1, 1, 32, 3});
    wideMasks.U32(0x3FF00000).U32(0xFFC00).U32(0x3FF).U32(0);
    r.push_back({"32 bits with 10-bit fields", wideMasks, "Unsupported bit field masks"});
    Block overlapping = Info({2, 1, 16, 3});
    overlapping.U32(0xF800).U32(0x0FE0).U32(0x001F).U32(0);
    r.push_back({"16 bits with overlapping fields", overlapping, "Unsupported bit field masks"});
    // 16001 × 16000 pixels from an end-of-bitmap code: a picture above the
    // limit.
    Block aboveLimit = with(Info({16001, 16000, 8, 1, 1}), {0, 0, 0, 0, 0, 1});
    r.push_back({"RLE8 picture above the memory limit", aboveLimit, "RXIMAGE_MAX_MEMORY exceeded"});
    return r;
}

} // namespace dib
