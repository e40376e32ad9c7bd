// Colour conversions: grey, negative, more or fewer bits per pixel, and
// dithering to one bit.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "imagelib/transform/RxTransformWork.h"

using rxwork::Luminance;
using rxwork::Percent;

namespace {

// Grey level of each palette entry.
void PaletteGreys(const RxImage& image, uint8_t greys[256]) {
    // Entries past the palette stay 0, so an index the palette lacks reads as black; the loop also
    // stops at 256 however large biClrUsed is, so greys is never overrun.
    std::memset(greys, 0, 256);
    for (uint32_t i = 0; i < image.header.biClrUsed && i < 256; i++)
        greys[i] = Luminance(image.GetPaletteColor(static_cast<uint8_t>(i)));
}

// A new 8-bit grey picture that takes source's selection and alpha.
bool MakeGrey(RxImage& grey, RxImage& source) {
    // The grey picture has the source's size at 8 bits with a grey palette, so index g shows grey
    // g. Any failed copy of the selection or alpha fails the whole conversion.
    if (!rxwork::MakeWorking(grey, source, source.GetWidth(), source.GetHeight(), 8)) return false;
    grey.SetGrayPalette();
    if (source.selection && !grey.SelectionCopy(source)) return false;
    if (source.alpha && !grey.AlphaCopy(source)) return false;
    return true;
}

// Bitwise not equals 255 - v for each byte, so it negates every channel of the pixel data, row
// padding included.
void InvertBytes(uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; i++)
        p[i] = static_cast<uint8_t>(~p[i]);
}

// rgbReserved is left as it was.
void InvertColour(RGBQUAD& c) {
    c.rgbBlue = static_cast<uint8_t>(255 - c.rgbBlue);
    c.rgbGreen = static_cast<uint8_t>(255 - c.rgbGreen);
    c.rgbRed = static_cast<uint8_t>(255 - c.rgbRed);
}

// Calls fn(x, y) for every selected pixel inside the selection box.
template <class Fn> void ForSelected(RxImage& image, Fn fn) {
    // The box runs bottom to top in y. Only its sides are clipped to the picture, and x1 and y1
    // are inclusive. A box wholly outside the picture yields no iterations, and SelectionIsInside
    // still decides each pixel inside the box.
    const RECT& box = image.info.selectionBox;
    const int32_t x0 = box.left < 0 ? 0 : box.left;
    const int32_t y0 = box.bottom < 0 ? 0 : box.bottom;
    const int32_t x1 = box.right >= image.GetWidth() ? image.GetWidth() - 1 : box.right;
    const int32_t y1 = box.top >= image.GetHeight() ? image.GetHeight() - 1 : box.top;
    for (int32_t y = y0; y <= y1; y++) {
        for (int32_t x = x0; x <= x1; x++) {
            if (image.SelectionIsInside(x, y)) fn(x, y);
        }
    }
}

int Clamp255(int v) {
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

} // namespace

bool RxImage::GrayScale() {
    if (!dib) return false;
    const int32_t width = GetWidth(), height = GetHeight();
    if (GetPalette()) {
        uint8_t greys[256];
        PaletteGreys(*this, greys);
        const int32_t transparent = info.transparentIndex;
        // An 8-bit picture is remapped in place: each index becomes its entry's grey level, then
        // the grey palette makes that index show that grey. Other palette depths go through a new
        // 8-bit picture.
        if (GetBpp() == 8) {
            for (int32_t y = 0; y < height; y++) {
                uint8_t* row = GetBits(y);
                for (int32_t x = 0; x < width; x++)
                    row[x] = greys[row[x]];
            }
            SetGrayPalette();
        } else {
            RxImage grey;
            if (!MakeGrey(grey, *this)) return false;
            for (int32_t y = 0; y < height; y++) {
                uint8_t* row = grey.GetBits(y);
                for (int32_t x = 0; x < width; x++)
                    row[x] = greys[GetPixelIndex(x, y)];
            }
            if (!rxwork::Deliver(*this, nullptr, grey)) return false;
        }
        // Indices now equal grey levels, so the transparent index follows its grey. For example,
        // transparent entry 5 with grey 77 becomes index 77.
        if (transparent >= 0 && transparent < 256) info.transparentIndex = greys[transparent];
        return true;
    }
    RxImage grey;
    if (!MakeGrey(grey, *this)) return false;
    // Without a palette, each pixel is read as three bytes in blue, green, red order. The weights
    // 117 + 601 + 306 sum to 1024, so >> 10 keeps white at 255 (255 × 1024 >> 10).
    for (int32_t y = 0; y < height; y++) {
        const uint8_t* src = GetBits(y);
        uint8_t* row = grey.GetBits(y);
        for (int32_t x = 0; x < width; x++, src += 3)
            row[x] = static_cast<uint8_t>((117 * src[0] + 601 * src[1] + 306 * src[2]) >> 10);
    }
    return rxwork::Deliver(*this, nullptr, grey);
}

