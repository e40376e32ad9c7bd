// What the GDI tests share: a memory context drawing into a top-down
// 32-bit DIB section whose pixels they read and write directly, and small
// pictures filled from a formula. Colours are 0xRRGGBB; y counts from the
// top on the canvas and in the formulas.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "imagelib/RxImage.h"

namespace gdi {

class Canvas {
  public:
    Canvas(int width, int height, uint32_t fill = 0) : width_(width), height_(height) {
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
        bi.bmiHeader.biWidth = width;
        bi.bmiHeader.biHeight = -height;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        dc_ = CreateCompatibleDC(nullptr);
        void* bits = nullptr;
        section_ = CreateDIBSection(dc_, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        bits_ = static_cast<uint32_t*>(bits);
        previous_ = SelectObject(dc_, section_);
        Fill(fill);
    }
    ~Canvas() {
        SelectObject(dc_, previous_);
        DeleteObject(section_);
        DeleteDC(dc_);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC Dc() const { return dc_; }
    bool Ok() const { return bits_ != nullptr; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    uint32_t At(int x, int y) const {
        GdiFlush();
        return bits_[y * width_ + x] & 0xFFFFFF;
    }
    void Set(int x, int y, uint32_t rgb) {
        GdiFlush();
        bits_[y * width_ + x] = rgb;
    }
    void Fill(uint32_t rgb) {
        for (int y = 0; y < height_; y++)
            for (int x = 0; x < width_; x++)
                Set(x, y, rgb);
    }
    // Reads the section back through a bitmap handle (it must not be
    // selected into a context for that).
    bool ReadBack(RxImage& image) {
        GdiFlush();
        SelectObject(dc_, previous_);
        const bool read = image.CreateFromHBITMAP(section_, nullptr);
        SelectObject(dc_, section_);
        return read;
    }

  private:
    int width_, height_;
    HDC dc_ = nullptr;
    HBITMAP section_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    uint32_t* bits_ = nullptr;
};

inline uint32_t Rgb(const RGBQUAD& c) {
    return uint32_t(c.rgbRed) << 16 | c.rgbGreen << 8 | c.rgbBlue;
}

inline RGBQUAD Quad(uint32_t rgb, uint8_t fourth = 0) {
    return RGBQUAD{uint8_t(rgb), uint8_t(rgb >> 8), uint8_t(rgb >> 16), fourth};
}

// The picture's colour at (x, y) with y from its top row.
inline uint32_t ColourAt(const RxImage& image, int x, int y) {
    return Rgb(image.GetPixelColor(x, image.GetHeight() - 1 - y, false));
}

// A 24-bit picture whose pixel (x, y from the top) is rgb(x, y).
inline void Fill24(RxImage& image, int width, int height,
                   const std::function<uint32_t(int, int)>& rgb) {
    image.Create(width, height, 24, ImageFormat::Unknown);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            image.SetPixelColor(x, height - 1 - y, Quad(rgb(x, y)));
}

// A palette picture of the given depth: palette entry i is palette[i] and
// pixel (x, y from the top) has index(x, y).
inline void FillIndexed(RxImage& image, int width, int height, int bpp,
                        const std::vector<uint32_t>& palette,
                        const std::function<int(int, int)>& index) {
    image.Create(width, height, bpp, ImageFormat::Unknown);
    for (size_t i = 0; i < palette.size(); i++)
        image.SetPaletteColor(static_cast<uint8_t>(i), Quad(palette[i]));
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            image.SetPixelIndex(x, height - 1 - y, static_cast<uint8_t>(index(x, y)));
}

// A colourful pattern of distinct pixels.
inline uint32_t Pattern(int x, int y) {
    return uint32_t((x * 37 + 11) & 255) << 16 | uint32_t((y * 59 + 3) & 255) << 8 |
           uint32_t((x * y * 13 + 7) & 255);
}

} // namespace gdi
