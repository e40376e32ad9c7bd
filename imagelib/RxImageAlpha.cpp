// The alpha plane (one opacity byte per pixel, bottom row first), the
// palette's alpha bytes, and flattening alpha into the colours.
#include "imagelib/RxImage.h"

#include <cstdlib>
#include <cstring>

namespace {

// Counts one alpha byte per pixel as width times height, with both widened to size_t before
// multiplying, so 640 by 480 gives 307200. A width or height of zero or below gives 0.
size_t PlaneBytes(const RxImage& image) {
    if (image.GetWidth() <= 0 || image.GetHeight() <= 0) return 0;
    return static_cast<size_t>(image.GetWidth()) * static_cast<size_t>(image.GetHeight());
}

// malloc that never asks for zero bytes, so an empty plane is still a plane.
uint8_t* NewPlane(size_t bytes) {
    // Asks for one byte when zero are requested, so an empty image still gets a non-null plane.
    // Callers then touch only the n bytes they computed, which is none.
    return static_cast<uint8_t*>(std::malloc(bytes ? bytes : 1));
}

} // namespace

// Leaves an existing plane alone. A new plane starts fully opaque at 255. If the allocation fails,
// alpha stays null, which callers such as the import path check afterwards.
void RxImage::AlphaCreate() {
    if (alpha) return;
    const size_t n = PlaneBytes(*this);
    alpha = NewPlane(n);
    if (alpha) std::memset(alpha, 255, n);
}

void RxImage::AlphaDelete() {
    // A ghost drops the plane it shows without freeing it.
    if (!info.ghostSource || alpha != info.ghostSource->alpha) std::free(alpha);
    // Cleared whether the plane was freed or only dropped, so later calls see no plane.
    alpha = nullptr;
}

// Makes every pixel fully transparent. This does nothing when there is no plane.
void RxImage::AlphaClear() {
    AlphaSetAll(0);
}

void RxImage::AlphaSetAll(uint8_t level) {
    if (alpha) std::memset(alpha, level, PlaneBytes(*this));
}

// Each level becomes 255 minus itself, so 200 becomes 55, and 0 and 255 swap.
void RxImage::AlphaInvert() {
    if (!alpha) return;
    const size_t n = PlaneBytes(*this);
    for (size_t i = 0; i < n; i++)
        alpha[i] = static_cast<uint8_t>(255 - alpha[i]);
}

// The plane has no row padding, so the byte sits at y times width plus x. At width 10, pixel (3,2)
// is byte 23. Writes outside the image, or with no plane, are silently dropped.
void RxImage::AlphaSet(int32_t x, int32_t y, uint8_t level) {
    if (alpha && IsInside(x, y)) alpha[static_cast<size_t>(y) * header.biWidth + x] = level;
}

// Returns 0 both outside the image and when there is no plane, which reads the same as fully
// transparent.
uint8_t RxImage::AlphaGet(int32_t x, int32_t y) const {
    if (!alpha || !IsInside(x, y)) return 0;
    return alpha[static_cast<size_t>(y) * header.biWidth + x];
}

// Needs a source plane and equal dimensions. It creates this image's plane if absent and carries
// alphaMax across with the bytes. Copying onto itself succeeds without work.
bool RxImage::AlphaCopy(const RxImage& from) {
    if (!from.alpha || from.GetWidth() != GetWidth() || from.GetHeight() != GetHeight())
        return false;
    if (&from == this) return true;
    const size_t n = PlaneBytes(*this);
    if (!alpha) alpha = NewPlane(n);
    if (!alpha) return false;
    std::memcpy(alpha, from.alpha, n);
    info.alphaMax = from.info.alphaMax;
    return true;
}

bool RxImage::AlphaSetFromGray(const RxImage& from) {
    // Packed 1- and 4-bit rows are shorter than width bytes: only 8-bit greys.
    if (!from.IsGrayScale() || from.GetBpp() != 8 || from.GetWidth() != GetWidth() ||
        from.GetHeight() != GetHeight())
        return false;
    const size_t n = PlaneBytes(*this);
    if (!alpha) alpha = NewPlane(n);
    if (!alpha) return false;
    // w stays 0 for an empty image, so the row loop below never runs.
    const size_t w = n ? static_cast<size_t>(GetWidth()) : 0;
    for (int32_t y = 0; w && y < GetHeight(); y++)
        std::memcpy(alpha + y * w, from.GetBits(y), w);
    return true;
}

// Row y moves to row height-1-y through a scratch plane, which is then copied back. At height 4,
// row 0 swaps with row 3. If the scratch allocation fails, it returns false and leaves the plane
// unchanged.
bool RxImage::AlphaFlip() {
    if (!alpha) return false;
    const size_t n = PlaneBytes(*this);
    uint8_t* flipped = NewPlane(n);
    if (!flipped) return false;
    const size_t w = n ? static_cast<size_t>(GetWidth()) : 0;
    for (int32_t y = 0; w && y < GetHeight(); y++)
        std::memcpy(flipped + (GetHeight() - 1 - y) * w, alpha + y * w, w);
    std::memcpy(alpha, flipped, n);
    std::free(flipped);
    return true;
}

