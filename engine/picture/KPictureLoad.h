// Picture loading, the steps every renderer's picture shares: reading the
// whole file through the data-file layer, choosing the decoder by the name's
// extension and decoding with the image library, the square texture side,
// and turning decoded pixels, pixel arrays or a screen copy into texels
// (texel row 0 = the picture's top row) with the colour key. The RGBA forms
// fill a square RGBA buffer; a renderer with other texel layouts visits the
// same texels with VisitImageTexels / VisitImageTexelsWithAlpha.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/KGraphic.h"
#include "engine/KScreen.h"

class RxImage;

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

// An image library picture as a pixel source.
class KImagePixels : public KPixelSource {
  public:
    explicit KImagePixels(const RxImage& image) : _image(image) {}
    KPixel Pixel(int32_t x, int32_t yFromBottom, bool withAlpha) const override;

  private:
    const RxImage& _image;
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

// The image library's format code a screenshot is saved as (BMP, JPG, TGA,
// PNG); 0 (nothing is saved) for any other value.
uint32_t ScreenshotImageFormat(KScreenshotFormat format);

// Writes width x height pixels, stored bottom row first as blue, green, red
// and a fourth byte, to a screenshot file in the format; false when the
// format saves nothing, the path is null or the file is not written.
bool SaveScreenshotPixels(const char* path, const uint8_t* pixels, int width, int height,
                          KScreenshotFormat format);

// Smallest power of two, at least `smallest` (a power of two), holding both
// sides; 0 when a side is below 1 or the side would pass kMaxTextureSide.
uint32_t TextureSide(int32_t width, int32_t height, uint32_t smallest = 4);

// The whole file through the data-file layer; false when it cannot be
// opened, is empty, too large or reads short.
bool ReadWholeFile(const char* name, std::vector<uint8_t>& bytes);

// The picture file or buffer decoded by the format its name gives (tested as
// the name stands); null when no extension matches or the file cannot be
// read. The image may still be empty when decoding failed.
RxImage* DecodeFile(const char* name, bool withGif);
RxImage* DecodeMemory(const char* name, const unsigned char* data, uint32_t size, bool withGif);

// True when the image is missing or has no pixels (a failed decode).
bool IsEmpty(const RxImage* image);

// Calls store(x, y, pixel) for every picture pixel with the alpha it gets as
// a texel (y = 0 the top row, x outer): keyed pixels get alpha 0 when
// `keyToTransparent`, else 255; other alpha is the picture's own when
// hasAlpha, else 255.
template <class Store>
void VisitImageTexels(const KPixelSource& image, int32_t width, int32_t height, bool hasAlpha,
                      const KColorKey& key, bool keyToTransparent, Store store) {
    for (int32_t x = 0; x < width; x++) {
        for (int32_t y = 0; y < height; y++) {
            KPixel p = image.Pixel(x, height - 1 - y, hasAlpha);
            if (!hasAlpha) p.a = 255;
            if (key.Matches(p.r, p.g, p.b)) p.a = keyToTransparent ? 0 : 255;
            store(x, y, p);
        }
    }
}

// The same with the colour from one picture and the alpha from the first
// (blue) byte of another's pixel at the same place; keyed pixels transparent.
template <class Store>
void VisitImageTexelsWithAlpha(const KPixelSource& colour, const KPixelSource& alpha, int32_t width,
                               int32_t height, const KColorKey& key, Store store) {
    for (int32_t x = 0; x < width; x++) {
        for (int32_t y = 0; y < height; y++) {
            KPixel p = colour.Pixel(x, height - 1 - y, true);
            p.a = alpha.Pixel(x, height - 1 - y, true).b;
            if (key.Matches(p.r, p.g, p.b)) p.a = 0;
            store(x, y, p);
        }
    }
}

// VisitImageTexels into a side x side RGBA buffer.
void ImageToTexels(const KPixelSource& image, int32_t width, int32_t height, bool hasAlpha,
                   const KColorKey& key, bool keyToTransparent, uint32_t side, uint8_t* texels);

// VisitImageTexelsWithAlpha into a side x side RGBA buffer.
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
