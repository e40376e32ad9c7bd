// Hostile BMP files: run-length pictures far larger than their few codes,
// which leave most pixels unwritten (end-of-line, end-of-bitmap and delta
// codes, or data that simply ends), bottom-up and top-down, up to the
// picture limit and down to a single pixel a row; and the largest pictures
// a small file fills with runs of 255. All are legitimate files and must
// decode within budget: the work follows the bytes and the output picture,
// and a top-down picture is turned over in place.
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

// A bottom-up uncompressed picture whose file holds only `bytes` of its
// rows.
std::vector<uint8_t> Uncompressed(int32_t width, int32_t height, uint32_t bits, size_t bytes) {
    bytebuild::Bytes b;
    b.u8('B').u8('M').u32(0).u32(0).u32(54);
    b.u32(40).u32(static_cast<uint32_t>(width)).u32(static_cast<uint32_t>(height)).u16(1);
    b.u16(bits).u32(0).u32(0).u32(3780).u32(3780).u32(0).u32(0);
    b.zeros(bytes);
    return b.data;
}

} // namespace

std::vector<Case> BmpCases() {
    const uint32_t bmp = ImageFormat::BMP;
    std::vector<uint8_t> tenPixelsARow;
    for (int y = 0; y < 1000; y++)
        tenPixelsARow.insert(tenPixelsARow.end(), {10, 1, 0, 0});
    tenPixelsARow.insert(tenPixelsARow.end(), {0, 1});
    // Deltas of 255 rows up the left edge of a 16000 × 16000 picture, then
    // a run of 40 pixels near its top.
    std::vector<uint8_t> upByDeltas;
    for (int i = 0; i < 62; i++)
        upByDeltas.insert(upByDeltas.end(), {0, 2, 0, 255});
    upByDeltas.insert(upByDeltas.end(), {40, 9, 0, 1});
    return {
        // 16000 × 16000 (256 MB) from an end-of-bitmap code.
        Decodes("bmp_rle8_16000_end_code", bmp, Bitmap(16000, 16000, 8, {0, 1}), 16000, 16000, 0,
                Output8(16000, 16000)),
        // The same top-down: 256 MB turned over.
        Decodes("bmp_rle8_topdown_16000_end_code", bmp, Bitmap(16000, -16000, 8, {0, 1}), 16000,
                16000, 0, Output8(16000, 16000)),
        // 64,000,000 rows of one pixel (256 MB), top-down: the most rows a
        // picture may have, each turned over.
        Decodes("bmp_rle8_topdown_1x64000000_end_code", bmp, Bitmap(1, -64000000, 8, {0, 1}), 1,
                64000000, 0, Output8(1, 64000000)),
        Decodes("bmp_rle8_16000_deltas_to_the_top", bmp, Bitmap(16000, 16000, 8, upByDeltas), 16000,
                16000, 0, Output8(16000, 16000)),
        // What the fuzz target found: 9 × 16,777,209 top-down (134 MB) from
        // 48 runs.
        Decodes("bmp_rle4_topdown_16777209_rows", bmp, Bitmap(9, -16777209, 4, FewRuns(48)), 9,
                16777209, 0, Output(9, 16777209, 4)),
        Decodes("bmp_rle8_8000_1000_runs", bmp, Bitmap(8000, 8000, 8, FewRuns(1000)), 8000, 8000, 0,
                Output8(8000, 8000)),
        // 5,080 bytes: every row ten pixels and an end of line.
        Decodes("bmp_rle8_1000_ten_pixels_a_row", bmp, Bitmap(1000, 1000, 8, tenPixelsARow), 1000,
                1000, 0, Output8(1000, 1000)),
        // 2040 × 3500 in runs of 255: 63 KB.
        Decodes("bmp_rle8_2040x3500_runs", bmp, Bitmap(2040, 3500, 8, Runs(2040, 3500, 7)), 2040,
                3500, 0, Output8(2040, 3500)),
        Decodes("bmp_rle4_topdown_2040x3500_runs", bmp,
                Bitmap(2040, -3500, 4, Runs(2040, 3500, 0x57)), 2040, 3500, 0,
                Output(2040, 3500, 4)),
        // Uncompressed rows must be in the file: 16000 × 16000 at 24 bits
        // with 60 KB of them.
        Refused("bmp_24_16000_rows_missing", bmp, Uncompressed(16000, 16000, 24, 60000),
                kTruncated),
    };
}

} // namespace hostile
