// Building an image from caller pixel arrays and row tables, and turning
// 16- and 32-bit masked pixels into 24-bit rows.
#include "imagelib/RxImage.h"

#include <cstring>

namespace {

bool ValidImportDepth(int32_t bpp) {
    return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 24 || bpp == 32;
}

// Bytes a row of width pixels really holds, without padding.
uint64_t PackedRowBytes(int32_t width, int32_t bpp) {
    return (static_cast<uint64_t>(width) * static_cast<uint64_t>(bpp) + 7) / 8;
}

// Where a mask's channel sits: lowest set bit and number of bits.
struct MaskField {
    uint32_t shift;
    uint32_t bits;
};

// Accepts one contiguous run of 1 to 8 bits; anything else is refused.
bool ReadMask(uint32_t mask, MaskField& field) {
    if (mask == 0) return false;
    uint32_t shift = 0;
    while (!(mask & (1u << shift)))
        shift++;
    const uint32_t run = mask >> shift;
    if (run & (run + 1)) return false; // not contiguous
    uint32_t bits = 0;
    while (bits < 32 && (run >> bits))
        bits++;
    if (bits > 8) return false;
    field.shift = shift;
    field.bits = bits;
    return true;
}

uint8_t ExpandField(uint32_t value, uint32_t mask, const MaskField& f) {
    return static_cast<uint8_t>(((value & mask) >> f.shift) << (8 - f.bits));
}

// One pixel's blue, green and red from its masked value.
void PutFields(uint8_t* d, uint32_t value, const uint32_t masks[3], const MaskField fields[3]) {
    d[0] = ExpandField(value, masks[2], fields[2]);
    d[1] = ExpandField(value, masks[1], fields[1]);
    d[2] = ExpandField(value, masks[0], fields[0]);
}

// Red, green and blue masks, each accepted, and no two sharing a bit.
bool ReadMasks(const uint32_t masks[3], MaskField fields[3]) {
    for (int i = 0; i < 3; i++)
        if (!ReadMask(masks[i], fields[i])) return false;
    return !(masks[0] & masks[1]) && !(masks[0] & masks[2]) && !(masks[1] & masks[2]);
}

// A 32-bit pixel is longer than its 24-bit one, so the rows are done
// forwards when the source shares the destination's memory: the writes stay
// behind the reads (backwards they would overwrite source bytes not yet
// read).
void Widen32Bytes(RxImage& image, const uint8_t* source) {
    const int32_t width = image.GetWidth(), height = image.GetHeight();
    const size_t srcRow = 4 * static_cast<size_t>(width);
    for (int32_t y = 0; y < height; y++) {
        const uint8_t* s = source + srcRow * y;
        uint8_t* d = image.GetBits(y);
        for (int32_t x = 0; x < width; x++) {
            const uint8_t b = s[4 * x], g = s[4 * x + 1], r = s[4 * x + 2];
            d[3 * x] = b, d[3 * x + 1] = g, d[3 * x + 2] = r;
        }
    }
}

void Widen32Fields(RxImage& image, const uint8_t* source, const uint32_t masks[3],
                   const MaskField fields[3]) {
    const int32_t width = image.GetWidth(), height = image.GetHeight();
    const size_t srcRow = 4 * static_cast<size_t>(width);
    for (int32_t y = 0; y < height; y++) {
        const uint8_t* s = source + srcRow * y;
        uint8_t* d = image.GetBits(y);
        for (int32_t x = 0; x < width; x++) {
            const uint32_t w = s[4 * x] | (s[4 * x + 1] << 8) | (s[4 * x + 2] << 16) |
                               (static_cast<uint32_t>(s[4 * x + 3]) << 24);
            PutFields(d + 3 * x, w, masks, fields);
        }
    }
}

// 16-bit rows are shorter than the 24-bit ones: backwards, from the last
// row and the last pixel, so that a shared source is read before it is
// overwritten.
void Widen16Fields(RxImage& image, const uint8_t* source, const uint32_t masks[3],
                   const MaskField fields[3]) {
    const int32_t width = image.GetWidth(), height = image.GetHeight();
    const size_t srcRow = static_cast<size_t>((width + 1) / 2) * 4;
    for (int32_t y = height - 1; y >= 0; y--) {
        const uint8_t* s = source + srcRow * y;
        uint8_t* d = image.GetBits(y);
        for (int32_t x = width - 1; x >= 0; x--) {
            const uint32_t w = s[2 * x] | (s[2 * x + 1] << 8);
            PutFields(d + 3 * x, w, masks, fields);
        }
    }
}

// Checks the caller's layout and creates the empty image both import paths fill.
bool BeginImport(RxImage& image, int32_t width, int32_t height, int32_t bpp, uint32_t bytesPerRow) {
    if (!ValidImportDepth(bpp) || width < 0 || height < 0) return false;
    // Every source row must hold its pixels: shorter rows would be overread.
    if (bytesPerRow < PackedRowBytes(width, bpp)) return false;
    if (!image.Create(width, height, bpp, ImageFormat::Unknown)) return false;
    if (bpp < 24) image.SetGrayPalette();
    if (bpp == 32) {
        image.AlphaCreate();
        if (!image.alpha) return false;
    }
    return true;
}

// 32-bit rows split into colour and the alpha plane; other depths copy as they are.
void ImportRow(RxImage& image, const uint8_t* src, int32_t y, int32_t bpp, uint32_t bytesPerRow) {
    uint8_t* dst = image.GetBits(y);
    if (bpp != 32) {
        std::memcpy(dst, src,
                    bytesPerRow < image.info.effWidth ? bytesPerRow : image.info.effWidth);
        return;
    }
    for (int32_t x = 0; x < image.GetWidth(); x++) {
        const uint8_t* p = src + 4 * static_cast<size_t>(x);
        dst[3 * x] = p[0];
        dst[3 * x + 1] = p[1];
        dst[3 * x + 2] = p[2];
        image.AlphaSet(x, y, p[3]);
    }
}

} // namespace

