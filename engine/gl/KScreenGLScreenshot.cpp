// KScreenGL::SaveBackBuffer: writes the back buffer (optionally scaled down
// to a smaller picture) to a picture file through the image library.
#include "engine/gl/KScreenGL.h"

#include <GL/gl.h>

#include <cstdint>
#include <cstdlib>

#include "engine/gl/KGraphicGL.h"
#include "engine/picture/KPictureLoad.h"
#include "engine/gl/KQuadListGL.h"
#include "imagelib/RxImage.h"

namespace {

// RGBA as read from OpenGL to the library's BGRA. The framebuffer's alpha is
// not opaque on every pixel format; a screenshot always is.
void ToOpaqueBgra(uint8_t* pixels, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        uint8_t* p = pixels + i * 4;
        const uint8_t red = p[0];
        p[0] = p[2];
        p[2] = red;
        p[3] = 255;
    }
}

// Reads the bottom-left width x height pixels of the back buffer (bottom row
// first, as the library's pictures are stored) and saves them.
bool SavePixels(const char* path, int width, int height, KScreenshotFormat format) {
    const uint64_t bytes = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4;
    if (bytes > RxLimits::kDefaultPictureBytes) return false;
    uint8_t* pixels = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(bytes)));
    if (!pixels) return false;
    KQuadListGL::Flush();
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    ToOpaqueBgra(pixels, static_cast<size_t>(width) * static_cast<size_t>(height));
    const bool saved = KPictureLoad::SaveScreenshotPixels(path, pixels, width, height, format);
    std::free(pixels);
    return saved;
}

} // namespace

// With a size given, the window's picture is first drawn scaled into the
// bottom-left corner and that corner is saved; the frame is then put back
// as it was. Only that path needs a copy of the frame. Both draws are in
// window pixels, at rest whatever the view; the window's 2D state comes
// back after them.
bool KScreenGL::SaveBackBuffer(const char* path, KScreenshotFormat format, int width, int height) {
    if (width <= 0 || height <= 0) return path && SavePixels(path, _width, _height, format);
    KGraphicGL frame;
    if (!frame.GrabFromScreen(nullptr)) return false;
    apply2D({0, 0, 0, 1});
    frame.StretchBlit(0, 0, _width, _height, 0, static_cast<float>(_height - height),
                      static_cast<float>(width), _height, 1.0f, 0, false, false, 0, 0);
    const bool saved = path && SavePixels(path, width, height, format);
    frame.BlitRect(0, 0, _width, _height, 0, 0, false, false);
    KQuadListGL::Flush();
    Give2DStateBack();
    return saved;
}
