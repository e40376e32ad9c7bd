// KGraphicGL drawing: the blit family (whole-number and float destinations,
// turned and zoomed, stretched, free corners, the whole texture), untextured
// primitives, blend presets and tint, and textures taken from the screen.
// Operations leave OpenGL state for the next: blended blits leave blending
// on, untextured ones switch texturing off and forget the bound texture, and
// the turning blits and primitives reset the colour to white.
#include "engine/gl/KGraphicGL.h"

#include <windows.h>

#include <GL/gl.h>

#include <new>

#include "engine/gl/KPictureLoad.h"
#include "engine/system/KSystem.h"

namespace {

// Truncates toward zero into the 16-bit destination coordinates.
int16_t toShort(float v) {
    if (!(v > -2147483648.0f)) return (int16_t)0;
    if (v >= 2147483647.0f) return (int16_t)-1;
    return (int16_t)(int32_t)v;
}

int32_t toInt(float v) {
    if (!(v > -2147483648.0f)) return INT32_MIN;
    if (v >= 2147483647.0f) return INT32_MAX;
    return (int32_t)v;
}

// Texture coordinates of the corners (x, y), (x, y - h), (x + w, y - h),
// (x + w, y) for the flips: u1 v1 is the source's top left.
void flipCoords(bool flipX, bool flipY, float u1, float v1, float u2, float v2, float* uv) {
    const float none[8] = {u1, v1, u1, v2, u2, v2, u2, v1};
    const float horizontal[8] = {u2, v1, u2, v2, u1, v2, u1, v1};
    const float both[8] = {u2, v2, u2, v1, u1, v1, u1, v2};
    const float vertical[8] = {u1, v2, u1, v1, u2, v1, u2, v2};
    const float* pick = !flipX && !flipY  ? none
                        : flipX && !flipY ? horizontal
                        : flipX           ? both
                                          : vertical;
    for (int i = 0; i < 8; i++)
        uv[i] = pick[i];
}

// Where a quad drawn about a pivot lands: pivot + scale x corner, which is
// what a translation and a scale of the model-view matrix make of it.
struct Placement {
    float pivotX, pivotY, scaleX, scaleY;
};

// One quad with the corners (x, y), (x, y - h), (x + w, y - h), (x + w, y),
// placed here rather than through the matrix stack: the driver validates its
// state and starts a draw of its own after every matrix change, which costs
// more than the whole blit when thousands of zoomed particles are drawn. The
// model-view matrix in force (the world view) still applies on top.
void placedQuad(const float* uv, float x, float y, float w, float h, const Placement& at) {
    const float xs[4] = {x, x, x + w, x + w};
    const float ys[4] = {y, y - h, y - h, y};
    glBegin(GL_QUADS);
    for (int i = 0; i < 4; i++) {
        glTexCoord2f(uv[2 * i], uv[2 * i + 1]);
        glVertex2f(at.pivotX + at.scaleX * xs[i], at.pivotY + at.scaleY * ys[i]);
    }
    glEnd();
}

// The quad as drawn where it stands.
const Placement kInPlace = {0, 0, 1, 1};

// A quad of the source rectangle; the whole-number blits truncate its size
// as well as its place.
void sourceQuad(const float* uv, float x, float y, float w, float h, bool whole,
                const Placement& at) {
    if (whole)
        placedQuad(uv, toShort(x), toShort(y), toShort(w), toShort(h), at);
    else
        placedQuad(uv, x, y, w, h, at);
}

void untexturedStart() {
    KGraphicGL::s_boundTexture = -1;
    glDisable(GL_TEXTURE_2D);
}

void untexturedEnd() {
    glDisable(GL_BLEND);
    glColor4f(1, 1, 1, 1);
}

} // namespace

void KGraphicGL::SetScreenSize(int width, int height, int depth) {
    s_screenWidth = (int16_t)width;
    s_screenHeight = (int16_t)height;
    s_screenDepth = (int16_t)depth;
    glEnable(GL_TEXTURE_2D);
    glShadeModel(GL_FLAT);
}

void KGraphicGL::startBlend() {
    glEnable(GL_BLEND);
    glBlendFunc(_blendSource, _blendDest);
}

void KGraphicGL::setBlitColor(float alpha) {
    if (_blitColorOn)
        glColor4f(_blitColor[0], _blitColor[1], _blitColor[2], alpha * _blitColor[3]);
    else
        glColor4f(1, 1, 1, alpha);
}

void KGraphicGL::sourceCoords(float sx1, float sy1, float sx2, float sy2, bool flipX, bool flipY,
                              float* uv) const {
    flipCoords(flipX, flipY, sx1 / _textureWidth, sy1 / _textureHeight, sx2 / _textureWidth,
               sy2 / _textureHeight, uv);
}

