// Reading a packed DIB. The block comes from another program: every offset
// and length is checked against the block's size in 64 bits before use, the
// header is read field by field, and the colour table, the bit-field masks
// and the pixels are each taken from where the block's own header puts
// them, not from where this image's layout would have them.
#include "imagelib/codecs/RxPackedDib.h"

#include <cmath>
#include <cstring>

#include "imagelib/codecs/RxCodecIO.h"

namespace {

const char kTruncated[] = "packed DIB truncated";
const char kBadHeader[] = "unsupported DIB header";
const char kBadDepth[] = "unsupported bit count";
const char kNotSupported[] = "compression type not supported";
const char kUnknownCompression[] = "unknown compression";

constexpr uint32_t kCoreHeaderBytes = 12;
constexpr uint32_t kInfoHeaderBytes = 40;
constexpr uint32_t kMaskBytes = 12;
constexpr uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3;

// What the block's header says, with every offset already checked.
struct DibLayout {
    int32_t width;
    int32_t height; // made positive; topDown remembers the sign
    bool topDown;
    uint32_t bits;
    uint32_t compression;
    int32_t xPels;
    int32_t yPels;
    uint64_t colours;   // entries the colour table holds
    uint32_t entrySize; // 3 after a 12-byte header, else 4
    uint64_t tableAt;
    uint32_t masks[3];
    uint64_t pixelsAt;
};

const char* ReadHeader(const uint8_t* b, uint64_t size, DibLayout& d) {
    if (size < 4) return kTruncated;
    const uint32_t headerBytes = RxLe32(b);
    d = DibLayout{};
    if (headerBytes == kCoreHeaderBytes) {
        if (size < kCoreHeaderBytes) return kTruncated;
        d.width = RxLe16(b + 4);
        d.height = RxLe16(b + 6);
        d.bits = RxLe16(b + 10);
        d.entrySize = 3;
        d.tableAt = kCoreHeaderBytes;
        return nullptr;
    }
    if (headerBytes < kInfoHeaderBytes) return kBadHeader;
    if (headerBytes > size) return kTruncated;
    d.width = static_cast<int32_t>(RxLe32(b + 4));
    const int32_t height = static_cast<int32_t>(RxLe32(b + 8));
    d.bits = RxLe16(b + 14);
    d.compression = RxLe32(b + 16);
    d.xPels = static_cast<int32_t>(RxLe32(b + 24));
    d.yPels = static_cast<int32_t>(RxLe32(b + 28));
    d.colours = RxLe32(b + 32);
    d.entrySize = 4;
    if (d.width < 0 || height == INT32_MIN) return kBadHeader;
    d.topDown = height < 0;
    d.height = d.topDown ? -height : height;
    d.tableAt = headerBytes;
    if (d.compression == kBitFields) {
        // The three masks follow the 40-byte part of the header: behind a
        // 40-byte header, inside the longer ones.
        if (size < kInfoHeaderBytes + kMaskBytes) return kTruncated;
        for (int i = 0; i < 3; i++)
            d.masks[i] = RxLe32(b + kInfoHeaderBytes + 4 * i);
        if (d.tableAt < kInfoHeaderBytes + kMaskBytes) d.tableAt = kInfoHeaderBytes + kMaskBytes;
    }
    return nullptr;
}

// The bit counts and compressions this reader takes, as Windows pairs them.
const char* CheckPixelFormat(const DibLayout& d) {
    switch (d.bits) {
    case 1:
    case 4:
    case 8:
        if (d.compression == kRgb) return nullptr;
        if (d.topDown) return kNotSupported; // run-length data is bottom-up only
        if ((d.compression == kRle8 && d.bits == 8) || (d.compression == kRle4 && d.bits == 4))
            return nullptr;
        return kNotSupported;
    case 16:
    case 32:
        return d.compression == kRgb || d.compression == kBitFields ? nullptr : kUnknownCompression;
    case 24:
        return d.compression == kRgb ? nullptr : kUnknownCompression;
    default:
        return kBadDepth;
    }
}

// Places the colour table and the pixels inside the block.
const char* ReadLayout(const uint8_t* block, uint64_t size, DibLayout& d) {
    if (const char* error = ReadHeader(block, size, d)) return error;
    // A picture without width or height has no pixels to read, and a side
    // of 0 would leave millions of empty rows to step through.
    if (d.width == 0 || d.height == 0) return kBadHeader;
    if (const char* error = CheckPixelFormat(d)) return error;
    if (d.colours == 0 && d.bits <= 8) d.colours = uint64_t(1) << d.bits;
    d.pixelsAt = d.tableAt + d.colours * d.entrySize;
    if (d.pixelsAt > size) return kTruncated;
    if (!RxDibDataCanFill(d.width, d.height, d.bits, d.compression, size - d.pixelsAt))
        return kTruncated;
    return nullptr;
}

// At most as many entries as the image's palette holds; alpha bytes 0.
void CopyColourTable(RxImage& image, const uint8_t* block, const DibLayout& d) {
    const uint64_t n = d.colours < image.header.biClrUsed ? d.colours : image.header.biClrUsed;
    for (uint64_t i = 0; i < n; i++) {
        const uint8_t* e = block + d.tableAt + i * d.entrySize;
        image.SetPaletteColor(static_cast<uint8_t>(i), e[2], e[1], e[0], 0);
    }
}

// RLE8 and RLE4 codes from the bottom-left pixel on. Pixels right of a row
// or above the top row are dropped, the position is kept in 64 bits, and
// the end of the data ends the picture as an end-of-bitmap code does. RLE4
// runs and literals take the high half of each data byte first.
void DecodeRle(RxImage& image, const uint8_t* data, uint64_t size, bool four) {
    const int64_t width = image.GetWidth(), height = image.GetHeight();
    int64_t x = 0, y = 0;
    const auto put = [&](uint8_t index) {
        if (x < width) image.SetPixelIndex(static_cast<int32_t>(x), static_cast<int32_t>(y), index);
        x++;
    };
    // Pixel i of a group of data bytes: a byte each, or two halves each.
    const auto pixel = [four](const uint8_t* bytes, uint64_t i) {
        return four ? static_cast<uint8_t>(i & 1 ? bytes[i / 2] & 15 : bytes[i / 2] >> 4)
                    : bytes[i];
    };
    uint64_t at = 0;
    while (y < height && at + 2 <= size) {
        const uint8_t count = data[at], code = data[at + 1];
        at += 2;
        if (count > 0) {
            // A run repeats its one data byte (RLE4: its two halves in turn).
            for (uint32_t i = 0; i < count; i++)
                put(pixel(&code, four ? i & 1 : 0));
        } else if (code == 0) {
            x = 0, y++;
        } else if (code == 1) {
            return;
        } else if (code == 2) {
            if (at + 2 > size) return;
            x += data[at], y += data[at + 1];
            at += 2;
        } else {
            const uint64_t bytes = four ? (code + 1u) / 2 : code;
            const uint64_t held = bytes < size - at ? bytes : size - at;
            const uint64_t n = four ? (held * 2 < code ? held * 2 : code) : held;
            for (uint64_t i = 0; i < n; i++)
                put(pixel(data + at, i));
            if (held < bytes) return;
            at += bytes + (bytes & 1); // literals are padded to 16 bits
        }
    }
}

const char* CopyPixels(RxImage& image, const uint8_t* block, uint64_t size, const DibLayout& d) {
    const uint8_t* pixels = block + d.pixelsAt;
    if (d.compression == kRle8 || d.compression == kRle4) {
        // The picture is made cleared, so what the codes skip stays 0 and
        // its pages are never touched.
        DecodeRle(image, pixels, size - d.pixelsAt, d.compression == kRle4);
        return nullptr;
    }
    if (d.bits <= 8 || d.bits == 24) {
        std::memcpy(image.GetBits(0), pixels, image.header.biSizeImage);
        return nullptr;
    }
    // Without bit fields: 5-5-5 at 16 bits, the bytes blue, green, red at 32.
    static const uint32_t kDefault[2][3] = {{0x7C00, 0x03E0, 0x001F}, {0, 0, 0}};
    const uint32_t* masks = d.compression == kBitFields ? d.masks : kDefault[d.bits == 32];
    const bool done = image.ConvertBitfieldsToRgb(pixels, masks[0], masks[1], masks[2],
                                                  static_cast<int32_t>(d.bits));
    return done ? nullptr : image.info.lastError;
}

double DpiOf(int32_t pelsPerMetre) {
    return pelsPerMetre ? std::floor(pelsPerMetre * 0.0254 + 0.5) : 96.0;
}

// Leaves the image empty with the reason; Destroy keeps info.lastError, so
// the reason may be the image's own text.
bool Fail(RxImage& image, const char* error) {
    image.Destroy();
    image.SetError(error);
    return false;
}

} // namespace

