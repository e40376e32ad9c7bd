// Picture loading steps shared by the renderers: file bytes, format choice,
// decoding, texture side and the conversion into RGBA texels.
#include "engine/picture/KPictureLoad.h"

#include "engine/files/KDataFile.h"
#include "imagelib/RxImage.h"

#include <cctype>
#include <cstring>

// The library's reserved byte becomes the alpha; withAlpha is passed on to the library's read.
KPixel KImagePixels::Pixel(int32_t x, int32_t yFromBottom, bool withAlpha) const {
    const RGBQUAD c = _image.GetPixelColor(x, yFromBottom, withAlpha);
    return {c.rgbRed, c.rgbGreen, c.rgbBlue, c.rgbReserved};
}

namespace KPictureLoad {

// A null text gives an empty string; each char goes through unsigned char because std::tolower is
// undefined for negative values other than EOF.
std::string LowerCase(const char* text) {
    std::string lower(text ? text : "");
    for (char& c : lower)
        c = (char)std::tolower((unsigned char)c);
    return lower;
}

uint32_t FormatForName(const char* name, bool withGif) {
    static const struct {
        const char* extension;
        uint32_t format;
    } kExtensions[] = {{".tga", 7}, {".jpg", 3}, {".bmp", 1}, {".png", 4}, {".gif", 2}};
    if (!name) return 0;
    const size_t count = withGif ? 5 : 4;
    uint32_t format = 0;
    // A later table entry overwrites an earlier match, so table order decides, not position in the
    // name: "a.png.tga" matches ".tga" and then ".png", giving 4. The test is case sensitive, so
    // ".PNG" gives 0.
    for (size_t i = 0; i < count; i++)
        if (std::strstr(name, kExtensions[i].extension)) format = kExtensions[i].format;
    return format;
}

uint32_t ScreenshotImageFormat(KScreenshotFormat format) {
    switch (format) {
    case KScreenshotFormat::Bmp:
        return ImageFormat::BMP;
    case KScreenshotFormat::Jpg:
        return ImageFormat::JPG;
    case KScreenshotFormat::Tga:
        return ImageFormat::TGA;
    case KScreenshotFormat::Png:
        return ImageFormat::PNG;
    }
    // Reached for a value outside the four named ones, which the caller reads as nothing to save.
    return ImageFormat::Unknown;
}

bool SaveScreenshotPixels(const char* path, const uint8_t* pixels, int width, int height,
                          KScreenshotFormat format) {
    const uint32_t imageFormat = ScreenshotImageFormat(format);
    if (!path || imageFormat == ImageFormat::Unknown) return false;
    RxImage image(ImageFormat::Unknown);
    // Rows are width * 4 bytes apart with no padding; saving runs only when the image was made.
    return image.CreateFromArray(pixels, width, height, 32, (uint32_t)width * 4, false) &&
           image.Save(path, imageFormat);
}

uint32_t TextureSide(int32_t width, int32_t height, uint32_t smallest) {
    if (width < 1 || height < 1) return 0;
    const uint32_t needed = (uint32_t)(width > height ? width : height);
    if (needed > kMaxTextureSide) return 0;
    // A smallest of 0 is raised to 1 so doubling can end. For 100 x 30 with smallest 4, needed is
    // 100 and side goes 4, 8, 16, 32, 64, 128.
    uint32_t side = smallest < 1 ? 1 : smallest;
    while (side < needed)
        side *= 2;
    return side;
}

bool ReadWholeFile(const char* name, std::vector<uint8_t>& bytes) {
    KDataFile file;
    uint32_t size = 0;
    // The data-file calls return 0 on success; the size comes from seeking to the end and reading
    // the position.
    if (file.Open(name, KDataFile::kModeRead) != 0) return false;
    if (file.Seek(0, SEEK_END) != 0 || file.Tell(size) != 0) return false;
    if (size == 0 || size > kMaxFileSize) return false;
    file.Seek(0, SEEK_SET);
    bytes.resize(size);
    return file.Read(bytes.data(), size) == 0;
}

RxImage* DecodeFile(const char* name, bool withGif) {
    const uint32_t format = FormatForName(name, withGif);
    std::vector<uint8_t> bytes;
    // The name is tested first, so an unknown extension never opens the file; the returned image
    // is the caller's to delete.
    if (format == 0 || !ReadWholeFile(name, bytes)) return nullptr;
    return new RxImage(bytes.data(), (uint32_t)bytes.size(), format);
}

RxImage* DecodeMemory(const char* name, const unsigned char* data, uint32_t size, bool withGif) {
    if (!data) return nullptr;
    const uint32_t format = FormatForName(name, withGif);
    if (format == 0) return nullptr;
    return new RxImage(data, size, format);
}

bool IsEmpty(const RxImage* image) {
    return !image || image->GetWidth() < 1 || image->GetHeight() < 1;
}

namespace {
void storeTexel(uint8_t* texels, uint32_t side, int32_t x, int32_t y, uint8_t r, uint8_t g,
                uint8_t b, uint8_t a) {
    // Rows are side texels of four bytes apart: side 128, x 5, y 2 lands at (2 * 128 + 5) * 4 =
    // 1044.
    uint8_t* t = texels + ((size_t)y * side + (size_t)x) * 4;
    t[0] = r;
    t[1] = g;
    t[2] = b;
    t[3] = a;
}
} // namespace

void ImageToTexels(const KPixelSource& image, int32_t width, int32_t height, bool hasAlpha,
                   const KColorKey& key, bool keyToTransparent, uint32_t side, uint8_t* texels) {
    VisitImageTexels(image, width, height, hasAlpha, key, keyToTransparent,
                     [&](int32_t x, int32_t y, const KPixel& p) {
                         storeTexel(texels, side, x, y, p.r, p.g, p.b, p.a);
                     });
}

void ImagesWithAlphaToTexels(const KPixelSource& colour, const KPixelSource& alpha, int32_t width,
                             int32_t height, const KColorKey& key, uint32_t side, uint8_t* texels) {
    VisitImageTexelsWithAlpha(colour, alpha, width, height, key,
                              [&](int32_t x, int32_t y, const KPixel& p) {
                                  storeTexel(texels, side, x, y, p.r, p.g, p.b, p.a);
                              });
}

void ArrayToTexels(uint32_t* pixels, int32_t width, int32_t height, const KColorKey& key,
                   uint32_t side, uint8_t* texels) {
    for (int32_t y = 0; y < height; y++) {
        // The array's rows are width pixels apart but the buffer's are side texels apart, so each
        // row is copied alone and texels right of width stay as they were.
        uint32_t* row = pixels + (size_t)y * width;
        if (key.on) {
            for (int32_t x = 0; x < width; x++) {
                const uint8_t* p = (const uint8_t*)&row[x];
                // All four bytes become 0, alpha included, and the caller's array keeps the
                // change.
                if (key.Matches(p[0], p[1], p[2])) row[x] = 0;
            }
        }
        std::memcpy(texels + (size_t)y * side * 4, row, (size_t)width * 4);
    }
}

void ScreenToTexels(const uint8_t* screen, int32_t width, int32_t height, KGrabPixelFunc perPixel,
                    const KColorKey& key, uint32_t side, uint8_t* texels) {
    for (int32_t row = 0; row < height; row++) {
        for (int32_t x = 0; x < width; x++) {
            const uint8_t* s = screen + ((size_t)row * width + x) * 4;
            int r = s[0], g = s[1], b = s[2];
            // The channels go to perPixel as ints so it may change them; they are cut back to a
            // byte afterwards, so 260 becomes 4.
            if (perPixel) perPixel(x, row, &r, &g, &b);
            uint8_t red = (uint8_t)r, green = (uint8_t)g, blue = (uint8_t)b;
            // Screen row 0 is the bottom, so with height 480 it lands in texel row 479; with the
            // key off Matches is false and every texel is opaque.
            if (key.Matches(red, green, blue))
                storeTexel(texels, side, x, height - 1 - row, 0, 0, 0, 0);
            else
                storeTexel(texels, side, x, height - 1 - row, red, green, blue, 255);
        }
    }
}

} // namespace KPictureLoad
