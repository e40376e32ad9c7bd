// KGraphicD3D: loading picture files and buffers into managed textures,
// true colour (A8R8G8B8) or high colour (A4R4G4B4 with alpha, X1R5G5B5
// without), the alpha optionally from a second picture. Each load keeps the
// file names so that the texture can be rebuilt after a surface loss.
#include "engine/d3d7/KGraphicD3D.h"

#include <cstring>
#include <memory>

#include "engine/picture/KPictureLoad.h"
#include "imagelib/RxImage.h"

namespace {

DDPIXELFORMAT rgbFormat(DWORD bits, DWORD alphaMask, DWORD red, DWORD green, DWORD blue) {
    DDPIXELFORMAT f;
    std::memset(&f, 0, sizeof(f));
    f.dwSize = sizeof(f);
    f.dwFlags = DDPF_RGB | (alphaMask ? DDPF_ALPHAPIXELS : 0);
    f.dwRGBBitCount = bits;
    f.dwRBitMask = red;
    f.dwGBitMask = green;
    f.dwBBitMask = blue;
    f.dwRGBAlphaBitMask = alphaMask;
    return f;
}

uint16_t packA4R4G4B4(const KPixel& p) {
    return (uint16_t)((p.a >> 4) << 12 | (p.r >> 4) << 8 | (p.g >> 4) << 4 | (p.b >> 4));
}

// Alpha and the colour key have no place in this format.
uint16_t packX1R5G5B5(const KPixel& p) {
    return (uint16_t)((p.r >> 3) << 10 | (p.g >> 3) << 5 | (p.b >> 3));
}

// A copy that fits, with its end; false (and an empty field) when it does not.
bool boundedCopy(char* field, size_t size, const char* text) {
    const char* from = text ? text : "";
    const size_t length = std::strlen(from);
    field[0] = '\0';
    if (length >= size) return false;
    std::memcpy(field, from, length + 1);
    return true;
}

} // namespace

const DDPIXELFORMAT KGraphicD3D::kA8R8G8B8 =
    rgbFormat(32, 0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF);
const DDPIXELFORMAT KGraphicD3D::kA4R4G4B4 = rgbFormat(16, 0xF000, 0x0F00, 0x00F0, 0x000F);
const DDPIXELFORMAT KGraphicD3D::kX1R5G5B5 = rgbFormat(16, 0, 0x7C00, 0x03E0, 0x001F);

RxImage* KGraphicD3D::LoadImageFile(const char* name) {
    return KPictureLoad::DecodeFile(name, false);
}

RxImage* KGraphicD3D::LoadImageMemory(const char* name, const unsigned char* data, uint32_t size) {
    return KPictureLoad::DecodeMemory(name, data, size, false);
}

// A cut name would rebuild another file after a surface loss: a name that
// does not fit its field is refused.
bool KGraphicD3D::keepNames(const char* name, const char* alphaFile) {
    if (boundedCopy(_fileName, sizeof(_fileName), name) &&
        boundedCopy(_alphaFileName, sizeof(_alphaFileName), alphaFile))
        return true;
    forgetFile();
    return false;
}

void KGraphicD3D::forgetFile() {
    _fileName[0] = '\0';
    _alphaFileName[0] = '\0';
}

bool KGraphicD3D::LoadPicture(const char* name, bool trueColor, bool alpha) {
    FreePicture();
    _trueColor = trueColor;
    _alpha = alpha;
    _colorKeyed = 0;
    return load(name, nullptr, 0, nullptr, trueColor ? Texels::TrueColour : Texels::HighColour,
                alpha);
}

bool KGraphicD3D::LoadPictureFromMemory(const char* name, const unsigned char* data, uint32_t size,
                                        bool trueColor, bool alpha) {
    FreePicture();
    _trueColor = trueColor;
    _alpha = alpha;
    _colorKeyed = 0;
    if (!data) {
        forgetFile();
        return false;
    }
    return load(name, data, size, nullptr, trueColor ? Texels::TrueColour : Texels::HighColour,
                alpha);
}

// Kept as true colour or high colour, so that a rebuild makes the same format.
bool KGraphicD3D::LoadPictureWithAlpha(const char* colourFile, const char* alphaFile,
                                       bool trueColor) {
    FreePicture();
    _trueColor = trueColor;
    _alpha = 1;
    _colorKeyed = 0;
    return load(colourFile, nullptr, 0, alphaFile,
                trueColor ? Texels::TrueColour : Texels::HighColour, true);
}

bool KGraphicD3D::LoadPictureColorKeyAt(const char* name, int16_t x, int16_t y) {
    return loadColorKeyed(name, nullptr, 0, x, y);
}

