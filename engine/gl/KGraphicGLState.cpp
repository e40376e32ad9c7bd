// KGraphicGL's state, below loading and drawing: making, binding and
// releasing the texture with its filtering and wrapping, the screen size,
// and the drawing state (blend factors, tint, scale, colour key).
#include "engine/gl/KGraphicGL.h"

#include <windows.h>

#include <GL/gl.h>

#include "engine/gl/KQuadListGL.h"
#include "engine/picture/KPictureLoad.h"

#ifndef GL_CLAMP
#define GL_CLAMP 0x2900
#endif
#ifndef GL_CLAMP_TO_EDGE
#define GL_CLAMP_TO_EDGE 0x812F
#endif

int16_t KGraphicGL::s_screenWidth = 0;
int16_t KGraphicGL::s_screenHeight = 0;
int16_t KGraphicGL::s_screenDepth = 0;
int32_t KGraphicGL::s_boundTexture = -1;
uint8_t KGraphicGL::s_useTextureRectangle = 1;
uint8_t KGraphicGL::s_clampToEdge = 0;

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

// Wrapping of the bound texture: the picture's own, which its drawing
// keeps. Clamped, a linear filter at the texture's edge keeps the edge
// texel where the driver offers that (as Direct3D's clamp does); GL_CLAMP
// would mix in the black, transparent border colour.
void KGraphicGL::applyWrap(bool repeat) {
    const GLint wrap = repeat ? GL_REPEAT : s_clampToEdge ? GL_CLAMP_TO_EDGE : GL_CLAMP;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    _ownWrapRepeat = repeat;
    _repeatLent = 0;
}

void KGraphicGL::applyFilterAndWrap(bool repeat) {
    SetTextureQuality(false);
    applyWrap(repeat);
}

// The caller's array goes too: a later UpdatePictureFromArray must not read
// the old array at the size of a newer picture.
void KGraphicGL::releaseTexture() {
    KQuadListGL::Flush(); // the gathered quads may use the texture
    std::vector<uint8_t>().swap(_pixels);
    _sourceArray = nullptr;
    _repeatLent = 0;
    if (_width > 0) {
        glDeleteTextures(1, &_texture);
        if (s_boundTexture == (int32_t)_texture) s_boundTexture = -1;
        _width = _height = 0;
    }
}

// Filtering and wrapping change how gathered quads of the texture draw.
void KGraphicGL::SetTextureQuality(bool linear) {
    KQuadListGL::Flush();
    BindTexture();
    const GLint filter = linear ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

void KGraphicGL::SetTextureWrap(bool repeat) {
    _wrapRepeat = repeat;
    KQuadListGL::Flush();
    BindTexture();
    applyWrap(repeat);
}

void KGraphicGL::SetColorKey(bool on, uint8_t r, uint8_t g, uint8_t b) {
    _colorKeyOn = on;
    _colorKeyR = r;
    _colorKeyG = g;
    _colorKeyB = b;
}

void KGraphicGL::bindName() {
    if (s_boundTexture == (int32_t)_texture) return;
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, _texture);
    s_boundTexture = (int32_t)_texture;
}

// Wrapping is the texture's own state: the picture's wrapping comes back
// here, whatever a mesh did with it.
void KGraphicGL::BindTexture() {
    bindName();
    if (_repeatLent) applyWrap(_ownWrapRepeat != 0);
}

// Quads gathered with the picture's own wrapping are drawn first.
void KGraphicGL::BindTextureRepeat() {
    KQuadListGL::Flush();
    glEnable(GL_TEXTURE_2D);
    bindName();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    _repeatLent = !_ownWrapRepeat;
}

void KGraphicGL::SetClampToEdge(bool offered) {
    s_clampToEdge = offered ? 1 : 0;
}

void KGraphicGL::SetUseTextureRectangle(bool) {
    s_useTextureRectangle = 0;
}

void KGraphicGL::SetScreenSize(int width, int height, int depth) {
    s_screenWidth = (int16_t)width;
    s_screenHeight = (int16_t)height;
    s_screenDepth = (int16_t)depth;
    KQuadListGL::Flush();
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
void KGraphicGL::blitColour(float alpha, float* colour) const {
    const bool tint = _blitColorOn != 0;
    colour[0] = tint ? _blitColor[0] : 1;
    colour[1] = tint ? _blitColor[1] : 1;
    colour[2] = tint ? _blitColor[2] : 1;
    colour[3] = tint ? alpha * _blitColor[3] : alpha;
}

void KGraphicGL::Finish() {
    KQuadListGL::Flush();
    glFinish();
}
