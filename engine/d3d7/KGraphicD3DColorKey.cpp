// KGraphicD3D's colour-keyed pictures: the decoded picture drawn by the
// image library into an off-screen plain surface of the display's format,
// with the colour of one of its pixels as the surface's source colour key;
// they are drawn by DirectDraw fast blits (BlitRectNoFlip,
// BlitAlphaRectNoFlip), not as textures.
#include "engine/d3d7/KGraphicD3D.h"

#include <cstring>
#include <memory>

#include "engine/picture/KPictureLoad.h"
#include "imagelib/RxImage.h"

namespace {

// An off-screen plain surface, in video memory when there is room, else in
// non-local video memory, else in system memory.
IDirectDrawSurface7* createPlainSurface(IDirectDraw7* directDraw, DWORD width, DWORD height) {
    static const DWORD kMemories[3] = {DDSCAPS_VIDEOMEMORY, DDSCAPS_NONLOCALVIDMEM,
                                       DDSCAPS_SYSTEMMEMORY};
    for (DWORD memory : kMemories) {
        DDSURFACEDESC2 desc;
        std::memset(&desc, 0, sizeof(desc));
        desc.dwSize = sizeof(desc);
        desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        desc.dwWidth = width;
        desc.dwHeight = height;
        desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | memory;
        IDirectDrawSurface7* surface = nullptr;
        if (SUCCEEDED(directDraw->CreateSurface(&desc, &surface, nullptr))) return surface;
    }
    return nullptr;
}

// The surface's pixel at (x, y) as its format stores it, zero-extended.
bool readPixel(IDirectDrawSurface7* surface, int32_t x, int32_t y, DWORD* value) {
    DDSURFACEDESC2 desc;
    std::memset(&desc, 0, sizeof(desc));
    desc.dwSize = sizeof(desc);
    if (FAILED(surface->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr))) return false;
    const size_t bytes = desc.ddpfPixelFormat.dwRGBBitCount / 8;
    const uint8_t* at =
        static_cast<const uint8_t*>(desc.lpSurface) + (size_t)y * desc.lPitch + (size_t)x * bytes;
    *value = 0;
    std::memcpy(value, at, bytes < sizeof(*value) ? bytes : sizeof(*value));
    surface->Unlock(nullptr);
    return true;
}

} // namespace

// The key comes from the pixel (x, y) when it lies inside the picture; a
// point outside gives a picture without a key.
bool KGraphicD3D::loadColorKeyed(const char* name, const unsigned char* data, uint32_t size,
                                 int16_t x, int16_t y) {
    _colorKeyed = 1;
    _keySampleX = x;
    _keySampleY = y;
    if (!s_directDraw || !s_device) {
        forgetFile();
        return false;
    }
    FreePicture();
    if (!keepNames(name, nullptr)) return false;
    std::unique_ptr<RxImage> image(data ? LoadImageMemory(_fileName, data, size)
                                        : LoadImageFile(_fileName));
    if (KPictureLoad::IsEmpty(image.get()) ||
        !(_surface = createPlainSurface(s_directDraw, (DWORD)image->GetWidth(),
                                        (DWORD)image->GetHeight()))) {
        forgetFile();
        return false;
    }
    const int32_t width = image->GetWidth(), height = image->GetHeight();
    HDC dc = nullptr;
    if (SUCCEEDED(_surface->GetDC(&dc))) {
        image->Draw(dc, 0, 0, -1, -1, nullptr);
        _surface->ReleaseDC(dc);
    }
    _textureWidth = _width = (float)width;
    _textureHeight = _height = (float)height;
    DWORD key = 0;
    if (x >= 0 && y >= 0 && x < width && y < height && readPixel(_surface, x, y, &key)) {
        DDCOLORKEY colorKey = {key, key};
        _surface->SetColorKey(DDCKEY_SRCBLT, &colorKey);
    }
    return true;
}
