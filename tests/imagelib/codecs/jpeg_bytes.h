// JPEG files written marker by marker for the codec's tests and the
// hostile-file table: frames of 8-bit components without subsampling,
// scans that carry no data, and an ordinary progressive grey picture.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/imagelib/codecs/byte_builder.h"

namespace jpegbytes {

constexpr uint8_t kProgressive = 0xC2, kSequentialArithmetic = 0xC9;

// One Huffman table of up to 16 codes: symbols[i] gets a code of i + 1 bits
// (the canonical codes 0, 10, 110, ...).
inline void HuffmanTable(bytebuild::Bytes& b, uint8_t classAndId, std::vector<uint8_t> symbols) {
    b.u8(classAndId);
    for (size_t length = 1; length <= 16; length++)
        b.u8(length <= symbols.size() ? 1 : 0);
    for (uint8_t s : symbols)
        b.u8(s);
}

struct Frame {
    uint8_t marker; // start of frame: its coding
    uint16_t side;  // width and height
    uint8_t components;
    uint16_t restart; // MCUs between restart markers; 0 none
};

// Start of image, a flat quantisation table of 1s, the frame header of 8-bit
// components without subsampling (identifiers 1, 2, ...), the two Huffman
// tables the scans use (DC symbols `dc`, AC symbols `ac`) and the restart
// interval.
inline bytebuild::Bytes Header(const Frame& f, const std::vector<uint8_t>& dc,
                               const std::vector<uint8_t>& ac) {
    bytebuild::Bytes b;
    b.raw({0xFF, 0xD8, 0xFF, 0xDB});
    b.be16(67);
    b.u8(0);
    for (int i = 0; i < 64; i++)
        b.u8(1);
    b.raw({0xFF, f.marker});
    b.be16(8 + 3u * f.components);
    b.u8(8);
    b.be16(f.side);
    b.be16(f.side);
    b.u8(f.components);
    for (uint8_t c = 1; c <= f.components; c++)
        b.raw({c, 0x11, 0});
    b.raw({0xFF, 0xC4});
    b.be16(static_cast<uint32_t>(2 + 17 + dc.size() + 17 + ac.size()));
    HuffmanTable(b, 0x00, dc);
    HuffmanTable(b, 0x10, ac);
    if (f.restart) {
        b.raw({0xFF, 0xDD});
        b.be16(4);
        b.be16(f.restart);
    }
    return b;
}

// A scan header of one component: spectral range ss..se, successive
// approximation ah, al.
inline void ScanHeader(bytebuild::Bytes& b, uint8_t component, uint8_t ss, uint8_t se, uint8_t ah,
                       uint8_t al) {
    b.raw({0xFF, 0xDA});
    b.be16(8);
    b.raw({1, component, 0x00, ss, se, static_cast<uint8_t>(ah << 4 | al)});
}

// A picture whose `scans` scans are all empty: each is a scan header
// followed straight by the next marker. Progressive files get DC scans of
// the first component; sequential ones whole scans of each component in
// turn.
inline std::vector<uint8_t> EmptyScans(const Frame& f, int scans) {
    bytebuild::Bytes b = Header(f, {0x00}, {0x00});
    for (int i = 0; i < scans; i++) {
        if (f.marker == kProgressive)
            ScanHeader(b, 1, 0, 0, 0, 0);
        else
            ScanHeader(b, static_cast<uint8_t>(1 + i % f.components), 0, 63, 0, 0);
    }
    b.raw({0xFF, 0xD9});
    return b.data;
}

// Entropy-coded bits, most significant first, with a 0 byte stuffed after
// every 0xFF and the last byte padded with 1s.
class BitWriter {
  public:
    explicit BitWriter(bytebuild::Bytes& out) : out_(out) {}
    void Put(uint32_t bits, int count) {
        for (int i = count - 1; i >= 0; i--) {
            byte_ = static_cast<uint8_t>(byte_ << 1 | ((bits >> i) & 1));
            if (++filled_ == 8) Flush();
        }
    }
    void Pad() {
        while (filled_ != 0)
            Put(1, 1);
    }

  private:
    void Flush() {
        out_.u8(byte_);
        if (byte_ == 0xFF) out_.u8(0);
        byte_ = 0;
        filled_ = 0;
    }
    bytebuild::Bytes& out_;
    uint8_t byte_ = 0;
    int filled_ = 0;
};

// End-of-band runs over `blocks` blocks: the longest run a code gives is
// 2^14 + 16383 blocks (symbol 0xE0, code 0); the rest takes symbol r << 4
// with r extra bits, a run of 2^r + those bits.
inline void EndOfBandRuns(BitWriter& w, uint32_t blocks) {
    constexpr uint32_t kLongest = 32767;
    for (; blocks >= kLongest; blocks -= kLongest) {
        w.Put(0, 1);      // symbol 0xE0
        w.Put(16383, 14); // 2^14 + 16383
    }
    if (blocks == 0) return;
    int r = 0;
    while ((2u << r) <= blocks)
        r++;
    // The AC table lists 0xE0 first, then 0x00, 0x10, ..., 0xD0.
    if (r == 14)
        w.Put(0, 1);
    else
        w.Put((1u << (r + 2)) - 2, r + 2);
    w.Put(blocks - (1u << r), r);
}

// A flat grey picture of level 144 as libjpeg's own progression writes a
// grey picture: DC first at Al 1, AC 1-5 and 6-63 at Al 2, AC refinement
// to Al 1, DC refinement, AC refinement to Al 0. Each block's DC is
// (144 - 128) x 8 = 128: a difference of 64 at Al 1 (category 7) for the
// first block and 0 after it; its bit 0 is 0; every AC coefficient is 0.
inline std::vector<uint8_t> OrdinaryProgressiveGrey(uint16_t side) {
    std::vector<uint8_t> ac = {0xE0};
    for (uint8_t r = 0; r < 14; r++)
        ac.push_back(static_cast<uint8_t>(r << 4));
    bytebuild::Bytes b = Header({kProgressive, side, 1, 0}, {0x00, 0x07}, ac);
    const uint32_t blocks = uint32_t((side + 7) / 8) * ((side + 7) / 8);
    BitWriter w(b);
    ScanHeader(b, 1, 0, 0, 0, 1);
    w.Put(2, 2); // category 7 (code 10)
    w.Put(64, 7);
    for (uint32_t i = 1; i < blocks; i++)
        w.Put(0, 1); // category 0
    w.Pad();
    const uint8_t acScans[3][4] = {{1, 5, 0, 2}, {6, 63, 0, 2}, {1, 63, 2, 1}};
    for (const auto& s : acScans) {
        ScanHeader(b, 1, s[0], s[1], s[2], s[3]);
        EndOfBandRuns(w, blocks);
        w.Pad();
    }
    ScanHeader(b, 1, 0, 0, 1, 0);
    for (uint32_t i = 0; i < blocks; i++)
        w.Put(0, 1);
    w.Pad();
    ScanHeader(b, 1, 1, 63, 1, 0);
    EndOfBandRuns(w, blocks);
    w.Pad();
    b.raw({0xFF, 0xD9});
    return b.data;
}

} // namespace jpegbytes
