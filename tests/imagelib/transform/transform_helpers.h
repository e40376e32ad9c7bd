// Small pictures with known pixels for the transformation tests.
#pragma once

#include <cstring>

#include "imagelib/RxImage.h"

namespace tf {

inline RGBQUAD Quad(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 0) {
    RGBQUAD q;
    q.rgbRed = r, q.rgbGreen = g, q.rgbBlue = b, q.rgbReserved = a;
    return q;
}

// A distinct colour for each (x, y) of a small picture.
inline RGBQUAD ColourAt(int x, int y) {
    return Quad(static_cast<uint8_t>(10 + 20 * x), static_cast<uint8_t>(5 + 40 * y),
                static_cast<uint8_t>(x * 7 + y * 3));
}
inline uint8_t AlphaAt(int x, int y) {
    return static_cast<uint8_t>(100 + x * 11 + y * 17);
}
// A palette index for each (x, y) at a depth.
inline uint8_t IndexAt(int x, int y, int bpp) {
    return static_cast<uint8_t>((x * 5 + y * 3 + 1) & ((1 << bpp) - 1));
}

// A picture at the depth whose pixel (x, y) is ColourAt or IndexAt, with an
// alpha plane of AlphaAt when asked. Palette pictures get distinct entries.
inline RxImage Picture(int w, int h, int bpp, bool withAlpha = false) {
    RxImage image(w, h, bpp, ImageFormat::Unknown);
    if (bpp <= 8) {
        for (uint32_t i = 0; i < image.header.biClrUsed; i++)
            image.SetPaletteColor(static_cast<uint8_t>(i), static_cast<uint8_t>(i),
                                  static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 3));
    }
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            if (bpp <= 8)
                image.SetPixelIndex(x, y, IndexAt(x, y, bpp));
            else
                image.SetPixelColor(x, y, ColourAt(x, y));
        }
    }
    if (withAlpha) {
        image.AlphaCreate();
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                image.AlphaSet(x, y, AlphaAt(x, y));
    }
    return image;
}

// What a picture made by Picture() holds at (x, y), as colour.
inline RGBQUAD Expected(const RxImage& made, int x, int y) {
    return made.GetPixelColor(x, y, false);
}

inline bool SameColour(RGBQUAD a, RGBQUAD b) {
    return a.rgbRed == b.rgbRed && a.rgbGreen == b.rgbGreen && a.rgbBlue == b.rgbBlue;
}

inline RxImage Uniform(int w, int h, RGBQUAD c) {
    RxImage image(w, h, 24, ImageFormat::Unknown);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            image.SetPixelColor(x, y, c);
    return image;
}

} // namespace tf