void KGraphicGL::drawQuadAt(float sx1, float sy1, float sx2, float sy2, float x, float y,
                            bool whole, bool flipX, bool flipY) {
    float uv[8];
    sourceCoords(sx1, sy1, sx2, sy2, flipX, flipY, uv);
    sourceQuad(uv, x, y, sx2 - sx1, sy2 - sy1, whole, kInPlace);
}

void KGraphicGL::DrawQuad(float sx1, float sy1, float sx2, float sy2, int16_t x, int16_t y,
                          bool flipX, bool flipY) {
    drawQuadAt(sx1, sy1, sx2, sy2, x, y, true, flipX, flipY);
}

void KGraphicGL::DrawQuadF(float sx1, float sy1, float sx2, float sy2, float x, float y, bool flipX,
                           bool flipY) {
    drawQuadAt(sx1, sy1, sx2, sy2, x, y, false, flipX, flipY);
}

void KGraphicGL::BlitRect(float sx1, float sy1, float sx2, float sy2, int dx, int dy, bool flipX,
                          bool flipY) {
    BindTexture();
    glDisable(GL_BLEND);
    drawQuadAt(sx1, sy1, sx2, sy2, (int16_t)dx, (int16_t)(s_screenHeight - dy), true, flipX, flipY);
}

void KGraphicGL::BlitRectF(float sx1, float sy1, float sx2, float sy2, float dx, float dy,
                           bool flipX, bool flipY) {
    BindTexture();
    glDisable(GL_BLEND);
    drawQuadAt(sx1, sy1, sx2, sy2, dx, (float)s_screenHeight - dy, false, flipX, flipY);
}

void KGraphicGL::BlitAlphaRect(float sx1, float sy1, float sx2, float sy2, int dx, int dy,
                               bool flipX, bool flipY) {
    BindTexture();
    startBlend();
    setBlitColor(1.0f); // the tint, or white; left set afterwards
    drawQuadAt(sx1, sy1, sx2, sy2, (int16_t)dx, (int16_t)(s_screenHeight - dy), true, flipX, flipY);
}

void KGraphicGL::BlitAlphaRectF(float sx1, float sy1, float sx2, float sy2, float dx, float dy,
                                bool flipX, bool flipY) {
    BindTexture();
    startBlend();
    setBlitColor(1.0f);
    drawQuadAt(sx1, sy1, sx2, sy2, dx, (float)s_screenHeight - dy, false, flipX, flipY);
}

void KGraphicGL::BlitRectNoFlip(float sx1, float sy1, float sx2, float sy2, int dx, int dy) {
    BlitRect(sx1, sy1, sx2, sy2, dx, dy, false, false);
}

void KGraphicGL::BlitAlphaRectNoFlip(float sx1, float sy1, float sx2, float sy2, int dx, int dy) {
    BlitAlphaRect(sx1, sy1, sx2, sy2, dx, dy, false, false);
}

// The opaque turning blit shared by the whole-number and float twins.
void KGraphicGL::blitFx(float sx1, float sy1, float sx2, float sy2, float dx, float dy, float angle,
                        float zoom, bool flipX, bool flipY, bool whole) {
    if (zoom == 0) return;
    const float hw = (sx2 - sx1) / 2, hh = (sy2 - sy1) / 2;
    glPushMatrix();
    glTranslatef(dx + hw, (float)s_screenHeight - dy - hh, 0);
    glRotatef(angle, 0, 0, 1);
    glScalef(zoom, zoom, 0);
    BindTexture();
    glDisable(GL_BLEND);
    drawQuadAt(sx1, sy1, sx2, sy2, -hw, hh, whole, flipX, flipY);
    glPopMatrix();
}

void KGraphicGL::BlitRectFx(float sx1, float sy1, float sx2, float sy2, int dx, int dy, float angle,
                            float zoom, bool flipX, bool flipY) {
    blitFx(sx1, sy1, sx2, sy2, (float)dx, (float)dy, angle, zoom, flipX, flipY, true);
}

void KGraphicGL::BlitRectFxF(float sx1, float sy1, float sx2, float sy2, float dx, float dy,
                             float angle, float zoom, bool flipX, bool flipY) {
    blitFx(sx1, sy1, sx2, sy2, dx, dy, angle, zoom, flipX, flipY, false);
}

