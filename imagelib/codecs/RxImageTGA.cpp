// TGA codec: the 18-byte header, colour maps of 15/16/24/32-bit entries
// starting at any first entry, raw and run-length rows in either vertical
// and horizontal order, 32-bit alpha, and the writer.
#include "imagelib/codecs/RxImageTGA.h"

#include <cstring>
#include <vector>

#include "imagelib/codecs/RxCodecIO.h"

namespace {

const char kTruncated[] = "TGA pixel data truncated";

// Unpacks a 15/16-bit little-endian pixel of 5 bits per channel (blue in bits 0-4, green 5-9, red
// 10-14) into the top 5 bits of three bytes in B, G, R order, dropping bit 15; 0x7FFF gives 248,
// 248, 248, since the low three bits stay zero.
void Widen16(uint16_t w, uint8_t* bgr) {
    bgr[0] = static_cast<uint8_t>((w << 3) & 0xFF);
    bgr[1] = static_cast<uint8_t>((w >> 2) & 0xF8);
    bgr[2] = static_cast<uint8_t>((w >> 7) & 0xF8);
}

// Types 1, 2 and 3 are raw colour-mapped, truecolour and grey; 9, 10 and 11 are their run-length
// forms, which is why later code treats any type of 9 or more as compressed.
bool ValidType(uint8_t t) {
    return t == 1 || t == 2 || t == 3 || t == 9 || t == 10 || t == 11;
}

bool ValidDepth(uint8_t d) {
    return d == 8 || d == 15 || d == 16 || d == 24 || d == 32;
}

// Reads the fixed 18-byte header; the origin fields at bytes 8-11 are not kept.
RxTgaHeader ParseHeader(const uint8_t* b) {
    RxTgaHeader h;
    h.idLength = b[0], h.colourMapType = b[1], h.imageType = b[2];
    h.mapFirst = RxLe16(b + 3), h.mapLength = RxLe16(b + 5), h.mapEntrySize = b[7];
    h.width = RxLe16(b + 12), h.height = RxLe16(b + 14);
    h.pixelDepth = b[16], h.descriptor = b[17];
    return h;
}

} // namespace

RxImageTGA::~RxImageTGA() {
    Destroy();
}

bool RxImageTGA::Decode(RxStream* stream) {
    if (!stream) return false;
    try {
        uint8_t raw[18];
        if (stream->Read(raw, 1, sizeof(raw)) != sizeof(raw)) RxRaise("Not a TGA");
        const RxTgaHeader head = ParseHeader(raw);
        if (!ValidType(head.imageType)) RxRaise("Unknown TGA image type");
        // A colour map must fit the 256-entry palette from its first entry on.
        const bool mapped = head.colourMapType != 0;
        // The sum is done in int, so a first entry of 200 with 60 entries (260) is refused rather
        // than wrapping; 8-bit map entries are refused too.
        if (head.width == 0 || head.height == 0 || !ValidDepth(head.pixelDepth) ||
            (mapped && (head.mapFirst + head.mapLength > 256 || !ValidDepth(head.mapEntrySize) ||
                        head.mapEntrySize == 8)))
            RxRaise("bad TGA header");
        // Skips the image ID field so the stream stands at the colour map.
        RxSeekTo(stream, stream->Tell(), head.idLength, "Not a TGA");
        // A packet of at least two bytes gives at most 128 pixels: pictures
        // the file cannot hold fail before they are made.
        const uint64_t mapBytes = mapped ? head.mapLength * ((head.mapEntrySize + 7) / 8u) : 0;
        const int64_t dataStart = stream->Tell(), remaining = RxRemaining(stream);
        // An unknown length comes back as INT64_MAX and is kept as is, so adding the start
        // position cannot overflow.
        const int64_t dataEnd = remaining == INT64_MAX ? INT64_MAX : dataStart + remaining;
        const uint64_t left = static_cast<uint64_t>(remaining);
        if (mapBytes > left) RxRaise("TGA colour map truncated");
        const uint64_t pixels = static_cast<uint64_t>(head.width) * head.height;
        const uint64_t perByte = head.imageType >= 9 ? 128 : 1;
        // A 1000x1000 24-bit run-length picture needs 3,000,000 pixel bytes; with 10,000 bytes
        // after the map the bound is 1,280,000, so it fails here.
        if (pixels * ((head.pixelDepth + 7) / 8) > (left - mapBytes) * perByte)
            RxRaise(left == mapBytes ? "corrupted TGA" : kTruncated);
        if (!Create(head.width, head.height, head.pixelDepth, ImageFormat::TGA))
            RxRaise("TGA Create failed");
        if (head.pixelDepth == 32) {
            AlphaCreate();
            if (!alpha) RxRaise("TGA Create failed");
        }
        if (info.escape) RxRaise("Cancelled");
        if (mapped) ReadColourMap(stream, head);
        // Runs after the colour map, so grey types always end up with the grey palette whatever
        // the map held.
        if (head.imageType == 3 || head.imageType == 11) SetGrayPalette();
        const bool topFirst = (head.descriptor & 0x20) != 0;
        const bool compressed = head.imageType >= 9;
        // The end of the data is tested by position, not by the stream's
        // end-of-file state, which a file sets only after a read fails.
        uint8_t pending = kNoPacket;
        for (int32_t y = 0; y < head.height; y++) {
            if (info.escape) RxRaise("Cancelled");
            // Every row needs at least one unread byte before the end of the data.
            if (stream->Tell() >= dataEnd) RxRaise("corrupted TGA");
            // With the top-first bit set, file row 0 goes to row height-1, so row 0 of the bitmap
            // holds the bottom of the picture.
            const int32_t row = topFirst ? head.height - 1 - y : y;
            if (compressed)
                pending =
                    ExpandCompressedLine(GetBits(row), head, stream, head.width, row, pending);
            else
                ExpandUncompressedLine(GetBits(row), head, stream, head.width, row, 0);
        }
        // Bit 0x10 marks right-to-left rows; Mirror runs after all rows are read, and its failure
        // is reported like a failed Create.
        if ((head.descriptor & 0x10) && !Mirror()) RxRaise("TGA Create failed");
        return true;
    } catch (const RxCodecError& e) {
        SetError(e.text);
        return false;
    }
}

