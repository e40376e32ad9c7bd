// GIF files built byte by byte for the GIF tests, and their blocks walked.
#include "tests/imagelib/codecs/gif_test_files.h"

namespace giffile {

namespace {

// The low 16 bits of v, little-endian: 300 gives 0x2C then 0x01.
void Word(Bytes& b, int v) {
    b.push_back(uint8_t(v & 255));
    b.push_back(uint8_t((v >> 8) & 255));
}

// The smallest 3-bit size field n whose table of 2 << n entries holds them all: 4 entries give 1,
// 5 give 2 (8 entries), and 0 to 2 give 0.
int SizeBits(size_t entries) {
    int bits = 0;
    while ((2u << bits) < entries)
        bits++;
    return bits;
}

} // namespace

// Components wrap through the uint8_t cast: entry 1 is (43, 225, 7) and entry 7 has red 283 - 256
// = 27.
Bytes Table(int n) {
    Bytes t;
    for (int i = 0; i < n; i++) {
        t.push_back(uint8_t(40 * i + 3));
        t.push_back(uint8_t(255 - 30 * i));
        t.push_back(uint8_t(7 * i));
    }
    return t;
}

// Each pixel is written as one literal code, so it reads back as itself only when it is below the
// clear code (4 when minCodeSize is 2).
Bytes PlainData(const Bytes& pixels, int minCodeSize, bool leadingClear) {
    const int clear = 1 << minCodeSize, end = clear + 1;
    int width = minCodeSize + 1;
    int nextSlot = clear + 2; // the decoder's next table entry
    Bytes packed;
    uint32_t acc = 0;
    int bits = 0;
    // The code's bits go above those already held, least significant first, and each full byte is
    // moved out; at most 7 bits stay behind, so a 12-bit code still fits the 32-bit accumulator.
    auto put = [&](int code) {
        acc |= uint32_t(code) << bits;
        bits += width;
        while (bits >= 8) {
            packed.push_back(uint8_t(acc & 255));
            acc >>= 8;
            bits -= 8;
        }
    };
    if (leadingClear) put(clear);
    for (size_t i = 0; i < pixels.size(); i++) {
        put(pixels[i]);
        // From the second code on, each code adds an entry; the width grows
        // once the next entry would not fit.
        if (i > 0 && nextSlot < 4096 && ++nextSlot == (1 << width) && width < 12) width++;
    }
    put(end);
    if (bits > 0) packed.push_back(uint8_t(acc & 255));
    Bytes out;
    // Sub-blocks of at most 255 bytes, each led by its length: 600 bytes become 255, 255 and 90.
    for (size_t at = 0; at < packed.size(); at += 255) {
        const size_t n = packed.size() - at < 255 ? packed.size() - at : 255;
        out.push_back(uint8_t(n));
        out.insert(out.end(), packed.begin() + at, packed.begin() + at + n);
    }
    out.push_back(0);
    return out;
}

Builder::Builder(int screenWidth, int screenHeight, Bytes global) {
    const std::string head = "GIF89a";
    b.assign(head.begin(), head.end());
    Word(b, screenWidth);
    Word(b, screenHeight);
    // 0xF0 flags a global table with colour resolution 7; the low three bits give its size.
    b.push_back(global.empty() ? 0 : uint8_t(0xF0 | SizeBits(global.size() / 3)));
    b.push_back(0);
    b.push_back(0);
    if (!global.empty()) {
        // Pads to the declared size with black: 5 colours (15 bytes) become 8 (24 bytes).
        global.resize(3u * (2u << SizeBits(global.size() / 3)), 0);
        b.insert(b.end(), global.begin(), global.end());
    }
}

// Disposal 2 with transparent index 5 packs to 2 << 2 | 1 = 9.
Builder& Builder::Add(const Frame& f) {
    if (f.disposal >= 0 || f.transparent >= 0) {
        const Bytes gce = {0x21,
                           0xF9,
                           4,
                           uint8_t((f.disposal < 0 ? 0 : f.disposal) << 2 | (f.transparent >= 0)),
                           uint8_t(f.delay & 255),
                           uint8_t(f.delay >> 8),
                           uint8_t(f.transparent < 0 ? 0 : f.transparent),
                           0};
        b.insert(b.end(), gce.begin(), gce.end());
    }
    b.push_back(0x2C);
    Word(b, f.left);
    Word(b, f.top);
    Word(b, f.width);
    Word(b, f.height);
    Bytes local = f.localTable;
    uint8_t flags = f.interlaced ? 0x40 : 0;
    if (!local.empty()) {
        flags |= uint8_t(0x80 | SizeBits(local.size() / 3));
        local.resize(3u * (2u << SizeBits(local.size() / 3)), 0);
    }
    b.push_back(flags);
    b.insert(b.end(), local.begin(), local.end());
    const int minimum = f.minCodeSize ? f.minCodeSize : 8;
    b.push_back(uint8_t(minimum));
    // The declared byte is written as given, but the codes are packed with 2 when it lies outside
    // 2 to 11, so a file can declare one size and carry codes of another.
    Bytes data = PlainData(f.pixels, minimum < 2 || minimum > 11 ? 2 : minimum, f.leadingClear);
    // Dropping PlainData's final zero puts extraBlocks inside the frame's data, before the
    // terminator written below.
    data.pop_back(); // the 0 terminator comes after any extra blocks
    b.insert(b.end(), data.begin(), data.end());
    b.insert(b.end(), f.extraBlocks.begin(), f.extraBlocks.end());
    b.push_back(0);
    return *this;
}

Builder& Builder::Comment(const std::string& text) {
    b.push_back(0x21);
    b.push_back(0xFE);
    b.push_back(uint8_t(text.size()));
    b.insert(b.end(), text.begin(), text.end());
    b.push_back(0);
    return *this;
}

Builder& Builder::Loops(int count) {
    const std::string app = "NETSCAPE2.0";
    b.push_back(0x21);
    b.push_back(0xFF);
    b.push_back(11);
    b.insert(b.end(), app.begin(), app.end());
    const Bytes sub = {3, 1, uint8_t(count & 255), uint8_t(count >> 8), 0};
    b.insert(b.end(), sub.begin(), sub.end());
    return *this;
}

Builder& Builder::Raw(const Bytes& bytes) {
    b.insert(b.end(), bytes.begin(), bytes.end());
    return *this;
}

// Works on a copy, so further blocks and another Finish can follow.
Bytes Builder::Finish() {
    Bytes out = b;
    out.push_back(0x3B);
    return out;
}

// Skips the signature and screen descriptor (13 bytes), then a flagged global table of 3 << (n +
// 1) bytes: field 1 skips 12.
Blocks::Blocks(const Bytes& f) {
    size_t at = 13;
    if (f[10] & 0x80) at += 3u << ((f[10] & 7) + 1);
    while (at < f.size() && f[at] != 0x3B) {
        if (f[at] == 0x21) {
            // The loop count lies past the label, the length 11, the 11-byte identifier, the
            // length 3 and the byte 1.
            if (f[at + 1] == 0xFF && at + 18 < f.size()) loops = f[at + 16] | f[at + 17] << 8;
            at += 2;
        } else {
            descriptors.push_back({f[at + 1] | f[at + 2] << 8, f[at + 3] | f[at + 4] << 8,
                                   f[at + 5] | f[at + 6] << 8, f[at + 7] | f[at + 8] << 8});
            const int flags = f[at + 9];
            at += 10;
            if (flags & 0x80) at += 3u << ((flags & 7) + 1);
            at++; // minimum code size
            // Each entry points at the frame's first data length byte, one past its minimum code
            // size.
            dataStarts.push_back(at);
            for (; f[at]; at += f[at] + 1)
                dataBytes += f[at];
            at++;
            continue;
        }
        for (; f[at]; at += f[at] + 1) {
        }
        at++;
    }
}

} // namespace giffile
