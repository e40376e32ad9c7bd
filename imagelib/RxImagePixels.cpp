// Pixel access: indices and colours at (x, y) with y = 0 the bottom row,
// the rules for reads outside the picture, transparency tests, lines and
// the red/blue swap of 24-bit rows.
#include "imagelib/RxImage.h"

#include <cstdlib>

namespace {

uint8_t Luminance(const RGBQUAD& c) {
    return static_cast<uint8_t>((117 * c.rgbBlue + 601 * c.rgbGreen + 306 * c.rgbRed) >> 10);
}

} // namespace

uint8_t RxImage::GetPixelIndex(int32_t x, int32_t y) const {
    if (!dib || header.biClrUsed == 0) return 0;
    if (!IsInside(x, y)) {
        if (info.transparentIndex != -1) return static_cast<uint8_t>(info.transparentIndex);
        // With no pixel area there is no first pixel byte to fall back on.
        if (!HasPixelArea()) return 0;
        return *GetBits(0);
    }
    const uint8_t* row = GetBits(y);
    switch (header.biBitCount) {
    case 8:
        return row[x];
    case 4: {
        const uint8_t b = row[x >> 1];
        return (x & 1) ? (b & 0x0F) : (b >> 4);
    }
    case 1:
        return (row[x >> 3] >> (7 - (x & 7))) & 1;
    default:
        return 0;
    }
}

RGBQUAD RxImage::GetPixelColor(int32_t x, int32_t y, bool withAlpha) const {
    RGBQUAD c = info.transparentColor;
    if (dib && IsInside(x, y)) {
        if (header.biClrUsed) {
            c = GetPaletteColor(GetPixelIndex(x, y));
        } else {
            const uint8_t* p = GetBits(y) + static_cast<size_t>(x) * 3;
            c.rgbBlue = p[0];
            c.rgbGreen = p[1];
            c.rgbRed = p[2];
        }
        if (alpha && withAlpha) c.rgbReserved = AlphaGet(x, y);
        return c;
    }
    if (info.transparentIndex != -1) {
        if (header.biBitCount < 24)
            return GetPaletteColor(static_cast<uint8_t>(info.transparentIndex));
        return info.transparentColor;
    }
    // The bottom-left pixel stands in for outside reads, when there is one.
    if (HasPixelArea()) return GetPixelColor(0, 0, true);
    return info.transparentColor;
}

uint8_t RxImage::GetPixelGray(int32_t x, int32_t y) const {
    return Luminance(GetPixelColor(x, y, true));
}

void RxImage::SetPixelIndex(int32_t x, int32_t y, uint8_t index) {
    if (!dib || header.biClrUsed == 0 || !IsInside(x, y)) return;
    uint8_t* row = GetBits(y);
    switch (header.biBitCount) {
    case 8:
        row[x] = index;
        break;
    case 4: {
        uint8_t& b = row[x >> 1];
        b = (x & 1) ? ((b & 0xF0) | (index & 0x0F)) : ((b & 0x0F) | ((index & 0x0F) << 4));
        break;
    }
    case 1: {
        const uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
        uint8_t& b = row[x >> 3];
        b = (index & 1) ? (b | bit) : (b & ~bit);
        break;
    }
    default:
        break;
    }
}

void RxImage::SetPixelColor(int32_t x, int32_t y, RGBQUAD c, bool setAlpha) {
    if (!dib || !IsInside(x, y)) return;
    if (header.biClrUsed) {
        SetPixelIndex(x, y, GetNearestIndex(c));
        return;
    }
    uint8_t* p = GetBits(y) + static_cast<size_t>(x) * 3;
    p[0] = c.rgbBlue;
    p[1] = c.rgbGreen;
    p[2] = c.rgbRed;
    if (setAlpha) AlphaSet(x, y, c.rgbReserved);
}

void RxImage::SetPixelColor(int32_t x, int32_t y, COLORREF colour) {
    SetPixelColor(x, y, ColorrefToRgbQuad(colour), false);
}

bool RxImage::IsTransparent(int32_t x, int32_t y) const {
    if (!dib) return false;
    if (info.transparentIndex >= 0) {
        if (header.biClrUsed) {
            if (GetPixelIndex(x, y) == info.transparentIndex) return true;
        } else {
            const RGBQUAD c = GetPixelColor(x, y, false);
            const RGBQUAD& t = info.transparentColor;
            if (c.rgbBlue == t.rgbBlue && c.rgbGreen == t.rgbGreen && c.rgbRed == t.rgbRed)
                return true;
        }
    }
    if (alpha) return AlphaGet(x, y) == 0;
    return false;
}

void RxImage::DrawLine(int32_t startX, int32_t endX, int32_t startY, int32_t endY, RGBQUAD c,
                       bool setAlpha) {
    if (!dib) return;
    const int32_t dx = std::abs(endX - startX);
    const int32_t dy = std::abs(endY - startY);
    const int32_t stepX = endX >= startX ? 1 : -1;
    const int32_t stepY = endY >= startY ? 1 : -1;
    const bool xMajor = dx >= dy;
    const int32_t den = xMajor ? dx : dy;
    const int32_t add = xMajor ? dy : dx;
    int32_t acc = den / 2;
    int32_t x = startX;
    int32_t y = startY;
    for (int32_t i = 0; i <= den; i++) {
        SetPixelColor(x, y, c, setAlpha);
        acc += add;
        if (acc >= den) {
            acc -= den;
            if (xMajor)
                y += stepY;
            else
                x += stepX;
        }
        if (xMajor)
            x += stepX;
        else
            y += stepY;
    }
}

void RxImage::DrawLine(int32_t startX, int32_t endX, int32_t startY, int32_t endY,
                       COLORREF colour) {
    DrawLine(startX, endX, startY, endY, ColorrefToRgbQuad(colour), false);
}

void RxImage::SwapRedBlue(uint8_t* buffer, uint32_t length) const {
    if (!buffer || header.biClrUsed) return;
    if (length > info.effWidth) length = info.effWidth;
    // Whole three-byte groups only: never reach into the row padding.
    for (uint32_t i = 0; i + 2 < length; i += 3) {
        const uint8_t t = buffer[i];
        buffer[i] = buffer[i + 2];
        buffer[i + 2] = t;
    }
}
