// KGraphicGL: construction and loading pictures into textures (files,
// memory, alpha pairs, pixel arrays). The texture and drawing state it
// builds on is in KGraphicGLState.cpp. Loading touches no matrix: the
// window's view stays in force.
#include "engine/gl/KGraphicGL.h"

#include <windows.h>

#include <GL/gl.h>

#include "engine/gl/KBatchGL.h"
#include "engine/gl/KQuadListGL.h"
#include "engine/picture/KPictureLoad.h"
#include "engine/system/KSystem.h"
#include "imagelib/RxImage.h"

namespace {

// Asking for true colour picks the sized 8-bit-per-channel formats; otherwise the unsized ones let
// the driver choose.
GLint internalFormatFor(bool trueColor, bool alpha) {
    if (alpha) return trueColor ? GL_RGBA8 : GL_RGBA;
    return trueColor ? GL_RGB8 : GL_RGB;
}

} // namespace

KGraphicGL::KGraphicGL() {
    // A zero width means SetScreenSize has not been called yet; the picture is still made.
    if (s_screenWidth == 0)
        KSystem::ShowMessageBox("Screen Dimensions not specified, you will not see anything",
                                "KGraphicGL::SetScreenSize Not Called!");
    SetAlphaMode(KBlendMode::Normal);
    // This flag is static, so making any picture clears it for all pictures.
    s_useTextureRectangle = 0;
}

// No batch may draw through the picture once it is gone.
KGraphicGL::~KGraphicGL() {
    KBatchGL::ForgetPicture(this);
    FreePicture();
}

RxImage* KGraphicGL::LoadImageFile(const char* name) {
    // A private lower-case copy: the caller's text may be read-only.
    const std::string lower = KPictureLoad::LowerCase(name);
    return KPictureLoad::DecodeFile(lower.c_str(), true);
}

RxImage* KGraphicGL::LoadImageMemory(const char* name, const unsigned char* data, uint32_t size) {
    return KPictureLoad::DecodeMemory(name, data, size, false);
}

// Takes the image over: builds the texture from it and deletes it. An image
// without pixels (a failed decode) leaves the picture empty.
bool KGraphicGL::loadFromImage(RxImage* image, int16_t keyX, int16_t keyY, bool trueColor,
                               bool alpha) {
    // The image is deleted on every path, so callers hand it over and never free it.
    if (KPictureLoad::IsEmpty(image) || !beginTexture(image->GetWidth(), image->GetHeight())) {
        delete image;
        return false;
    }
    const int32_t width = image->GetWidth(), height = image->GetHeight();
    const bool hasAlpha = image->GetColorType() == 4;
    _width = (float)width;
    _height = (float)height;
    _posX = _posY = 0;
    glFlush();
    // Texel rows are read tightly packed, with no padding to four bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (keyX >= 0 && keyY >= 0) {
        // The key point counts rows from the top while the image counts them the other way: keyY 0
        // in a 64-row image reads row 63.
        const RGBQUAD c = image->GetPixelColor(keyX, height - 1 - keyY, true);
        SetColorKey(true, c.rgbRed, c.rgbGreen, c.rgbBlue);
    }
    // The key is read after the point may have set it, so both kinds of key reach the texels.
    const KColorKey key = {_colorKeyOn != 0, _colorKeyR, _colorKeyG, _colorKeyB};
    KPictureLoad::ImageToTexels(KImagePixels(*image), width, height, hasAlpha, key, alpha,
                                (uint32_t)_textureWidth, _pixels.data());
    // The texels are already in _pixels, so the image can go before the upload.
    delete image;
    uploadTexels(internalFormatFor(trueColor, alpha));
    applyFilterAndWrap(_wrapRepeat != 0);
    return true;
}

bool KGraphicGL::LoadPicture(const char* name, bool trueColor, bool alpha) {
    // The point is saved first because FreePicture resets it to -1, so it applies to this load
    // only: after LoadPictureColorKeyAt(name, 3, 5), the next plain LoadPicture keys nothing.
    const int16_t keyX = _colorKeyX, keyY = _colorKeyY;
    FreePicture();
    return loadFromImage(LoadImageFile(name), keyX, keyY, trueColor, alpha);
}

