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

namespace {

// One Bresenham line in 64 bits: step i (0 to den) lies at major0 + i × majorStep
// on the major axis, and the minor axis has moved floor((den / 2 + i × add) / den)
// times by then. With den and add below 2^32 the sum stays below 2^64.
struct LineSteps {
    uint64_t den, add;
    int64_t major0, minor0;
    int majorStep, minorStep;

    uint64_t Moves(uint64_t i) const { return den ? (den / 2 + i * add) / den : 0; }
    int64_t Minor(uint64_t i) const { return minor0 + minorStep * static_cast<int64_t>(Moves(i)); }
    // Steps whose coordinate on an axis starting at `from` and moving by
    // `step` lies in [0, size): an inclusive range, lo > hi when empty.
    static void Inside(int64_t from, int step, int64_t size, int64_t& lo, int64_t& hi) {
        lo = step > 0 ? -from : from - (size - 1);
        hi = step > 0 ? size - 1 - from : from;
    }
    // First step in [lo, hi] whose move count is at least target (hi + 1 if none).
    uint64_t FirstWithMoves(uint64_t lo, uint64_t hi, uint64_t target) const {
        uint64_t a = lo, b = hi + 1;
        while (a < b) {
            const uint64_t mid = a + (b - a) / 2;
            if (Moves(mid) >= target)
                b = mid;
            else
                a = mid + 1;
        }
        return a;
    }
};

} // namespace

void RxImage::DrawLine(int32_t startX, int32_t endX, int32_t startY, int32_t endY, RGBQUAD c,
                       bool setAlpha) {
    if (!dib) return;
    const int64_t dx = std::llabs(static_cast<int64_t>(endX) - startX);
    const int64_t dy = std::llabs(static_cast<int64_t>(endY) - startY);
    const bool xMajor = dx >= dy;
    LineSteps line;
    line.den = static_cast<uint64_t>(xMajor ? dx : dy);
    line.add = static_cast<uint64_t>(xMajor ? dy : dx);
    line.major0 = xMajor ? startX : startY;
    line.minor0 = xMajor ? startY : startX;
    const int stepX = endX >= startX ? 1 : -1, stepY = endY >= startY ? 1 : -1;
    line.majorStep = xMajor ? stepX : stepY;
    line.minorStep = xMajor ? stepY : stepX;
    const int64_t majorSize = xMajor ? GetWidth() : GetHeight();
    const int64_t minorSize = xMajor ? GetHeight() : GetWidth();

    // Clip to the picture before stepping: first the steps whose major
    // coordinate is inside, then, the minor coordinate being monotonic,
    // those whose minor coordinate is inside.
    int64_t lo, hi, mlo, mhi;
    LineSteps::Inside(line.major0, line.majorStep, majorSize, lo, hi);
    if (lo < 0) lo = 0;
    if (hi > static_cast<int64_t>(line.den)) hi = static_cast<int64_t>(line.den);
    LineSteps::Inside(line.minor0, line.minorStep, minorSize, mlo, mhi);
    if (mlo < 0) mlo = 0;
    if (lo > hi || mlo > mhi) return;
    const uint64_t first = line.FirstWithMoves(lo, hi, static_cast<uint64_t>(mlo));
    const uint64_t past = line.FirstWithMoves(lo, hi, static_cast<uint64_t>(mhi) + 1);
    for (uint64_t i = first; i < past; i++) {
        const int64_t major = line.major0 + line.majorStep * static_cast<int64_t>(i);
        const int64_t minor = line.Minor(i);
        SetPixelColor(static_cast<int32_t>(xMajor ? major : minor),
                      static_cast<int32_t>(xMajor ? minor : major), c, setAlpha);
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