bool RxImage::Negative() {
    if (!dib) return false;
    // Above 8 bits, the whole pixel block is inverted unless a selection limits it to selected
    // pixels. The transparent colour is inverted as well, so it still names the same pixels.
    if (GetBpp() > 8) {
        if (selection) {
            ForSelected(*this, [this](int32_t x, int32_t y) {
                RGBQUAD c = GetPixelColor(x, y, false);
                InvertColour(c);
                SetPixelColor(x, y, c, false);
            });
        } else {
            InvertBytes(GetBits(0), header.biSizeImage);
        }
        InvertColour(info.transparentColor);
        return true;
    }
    // For a palette that is not grey, inverting its entries negates every pixel at once, with no
    // regard to the selection. info.lastColorValid is cleared because palette colours changed.
    if (!IsGrayScale()) {
        RGBQUAD* pal = GetPalette();
        for (uint32_t i = 0; pal && i < header.biClrUsed; i++)
            InvertColour(pal[i]);
        info.lastColorValid = false;
        return true;
    }
    // A grey palette is kept as it is and the indices are inverted instead, so the picture stays
    // grey.
    const auto invert = [this](int32_t x, int32_t y) {
        SetPixelIndex(x, y, static_cast<uint8_t>(~GetPixelIndex(x, y)));
    };
    if (selection) {
        ForSelected(*this, invert);
    } else {
        for (int32_t y = 0; y < GetHeight(); y++)
            for (int32_t x = 0; x < GetWidth(); x++)
                invert(x, y);
    }
    return true;
}

bool RxImage::IncreaseBpp(uint32_t bits) {
    if (!dib) return false;
    const uint32_t bpp = GetBpp();
    if (bits == bpp) return true;
    // The same depth succeeds untouched. Lower depths, and any target but 4, 8 or 24, are refused.
    if (bits < bpp || (bits != 4 && bits != 8 && bits != 24)) return false;
    RxImage work;
    if (!rxwork::MakeWorking(work, *this, GetWidth(), GetHeight(), static_cast<int32_t>(bits)))
        return false;
    if (selection && !work.SelectionCopy(*this)) return false;
    if (alpha && !work.AlphaCopy(*this)) return false;
    // At 24 bits the transparent index becomes a transparent colour. When the palette carries
    // valid alpha, the new picture gets an alpha plane if it has none, so SetPixelColor can store
    // that alpha.
    if (bits == 24) {
        if (info.transparentIndex >= 0)
            work.info.transparentColor =
                GetPaletteColor(static_cast<uint8_t>(info.transparentIndex));
        if (AlphaPaletteIsValid() && !work.alpha && !rxwork::WithAlpha(work)) return false;
    }
    // Setting info.escape stops the copy between rows.
    for (int32_t y = 0; y < GetHeight() && !info.escape; y++) {
        for (int32_t x = 0; x < GetWidth(); x++) {
            if (bits == 24)
                work.SetPixelColor(x, y, GetPixelColor(x, y, true), work.alpha != nullptr);
            else
                work.SetPixelIndex(x, y, GetPixelIndex(x, y));
        }
    }
    return rxwork::Deliver(*this, nullptr, work);
}

namespace {

// The palette DecreaseBpp gives the new picture; false for depths it has none for.
bool ChoosePalette(RxImage& work, uint32_t bits, const RGBQUAD* palette) {
    // At 1 bit the first two given entries are used, or else black and white. At 4 or 8 bits the
    // first 16 or 256 given entries are used, or else the standard palette.
    if (bits == 1) {
        if (palette) {
            work.SetPalette(palette, 2);
        } else {
            work.SetPaletteColor(0, 0, 0, 0);
            work.SetPaletteColor(1, 255, 255, 255);
        }
        return true;
    }
    if (bits != 4 && bits != 8) return false;
    if (palette)
        work.SetPalette(palette, bits == 4 ? 16 : 256);
    else
        work.SetStdPalette();
    return true;
}

// Spreads the difference between the wanted and the chosen colour over the
// neighbours still to come.
void SpreadError(RxImage& colours, int32_t x, int32_t y, const RGBQUAD& want, const RGBQUAD& got) {
    // The error goes 7, 2, 4 and 1 sixteenths to the right, below-left, below and below-right,
    // which are only pixels the row-major walk has not reached yet. For example, a blue error of
    // 32 adds 32 × 7 / 16 = 14 to the right neighbour. Each sum is clamped to 0..255, and
    // neighbours outside the picture are skipped.
    const int err[3] = {want.rgbBlue - got.rgbBlue, want.rgbGreen - got.rgbGreen,
                        want.rgbRed - got.rgbRed};
    const struct { int dx, dy, weight; } shares[] = {{1, 0, 7}, {-1, 1, 2}, {0, 1, 4}, {1, 1, 1}};
    for (const auto& s : shares) {
        if (!colours.IsInside(x + s.dx, y + s.dy)) continue;
        uint8_t* p = colours.GetBits(y + s.dy) + 3 * static_cast<size_t>(x + s.dx);
        for (int c = 0; c < 3; c++)
            p[c] = static_cast<uint8_t>(Clamp255(p[c] + err[c] * s.weight / 16));
    }
}

} // namespace

