// PNG files written chunk by chunk for the codec's tests and the
// hostile-file table: interlaced 8-bit RGBA pictures of zero pixels, whole
// or cut short, and an icon that holds a PNG.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <vector>

#include "tests/imagelib/codecs/byte_builder.h"

namespace pngbytes {

constexpr uint32_t kChunkData = 8192;

// A chunk: its length, type and data, and the CRC of type and data.
inline void Chunk(bytebuild::Bytes& b, const char* type, const uint8_t* data, uint32_t length) {
    b.be32(length);
    const size_t typeAt = b.data.size();
    b.raw({uint8_t(type[0]), uint8_t(type[1]), uint8_t(type[2]), uint8_t(type[3])});
    b.data.insert(b.data.end(), data, data + length);
    b.be32(static_cast<uint32_t>(crc32(0, b.data.data() + typeAt, length + 4)));
}

// The signature and the IHDR chunk of a picture.
inline bytebuild::Bytes Header(uint32_t width, uint32_t height, uint8_t depth, uint8_t colourType,
                               uint8_t interlace) {
    bytebuild::Bytes b;
    b.raw({0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'});
    bytebuild::Bytes ihdr;
    ihdr.be32(width).be32(height).raw({depth, colourType, 0, 0, interlace});
    Chunk(b, "IHDR", ihdr.data.data(), 13);
    return b;
}

// The bytes of the filtered rows of an 8-bit RGBA picture, Adam7 interlaced:
// each pass that has pixels holds its rows, a filter byte before each.
inline uint64_t InterlacedRgbaBytes(uint32_t width, uint32_t height) {
    static const uint32_t start[7][2] = {{0, 0}, {4, 0}, {0, 4}, {2, 0}, {0, 2}, {1, 0}, {0, 1}};
    static const uint32_t step[7][2] = {{8, 8}, {8, 8}, {4, 8}, {4, 4}, {2, 4}, {2, 2}, {1, 2}};
    uint64_t bytes = 0;
    for (int p = 0; p < 7; p++) {
        const uint64_t cols =
            width > start[p][0] ? (width - start[p][0] + step[p][0] - 1) / step[p][0] : 0;
        const uint64_t rows =
            height > start[p][1] ? (height - start[p][1] + step[p][1] - 1) / step[p][1] : 0;
        if (cols && rows) bytes += rows * (1 + 4 * cols);
    }
    return bytes;
}

// zlib data of `raw` zero bytes (filter type 0, transparent black), at
// most `limit` bytes of it: a longer stream is cut there. Run-length
// matches with codes fitted to them pack about 1,000 bytes into one;
// deflate's fixed codes about 160.
inline std::vector<uint8_t> ZeroRows(uint64_t raw, size_t limit, bool fixedCodes) {
    z_stream z = {};
    deflateInit2(&z, 9, Z_DEFLATED, 15, 9, fixedCodes ? Z_FIXED : Z_RLE);
    static const std::vector<uint8_t> zeros(1 << 20, 0);
    std::vector<uint8_t> out, chunk(1 << 16);
    int status = Z_OK;
    while (status != Z_STREAM_END && out.size() < limit) {
        const uint64_t left = raw - z.total_in;
        z.next_in = const_cast<Bytef*>(zeros.data());
        z.avail_in = static_cast<uInt>(left < zeros.size() ? left : zeros.size());
        z.next_out = chunk.data();
        z.avail_out = static_cast<uInt>(chunk.size());
        status = deflate(&z, left <= zeros.size() ? Z_FINISH : Z_NO_FLUSH);
        out.insert(out.end(), chunk.data(), chunk.data() + (chunk.size() - z.avail_out));
    }
    deflateEnd(&z);
    if (out.size() > limit) out.resize(limit);
    return out;
}

// An interlaced 8-bit RGBA PNG of zero pixels. With a `cut`, the file ends
// after that many bytes of its compressed data, in the middle of an IDAT
// chunk whose length says more; without, it is whole.
inline std::vector<uint8_t> InterlacedRgba(uint32_t width, uint32_t height, size_t cut = 0,
                                           bool fixedCodes = false) {
    bytebuild::Bytes b = Header(width, height, 8, 6, 1);
    const std::vector<uint8_t> data =
        ZeroRows(InterlacedRgbaBytes(width, height), cut ? cut : SIZE_MAX, fixedCodes);
    size_t at = 0;
    for (; at + kChunkData <= data.size(); at += kChunkData)
        Chunk(b, "IDAT", data.data() + at, kChunkData);
    if (cut) {
        b.be32(kChunkData);
        b.raw({'I', 'D', 'A', 'T'});
        b.data.insert(b.data.end(), data.begin() + at, data.end());
        return b.data;
    }
    if (at < data.size())
        Chunk(b, "IDAT", data.data() + at, static_cast<uint32_t>(data.size() - at));
    Chunk(b, "IEND", nullptr, 0);
    return b.data;
}

// An icon whose one picture is the PNG.
inline std::vector<uint8_t> InIcon(const std::vector<uint8_t>& png) {
    bytebuild::Bytes b;
    b.u16(0).u16(1).u16(1);
    b.u8(0).u8(0).u8(0).u8(0).u16(1).u16(32).u32(static_cast<uint32_t>(png.size())).u32(22);
    b.data.insert(b.data.end(), png.begin(), png.end());
    return b.data;
}

} // namespace pngbytes