// Within each row, byte x takes byte w-1-x. The outer loop steps through the plane one row of w
// bytes at a time.
bool RxImage::AlphaMirror() {
    if (!alpha) return false;
    const size_t n = PlaneBytes(*this);
    uint8_t* mirrored = NewPlane(n);
    if (!mirrored) return false;
    const size_t w = n ? static_cast<size_t>(GetWidth()) : 0;
    for (size_t row = 0; w && row < n; row += w) {
        for (size_t x = 0; x < w; x++)
            mirrored[row + x] = alpha[row + w - 1 - x];
    }
    std::memcpy(alpha, mirrored, n);
    std::free(mirrored);
    return true;
}

// Builds an 8-bit grey-palette image holding the plane's bytes row by row, then moves it into
// destination by Transfer. If creation fails, destination is untouched.
bool RxImage::AlphaSplit(RxImage* destination) const {
    if (!alpha || !destination) return false;
    RxImage plane(ImageFormat::Unknown);
    if (!plane.Create(GetWidth(), GetHeight(), 8, ImageFormat::Unknown)) return false;
    plane.SetGrayPalette();
    for (int32_t y = 0; y < GetHeight(); y++) {
        std::memcpy(plane.GetBits(y), alpha + static_cast<size_t>(y) * GetWidth(), GetWidth());
    }
    return destination->Transfer(plane);
}

// Each pixel's level is the rgbReserved byte of the colour GetPixelColor returns with its third
// argument true.
bool RxImage::AlphaPaletteSplit(RxImage* destination) const {
    if (!AlphaPaletteIsValid() || !destination) return false;
    RxImage plane(ImageFormat::Unknown);
    if (!plane.Create(GetWidth(), GetHeight(), 8, ImageFormat::Unknown)) return false;
    plane.SetGrayPalette();
    for (int32_t y = 0; y < GetHeight(); y++) {
        uint8_t* row = plane.GetBits(y);
        for (int32_t x = 0; x < GetWidth(); x++)
            row[x] = GetPixelColor(x, y, true).rgbReserved;
    }
    return destination->Transfer(plane);
}

// Palette alpha counts as present only when at least one entry has a nonzero alpha byte. An
// all-zero set reads as none.
bool RxImage::AlphaPaletteIsValid() const {
    const RGBQUAD* pal = GetPalette();
    if (!pal) return false;
    for (uint32_t i = 0; i < header.biClrUsed; i++) {
        if (pal[i].rgbReserved) return true;
    }
    return false;
}

// Goes through SetPaletteColor, so the nearest-colour cache is invalidated along with the alpha
// bytes.
void RxImage::AlphaPaletteClear() {
    for (uint32_t i = 0; i < header.biClrUsed; i++) {
        RGBQUAD c = GetPaletteColor(static_cast<uint8_t>(i));
        c.rgbReserved = 0;
        SetPaletteColor(static_cast<uint8_t>(i), c);
    }
}

namespace {

// Weights the colour by a out of 255 and the background by the rest. Background 0, colour 200 and
// a=128 give 25600/255 = 100.
uint8_t Mix(uint8_t background, uint8_t colour, uint32_t a) {
    return static_cast<uint8_t>((background * (255 - a) + colour * a) / 255);
}

} // namespace

// Blends every pixel over info.transparentColor using the plane, the palette alpha bytes, or both,
// then removes the alpha source.
void RxImage::AlphaStrip() {
    const bool paletteAlpha = AlphaPaletteIsValid();
    const bool hasPlane = alpha != nullptr;
    if (!paletteAlpha && !hasPlane) return;
    // A palette image cannot hold blended colours, so below 24 bits the result is built in a new
    // 24-bit image instead of in place.
    const bool below24 = GetBpp() < 24;
    RxImage flat(ImageFormat::Unknown);
    if (below24 && !flat.Create(GetWidth(), GetHeight(), 24, ImageFormat::Unknown)) return;
    RxImage& target = below24 ? flat : *this;
    const RGBQUAD& bg = info.transparentColor;
    for (int32_t y = 0; y < GetHeight(); y++) {
        for (int32_t x = 0; x < GetWidth(); x++) {
            const RGBQUAD q = GetPixelColor(x, y, true);
            // Plane levels are scaled by alphaMax. With alphaMax 128, a plane level of 255 gives
            // 128. Without a plane, alphaMax alone is used.
            uint32_t a = hasPlane ? info.alphaMax * AlphaGet(x, y) / 255u : info.alphaMax;
            // The palette alpha byte scales the result further, and only for palette depths. For
            // example, a=128 with a reserved byte of 255 stays 128.
            if (below24 && paletteAlpha) a = q.rgbReserved * a / 255u;
            RGBQUAD out = q;
            out.rgbBlue = Mix(bg.rgbBlue, q.rgbBlue, a);
            out.rgbGreen = Mix(bg.rgbGreen, q.rgbGreen, a);
            out.rgbRed = Mix(bg.rgbRed, q.rgbRed, a);
            target.SetPixelColor(x, y, out, false);
        }
    }
    // The flattened 24-bit image replaces this one. At 24 bits or more the colours were rewritten
    // in place, so only the plane is dropped.
    if (below24)
        Transfer(flat);
    else
        AlphaDelete();
}
