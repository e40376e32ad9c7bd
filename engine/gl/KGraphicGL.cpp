// KGraphicGL: construction, loading pictures into textures (files, memory,
// alpha pairs, pixel arrays), texture parameters and binding, and the state
// the drawing operations use: screen size, blend factors, tint and scale.
#include "engine/gl/KGraphicGL.h"

#include <windows.h>

#include <GL/gl.h>

#include "engine/picture/KPictureLoad.h"
#include "engine/system/KSystem.h"
#include "imagelib/RxImage.h"

#ifndef GL_CLAMP
#define GL_CLAMP 0x2900
#endif

int16_t KGraphicGL::s_screenWidth = 0;
int16_t KGraphicGL::s_screenHeight = 0;
int16_t KGraphicGL::s_screenDepth = 0;
int32_t KGraphicGL::s_boundTexture = -1;
uint8_t KGraphicGL::s_useTextureRectangle = 1;

namespace {

GLint internalFormatFor(bool trueColor, bool alpha) {
    if (alpha) return trueColor ? GL_RGBA8 : GL_RGBA;
    return trueColor ? GL_RGB8 : GL_RGB;
}

} // namespace

KGraphicGL::KGraphicGL() {
    if (s_screenWidth == 0)
        KSystem::ShowMessageBox("Screen Dimensions not specified, you will not see anything",
                                "KGraphicGL::SetScreenSize Not Called!");
    SetAlphaMode(KBlendMode::Normal);
    s_useTextureRectangle = 0;
}

KGraphicGL::~KGraphicGL() {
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

// Makes a side x side zeroed texel buffer for a picture of this size.
bool KGraphicGL::beginTexture(int32_t width, int32_t height) {
    const uint32_t side = KPictureLoad::TextureSide(width, height);
    if (side == 0) return false;
    _textureWidth = _textureHeight = (float)side;
    s_useTextureRectangle = 0;
    _pixels.assign((size_t)side * side * 4, 0);
    return true;
}

// Generates, binds (texturing switched on: a primitive may have left it off)
// and fills the texture from _pixels, then drops the buffer.
void KGraphicGL::uploadTexels(int32_t internalFormat) {
    const GLsizei side = (GLsizei)_textureWidth;
    glGenTextures(1, &_texture);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, _texture);
    s_boundTexture = (int32_t)_texture;
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, side, side, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 _pixels.data());
    std::vector<uint8_t>().swap(_pixels);
}

// Wrapping of the bound texture.
void KGraphicGL::applyWrap(bool repeat) {
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

void KGraphicGL::applyFilterAndWrap(bool repeat) {
    SetTextureQuality(false);
    applyWrap(repeat);
}

// Takes the image over: builds the texture from it and deletes it. An image
// without pixels (a failed decode) leaves the picture empty.
bool KGraphicGL::loadFromImage(RxImage* image, int16_t keyX, int16_t keyY, bool trueColor,
                               bool alpha) {
    if (KPictureLoad::IsEmpty(image) || !beginTexture(image->GetWidth(), image->GetHeight())) {
        delete image;
        return false;
    }
    const int32_t width = image->GetWidth(), height = image->GetHeight();
    const bool hasAlpha = image->GetColorType() == 4;
    _width = (float)width;
    _height = (float)height;
    _posX = _posY = 0;
    glLoadIdentity();
    glFlush();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (keyX >= 0 && keyY >= 0) {
        const RGBQUAD c = image->GetPixelColor(keyX, height - 1 - keyY, true);
        SetColorKey(true, c.rgbRed, c.rgbGreen, c.rgbBlue);
    }
    const KColorKey key = {_colorKeyOn != 0, _colorKeyR, _colorKeyG, _colorKeyB};
    KPictureLoad::ImageToTexels(KImagePixels(*image), width, height, hasAlpha, key, alpha,
                                (uint32_t)_textureWidth, _pixels.data());
    delete image;
    glLoadIdentity();
    uploadTexels(internalFormatFor(trueColor, alpha));
    applyFilterAndWrap(_wrapRepeat != 0);
    return true;
}

bool KGraphicGL::LoadPicture(const char* name, bool trueColor, bool alpha) {
    const int16_t keyX = _colorKeyX, keyY = _colorKeyY;
    FreePicture();
    return loadFromImage(LoadImageFile(name), keyX, keyY, trueColor, alpha);
}

bool KGraphicGL::LoadPictureRectangle(const char* name, bool trueColor, bool alpha) {
    FreePicture();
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
    if (KPictureLoad::IsEmpty(colour) || KPictureLoad::IsEmpty(alpha) ||
        !beginTexture(colour->GetWidth(), colour->GetHeight())) {
        delete colour;
        delete alpha;
        return false;
    }
    _width = (float)colour->GetWidth();
    _height = (float)colour->GetHeight();
    _posX = _posY = 0;
    glLoadIdentity();
    glFlush();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const KColorKey key = {_colorKeyOn != 0, _colorKeyR, _colorKeyG, _colorKeyB};
    KPictureLoad::ImagesWithAlphaToTexels(KImagePixels(*colour), KImagePixels(*alpha),
                                          colour->GetWidth(), colour->GetHeight(), key,
                                          (uint32_t)_textureWidth, _pixels.data());
    delete colour;
    delete alpha;
    glLoadIdentity();
    uploadTexels(trueColor ? GL_RGBA8 : GL_RGBA);
    applyFilterAndWrap(_wrapRepeat != 0);
    return true;
}

bool KGraphicGL::MakePictureFromArray(uint32_t* pixels, int width, int height, uint8_t format) {
    if (!pixels || width < 1 || height < 1) return false;
    if (KPictureLoad::TextureSide(width, height) == 0) return false;
    releaseTexture(); // the colour key and its point stay
    beginTexture(width, height);
    const KColorKey key = {_colorKeyOn != 0, _colorKeyR, _colorKeyG, _colorKeyB};
    KPictureLoad::ArrayToTexels(pixels, width, height, key, (uint32_t)_textureWidth,
                                _pixels.data());
    _sourceArray = pixels;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    _width = (float)width;
    _height = (float)height;
    _arrayFormat = format;
    uploadTexels(format == 1 ? GL_RGBA8 : GL_RGBA);
    applyFilterAndWrap(false);
    return true;
}

void KGraphicGL::UpdatePictureFromArray() {
    if (!_sourceArray) return;
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    BindTexture();
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, (GLsizei)_width, (GLsizei)_height, GL_RGBA,
                    GL_UNSIGNED_BYTE, _sourceArray);
}