bool RxDibDataCanFill(int64_t width, int64_t height, uint32_t bits, uint32_t compression,
                      uint64_t bytes) {
    if (width <= 0 || height <= 0) return true;
    if (compression != kRgb && compression != kBitFields) return true;
    const uint64_t w = static_cast<uint64_t>(width), h = static_cast<uint64_t>(height);
    // Compared by division: rows × height may pass 64 bits.
    return (w * bits + 31) / 32 * 4 <= bytes / h;
}

void RxDibTurnOver(RxImage& image) {
    const int32_t height = image.GetHeight();
    if (!image.dib || height < 2) return;
    const size_t row = image.info.effWidth;
    uint8_t* low = image.GetBits(0);
    uint8_t* high = image.GetBits(height - 1);
    // Rows are whole 32-bit words: swapped a word at a time.
    for (; low < high; low += row, high -= row) {
        for (size_t at = 0; at < row; at += 4) {
            uint32_t a, b;
            std::memcpy(&a, low + at, 4);
            std::memcpy(&b, high + at, 4);
            std::memcpy(low + at, &b, 4);
            std::memcpy(high + at, &a, 4);
        }
    }
}

bool RxReadPackedDib(RxImage& image, const uint8_t* block, uint64_t size) {
    DibLayout d;
    const char* error = block ? ReadLayout(block, size, d) : kTruncated;
    if (error) return Fail(image, error);
    if (!image.Create(d.width, d.height, static_cast<int32_t>(d.bits), ImageFormat::Unknown))
        return false;
    image.SetXDPI(DpiOf(d.xPels));
    image.SetYDPI(DpiOf(d.yPels));
    std::memcpy(image.dib, &image.header, sizeof(image.header));
    CopyColourTable(image, block, d);
    error = CopyPixels(image, block, size, d);
    if (!error && d.topDown) RxDibTurnOver(image);
    if (error) return Fail(image, error);
    return true;
}
