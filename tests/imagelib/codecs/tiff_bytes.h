// Little-endian TIFF pages written byte by byte for the codec tests and the
// hostile files (which the benchmark builds without the test framework):
// one directory whose strips or tiles all hold the same bytes, and the
// Deflate stream of a run of zeros as tight as that format allows.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "tests/imagelib/codecs/byte_builder.h"

namespace tiffbytes {

// A page of width × height: strips of rowsPerStrip rows (0: one strip) or,
// with tileSide, tiles of that width and of tileLength rows (0: square).
struct Page {
    uint32_t width = 0, height = 0;
    uint16_t photometric = 1; // min-is-black
    uint16_t compression = 1; // none
    uint16_t samples = 1, bits = 8;
    uint32_t rowsPerStrip = 0;
    uint32_t tileSide = 0;
    uint32_t tileLength = 0;
    uint16_t extraSample = 0; // ExtraSamples value (1 associated, 2 unassociated alpha), 0 none
    uint32_t byteCount = 0;   // each strip's or tile's stored byte count; 0: the data's size
    uint16_t orientation = 0; // Orientation value; 0: no tag
};

struct Tag {
    uint16_t id;
    uint16_t type; // 3 SHORT, 4 LONG, 5 RATIONAL (values in pairs: numerator, denominator)
    std::vector<uint32_t> values;
};

// The header, one directory of the tags (sorted; values that do not fit in
// their entry follow it), then `data`. A LONG value kData stands for the
// offset of the data.
constexpr uint32_t kData = 0xFFFFFFFFu;

inline std::vector<uint8_t> Tiff(std::vector<Tag> tags, const std::vector<uint8_t>& data) {
    std::sort(tags.begin(), tags.end(), [](const Tag& a, const Tag& b) { return a.id < b.id; });
    const auto size = [](const Tag& t) {
        return uint32_t(t.values.size()) * (t.type == 3 ? 2 : 4);
    };
    uint32_t next = 8 + 2 + 12 * static_cast<uint32_t>(tags.size()) + 4;
    uint32_t dataOffset = next;
    for (const Tag& t : tags)
        if (size(t) > 4) dataOffset += (size(t) + 1) / 2 * 2;
    bytebuild::Bytes b;
    b.u8('I').u8('I').u16(42).u32(8).u16(static_cast<uint32_t>(tags.size()));
    const auto put = [&](bytebuild::Bytes& out, const Tag& t, uint32_t v) {
        if (t.type == 3)
            out.u16(v);
        else
            out.u32(v == kData ? dataOffset : v);
    };
    bytebuild::Bytes extra;
    for (const Tag& t : tags) {
        const size_t count = t.type == 5 ? t.values.size() / 2 : t.values.size();
        b.u16(t.id).u16(t.type).u32(static_cast<uint32_t>(count));
        if (size(t) > 4) {
            b.u32(next);
            for (uint32_t v : t.values)
                put(extra, t, v);
            if (size(t) % 2) extra.u8(0);
            next += (size(t) + 1) / 2 * 2;
            continue;
        }
        bytebuild::Bytes value;
        for (uint32_t v : t.values)
            put(value, t, v);
        value.zeros(4 - value.data.size());
        b.data.insert(b.data.end(), value.data.begin(), value.data.end());
    }
    b.u32(0);
    b.data.insert(b.data.end(), extra.data.begin(), extra.data.end());
    b.data.insert(b.data.end(), data.begin(), data.end());
    return b.data;
}

// The page's tags, with every strip or tile holding `data`.
inline std::vector<uint8_t> File(const Page& p, const std::vector<uint8_t>& data) {
    const uint32_t rows = p.rowsPerStrip ? p.rowsPerStrip : p.height;
    const uint32_t length = p.tileLength ? p.tileLength : p.tileSide;
    const uint32_t count =
        p.tileSide ? ((p.width + p.tileSide - 1) / p.tileSide) * ((p.height + length - 1) / length)
                   : (p.height + rows - 1) / rows;
    const uint32_t bytes = p.byteCount ? p.byteCount : static_cast<uint32_t>(data.size());
    std::vector<Tag> tags = {{256, 4, {p.width}},
                             {257, 4, {p.height}},
                             {258, 3, std::vector<uint32_t>(p.samples, p.bits)},
                             {259, 3, {p.compression}},
                             {262, 3, {p.photometric}},
                             {277, 3, {p.samples}}};
    if (p.tileSide) {
        tags.push_back({322, 4, {p.tileSide}});
        tags.push_back({323, 4, {length}});
        tags.push_back({324, 4, std::vector<uint32_t>(count, kData)});
        tags.push_back({325, 4, std::vector<uint32_t>(count, bytes)});
    } else {
        tags.push_back({273, 4, std::vector<uint32_t>(count, kData)});
        tags.push_back({278, 4, {rows}});
        tags.push_back({279, 4, std::vector<uint32_t>(count, bytes)});
    }
    if (p.extraSample) tags.push_back({338, 3, {p.extraSample}});
    if (p.orientation) tags.push_back({274, 3, {p.orientation}});
    return Tiff(tags, data);
}

// PackBits runs that repeat `value` n times.
inline std::vector<uint8_t> PackBitsRun(uint8_t value, uint64_t n) {
    std::vector<uint8_t> out;
    for (; n > 0; n -= n < 128 ? n : 128) {
        const uint64_t run = n < 128 ? n : 128;
        out.push_back(static_cast<uint8_t>(257 - run)); // -(run - 1)
        out.push_back(value);
    }
    return out;
}

// Bits in Deflate's order: values from the lowest bit, Huffman codes from
// the highest.
class BitWriter {
  public:
    BitWriter& Bits(uint32_t value, int count) {
        for (int i = 0; i < count; i++)
            Bit((value >> i) & 1);
        return *this;
    }
    BitWriter& Code(uint32_t code, int length) {
        for (int i = length - 1; i >= 0; i--)
            Bit((code >> i) & 1);
        return *this;
    }
    std::vector<uint8_t>& Bytes() { return bytes_; }

