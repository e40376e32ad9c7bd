// KGraphicD3D surfaces: managed textures made and locked, textures from
// pixel arrays and from the back buffer, back-buffer rectangles copied into
// a texture, and the DirectDraw fast blits of the colour-keyed pictures.
// Pictures made here have no file and cannot be rebuilt after a loss.
#include "engine/d3d7/KGraphicD3D.h"

#include <cstring>

#include "engine/picture/KBlitPlacement.h"
#include "engine/picture/KPictureLoad.h"

IDirectDrawSurface7* KGraphicD3D::createTexture(uint32_t width, uint32_t height,
                                                const DDPIXELFORMAT& format, bool stage) {
    if (!s_directDraw) return nullptr;
    DDSURFACEDESC2 desc;
    std::memset(&desc, 0, sizeof(desc));
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PITCH | DDSD_PIXELFORMAT;
    if (stage) desc.dwFlags |= DDSD_TEXTURESTAGE;
    desc.dwWidth = width;
    desc.dwHeight = height;
    desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE;
    desc.ddsCaps.dwCaps2 = DDSCAPS2_TEXTUREMANAGE;
    desc.ddpfPixelFormat = format;
    desc.dwTextureStage = 0;
    IDirectDrawSurface7* surface = nullptr;
    if (FAILED(s_directDraw->CreateSurface(&desc, &surface, nullptr))) return nullptr;
    return surface;
}

bool KGraphicD3D::lockCleared(DDSURFACEDESC2* desc) {
    std::memset(desc, 0, sizeof(*desc));
    desc->dwSize = sizeof(*desc);
    if (FAILED(_surface->Lock(nullptr, desc, DDLOCK_WAIT, nullptr)) || !desc->lpSurface) {
        releaseSurface();
        forgetFile();
        return false;
    }
    std::memset(desc->lpSurface, 0, (size_t)desc->lPitch * desc->dwHeight);
    return true;
}

// The array's bytes R, G, B, A (row 0 at the top) as texels B, G, R, A. An
// earlier surface is given back first and the file forgotten: the picture
// is the array's now.
bool KGraphicD3D::MakePictureFromArray(uint32_t* pixels, int width, int height, uint8_t) {
    if (!pixels || width < 1 || height < 1) return false;
    const uint32_t side = KPictureLoad::TextureSide(width, height, 4);
    if (side == 0) return false;
    FreePicture();
    forgetFile();
    _colorKeyed = 0;
    _surface = createTexture(side, side, kA8R8G8B8, false);
    DDSURFACEDESC2 desc;
    if (!_surface || !lockCleared(&desc)) return false;
    for (int y = 0; y < height; y++) {
        const uint8_t* from = reinterpret_cast<const uint8_t*>(pixels + (size_t)y * width);
        uint8_t* to = static_cast<uint8_t*>(desc.lpSurface) + (size_t)y * desc.lPitch;
        for (int x = 0; x < width; x++, from += 4, to += 4) {
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
            to[3] = from[3];
        }
    }
    _surface->Unlock(nullptr);
    _textureWidth = _textureHeight = (float)side;
    _width = (float)width;
    _height = (float)height;
    return true;
}

namespace {

struct Rgb {
    int r, g, b;
};

// One back-buffer pixel of a 32-bit (B, G, R bytes) or 16-bit surface.
Rgb backPixel(const uint8_t* row, int x, const DDPIXELFORMAT& f) {
    if (f.dwRGBBitCount == 32) {
        const uint8_t* p = row + (size_t)x * 4;
        return {p[2], p[1], p[0]};
    }
    const uint16_t p = reinterpret_cast<const uint16_t*>(row)[x];
    const int blue = (int)(p & f.dwBBitMask) << 3;
    if (f.dwGBitMask == 0x07E0)
        return {(int)((p & f.dwRBitMask) >> 11) << 3, (p >> 5 & 0x3F) * 4, blue};
    return {(int)((p & f.dwRBitMask) >> 10) << 3, (p >> 5 & 0x1F) * 8, blue};
}

} // namespace

