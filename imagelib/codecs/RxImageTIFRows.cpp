// TIFF rows into the image, or into the band a turned page is gathered in
// (grey and palette indices, 16-bit samples cut to their high byte, index
// and alpha pairs, RGB(A), CIELab).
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

// One sample of 1 or 4 bits is copied as it is packed, moved to the bit
// where the span starts: a tile of any width costs what its bytes do.
void RxImageTIF::StorePackedSpan(RxImage& to, const uint8_t* in, int32_t y, int32_t x0,
                                 int32_t count, int32_t bits) {
    PutBits(to.GetBits(y), int64_t(x0) * bits, in, int64_t(count) * bits);
}

// Output byte k takes the source's bits from 8k - shift on: the low bits of
// source byte k - 1 and the high bits of byte k. The row's bits before
// `at` and after the last bit written are kept: only the first and the
// last byte are merged, those between are written whole.
void RxImageTIF::PutBits(uint8_t* row, int64_t at, const uint8_t* src, int64_t count) {
    if (count <= 0) return;
    const int shift = static_cast<int>(at & 7);
    uint8_t* out = row + (at >> 3);
    const int64_t end = shift + count, bytes = (end + 7) >> 3, srcBytes = (count + 7) >> 3;
    const auto byteAt = [&](int64_t k) {
        const uint32_t before = k > 0 ? src[k - 1] : 0, next = k < srcBytes ? src[k] : 0;
        return static_cast<uint8_t>((before << (8 - shift)) | (next >> shift));
    };
    const auto merge = [&](int64_t k, uint8_t mask) {
        out[k] = static_cast<uint8_t>((out[k] & ~mask) | (byteAt(k) & mask));
    };
    const uint8_t first = static_cast<uint8_t>(0xFF >> shift);
    const int tail = static_cast<int>(end & 7);
    const uint8_t last = static_cast<uint8_t>(tail ? 0xFF << (8 - tail) : 0xFF);
    if (bytes == 1) {
        merge(0, static_cast<uint8_t>(first & last));
        return;
    }
    merge(0, first);
    if (shift == 0) {
        std::memcpy(out + 1, src + 1, static_cast<size_t>(bytes - 2));
    } else {
        // Byte k < bytes - 1 lies inside the source: k < srcBytes.
        for (int64_t k = 1; k < bytes - 1; k++)
            out[k] = static_cast<uint8_t>((src[k - 1] << (8 - shift)) | (src[k] >> shift));
    }
    merge(bytes - 1, last);
}

void RxImageTIF::StoreSpan(const uint8_t* in, int32_t fileRow, int32_t x0, int32_t count,
                           const Page& page) {
    int32_t y = 0;
    RxImage& to = Target(fileRow, x0, y);
    uint8_t* out = to.GetBits(y);
    if (page.samples == 1 && page.bits == 16) {
        for (int32_t x = 0; x < count; x++) {
            uint16_t v;
            std::memcpy(&v, in + 2 * x, 2);
            out[x0 + x] = static_cast<uint8_t>(v >> 8);
        }
    } else if (page.samples == 1 && page.bits < 8) {
        StorePackedSpan(to, in, y, x0, count, page.bits);
    } else if (page.samples == 1) {
        std::memcpy(out + x0, in, static_cast<size_t>(count));
    } else if (page.samples == 2) {
        for (int32_t x = 0; x < count; x++) {
            to.SetPixelIndex(x0 + x, y, in[2 * x]);
            to.AlphaSet(x0 + x, y, in[2 * x + 1]);
        }
    } else if (page.photometric == PHOTOMETRIC_RGB) {
        uint8_t* a = to.alpha ? to.alpha + static_cast<size_t>(y) * to.GetWidth() + x0 : nullptr;
        out += 3 * x0;
        for (int32_t x = 0; x < count; x++, in += page.samples, out += 3) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            if (a) a[x] = in[3];
        }
    } else {
        StoreLabSpan(to, in, y, x0, count, page.samples);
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

void RxImageTIF::StoreLabSpan(RxImage& to, const uint8_t* in, int32_t y, int32_t x0, int32_t count,
                              int32_t samples) {
    for (int32_t x = x0; x < x0 + count; x++, in += samples) {
        to.SetPixelColor(x, y,
                         LabToRgb(in[0], static_cast<int8_t>(in[1]), static_cast<int8_t>(in[2])));
        if (samples >= 4) to.AlphaSet(x, y, in[3]);
    }
}