bool RxImage::DecreaseBpp(uint32_t bits, bool errorDiffusion, const RGBQUAD* palette,
                          uint32_t importantColours) {
    if (!dib) return false;
    const uint32_t bpp = GetBpp();
    if (bpp < bits) return false;
    // At the same depth nothing is done when no important-colour count is asked for, or when the
    // image's nonzero biClrImportant is already below the one asked for. Otherwise the picture is
    // rebuilt even at its own depth.
    if (bpp == bits && (importantColours == 0 ||
                        (header.biClrImportant != 0 && header.biClrImportant < importantColours)))
        return true;
    if (bits != 1 && bits != 4 && bits != 8) return false;
    RxImage work;
    if (!rxwork::MakeWorking(work, *this, GetWidth(), GetHeight(), static_cast<int32_t>(bits)))
        return false;
    if (importantColours) work.SetClrImportant(importantColours);
    if (selection && !work.SelectionCopy(*this)) return false;
    if (alpha && !work.AlphaCopy(*this)) return false;
    // Its result is not needed, since the line before already refused every depth it has no
    // palette for.
    ChoosePalette(work, bits, palette);
    // The error is spread over a 24-bit copy of the colours, so that a
    // palette source keeps the exact sums instead of snapping to its entries.
    RxImage colours;
    if (errorDiffusion) {
        if (!rxwork::MakeWorking(colours, *this, GetWidth(), GetHeight(), 24)) return false;
        for (int32_t y = 0; y < GetHeight(); y++)
            for (int32_t x = 0; x < GetWidth(); x++)
                colours.SetPixelColor(x, y, GetPixelColor(x, y, false), false);
    }
    const RxImage& source = errorDiffusion ? colours : *this;
    for (int32_t y = 0; y < GetHeight(); y++) {
        info.progress = Percent(y, GetHeight());
        if (info.escape) break;
        for (int32_t x = 0; x < GetWidth(); x++) {
            const RGBQUAD want = source.GetPixelColor(x, y, false);
            // Setting a colour on the palette picture chooses an entry. Reading it back gives the
            // chosen colour, whose difference from the wanted one is spread.
            work.SetPixelColor(x, y, want, false);
            if (errorDiffusion) SpreadError(colours, x, y, want, work.GetPixelColor(x, y, false));
        }
    }
    // A 1-bit source always ends with a black and white palette, which replaces any palette given.
    if (bpp == 1) {
        work.SetPaletteColor(0, 0, 0, 0);
        work.SetPaletteColor(1, 255, 255, 255);
    }
    info.progress = 100;
    return rxwork::Deliver(*this, nullptr, work);
}

bool RxImage::Dither(int method) {
    if (!dib) return false;
    // A 1-bit picture is returned unchanged.
    if (GetBpp() == 1) return true;
    const int32_t width = GetWidth(), height = GetHeight();
    // The grey levels GrayScale would give, kept as numbers for the error.
    std::vector<int> grey(static_cast<size_t>(width) * height);
    for (int32_t y = 0; y < height; y++)
        for (int32_t x = 0; x < width; x++)
            grey[static_cast<size_t>(y) * width + x] = Luminance(GetPixelColor(x, y, false));
    RxImage work;
    if (!rxwork::MakeWorking(work, *this, width, height, 1)) return false;
    if (selection && !work.SelectionCopy(*this)) return false;
    if (alpha && !work.AlphaCopy(*this)) return false;
    work.SetPaletteColor(0, 0, 0, 0);
    work.SetPaletteColor(1, 255, 255, 255);
    static const int kMatrix[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    for (int32_t y = 0; y < height; y++) {
        info.progress = Percent(y, height);
        if (info.escape) break;
        for (int32_t x = 0; x < width; x++) {
            const int g = grey[static_cast<size_t>(y) * width + x];
            // Method 1 is ordered dithering over the 4×4 matrix. For g = 128, level = 2048 / 255 =
            // 8, so the 8 cells under 8 turn white. Only g = 255 reaches level 16, where level /
            // 16 gives 1 directly.
            if (method == 1) {
                const int level = g * 16 / 255;
                const bool up = kMatrix[y % 4][x % 4] < level % 16;
                work.SetPixelIndex(x, y, static_cast<uint8_t>(level / 16 + (up ? 1 : 0)));
                continue;
            }
            // Any other method uses error diffusion with a threshold of 129. For example, g = 200
            // is white with error -55, and the right neighbour gets -55 × 7 / 16 = -24 after
            // truncation.
            const bool white = g >= 129;
            const int err = white ? g - 255 : g;
            work.SetPixelIndex(x, y, white ? 1 : 0);
            const struct {
                int dx, dy, weight;
            } shares[] = {{1, 0, 7}, {-1, 1, 3}, {0, 1, 5}, {1, 1, 1}};
            for (const auto& s : shares) {
                const int32_t nx = x + s.dx, ny = y + s.dy;
                // dy is never negative, so only the x edges and the bottom row need checking.
                if (nx < 0 || nx >= width || ny >= height) continue;
                int& v = grey[static_cast<size_t>(ny) * width + nx];
                v = Clamp255(v + err * s.weight / 16);
            }
        }
    }
    info.progress = 100;
    return rxwork::Deliver(*this, nullptr, work);
}