// The blended turning blit shared by the whole-number and float twins.
void KGraphicGL::blitAlphaFx(float sx1, float sy1, float sx2, float sy2, float dx, float dy,
                             float angle, float zoom, float alpha, bool flipX, bool flipY, float cx,
                             float cy, bool whole) {
    if (zoom == 0 || alpha <= 0) return;
    const float px = (sx2 - sx1) / 2 + cx, py = (sy2 - sy1) / 2 + cy;
    const float pivotX = dx + px, pivotY = (float)s_screenHeight - dy - py;
    if (angle == 0) {
        // Zoomed or scaled about the pivot, or plain: the corners are placed
        // here (see placedQuad); the colour, texture and blending are set in
        // the same order as for a turned blit.
        const bool scaled = _scaleX != 1 || _scaleY != 1;
        const bool plain = zoom == 1 && !scaled;
        const float k = zoom == 1 ? 1.0f : zoom;
        const Placement at = plain ? kInPlace : Placement{pivotX, pivotY, k * _scaleX, k * _scaleY};
        float uv[8];
        sourceCoords(sx1, sy1, sx2, sy2, flipX, flipY, uv);
        setBlitColor(alpha);
        BindTexture();
        startBlend();
        const float x = plain ? dx : -px, y = plain ? (float)s_screenHeight - dy : py;
        sourceQuad(uv, x, y, sx2 - sx1, sy2 - sy1, whole, at);
        glColor4f(1, 1, 1, 1);
        return;
    }
    // Turned: through the matrix stack, so that the rotation is the driver's.
    glPushMatrix();
    if (zoom == 1 && (_scaleX != 1 || _scaleY != 1)) {
        glTranslatef(pivotX, pivotY, 0);
        glScalef(_scaleX, _scaleY, 0);
        glRotatef(angle, 0, 0, 1);
    } else {
        glTranslatef(pivotX, pivotY, 0);
        glRotatef(angle, 0, 0, 1);
        if (zoom != 1) glScalef(zoom * _scaleX, zoom * _scaleY, 0);
    }
    setBlitColor(alpha);
    BindTexture();
    startBlend();
    drawQuadAt(sx1, sy1, sx2, sy2, -px, py, whole, flipX, flipY);
    glColor4f(1, 1, 1, 1);
    glPopMatrix();
}

void KGraphicGL::BlitAlphaRectFx(float sx1, float sy1, float sx2, float sy2, int dx, int dy,
                                 float angle, float zoom, float alpha, bool flipX, bool flipY,
                                 float cx, float cy) {
    blitAlphaFx(sx1, sy1, sx2, sy2, (float)dx, (float)dy, angle, zoom, alpha, flipX, flipY, cx, cy,
                true);
}

void KGraphicGL::BlitAlphaRectFxF(float sx1, float sy1, float sx2, float sy2, float dx, float dy,
                                  float angle, float zoom, float alpha, bool flipX, bool flipY,
                                  float cx, float cy) {
    blitAlphaFx(sx1, sy1, sx2, sy2, dx, dy, angle, zoom, alpha, flipX, flipY, cx, cy, false);
}

void KGraphicGL::DrawStretchedQuads(float sx1, float sy1, float sx2, float sy2, float x1, float y1,
                                    float x2, float y2, bool flipX, bool flipY) {
    float uv[8];
    sourceCoords(sx1, sy1, sx2, sy2, flipX, flipY, uv);
    const int32_t ix1 = toInt(x1), iy1 = toInt(y1), ix2 = toInt(x2), iy2 = toInt(y2);
    glBegin(GL_QUADS);
    glTexCoord2f(uv[0], uv[1]);
    glVertex2i(ix1, iy1);
    glTexCoord2f(uv[2], uv[3]);
    glVertex2i(ix1, iy2);
    glTexCoord2f(uv[4], uv[5]);
    glVertex2i(ix2, iy2);
    glTexCoord2f(uv[6], uv[7]);
    glVertex2i(ix2, iy1);
    glEnd();
}

void KGraphicGL::StretchBlit(float sx1, float sy1, float sx2, float sy2, float dx1, float dy1,
                             float dx2, float dy2, float alpha, float angle, bool flipX, bool flipY,
                             float cx, float cy) {
    setBlitColor(_blitColorOn || alpha >= 0 ? alpha : 1.0f);
    BindTexture();
    startBlend();
    glPushMatrix();
    const float h = (float)s_screenHeight;
    if (angle == 0) {
        DrawStretchedQuads(sx1, sy1, sx2, sy2, dx1, h - dy1, dx2, h - dy2, flipX, flipY);
    } else {
        const float px = (dx2 - dx1) / 2 + cx, py = (dy2 - dy1) / 2 + cy;
        glTranslatef(dx1 + px, h - dy1 - py, 0);
        glRotatef(angle, 0, 0, 1);
        DrawStretchedQuads(sx1, sy1, sx2, sy2, -px, py, dx2 - dx1 - px, py - (dy2 - dy1), flipX,
                           flipY);
    }
    glColor4f(1, 1, 1, 1);
    glPopMatrix();
}