bool RxImage::CreateFromArray(const uint8_t* pixels, int32_t width, int32_t height, int32_t bpp,
                              uint32_t bytesPerRow, bool flip) {
    if (!pixels || !BeginImport(*this, width, height, bpp, bytesPerRow)) return false;
    const uint8_t* src = pixels;
    for (int32_t i = 0; i < height; i++, src += bytesPerRow)
        ImportRow(*this, src, flip ? height - 1 - i : i, bpp, bytesPerRow);
    return true;
}

bool RxImage::CreateFromMatrix(uint8_t* const* rows, int32_t width, int32_t height, int32_t bpp,
                               uint32_t bytesPerRow, bool flip) {
    if (!rows || !BeginImport(*this, width, height, bpp, bytesPerRow)) return false;
    for (int32_t i = 0; i < height; i++) {
        if (rows[i]) ImportRow(*this, rows[i], flip ? height - 1 - i : i, bpp, bytesPerRow);
    }
    return true;
}

bool RxImage::ConvertBitfieldsToRgb(const uint8_t* source, uint32_t redMask, uint32_t greenMask,
                                    uint32_t blueMask, int32_t bpp) {
    if (!source || !dib || GetBpp() != 24) {
        SetError("ConvertBitfieldsToRgb: needs a 24-bit image and pixel data");
        return false;
    }
    if (bpp != 16 && bpp != 32) return true;
    const bool bytes32 =
        bpp == 32 && ((!redMask && !greenMask && !blueMask) ||
                      (redMask == 0xFF0000 && greenMask == 0xFF00 && blueMask == 0xFF));
    if (bytes32) {
        Widen32Bytes(*this, source);
        return true;
    }
    const uint32_t low = bpp == 16 ? 0xFFFF : 0xFFFFFFFF;
    const uint32_t masks[3] = {redMask & low, greenMask & low, blueMask & low};
    MaskField fields[3];
    if (!ReadMasks(masks, fields)) {
        SetError("Unsupported bit field masks");
        return false;
    }
    if (bpp == 32)
        Widen32Fields(*this, source, masks, fields);
    else
        Widen16Fields(*this, source, masks, fields);
    return true;
}