// A texture of exactly the screen's size from the back buffer, every texel
// opaque; perPixel may change each pixel (rows counted from the bottom).
// The scene is begun again also when the grab fails, so that the frame's
// later drawing still counts.
bool KGraphicD3D::GrabFromScreen(KGrabPixelFunc perPixel) {
    releaseSurface();
    forgetFile();
    _colorKeyed = 0;
    if (!s_device || !s_backBuffer) return false;
    s_device->EndScene();
    const int w = s_screenWidth, h = s_screenHeight;
    _surface = w > 0 && h > 0 ? createTexture(w, h, kA8R8G8B8, true) : nullptr;
    DDSURFACEDESC2 to, from;
    std::memset(&from, 0, sizeof(from));
    from.dwSize = sizeof(from);
    bool grabbed = false;
    if (_surface && lockCleared(&to)) {
        if (SUCCEEDED(s_backBuffer->Lock(nullptr, &from, DDLOCK_WAIT | DDLOCK_READONLY, nullptr))) {
            for (int y = 0; y < h; y++) {
                const uint8_t* row =
                    static_cast<const uint8_t*>(from.lpSurface) + (size_t)y * from.lPitch;
                uint8_t* texel = static_cast<uint8_t*>(to.lpSurface) + (size_t)y * to.lPitch;
                for (int x = 0; x < w; x++, texel += 4) {
                    Rgb c = backPixel(row, x, from.ddpfPixelFormat);
                    if (perPixel) perPixel(x, h - 1 - y, &c.r, &c.g, &c.b);
                    texel[0] = (uint8_t)c.b;
                    texel[1] = (uint8_t)c.g;
                    texel[2] = (uint8_t)c.r;
                    texel[3] = 255;
                }
            }
            s_backBuffer->Unlock(nullptr);
            grabbed = true;
        }
        _surface->Unlock(nullptr);
    }
    if (grabbed) {
        _textureWidth = _width = (float)w;
        _textureHeight = _height = (float)h;
    } else {
        FreePicture();
    }
    s_device->BeginScene();
    return grabbed;
}

bool KGraphicD3D::GrabScreen() {
    return GrabFromScreen(nullptr);
}

bool KGraphicD3D::CopyScreenToTexture(int x, int y, int width, int height) {
    if (!_surface || !s_device || !s_backBuffer) return false;
    s_device->EndScene();
    RECT r = {x, y, x + width, y + height};
    const bool copied = SUCCEEDED(_surface->Blt(&r, s_backBuffer, &r, DDBLT_WAIT, nullptr));
    s_device->BeginScene();
    return copied;
}

bool KGraphicD3D::CopyScreenToTexture256() {
    return CopyScreenToTexture(0, 0, 256, 256);
}

// The DirectDraw fast blit onto the back buffer at (dx, dy): a destination
// left of or above the screen starts at its edge with the source as it is;
// one crossing the right or bottom edge loses the source beyond it.
void KGraphicD3D::blitNoFlip(float sx1, float sy1, float sx2, float sy2, int dx, int dy,
                             DWORD keyFlag) {
    if (!_surface || !s_backBuffer) return;
    if (_surface->IsLost() == DDERR_SURFACELOST) {
        RestoreSurface();
        return;
    }
    using KBlitPlacement::ToInt;
    RECT from = {ToInt(sx1), ToInt(sy1), ToInt(sx2), ToInt(sy2)};
    const int right = ToInt((sx2 - sx1) + (float)dx);
    const int bottom = ToInt((sy2 - sy1) + (float)dy);
    if (dx < 0) dx = 0;
    if (dy < 0) dy = 0;
    if (right >= s_screenWidth) from.right -= right - s_screenWidth;
    if (bottom >= s_screenHeight) from.bottom -= bottom - s_screenHeight;
    s_backBuffer->BltFast((DWORD)dx, (DWORD)dy, _surface, &from, keyFlag);
}

void KGraphicD3D::BlitRectNoFlip(float sx1, float sy1, float sx2, float sy2, int dx, int dy) {
    blitNoFlip(sx1, sy1, sx2, sy2, dx, dy, DDBLTFAST_NOCOLORKEY);
}

void KGraphicD3D::BlitAlphaRectNoFlip(float sx1, float sy1, float sx2, float sy2, int dx, int dy) {
    blitNoFlip(sx1, sy1, sx2, sy2, dx, dy, DDBLTFAST_SRCCOLORKEY);
}
