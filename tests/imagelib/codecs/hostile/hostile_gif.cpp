// Hostile GIF files: frames that claim the whole of a huge logical screen
// and hold no data (or little), by the thousand; tiled files (no colour
// table, a first frame smaller than the screen) whose every frame is read;
// animations composed over thousands of earlier frames.
#include "imagelib/RxImage.h"
#include "tests/imagelib/codecs/byte_builder.h"
#include "tests/imagelib/codecs/hostile/hostile_cases.h"

namespace hostile {

namespace {

// A GIF89a header: the logical screen, with a global table of `colours`
// entries (0: none).
bytebuild::Bytes Header(uint32_t width, uint32_t height, uint32_t colours) {
    bytebuild::Bytes b;
    b.raw({'G', 'I', 'F', '8', '9', 'a'}).u16(width).u16(height);
    uint32_t bits = 0;
    while (colours && (2u << bits) < colours)
        bits++;
    b.u8(colours ? 0x80 | bits : 0).u8(0).u8(0);
    for (uint32_t i = 0; colours && i < (2u << bits); i++)
        b.u8(i).u8(255 - i).u8(i / 2);
    return b;
}

// A graphic control block with the disposal method and no transparency.
void Control(bytebuild::Bytes& b, uint32_t disposal) {
    b.raw({0x21, 0xF9, 4}).u8(disposal << 2).u16(0).u8(0).u8(0);
}

// An image descriptor at (0, 0) without a local table, then the frame's
// data: the minimum code size 2 and `data` in sub-blocks of 255 bytes (none
// when empty), ended by the 0-length block.
void Frame(bytebuild::Bytes& b, uint32_t width, uint32_t height,
           const std::vector<uint8_t>& data = {}) {
    b.u8(0x2C).u16(0).u16(0).u16(width).u16(height).u8(0).u8(2);
    for (size_t at = 0; at < data.size(); at += 255) {
        const size_t n = data.size() - at < 255 ? data.size() - at : 255;
        b.u8(static_cast<uint32_t>(n));
        b.data.insert(b.data.end(), data.begin() + at, data.begin() + at + n);
    }
    b.u8(0);
}

std::vector<uint8_t> Finish(bytebuild::Bytes& b) {
    b.u8(0x3B);
    return b.data;
}

// LZW codes (minimum code size 2) that give the most pixels a byte can
// give: after a clear and the literal 0, each code is the next free one
// (the last string and its first pixel again), so the strings grow by one
// pixel a code until the table is full; then the longest string, `repeats`
// times. Widths grow as every GIF decoder reads them.
std::vector<uint8_t> Densest(uint32_t repeats) {
    std::vector<uint8_t> out;
    uint32_t accumulator = 0, bits = 0, width = 3;
    const auto put = [&](uint32_t code) {
        accumulator |= code << bits;
        for (bits += width; bits >= 8; bits -= 8) {
            out.push_back(static_cast<uint8_t>(accumulator));
            accumulator >>= 8;
        }
    };
    put(4); // clear
    put(0);
    uint32_t next = 6;
    for (; next < 4096; next++) {
        put(next);
        if (next + 1 == (1u << width) && width < 12) width++;
    }
    for (uint32_t i = 0; i < repeats; i++)
        put(4095);
    put(5); // end
    if (bits) out.push_back(static_cast<uint8_t>(accumulator));
    return out;
}

// No colour table, a first frame one pixel short of the screen both ways,
// then `more` frames of the whole screen; every frame holds no data.
std::vector<uint8_t> Tiled(uint32_t side, uint32_t more) {
    bytebuild::Bytes b = Header(side, side, 0);
    Frame(b, side - 1, side - 1);
    for (uint32_t i = 0; i < more; i++)
        Frame(b, side, side);
    return Finish(b);
}

// A 256-colour animation over a screen of side × side: a first frame of the
// whole screen, then `more` frames one row short of it, each with a control
// block of the disposal method; no frame holds data.
std::vector<uint8_t> Animation(uint32_t side, uint32_t more, uint32_t disposal) {
    bytebuild::Bytes b = Header(side, side, 256);
    Frame(b, side, side);
    for (uint32_t i = 0; i < more; i++) {
        if (disposal) Control(b, disposal);
        Frame(b, side, side - 1);
    }
    return Finish(b);
}

Case AtFrame(Case c, int32_t frame) {
    c.frame = frame;
    return c;
}

} // namespace

std::vector<Case> GifCases() {
    bytebuild::Bytes dense = Header(9000, 9000, 0);
    // The frame's 8999 × 8999 pixels, and more: decoding stops at its last row.
    Frame(dense, 8999, 8999, Densest(18000));
    const uint64_t tiled = Output24(9000, 9000), screen = Output8(16000, 16000);
    return {
        Decodes("gif_tiled_9000_one_frame", ImageFormat::GIF, Tiled(9000, 0), 9000, 9000, 0, tiled),
        Decodes("gif_tiled_9000_5_frames", ImageFormat::GIF, Tiled(9000, 4), 9000, 9000, 0, tiled),
        Decodes("gif_tiled_9000_5000_frames", ImageFormat::GIF, Tiled(9000, 4999), 9000, 9000, 0,
                tiled),
        // A tile whose data gives every one of its pixels: legitimate work.
        Decodes("gif_tiled_9000_full_tile", ImageFormat::GIF, Finish(dense), 9000, 9000, 0, tiled),
        Refused("gif_tiled_screen_too_large", ImageFormat::GIF, Tiled(10000, 1),
                "RXIMAGE_MAX_MEMORY exceeded"),
        // The last frame composed over the first and 2,999 between them.
        AtFrame(Decodes("gif_16000_3000_frames_composed", ImageFormat::GIF,
                        Animation(16000, 3000, 1), 16000, 16000, 0, screen),
                3000),
        // The last frame alone: none of the 4,999 before it is needed.
        AtFrame(Decodes("gif_16000_5000_frames_last_alone", ImageFormat::GIF,
                        Animation(16000, 4999, 0), 16000, 15999, 0, Output8(16000, 15999)),
                4999),
    };
}

} // namespace hostile