// Entry i of the map becomes palette entry first + i, whatever the size of
// its entries; a map on a picture without a palette is skipped.
void RxImageTGA::ReadColourMap(RxStream* stream, const RxTgaHeader& head) {
    const size_t entryBytes = (head.mapEntrySize + 7) / 8;
    // The whole map is read even when no palette will take it, so the stream ends up at the pixel
    // data.
    std::vector<uint8_t> map(entryBytes * head.mapLength);
    RxReadExact(stream, map.data(), map.size(), "TGA colour map truncated");
    if (!GetPalette()) return;
    // The header check keeps first + i below 256, so the uint8_t cast never wraps; 32-bit entries
    // keep their first three bytes and lose the fourth.
    for (uint32_t i = 0; i < head.mapLength; i++) {
        const uint8_t* e = &map[i * entryBytes];
        uint8_t bgr[3];
        if (entryBytes == 2)
            Widen16(RxLe16(e), bgr);
        else
            std::memcpy(bgr, e, 3);
        SetPaletteColor(static_cast<uint8_t>(head.mapFirst + i), bgr[2], bgr[1], bgr[0], 0);
    }
}

void RxImageTGA::StorePixel(uint8_t* row, const RxTgaHeader& head, const uint8_t* value, int32_t x,
                            int32_t rowNumber) {
    // 8-bit values are stored as single bytes, 15/16-bit ones widen to three bytes, and 24/32-bit
    // ones copy their first three bytes, with a 32-bit pixel's fourth byte going to the alpha
    // plane.
    switch (head.pixelDepth) {
    case 8:
        row[x] = value[0];
        break;
    case 15:
    case 16:
        Widen16(RxLe16(value), row + 3 * static_cast<size_t>(x));
        break;
    default:
        std::memcpy(row + 3 * static_cast<size_t>(x), value, 3);
        if (head.pixelDepth == 32) AlphaSet(x, rowNumber, value[3]);
        break;
    }
}

void RxImageTGA::ExpandUncompressedLine(uint8_t* row, const RxTgaHeader& head, RxStream* stream,
                                        int32_t count, int32_t rowNumber, int32_t first) {
    const size_t bytes = (head.pixelDepth + 7) / 8;
    // These two depths have the same byte layout in file and row, so they are read straight into
    // place; first is the starting column.
    if (head.pixelDepth == 8 || head.pixelDepth == 24) {
        RxReadExact(stream, row + first * bytes, count * bytes, kTruncated);
        return;
    }
    // Other depths go through a buffer of at most 256 pixels of up to four bytes each.
    uint8_t chunk[4 * 256];
    for (int32_t done = 0; done < count;) {
        const int32_t n = count - done < 256 ? count - done : 256;
        RxReadExact(stream, chunk, n * bytes, kTruncated);
        for (int32_t i = 0; i < n; i++)
            StorePixel(row, head, chunk + i * bytes, first + done + i, rowNumber);
        done += n;
    }
}