bool KGraphicGL::LoadPictureRectangle(const char* name, bool trueColor, bool alpha) {
    FreePicture();
    // No point key is used, though a colour key set with SetColorKey still applies through
    // _colorKeyOn.
    return loadFromImage(LoadImageFile(name), -1, -1, trueColor, alpha);
}

bool KGraphicGL::LoadPictureColorKeyAt(const char* name, int16_t x, int16_t y) {
    _colorKeyX = x;
    _colorKeyY = y;
    return LoadPicture(name, true, true);
}

// Keys at the point only when it was given by LoadPictureFromMemoryColorKeyAt
// (every load resets the point).
bool KGraphicGL::LoadPictureFromMemory(const char* name, const unsigned char* data, uint32_t size,
                                       bool trueColor, bool alpha) {
    const int16_t keyX = _colorKeyX, keyY = _colorKeyY;
    FreePicture();
    return loadFromImage(LoadImageMemory(name, data, size), keyX, keyY, trueColor, alpha);
}

bool KGraphicGL::LoadPictureFromMemoryColorKeyAt(const char* name, const unsigned char* data,
                                                 uint32_t size, int16_t x, int16_t y) {
    _colorKeyX = x;
    _colorKeyY = y;
    return LoadPictureFromMemory(name, data, size, true, true);
}

bool KGraphicGL::LoadPictureWithAlpha(const char* colourFile, const char* alphaFile,
                                      bool trueColor) {
    FreePicture();
    RxImage* colour = LoadImageFile(colourFile);
    RxImage* alpha = LoadImageFile(alphaFile);
    // Both images must decode, and the texture's size comes from the colour image alone.
    if (KPictureLoad::IsEmpty(colour) || KPictureLoad::IsEmpty(alpha) ||
        !beginTexture(colour->GetWidth(), colour->GetHeight())) {
        delete colour;
        delete alpha;
        return false;
    }
    _width = (float)colour->GetWidth();
    _height = (float)colour->GetHeight();
    _posX = _posY = 0;
    glFlush();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const KColorKey key = {_colorKeyOn != 0, _colorKeyR, _colorKeyG, _colorKeyB};
    KPictureLoad::ImagesWithAlphaToTexels(KImagePixels(*colour), KImagePixels(*alpha),
                                          colour->GetWidth(), colour->GetHeight(), key,
                                          (uint32_t)_textureWidth, _pixels.data());
    delete colour;
    delete alpha;
    // A pair always makes an RGBA texture; trueColor only picks the sized format.
    uploadTexels(trueColor ? GL_RGBA8 : GL_RGBA);
    applyFilterAndWrap(_wrapRepeat != 0);
    return true;
}

bool KGraphicGL::MakePictureFromArray(uint32_t* pixels, int width, int height, uint8_t format) {
    // These checks come before releaseTexture, so a rejected array leaves the old picture as it
    // was.
    if (!pixels || width < 1 || height < 1) return false;
    if (KPictureLoad::TextureSide(width, height) == 0) return false;
    releaseTexture(); // the colour key and its point stay
    beginTexture(width, height);
    const KColorKey key = {_colorKeyOn != 0, _colorKeyR, _colorKeyG, _colorKeyB};
    KPictureLoad::ArrayToTexels(pixels, width, height, key, (uint32_t)_textureWidth,
                                _pixels.data());
    // The caller's array is kept by pointer, not copied, and UpdatePictureFromArray reads it again
    // later.
    _sourceArray = pixels;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    _width = (float)width;
    _height = (float)height;
    _arrayFormat = format;
    uploadTexels(format == 1 ? GL_RGBA8 : GL_RGBA);
    // Array pictures ignore _wrapRepeat and pass false.
    applyFilterAndWrap(false);
    return true;
}

void KGraphicGL::UpdatePictureFromArray() {
    // Only pictures made from an array can be updated; others return at once.
    if (!_sourceArray) return;
    // Quads gathered before the update are drawn first, with the old contents.
    KQuadListGL::Flush();
    glEnable(GL_TEXTURE_2D);
    BindTexture();
    // Only the picture's width and height are replaced; the rest of the texture keeps what it had.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, (GLsizei)_width, (GLsizei)_height, GL_RGBA,
                    GL_UNSIGNED_BYTE, _sourceArray);
}

void KGraphicGL::FreePicture() {
    // Clearing the point keeps a later plain load from keying at it.
    _colorKeyX = _colorKeyY = -1;
    releaseTexture();
}
