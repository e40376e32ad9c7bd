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

void RxImageTIF::StoreRows(const uint8_t* strip, int32_t firstRow, int32_t rows,
                           int64_t bytesPerRow, int32_t samples, int32_t bits,
                           int32_t photometric) {
    const int32_t width = GetWidth(), height = GetHeight();
    for (int32_t r = 0; r < rows; r++) {
        const uint8_t* in = strip + r * bytesPerRow;
        const int32_t y = height - 1 - (firstRow + r);
        uint8_t* out = GetBits(y);
        if (samples == 1 && bits == 16) {
            for (int32_t x = 0; x < width; x++) {
                uint16_t v;
                std::memcpy(&v, in + 2 * x, 2);
                out[x] = static_cast<uint8_t>(v >> 8);
            }
        } else if (samples == 1) {
            std::memcpy(out, in,
                        static_cast<size_t>(std::min<int64_t>(bytesPerRow, info.effWidth)));
        } else if (samples == 2) {
            for (int32_t x = 0; x < width; x++) {
                SetPixelIndex(x, y, in[2 * x]);
                AlphaSet(x, y, in[2 * x + 1]);
            }
        } else if (photometric == PHOTOMETRIC_RGB) {
            uint8_t* a = alpha ? alpha + static_cast<size_t>(y) * width : nullptr;
            for (int32_t x = 0; x < width; x++, in += samples, out += 3) {
                out[0] = in[2];
                out[1] = in[1];
                out[2] = in[0];
                if (a) a[x] = in[3];
            }
        } else {
            StoreLabRow(in, y, samples);
        }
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

void RxImageTIF::StoreLabRow(const uint8_t* in, int32_t y, int32_t samples) {
    for (int32_t x = 0; x < GetWidth(); x++, in += samples) {
        SetPixelColor(x, y,
                      LabToRgb(in[0], static_cast<int8_t>(in[1]), static_cast<int8_t>(in[2])));
        if (samples >= 4) AlphaSet(x, y, in[3]);
    }
}

void RxImageTIF::Orient(int32_t orientation) {
    switch (orientation) {
    case ORIENTATION_TOPRIGHT:
        Mirror();
        break;
    case ORIENTATION_BOTRIGHT:
        Flip();
        Mirror();
        break;
    case ORIENTATION_BOTLEFT:
        Flip();
        break;
    case ORIENTATION_LEFTTOP:
        RotateRight();
        Mirror();
        break;
    case ORIENTATION_RIGHTTOP:
        // Row 0 is the right side: a quarter turn clockwise shows it.
        RotateRight();
        break;
    case ORIENTATION_RIGHTBOT:
        RotateLeft();
        Mirror();
        break;
    case ORIENTATION_LEFTBOT:
        RotateLeft();
        break;
    default:
        break;
    }
}
