// KScreenD3D::SaveBackBuffer: the back buffer (optionally scaled down into
// its top-left corner) read through GDI and written to a picture file by
// the image library. Screenshots are opaque.
#include "engine/d3d7/KScreenD3D.h"

#include <cstdlib>

#include "engine/d3d7/KGraphicD3D.h"
#include "engine/picture/KPictureLoad.h"
#include "imagelib/RxImage.h"

namespace {

// The top-left width x height pixels of the surface, stored bottom row
// first as blue, green, red and an opaque fourth byte, then saved.
bool savePixels(IDirectDrawSurface7* surface, const char* path, int width, int height,
                KScreenshotFormat format) {
    const uint64_t bytes = (uint64_t)width * (uint64_t)height * 4;
    if (!path || bytes > RxLimits::kDefaultPictureBytes) return false;
    uint8_t* pixels = static_cast<uint8_t*>(std::malloc((size_t)bytes));
    if (!pixels) return false;
    HDC dc = nullptr;
    bool saved = false;
    if (SUCCEEDED(surface->GetDC(&dc))) {
        for (int y = 0; y < height; y++) {
            uint8_t* row = pixels + (size_t)(height - 1 - y) * width * 4;
            for (int x = 0; x < width; x++, row += 4) {
                const COLORREF c = GetPixel(dc, x, y);
                row[0] = GetBValue(c);
                row[1] = GetGValue(c);
                row[2] = GetRValue(c);
                row[3] = 255;
            }
        }
        surface->ReleaseDC(dc);
        saved = KPictureLoad::SaveScreenshotPixels(path, pixels, width, height, format);
    }
    std::free(pixels);
    return saved;
}

} // namespace

// With a size given, the window's picture is first drawn scaled into the
// top-left corner and that corner is saved; the frame is then put back as
// it was. Both draws are in window pixels, at rest whatever the view; the
// window's 2D state comes back after them. The result is whether the file
// was written.
bool KScreenD3D::SaveBackBuffer(const char* path, KScreenshotFormat format, int width, int height) {
    if (!_device || !_backBuffer) return false;
    if (width < 1 || height < 1) {
        _device->EndScene();
        const bool saved = savePixels(_backBuffer, path, _width, _height, format);
        _device->BeginScene();
        return saved;
    }
    KGraphicD3D frame;
    if (!frame.GrabFromScreen(nullptr)) return false;
    apply2D({0, 0, 0, 1});
    // A stretched picture lands one row below its destination
    // (KBlitPlacement::StretchOnPixelCentres): asked one row higher, it
    // fills the corner from its top row.
    frame.StretchBlit(0, 0, _width, _height, 0, -1, (float)width, (float)(height - 1), 1.0f, 0,
                      false, false, 0, 0);
    _device->EndScene();
    const bool saved = savePixels(_backBuffer, path, width, height, format);
    _device->BeginScene();
    frame.BlitRect(0, 0, _width, _height, 0, 0, false, false);
    Apply2DState();
    return saved;
}
