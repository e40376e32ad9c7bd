// KGraphicGL: textures taken from the screen (the back or the front buffer,
// a rectangle of the back buffer), and the static helper that reports
// OpenGL errors.
#include "engine/gl/KGraphicGL.h"

#include <windows.h>

#include <GL/gl.h>

#include <new>

#include "engine/gl/KQuadListGL.h"
#include "engine/picture/KPictureLoad.h"
#include "engine/system/KSystem.h"

// A texture of the whole screen from the back (or front) buffer; the
// previous texture is released first. No matrix changes: the window's view
// stays in force.
bool KGraphicGL::grab(bool backBuffer, KGrabPixelFunc perPixel, bool useKey) {
    const int32_t w = s_screenWidth, h = s_screenHeight;
    const uint32_t side = KPictureLoad::TextureSide(w, h);
    if (side == 0) return false;
    std::vector<uint8_t> screen;
    try {
        screen.resize((size_t)w * h * 4);
        releaseTexture();
        _pixels.assign((size_t)side * side * 4, 0); // zeroed: texels beyond the screen
    } catch (const std::bad_alloc&) {
        return false;
    }
    _textureWidth = _textureHeight = (float)side;
    KQuadListGL::Flush(); // the gathered quads belong to the frame read
    glReadBuffer(backBuffer ? GL_BACK : GL_FRONT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, screen.data());
    const KColorKey key = {useKey && _colorKeyOn, _colorKeyR, _colorKeyG, _colorKeyB};
    KPictureLoad::ScreenToTexels(screen.data(), w, h, perPixel, key, side, _pixels.data());
    glEnable(GL_TEXTURE_2D);
    glGenTextures(1, &_texture);
    BindTexture();
    glBindTexture(GL_TEXTURE_2D, _texture);
    startBlend();
    glTexImage2D(GL_TEXTURE_2D, 0, backBuffer ? GL_RGBA8 : GL_RGB, (GLsizei)side, (GLsizei)side, 0,
                 GL_RGBA, GL_UNSIGNED_BYTE, _pixels.data());
    std::vector<uint8_t>().swap(_pixels);
    applyFilterAndWrap(false);
    _width = (float)w;
    _height = (float)h;
    return true;
}

bool KGraphicGL::GrabFromScreen(KGrabPixelFunc perPixel) {
    return grab(true, perPixel, true);
}

bool KGraphicGL::GrabScreen() {
    return grab(false, nullptr, false);
}

bool KGraphicGL::CopyScreenToTexture(int x, int y, int width, int height) {
    KQuadListGL::Flush();
    GLint readBuffer = GL_BACK;
    glGetIntegerv(GL_READ_BUFFER, &readBuffer);
    glReadBuffer(GL_BACK);
    BindTextureRepeat();
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, x, y, x, y, width, height);
    glReadBuffer((GLenum)readBuffer);
    return true;
}

bool KGraphicGL::CopyScreenToTexture256() {
    return CopyScreenToTexture(0, 0, 256, 256);
}

void KGraphicGL::ReportGLError(uint32_t code, const char* text) {
    static const char* const kNames[6] = {"GL_INVALID_ENUM",      "GL_INVALID_VALUE",
                                          "GL_INVALID_OPERATION", "GL_STACK_OVERFLOW",
                                          "GL_STACK_UNDERFLOW",   "GL_OUT_OF_MEMORY"};
    if (code < 0x500 || code > 0x505) return;
    KSystem::ShowMessageBox(kNames[code - 0x500], text);
}
