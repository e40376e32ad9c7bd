// The renderer-independent steps of making a picture's texture: reading the
// whole file, choosing the decoder by the name's extension, the square
// texture side, and turning decoded pixels, pixel arrays or a screen copy
// into RGBA texels (texel row 0 = the picture's top row) with the colour key.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/KGraphic.h"

struct KPixel {
    uint8_t r, g, b, a;
};

struct KColorKey {
    bool on;
    uint8_t r, g, b;
    bool Matches(uint8_t red, uint8_t green, uint8_t blue) const {
        return on && red == r && green == g && blue == b;
    }
};

// A decoded picture, read pixel by pixel; rows count from the bottom.
class KPixelSource {
  public:
    virtual ~KPixelSource() {}
    virtual KPixel Pixel(int32_t x, int32_t yFromBottom, bool withAlpha) const = 0;
};

namespace KPictureLoad {

// Sides above this are refused: the buffer alone would take 256 MB.
const uint32_t kMaxTextureSide = 8192;
// Largest picture file read whole into memory.
const uint32_t kMaxFileSize = 256u * 1024 * 1024;

std::string LowerCase(const char* text);

// Format code of the last of ".tga", ".jpg", ".bmp", ".png" (and ".gif" when
// withGif) found anywhere in the name, in that order; 0 when none is found.
uint32_t FormatForName(const char* name, bool withGif);

// Smallest power of two, at least 4, holding both sides; 0 when a side is
// below 1 or the side would pass kMaxTextureSide.
uint32_t TextureSide(int32_t width, int32_t height);

// The whole file through the data-file layer; false when it cannot be
// opened, is empty, too large or reads short.
bool ReadWholeFile(const char* name, std::vector<uint8_t>& bytes);

// Picture pixels into side x side texels. Keyed pixels get alpha 0 when
// `keyToTransparent`, else 255; other alpha is the picture's own when
// hasAlpha, else 255.
void ImageToTexels(const KPixelSource& image, int32_t width, int32_t height, bool hasAlpha,
                   const KColorKey& key, bool keyToTransparent, uint32_t side, uint8_t* texels);

// Colour from one picture, alpha from the first (blue) byte of another's
// pixel at the same place; keyed pixels transparent.
void ImagesWithAlphaToTexels(const KPixelSource& colour, const KPixelSource& alpha, int32_t width,
                             int32_t height, const KColorKey& key, uint32_t side, uint8_t* texels);

// Pixel array (bytes R, G, B, A; row 0 at the top) into texels. With the key
// on, keyed pixels are first set to 0 in the array itself.
void ArrayToTexels(uint32_t* pixels, int32_t width, int32_t height, const KColorKey& key,
                   uint32_t side, uint8_t* texels);

// A screen copy (RGBA, bottom row first) into texels, top row first: each
// pixel may be changed by perPixel; with the key on, keyed texels become 0
// and the others opaque; without it every texel is opaque.
void ScreenToTexels(const uint8_t* screen, int32_t width, int32_t height, KGrabPixelFunc perPixel,
                    const KColorKey& key, uint32_t side, uint8_t* texels);

} // namespace KPictureLoad
