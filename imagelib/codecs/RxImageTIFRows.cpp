// TIFF rows into the image (grey and palette indices, 16-bit samples cut to
// their high byte, index and alpha pairs, RGB(A), CIELab) and the page's
// orientation applied afterwards.
#include "imagelib/codecs/RxImageTIF.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

uint8_t ToByte(double c) {
    c = c <= 0.00304 ? 12.92 * c : 1.055 * std::pow(c, 0.41667) - 0.055;
    c *= 255;
    return static_cast<uint8_t>(c < 0 ? 0 : (c > 255 ? 255 : c));
}

// The inverse of CIELab's companding function: a cube above 6/29, a
// straight line below it (without the line, black comes out grey).
double Uncompand(double t) {
    const double d = 6.0 / 29;
    return t > d ? t * t * t : 3 * d * d * (t - 4.0 / 29);
}

} // namespace

// One sample of 1 or 4 bits is copied as it is packed when the span starts
// on a byte (tiles are 16 pixels wide or more, by multiples of 16) and
// ends on one or at the end of the row; an odd span goes pixel by pixel.
void RxImageTIF::StorePackedSpan(const uint8_t* in, int32_t y, int32_t x0, int32_t count,
                                 int32_t bits) {
    uint8_t* out = GetBits(y);
    const int64_t startBit = int64_t(x0) * bits, bitCount = int64_t(count) * bits;
    if (startBit % 8 == 0 && (bitCount % 8 == 0 || x0 + count == GetWidth())) {
        const int64_t bytes = std::min<int64_t>((bitCount + 7) / 8, info.effWidth - startBit / 8);
        std::memcpy(out + startBit / 8, in, static_cast<size_t>(bytes));
        return;
    }
    const int32_t perByte = 8 / bits, mask = (1 << bits) - 1;
    for (int32_t i = 0; i < count; i++) {
        const int32_t shift = 8 - bits * (i % perByte + 1);
        SetPixelIndex(x0 + i, y, static_cast<uint8_t>((in[i / perByte] >> shift) & mask));
    }
}

void RxImageTIF::StoreSpan(const uint8_t* in, int32_t fileRow, int32_t x0, int32_t count,
                           const Page& page) {
    const int32_t y = GetHeight() - 1 - fileRow;
    uint8_t* out = GetBits(y);
    if (page.samples == 1 && page.bits == 16) {
        for (int32_t x = 0; x < count; x++) {
            uint16_t v;
            std::memcpy(&v, in + 2 * x, 2);
            out[x0 + x] = static_cast<uint8_t>(v >> 8);
        }
    } else if (page.samples == 1 && page.bits < 8) {
        StorePackedSpan(in, y, x0, count, page.bits);
    } else if (page.samples == 1) {
        std::memcpy(out + x0, in, static_cast<size_t>(count));
    } else if (page.samples == 2) {
        for (int32_t x = 0; x < count; x++) {
            SetPixelIndex(x0 + x, y, in[2 * x]);
            AlphaSet(x0 + x, y, in[2 * x + 1]);
        }
    } else if (page.photometric == PHOTOMETRIC_RGB) {
        uint8_t* a = alpha ? alpha + static_cast<size_t>(y) * GetWidth() + x0 : nullptr;
        out += 3 * x0;
        for (int32_t x = 0; x < count; x++, in += page.samples, out += 3) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            if (a) a[x] = in[3];
        }
    } else {
        StoreLabSpan(in, y, x0, count, page.samples);
    }
}

// 8-bit CIELab (L scaled to 0-255, a and b signed) to sRGB under D65.
RGBQUAD RxImageTIF::LabToRgb(uint8_t lightness, int8_t a, int8_t b) {
    const double fy = (lightness * 100.0 / 255.0 + 16) / 116;
    const double cx = Uncompand(fy + a * 0.002) * 0.95047;
    const double cy = Uncompand(fy);
    const double cz = Uncompand(fy - b * 0.005) * 1.0883;
    RGBQUAD c;
    c.rgbRed = ToByte(3.240479 * cx - 1.53715 * cy - 0.498535 * cz);
    c.rgbGreen = ToByte(-0.969256 * cx + 1.875992 * cy + 0.041556 * cz);
    c.rgbBlue = ToByte(0.055648 * cx - 0.204043 * cy + 1.057311 * cz);
    c.rgbReserved = 0;
    return c;
}

void RxImageTIF::StoreLabSpan(const uint8_t* in, int32_t y, int32_t x0, int32_t count,
                              int32_t samples) {
    for (int32_t x = x0; x < x0 + count; x++, in += samples) {
        SetPixelColor(x, y,
                      LabToRgb(in[0], static_cast<int8_t>(in[1]), static_cast<int8_t>(in[2])));
        if (samples >= 4) AlphaSet(x, y, in[3]);
    }
}

// A turn or a mirror that finds no memory fails the decode rather than
// leave the picture the wrong way round.
bool RxImageTIF::Orient(int32_t orientation) {
    switch (orientation) {
    case ORIENTATION_TOPRIGHT:
        return Mirror();
    case ORIENTATION_BOTRIGHT:
        return Flip() && Mirror();
    case ORIENTATION_BOTLEFT:
        return Flip();
    case ORIENTATION_LEFTTOP:
        return RotateRight() && Mirror();
    case ORIENTATION_RIGHTTOP:
        // Row 0 is the right side: a quarter turn clockwise shows it.
        return RotateRight();
    case ORIENTATION_RIGHTBOT:
        return RotateLeft() && Mirror();
    case ORIENTATION_LEFTBOT:
        return RotateLeft();
    default:
        return true;
    }
}
