// Hostile BMP files: run-length pictures whose few byte pairs cannot give
// the pixels they declare (a byte pair gives at most a run of 255), bottom-up
// and top-down; and the largest run-length pictures a small file
// legitimately holds, runs of 255 to the end of every row, which must still
// decode within budget.
#include "imagelib/RxImage.h"
#include "tests/imagelib/codecs/byte_builder.h"
#include "tests/imagelib/codecs/hostile/hostile_cases.h"

namespace hostile {

namespace {

const char kTruncated[] = "BMP pixel data truncated";

// File header, 40-byte info header and a grey colour table of 2^bits
// entries, then the run-length data.
std::vector<uint8_t> Bitmap(int32_t width, int32_t height, uint32_t bits,
                            const std::vector<uint8_t>& data) {
    const uint32_t entries = 1u << bits;
    bytebuild::Bytes b;
    b.u8('B').u8('M').u32(0).u32(0).u32(54 + 4 * entries);
    b.u32(40).u32(static_cast<uint32_t>(width)).u32(static_cast<uint32_t>(height)).u16(1);
    b.u16(bits).u32(bits == 8 ? 1 : 2).u32(static_cast<uint32_t>(data.size()));
    b.u32(3780).u32(3780).u32(entries).u32(0);
    for (uint32_t i = 0; i < entries; i++)
        b.u8(i * 255 / (entries - 1)).u8(i * 255 / (entries - 1)).u8(i * 255 / (entries - 1)).u8(0);
    b.data.insert(b.data.end(), data.begin(), data.end());
    return b.data;
}

// Every row in runs of at most 255 pixels of one data byte, each row ended
// by an end-of-line code, the picture by an end-of-bitmap code: how
// ImageMagick writes a picture of one colour.
std::vector<uint8_t> Runs(int32_t width, int32_t height, uint8_t value) {
    bytebuild::Bytes b;
    for (int32_t y = 0; y < height; y++) {
        for (int32_t left = width; left > 0; left -= 255)
            b.u8(left < 255 ? left : 255).u8(value);
        b.u8(0).u8(0);
    }
    b.u8(0).u8(1);
    return b.data;
}

// `pairs` runs of 255 pixels, with no end code.
std::vector<uint8_t> FewRuns(int pairs) {
    bytebuild::Bytes b;
    for (int i = 0; i < pairs; i++)
        b.u8(255).u8(0x11);
    return b.data;
}

// The bytes of a 4-bit output picture with its palette.
uint64_t Output4(int32_t width, int32_t height) {
    return ((uint64_t(width) * 4 + 31) / 32) * 4 * uint64_t(height) + 16 * 4;
}

} // namespace

std::vector<Case> BmpCases() {
    const uint32_t bmp = ImageFormat::BMP;
    return {
        // 16000 × 16000 (256 MB) from an end-of-bitmap code.
        Refused("bmp_rle8_16000_end_code", bmp, Bitmap(16000, 16000, 8, {0, 1}), kTruncated),
        // What the fuzz target found: 9 × 16,777,209 top-down (134 MB, and as
        // much again to turn it over) from 48 runs.
        Refused("bmp_rle4_topdown_16777209_rows", bmp, Bitmap(9, -16777209, 4, FewRuns(48)),
                kTruncated),
        Refused("bmp_rle8_8000_1000_runs", bmp, Bitmap(8000, 8000, 8, FewRuns(1000)), kTruncated),
        // 2040 × 3500 in runs of 255: 63 KB.
        Decodes("bmp_rle8_2040x3500_runs", bmp, Bitmap(2040, 3500, 8, Runs(2040, 3500, 7)), 2040,
                3500, 0, Output8(2040, 3500)),
        Decodes("bmp_rle4_topdown_2040x3500_runs", bmp,
                Bitmap(2040, -3500, 4, Runs(2040, 3500, 0x57)), 2040, 3500, 0, Output4(2040, 3500)),
    };
}

} // namespace hostile
