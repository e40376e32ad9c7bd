// BMP codec: file and info headers, colour tables (4-byte and OS/2 3-byte
// entries), uncompressed rows, RLE8 and RLE4, and 16- and 32-bit pixels
// with or without bit fields. Every length taken from a file is checked in
// 64 bits before use.
#include "imagelib/codecs/RxImageBMP.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "imagelib/codecs/RxCodecIO.h"
#include "imagelib/codecs/RxPackedDib.h"

namespace {

const char kTruncated[] = "BMP pixel data truncated";
const char kTableTruncated[] = "BMP colour table truncated";
// Masks of pixels without bit fields: 5-5-5 at 16 bits; none at 32, whose
// bytes are blue, green, red and a dropped fourth.
const uint32_t kDefault555[3] = {0x7C00, 0x3E0, 0x1F};
const uint32_t kNoMasks[3] = {0, 0, 0};

// Bytes of an uncompressed row of width pixels at bitCount, padded to 32 bits.
uint64_t RowBytes(int64_t width, uint32_t bitCount) {
    return (static_cast<uint64_t>(width) * bitCount + 31) / 32 * 4;
}

void ParseInfoHeader(const uint8_t* b, BITMAPINFOHEADER& h) {
    h.biSize = RxLe32(b);
    h.biWidth = static_cast<int32_t>(RxLe32(b + 4));
    h.biHeight = static_cast<int32_t>(RxLe32(b + 8));
    h.biPlanes = RxLe16(b + 12);
    h.biBitCount = RxLe16(b + 14);
    h.biCompression = RxLe32(b + 16);
    h.biSizeImage = RxLe32(b + 20);
    h.biXPelsPerMeter = static_cast<int32_t>(RxLe32(b + 24));
    h.biYPelsPerMeter = static_cast<int32_t>(RxLe32(b + 28));
    h.biClrUsed = RxLe32(b + 32);
    h.biClrImportant = RxLe32(b + 36);
}

void PutInfoHeader(uint8_t* b, const BITMAPINFOHEADER& h) {
    RxPutLe32(b, h.biSize);
    RxPutLe32(b + 4, static_cast<uint32_t>(h.biWidth));
    RxPutLe32(b + 8, static_cast<uint32_t>(h.biHeight));
    RxPutLe16(b + 12, h.biPlanes);
    RxPutLe16(b + 14, h.biBitCount);
    RxPutLe32(b + 16, h.biCompression);
    RxPutLe32(b + 20, h.biSizeImage);
    RxPutLe32(b + 24, static_cast<uint32_t>(h.biXPelsPerMeter));
    RxPutLe32(b + 28, static_cast<uint32_t>(h.biYPelsPerMeter));
    RxPutLe32(b + 32, h.biClrUsed);
    RxPutLe32(b + 36, h.biClrImportant);
}

// Info headers after the 40-byte one (the OS/2 64-byte one aside): their
// bit-field masks lie inside them, at byte 40.
bool LaterVersion(uint32_t headerSize) {
    return headerSize > 40 && headerSize != 64;
}

bool SupportedBitCount(uint32_t bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

} // namespace

RxImageBMP::~RxImageBMP() {
    Destroy();
}

bool RxImageBMP::ReadInfoHeader(RxStream* stream, BITMAPINFOHEADER* h, bool* os2) {
    if (!stream || !h) return false;
    const int64_t at = stream->Tell();
    uint8_t b[40] = {};
    const size_t got = stream->Read(b, 1, sizeof(b));
    if (got < 4) return false;
    uint32_t size = RxLe32(b);
    if (os2) *os2 = size == 12;
    if (size == 12) {
        if (got < 12) return false;
        std::memset(h, 0, sizeof(*h));
        h->biSize = 12;
        h->biWidth = RxLe16(b + 4);
        h->biHeight = RxLe16(b + 6);
        h->biPlanes = RxLe16(b + 8);
        h->biBitCount = RxLe16(b + 10);
        if (!stream->Seek(static_cast<int32_t>(at + 12), 0)) return false;
    } else {
        if (got < 40 || size < 40) return false;
        ParseInfoHeader(b, *h);
        if (LaterVersion(size)) {
            // Later header versions: plain pixels only, or bit fields whose
            // masks the header itself carries.
            const uint64_t expect = RowBytes(h->biWidth < 0 ? 0 : h->biWidth, h->biBitCount) *
                                    static_cast<uint64_t>(std::llabs(h->biHeight));
            const bool fields =
                h->biCompression == 3 && size >= 52 && (h->biBitCount == 16 || h->biBitCount == 32);
            if (h->biSizeImage != expect || h->biPlanes != 1 ||
                (h->biCompression != 0 && !fields) || h->biClrUsed != 0)
                return false;
            // The stream goes to the masks, where a 40-byte header's are.
            if (fields) size = 40;
        }
        if (size > 40 &&
            (at + size > INT32_MAX || !stream->Seek(static_cast<int32_t>(at + size), 0)))
            return false;
        if (size == 40 && !stream->Seek(static_cast<int32_t>(at + 40), 0)) return false;
    }
    if (h->biSizeImage == 0) {
        const uint64_t bytes = RowBytes(h->biWidth < 0 ? 0 : h->biWidth, h->biBitCount) *
                               static_cast<uint64_t>(std::llabs(h->biHeight));
        h->biSizeImage = bytes > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(bytes);
    }
    if (h->biClrUsed == 0 && h->biBitCount <= 8) h->biClrUsed = 1u << h->biBitCount;
    return true;
}

bool RxImageBMP::Decode(RxStream* stream) {
    if (!stream) return false;
    try {
        const int64_t start = stream->Tell();
        uint8_t fileHeader[14];
        const size_t got = stream->Read(fileHeader, 1, sizeof(fileHeader));
        if (got == 0) RxRaise("Not a BMP");
        uint32_t pixelOffset = 0;
        if (got >= 2 && fileHeader[0] == 'B' && fileHeader[1] == 'M') {
            if (got < 14) RxRaise("BMP file header truncated");
            pixelOffset = RxLe32(fileHeader + 10);
        } else {
            RxSeekTo(stream, start, 0, "Not a BMP");
        }
        BITMAPINFOHEADER file;
        bool os2 = false;
        if (!ReadInfoHeader(stream, &file, &os2)) RxRaise("Error reading BMP info");
        // A picture without width or height has nothing to read, and a
        // side of zero would leave a billion empty rows to step through.
        if (file.biWidth <= 0 || file.biHeight == 0 || file.biHeight == INT32_MIN)
            RxRaise("Error reading BMP info");
        const bool topDown = file.biHeight < 0;
        if (topDown) file.biHeight = -file.biHeight;
        if (info.escape == -1) {
            header.biWidth = file.biWidth;
            header.biHeight = file.biHeight;
            SetError("output dimensions returned");
            return true;
        }
        if (!SupportedBitCount(file.biBitCount)) RxRaise("unsupported BMP bit count");
        Tables tables;
        ReadTables(stream, file, os2, start, pixelOffset, tables);
        // Uncompressed rows the rest of the file cannot give fail before the
        // picture is made; run-length codes may leave pixels unwritten.
        if (!RxDibDataCanFill(file.biWidth, file.biHeight, file.biBitCount, file.biCompression,
                              static_cast<uint64_t>(RxRemaining(stream))))
            RxRaise(kTruncated);
        if (!Create(file.biWidth, file.biHeight, file.biBitCount, ImageFormat::BMP))
            RxRaise("Can't allocate memory");
        header.biXPelsPerMeter = file.biXPelsPerMeter;
        header.biYPelsPerMeter = file.biYPelsPerMeter;
        std::memcpy(dib, &header, sizeof(header));
        info.xDpi = static_cast<int32_t>(std::floor(file.biXPelsPerMeter * 0.0254 + 0.5));
        info.yDpi = static_cast<int32_t>(std::floor(file.biYPelsPerMeter * 0.0254 + 0.5));
        if (info.escape) RxRaise("Cancelled");
        if (RGBQUAD* pal = GetPalette()) {
            std::memcpy(pal, tables.colours, tables.count * sizeof(RGBQUAD));
            info.lastColorValid = false;
        }
        ReadPixels(stream, file, tables.masks);
        if (topDown) RxDibTurnOver(*this);
        return true;
    } catch (const RxCodecError& e) {
        SetError(e.text);
        return false;
    }
}

// Reads the bit-field masks (16 and 32 bits with compression 3; the
// depth's defaults otherwise) and the colour table, keeping at most the
// entries the picture's palette holds (2, 16 or 256 by depth) whatever the
// file declares, and leaves the stream at the pixels: at the file's pixel
// offset, or behind the whole declared table when the file gives none.
void RxImageBMP::ReadTables(RxStream* stream, const BITMAPINFOHEADER& file, bool os2, int64_t start,
                            uint32_t pixelOffset, Tables& tables) {
    const uint32_t* defaults = file.biBitCount == 32 ? kNoMasks : kDefault555;
    for (int i = 0; i < 3; i++)
        tables.masks[i] = defaults[i];
    const bool bitFields =
        file.biCompression == 3 && (file.biBitCount == 16 || file.biBitCount == 32);
    if (bitFields) {
        uint8_t m[12];
        RxReadExact(stream, m, sizeof(m), "BMP bit fields truncated");
        for (int i = 0; i < 3; i++)
            tables.masks[i] = RxLe32(m + 4 * i);
        // Masks inside a later header: the table and the pixels follow the
        // whole header.
        if (LaterVersion(file.biSize))
            RxSeekTo(stream, stream->Tell(), int64_t(file.biSize) - 52, kTableTruncated);
    }
    const uint32_t entrySize = os2 ? 3 : 4;
    const uint64_t declared = file.biClrUsed;
    const uint64_t palette = file.biBitCount <= 8 ? uint64_t(1) << file.biBitCount : 0;
    tables.count = static_cast<uint32_t>(declared < palette ? declared : palette);
    uint8_t entries[256 * 4];
    RxReadExact(stream, entries, size_t(tables.count) * entrySize, kTableTruncated);
    for (uint32_t i = 0; i < tables.count; i++) {
        const uint8_t* e = entries + i * entrySize;
        tables.colours[i] = RGBQUAD{e[0], e[1], e[2], 0};
    }
    if (pixelOffset != 0) {
        RxSeekTo(stream, start, pixelOffset, kTruncated);
    } else if (declared > tables.count) {
        RxSeekTo(stream, stream->Tell(),
                 static_cast<int64_t>((declared - tables.count) * entrySize), kTableTruncated);
    }
}

void RxImageBMP::ReadPixels(RxStream* stream, const BITMAPINFOHEADER& file,
                            const uint32_t masks[3]) {
    const uint32_t bits = file.biBitCount, compression = file.biCompression;
    if (bits <= 8) {
        if (compression == 1 || compression == 2) {
            ReadRle(stream, compression == 2);
            return;
        }
        if (compression != 0) RxRaise("compression type not supported");
        RxReadExact(stream, GetBits(0), header.biSizeImage, kTruncated);
        return;
    }
    if (bits == 24) {
        if (compression != 0) RxRaise("unknown compression");
        RxReadExact(stream, GetBits(0), header.biSizeImage, kTruncated);
        return;
    }
    if (bits == 16) {
        // 16-bit rows fit inside the 24-bit block and widen in place.
        const uint64_t bytes = RowBytes(GetWidth(), 16) * GetHeight();
        RxReadExact(stream, GetBits(0), static_cast<size_t>(bytes), kTruncated);
        if (!ConvertBitfieldsToRgb(GetBits(0), masks[0], masks[1], masks[2], 16))
            RxRaise("unsupported bit fields");
        return;
    }
    if (compression != 0 && compression != 3) RxRaise("unknown compression");
    const uint64_t bytes = static_cast<uint64_t>(GetWidth()) * GetHeight() * 4;
    uint8_t* block = static_cast<uint8_t*>(std::malloc(bytes ? static_cast<size_t>(bytes) : 1));
    if (!block) RxRaise("can't allocate memory");
    if (bytes && stream->Read(block, 1, static_cast<size_t>(bytes)) != bytes) {
        std::free(block);
        RxRaise(kTruncated);
    }
    const bool converted = ConvertBitfieldsToRgb(block, masks[0], masks[1], masks[2], 32);
    std::free(block);
    if (!converted) RxRaise("unsupported bit fields");
}

// RLE8 and RLE4. The position runs through the pixel block as one piece
// (a position past a row's end is the start of the next row up), in bytes
// for RLE8 and in pixels (half bytes) for RLE4, always in 64 bits; nothing
// is written outside the block and decoding stops once past its end. Data
// that ends early, or a code beyond the last row, ends the picture as an
// end-of-bitmap code does. RLE4 takes each run's and literal's pixels from
// the high half of a data byte first, wherever they land in the row.
void RxImageBMP::ReadRle(RxStream* stream, bool four) {
    uint8_t* block = GetBits(0);
    const uint64_t size = header.biSizeImage, row = info.effWidth;
    const uint64_t height = static_cast<uint64_t>(GetHeight());
    uint64_t x = 0, y = 0;
    const auto offset = [&]() { return y * row + (four ? x / 2 : x); };
    const auto put = [&](uint8_t v) {
        const uint64_t at = offset();
        if (y >= height || at >= size) return false;
        if (!four) {
            block[at] = v;
        } else if (x & 1) {
            block[at] = static_cast<uint8_t>((block[at] & 0xF0) | (v & 0x0F));
        } else {
            block[at] = static_cast<uint8_t>((block[at] & 0x0F) | (v << 4));
        }
        x++;
        return true;
    };
    const auto nibble = [four](uint8_t byte, uint32_t i) {
        return four ? static_cast<uint8_t>(i % 2 ? byte & 0x0F : byte >> 4) : byte;
    };
    for (;;) {
        const int32_t count = stream->GetC(), code = stream->GetC();
        if (count < 0 || code < 0) return;
        if (count > 0) {
            for (int32_t i = 0; i < count; i++)
                if (!put(nibble(static_cast<uint8_t>(code), i))) return;
        } else if (code == 0) {
            x = 0, y++;
        } else if (code == 1) {
            return;
        } else if (code == 2) {
            const int32_t dx = stream->GetC(), dy = stream->GetC();
            if (dx < 0 || dy < 0) return;
            x += dx, y += dy;
        } else {
            const uint32_t bytes = four ? (code + 1) / 2 : code;
            uint8_t data[255];
            const size_t got = stream->Read(data, 1, bytes);
            const uint32_t pixels =
                got == bytes ? code : static_cast<uint32_t>(four ? got * 2 : got);
            for (uint32_t i = 0; i < pixels; i++)
                if (!put(nibble(data[four ? i / 2 : i], i))) return;
            if (got != bytes) return;
            if (bytes & 1) stream->GetC();
        }
        if (y >= height || offset() >= size) return;
    }
}

bool RxImageBMP::Encode(RxStream* stream) {
    if (EncodeSafeCheck(stream)) return false;
    try {
        const uint32_t paletteBytes = GetPaletteSize();
        uint8_t head[14 + 40];
        head[0] = 'B', head[1] = 'M';
        RxPutLe32(head + 2, GetSize() + 14);
        RxPutLe32(head + 6, 0);
        RxPutLe32(head + 10, paletteBytes + 14 + 40);
        BITMAPINFOHEADER h = header;
        h.biSize = 40;
        PutInfoHeader(head + 14, h);
        static const char kFailed[] = "Error writing BMP file";
        RxWriteExact(stream, head, sizeof(head), kFailed);
        const uint8_t* block = static_cast<const uint8_t*>(dib) + header.biSize;
        RxWriteExact(stream, block, paletteBytes + header.biSizeImage, kFailed);
        if (!stream->Flush()) RxRaise(kFailed);
        return true;
    } catch (const RxCodecError& e) {
        SetError(e.text);
        return false;
    }
}