bool KGraphicD3D::LoadPictureFromMemoryColorKeyAt(const char* name, const unsigned char* data,
                                                  uint32_t size, int16_t x, int16_t y) {
    if (!data) {
        FreePicture();
        _colorKeyed = 1;
        forgetFile();
        return false;
    }
    return loadColorKeyed(name, data, size, x, y);
}

// The file (data null) or the buffer decoded, with the alpha picture when
// one is named; any failure forgets the file, so that nothing is rebuilt.
bool KGraphicD3D::load(const char* name, const unsigned char* data, uint32_t size,
                       const char* alphaFile, Texels kind, bool alpha) {
    _loadedWithAlphaFile = 0;
    if (!s_directDraw || !s_device || !keepNames(name, alphaFile)) {
        forgetFile();
        return false;
    }
    std::unique_ptr<RxImage> image(data ? LoadImageMemory(_fileName, data, size)
                                        : LoadImageFile(_fileName));
    std::unique_ptr<RxImage> alphaImage;
    if (_alphaFileName[0] != '\0') {
        alphaImage.reset(LoadImageFile(_alphaFileName));
        _loadedWithAlphaFile = 1;
    }
    // A named alpha file that does not decode fails the load: no picture
    // shows opaque where its alpha was asked for.
    const bool decoded = !KPictureLoad::IsEmpty(image.get()) &&
                         (!_loadedWithAlphaFile || !KPictureLoad::IsEmpty(alphaImage.get()));
    if (!decoded || !loadTexels(image.get(), alphaImage.get(), kind, alpha)) {
        forgetFile();
        return false;
    }
    return true;
}

namespace {

// Visits the picture's texels with their alpha: the picture's own (or the
// alpha picture's blue), 0 for the colour key.
template <class Store>
void visitTexels(const RxImage& image, const RxImage* alphaImage, const KColorKey& key,
                 Store store) {
    const int32_t width = image.GetWidth(), height = image.GetHeight();
    const KImagePixels colour(image);
    if (alphaImage) {
        KPictureLoad::VisitImageTexelsWithAlpha(colour, KImagePixels(*alphaImage), width, height,
                                                key, store);
        return;
    }
    const bool hasAlpha = image.GetBpp() == 32 || image.GetColorType() == 4;
    KPictureLoad::VisitImageTexels(colour, width, height, hasAlpha, key, true, store);
}

} // namespace

// A square texture of the format the kind asks for, filled through a lock.
// Texels beyond the picture are cleared, so that filtering at its edges
// blends with transparent black.
bool KGraphicD3D::loadTexels(RxImage* image, RxImage* alphaImage, Texels kind, bool alpha) {
    const int32_t width = image->GetWidth(), height = image->GetHeight();
    const uint32_t side = KPictureLoad::TextureSide(width, height, 1);
    if (side == 0) return false;
    const bool hasAlpha = image->GetBpp() == 32 || image->GetColorType() == 4;
    const DDPIXELFORMAT& format = kind == Texels::TrueColour ? kA8R8G8B8
                                  : (alpha || hasAlpha)      ? kA4R4G4B4
                                                             : kX1R5G5B5;
    _surface = createTexture(side, side, format, true);
    DDSURFACEDESC2 desc;
    if (!_surface || !lockCleared(&desc)) return false;
    _textureWidth = _textureHeight = (float)side;
    _width = (float)width;
    _height = (float)height;
    uint8_t* bits = static_cast<uint8_t*>(desc.lpSurface);
    const size_t pitch = (size_t)desc.lPitch;
    const KColorKey key = {_colorKeyOn != 0, _keyRed, _keyGreen, _keyBlue};
    if (format.dwRGBBitCount == 32) {
        visitTexels(*image, alphaImage, key, [&](int32_t x, int32_t y, const KPixel& p) {
            uint8_t* t = bits + (size_t)y * pitch + (size_t)x * 4;
            t[0] = p.b;
            t[1] = p.g;
            t[2] = p.r;
            t[3] = p.a;
        });
    } else {
        const bool withAlpha = format.dwRGBAlphaBitMask != 0;
        visitTexels(*image, alphaImage, key, [&](int32_t x, int32_t y, const KPixel& p) {
            uint16_t* row = reinterpret_cast<uint16_t*>(bits + (size_t)y * pitch);
            row[x] = withAlpha ? packA4R4G4B4(p) : packX1R5G5B5(p);
        });
    }
    _surface->Unlock(nullptr);
    s_device->PreLoad(_surface);
    return true;
}