  private:
    void Bit(uint32_t bit) {
        if (used_ == 0) bytes_.push_back(0);
        bytes_.back() = static_cast<uint8_t>(bytes_.back() | bit << used_);
        used_ = (used_ + 1) % 8;
    }
    std::vector<uint8_t> bytes_;
    int used_ = 0;
};

// A zlib stream of n zero bytes: one dynamic block whose only codes are the
// literal 0 and the end (2 bits each) and the match of 258 bytes (1 bit)
// at distance 1 (1 bit), so 258 bytes take 2 bits: the most Deflate gives.
inline std::vector<uint8_t> DeflateZeros(uint64_t n) {
    BitWriter w;
    w.Bits(1, 1).Bits(2, 2);
    w.Bits(286 - 257, 5); // literal and length codes 0 to 285
    w.Bits(2 - 1, 5);     // distance codes 0 and 1
    w.Bits(18 - 4, 4);    // code length codes, in their order, up to that of length 1
    const int order[18] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1};
    for (int symbol : order)
        w.Bits(symbol == 18 ? 1 : (symbol == 1 || symbol == 2) ? 2 : 0, 3);
    // Code lengths: 18 is "0", 1 is "10", 2 is "11". Literal 0: 2; 255
    // zeros; 256: 2; 28 zeros; 285: 1; distances 0 and 1: 1 each.
    w.Code(3, 2);
    w.Code(0, 1).Bits(138 - 11, 7);
    w.Code(0, 1).Bits(117 - 11, 7);
    w.Code(3, 2);
    w.Code(0, 1).Bits(28 - 11, 7);
    w.Code(2, 2).Code(2, 2).Code(2, 2);
    // Codes: 285 is "0", literal 0 "10", end "11"; distance 1 is "0".
    uint64_t left = n;
    if (left > 0) w.Code(2, 2), left--;
    for (; left >= 258; left -= 258)
        w.Code(0, 1).Code(0, 1);
    for (; left > 0; left--)
        w.Code(2, 2);
    w.Code(3, 2);
    std::vector<uint8_t> z = {0x78, 0x01};
    z.insert(z.end(), w.Bytes().begin(), w.Bytes().end());
    // Adler-32 of zeros: the byte sum stays 1, the second sum grows by 1 a byte.
    const uint32_t adler = static_cast<uint32_t>(n % 65521) << 16 | 1;
    for (int shift = 24; shift >= 0; shift -= 8)
        z.push_back(static_cast<uint8_t>(adler >> shift));
    return z;
}

} // namespace tiffbytes