// The caller's array goes too: a later UpdatePictureFromArray must not read
// the old array at the size of a newer picture.
void KGraphicGL::releaseTexture() {
    std::vector<uint8_t>().swap(_pixels);
    _sourceArray = nullptr;
    if (_width > 0) {
        glDeleteTextures(1, &_texture);
        if (s_boundTexture == (int32_t)_texture) s_boundTexture = -1;
        _width = _height = 0;
    }
}

void KGraphicGL::FreePicture() {
    _colorKeyX = _colorKeyY = -1;
    releaseTexture();
}

void KGraphicGL::SetTextureQuality(bool linear) {
    BindTexture();
    const GLint filter = linear ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

void KGraphicGL::SetTextureWrap(bool repeat) {
    _wrapRepeat = repeat;
    BindTexture();
    applyWrap(repeat);
}

void KGraphicGL::SetColorKey(bool on, uint8_t r, uint8_t g, uint8_t b) {
    _colorKeyOn = on;
    _colorKeyR = r;
    _colorKeyG = g;
    _colorKeyB = b;
}

void KGraphicGL::BindTexture() {
    if (s_boundTexture == (int32_t)_texture) return;
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, _texture);
    s_boundTexture = (int32_t)_texture;
}

void KGraphicGL::BindTextureRepeat() {
    glEnable(GL_TEXTURE_2D);
    BindTexture();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

void KGraphicGL::SetUseTextureRectangle(bool) {
    s_useTextureRectangle = 0;
}

// --- drawing state ----------------------------------------------------------

void KGraphicGL::SetScreenSize(int width, int height, int depth) {
    s_screenWidth = (int16_t)width;
    s_screenHeight = (int16_t)height;
    s_screenDepth = (int16_t)depth;
    glEnable(GL_TEXTURE_2D);
    glShadeModel(GL_FLAT);
}

void KGraphicGL::SetScale(float sx, float sy) {
    _scaleX = sx;
    _scaleY = sy;
}

void KGraphicGL::SetBlendFactors(uint16_t source, uint16_t destination) {
    _blendSource = source;
    _blendDest = destination;
}

void KGraphicGL::SetAlphaMode(KBlendMode mode) {
    static const uint16_t kFactors[7][2] = {
        {GL_SRC_ALPHA, GL_DST_ALPHA},     {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
        {GL_ONE, GL_ONE_MINUS_SRC_ALPHA}, {GL_ZERO, GL_ONE_MINUS_SRC_ALPHA},
        {GL_SRC_ALPHA, GL_ONE},           {GL_ONE, GL_ZERO},
        {GL_ONE_MINUS_SRC_ALPHA, GL_ONE}};
    const int32_t index = (int32_t)mode;
    if (index < 0 || index > 6) return;
    _blendSource = kFactors[index][0];
    _blendDest = kFactors[index][1];
}

void KGraphicGL::SetBlitColor(float r, float g, float b, float a) {
    if (r == 1 && g == 1 && b == 1 && a == 1) {
        _blitColorOn = 0;
        return;
    }
    const float c[4] = {r, g, b, a};
    for (int i = 0; i < 4; i++)
        _blitColor[i] = c[i] < 0 ? 0 : c[i] > 1 ? 1 : c[i];
    _blitColorOn = 1;
}

// Blending on with the picture's factors.
void KGraphicGL::startBlend() {
    glEnable(GL_BLEND);
    glBlendFunc(_blendSource, _blendDest);
}

// The tint with its alpha scaled, or white with the given alpha.
void KGraphicGL::setBlitColor(float alpha) {
    if (_blitColorOn)
        glColor4f(_blitColor[0], _blitColor[1], _blitColor[2], alpha * _blitColor[3]);
    else
        glColor4f(1, 1, 1, alpha);
}

void KGraphicGL::Finish() {
    glFinish();
}