void KGraphicGL::DrawFreeQuad(const float* source, const float* dest) {
    const float h = (float)s_screenHeight;
    glBegin(GL_QUADS);
    for (int i = 0; i < 4; i++) {
        glTexCoord2f(source[2 * i] / _textureWidth, source[2 * i + 1] / _textureHeight);
        glVertex2i(toInt(dest[2 * i]), toInt(h - dest[2 * i + 1]));
    }
    glEnd();
}

void KGraphicGL::BlitArbitraryQuad(float sx1, float sy1, float sx2, float sy2, float sx3, float sy3,
                                   float sx4, float sy4, float dx1, float dy1, float dx2, float dy2,
                                   float dx3, float dy3, float dx4, float dy4) {
    const float source[8] = {sx1, sy1, sx2, sy2, sx3, sy3, sx4, sy4};
    const float dest[8] = {dx1, dy1, dx2, dy2, dx3, dy3, dx4, dy4};
    BindTexture();
    startBlend();
    setBlitColor(1.0f);
    DrawFreeQuad(source, dest);
}

void KGraphicGL::BlitWholeTexture(int16_t x, int16_t y, int16_t width, int16_t height, float repeat,
                                  float angle) {
    glDisable(GL_BLEND);
    BindTexture();
    glPushMatrix();
    const int hw = width / 2, hh = height / 2;
    glTranslatef((float)(x + hw), (float)(s_screenHeight - y - hh), 0);
    glRotatef(angle, 0, 0, 1);
    glBegin(GL_QUADS);
    glTexCoord2f(repeat, repeat);
    glVertex2i(-hw, hh);
    glTexCoord2f(repeat, 0);
    glVertex2i(-hw, -hh);
    glTexCoord2f(0, 0);
    glVertex2i(hw, -hh);
    glTexCoord2f(0, repeat);
    glVertex2i(hw, hh);
    glEnd();
    glPopMatrix();
}

// Kept for completeness of the picture class; nothing in the game calls it.
void KGraphicGL::DrawAtPosition() {
    BindTexture();
    startBlend();
    DrawQuad(0, 0, _width, _height, toShort(_posX), toShort((float)s_screenHeight - _posY), false,
             false);
}

namespace {
void filledQuad(float x1, float y1, float x2, float y2) {
    const float h = (float)KGraphicGL::s_screenHeight;
    glBegin(GL_QUADS);
    glVertex2i(toInt(x1), toInt(h - y1));
    glVertex2i(toInt(x2), toInt(h - y1));
    glVertex2i(toInt(x2), toInt(h - y2));
    glVertex2i(toInt(x1), toInt(h - y2));
    glEnd();
}
} // namespace

void KGraphicGL::DrawFilledRect(float x1, float y1, float x2, float y2, float r, float g, float b,
                                float a) {
    untexturedStart();
    if (a == 1) {
        glDisable(GL_BLEND);
        glColor3f(r, g, b);
    } else {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glColor4f(r, g, b, a);
    }
    filledQuad(x1, y1, x2, y2);
    untexturedEnd();
}

// DrawFilledRect with the picture's own blend factors; nothing calls it yet.
void KGraphicGL::DrawFilledRectF(float x1, float y1, float x2, float y2, float r, float g, float b,
                                 float a) {
    untexturedStart();
    startBlend();
    glColor4f(r, g, b, a);
    filledQuad(x1, y1, x2, y2);
    untexturedEnd();
}

void KGraphicGL::DrawLine(float x1, float y1, float x2, float y2, float r, float g, float b,
                          float a) {
    const float h = (float)s_screenHeight;
    untexturedStart();
    startBlend();
    glColor4f(r, g, b, a);
    glBegin(GL_LINES);
    glVertex2f(x1 - 1, h - (y1 - 1)); // the start moves one pixel left and up
    glVertex2f(x2, h - y2);
    glEnd();
    untexturedEnd();
}

void KGraphicGL::PlotPixel(float x, float y, float r, float g, float b, float a) {
    untexturedStart();
    startBlend();
    glColor4f(r, g, b, a);
    glBegin(GL_POINTS);
    glVertex2f(x, (float)s_screenHeight - y);
    glEnd();
    untexturedEnd();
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

// A texture of the whole screen from the back (or front) buffer; the
// previous texture is released first.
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
    glReadBuffer(backBuffer ? GL_BACK : GL_FRONT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, screen.data());
    const KColorKey key = {useKey && _colorKeyOn, _colorKeyR, _colorKeyG, _colorKeyB};
    KPictureLoad::ScreenToTexels(screen.data(), w, h, perPixel, key, side, _pixels.data());
    glEnable(GL_TEXTURE_2D);
    glLoadIdentity();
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

void KGraphicGL::CopyScreenRect(int x1, int y1, int x2, int y2, int dx, int dy) {
    glReadBuffer(GL_BACK);
    glRasterPos2i(dx, dy);
    glCopyPixels(x1, y1, x2 - x1, y2 - y1, GL_COLOR);
}