uint8_t RxImageTGA::ExpandCompressedLine(uint8_t* row, const RxTgaHeader& head, RxStream* stream,
                                         int32_t width, int32_t rowNumber, uint8_t pending) {
    const size_t bytes = (head.pixelDepth + 7) / 8;
    for (int32_t x = 0; x < width;) {
        const uint8_t packet = pending != kNoPacket ? pending : RxReadByte(stream, kTruncated);
        pending = kNoPacket;
        // The low seven bits hold the count minus one, so 1 to 128 pixels; bit 7 marks a run of
        // one repeated value.
        const int32_t count = (packet & 0x7F) + 1;
        const int32_t n = count < width - x ? count : width - x;
        if (packet & 0x80) {
            const int64_t valueAt = stream->Tell();
            uint8_t value[4];
            RxReadExact(stream, value, bytes, kTruncated);
            for (int32_t i = 0; i < n; i++)
                StorePixel(row, head, value, x + i, rowNumber);
            // A run cut at the row's end is resumed: at x=8 of width 10, packet 0x84 (five pixels)
            // stores two, keeps 0x82 (three pixels) pending and seeks back so the value is read
            // again for the next row.
            if (n < count) {
                pending = static_cast<uint8_t>(0x80 | (count - n - 1));
                RxSeekTo(stream, valueAt, 0, kTruncated);
            }
        } else {
            ExpandUncompressedLine(row, head, stream, n, rowNumber, x);
            // Unread literal pixels simply stay next in the stream, so only the shortened count is
            // kept.
            if (n < count) pending = static_cast<uint8_t>(count - n - 1);
        }
        x += n;
    }
    return pending;
}

bool RxImageTGA::Encode(RxStream* stream) {
    if (EncodeSafeCheck(stream)) return false;
    try {
        if (GetBpp() < 8) RxRaise("Bit depth must be 8 or 24");
        const bool paletted = GetBpp() == 8;
        // 24-bit pictures with an alpha plane are written as 32-bit pixels; 8-bit pictures never
        // carry alpha.
        const bool withAlpha = !paletted && alpha;
        uint8_t head[18] = {};
        head[1] = paletted ? 1 : 0;
        head[2] = paletted ? 1 : 2;
        RxPutLe16(head + 5, paletted ? 256 : 0);
        head[7] = paletted ? 24 : 0;
        RxPutLe16(head + 12, static_cast<uint32_t>(GetWidth()));
        RxPutLe16(head + 14, static_cast<uint32_t>(GetHeight()));
        head[16] = static_cast<uint8_t>(withAlpha ? 32 : GetBpp());
        static const char kFailed[] = "Error writing TGA file";
        // Checked before anything is written, since the header holds only 16-bit sizes.
        if (GetWidth() > 0xFFFF || GetHeight() > 0xFFFF) RxRaise("Can't save this image as TGA");
        RxWriteExact(stream, head, sizeof(head), kFailed);
        if (paletted) {
            uint8_t map[256 * 3];
            for (int i = 0; i < 256; i++) {
                const RGBQUAD c = GetPaletteColor(static_cast<uint8_t>(i));
                map[3 * i] = c.rgbBlue, map[3 * i + 1] = c.rgbGreen, map[3 * i + 2] = c.rgbRed;
            }
            RxWriteExact(stream, map, sizeof(map), kFailed);
        }
        const size_t pixelBytes = withAlpha ? 4 : GetBpp() / 8;
        std::vector<uint8_t> line(static_cast<size_t>(GetWidth()) * pixelBytes);
        // The descriptor byte stays zero (bottom rows first), which matches writing row 0 of the
        // bitmap first.
        for (int32_t y = 0; y < GetHeight(); y++) {
            const uint8_t* src = GetBits(y);
            if (!withAlpha) {
                // Writes only width × bytes per pixel from each row, so any padding in the
                // bitmap's rows is left out.
                RxWriteExact(stream, src, line.size(), kFailed);
                continue;
            }
            for (int32_t x = 0; x < GetWidth(); x++) {
                uint8_t* p = &line[4 * static_cast<size_t>(x)];
                std::memcpy(p, src + 3 * static_cast<size_t>(x), 3);
                // Alpha is scaled by alphaMax: 200 stays 200 when alphaMax is 255 and becomes 100
                // when it is 128.
                p[3] = static_cast<uint8_t>(AlphaGet(x, y) * info.alphaMax / 255);
            }
            RxWriteExact(stream, line.data(), line.size(), kFailed);
        }
        if (!stream->Flush()) RxRaise(kFailed);
        return true;
    } catch (const RxCodecError& e) {
        SetError(e.text);
        return false;
    }
}
