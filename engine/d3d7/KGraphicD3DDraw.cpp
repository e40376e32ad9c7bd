// KGraphicD3D drawing: the blit family as lit-vertex quads and the
// untextured points, lines and rectangles, inside the scene that the window
// keeps open between flips.
//
// Each blit becomes a KPlacedQuad in the window's world coordinates
// (window pixel (px, py) is (px, -py)): its picture-local corners carry the
// class-wide offsets (by default -0.5, -0.5, so that a quad's edges lie on
// pixel edges under Direct3D's pixel-centre rules), and a whole-number blit
// lands with its top-left corner translated to (dx, 1 - dy). The corners
// are resolved here, on the processor, so a blit sets no transform of its
// own: the world transform in force applies on top of every blit, as the
// OpenGL model-view does.
#include "engine/d3d7/KGraphicD3D.h"

#include "engine/picture/KBlitPlacement.h"

using KBlitPlacement::ToInt;

namespace {

DWORD channel(float value) {
    const float scaled = value * 255.0f;
    if (!(scaled > 0)) return 0;
    return scaled >= 255.0f ? 255u : (DWORD)scaled;
}

DWORD colourOf(float r, float g, float b, float a) {
    return channel(a) << 24 | channel(r) << 16 | channel(g) << 8 | channel(b);
}

// The lit vertex: position, colour, texture coordinates.
D3DLVERTEX vertex(float x, float y, DWORD colour, float u, float v) {
    D3DLVERTEX p;
    p.x = x;
    p.y = y;
    p.z = 0;
    p.dwReserved = 0;
    p.color = colour;
    p.specular = 0;
    p.tu = u;
    p.tv = v;
    return p;
}

bool cooperativeLevelLost() {
    return !KGraphicD3D::s_directDraw || KGraphicD3D::s_directDraw->TestCooperativeLevel() != DD_OK;
}

void setBlending(bool on) {
    KGraphicD3D::s_device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, on ? TRUE : FALSE);
}

KBlitSource wholeSource(float sx1, float sy1, float sx2, float sy2, float tw, float th) {
    return {(float)ToInt(sx1), (float)ToInt(sy1), (float)ToInt(sx2), (float)ToInt(sy2), tw, th};
}

KQuadOffsets offsets() {
    return {KGraphicD3D::s_offsetX, KGraphicD3D::s_offsetY, KGraphicD3D::s_offsetU,
            KGraphicD3D::s_offsetV};
}

} // namespace

bool KGraphicD3D::usable() const {
    return s_device && _surface;
}

// A lost surface is rebuilt from its file for the next frame.
bool KGraphicD3D::surfaceWasLost() {
    if (_surface->IsLost() != DDERR_SURFACELOST) return false;
    RestoreSurface();
    return true;
}

// White with the current alpha, or the tint with its alpha scaled.
DWORD KGraphicD3D::quadColour() const {
    if (!_blitColorOn) return colourOf(1, 1, 1, _currentAlpha);
    return colourOf(_blitRed, _blitGreen, _blitBlue, _currentAlpha * _blitAlpha);
}

// Corners in placement order (top-left, bottom-left, bottom-right,
// top-right) drawn as one strip.
void KGraphicD3D::drawStrip(const KQuadCorner* c, DWORD colour) {
    static const int kStripOrder[4] = {0, 3, 1, 2};
    D3DLVERTEX v[4];
    for (int i = 0; i < 4; i++) {
        const KQuadCorner& k = c[kStripOrder[i]];
        v[i] = vertex(k.x, k.y, colour, k.u, k.v);
    }
    if (!cooperativeLevelLost())
        s_device->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_LVERTEX, v, 4, 0);
}

// The core of every rectangle blit: the picture's states, its texture, the
// quad where the placement puts it.
void KGraphicD3D::drawPlaced(const KPlacedQuad& quad, bool rebuildAndGoOn) {
    if (surfaceWasLost() && !(rebuildAndGoOn && _surface)) return;
    ApplyTextureStates();
    if (!BindTexture()) return;
    KQuadCorner corners[4];
    KBlitPlacement::Resolve(quad, corners);
    drawStrip(corners, quadColour());
}

KBlitSource KGraphicD3D::source(float sx1, float sy1, float sx2, float sy2) const {
    return wholeSource(sx1, sy1, sx2, sy2, _textureWidth, _textureHeight);
}

// A plain blit: opaque, or blended (nothing while the cooperative level is
// lost or the device refuses blending).
void KGraphicD3D::blitPlain(KPlacedQuad quad, bool blended) {
    if (!usable()) return;
    if (!blended)
        setBlending(false);
    else if (cooperativeLevelLost() ||
             FAILED(s_device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE)))
        return;
    KBlitPlacement::Offset(&quad, offsets());
    drawPlaced(quad, false);
}

void KGraphicD3D::BlitRect(float sx1, float sy1, float sx2, float sy2, int dx, int dy, bool flipX,
                           bool flipY) {
    blitPlain(
        KBlitPlacement::Rect(source(sx1, sy1, sx2, sy2), dx, dy, (int)kWorldTop, flipX, flipY),
        false);
}

void KGraphicD3D::BlitRectF(float sx1, float sy1, float sx2, float sy2, float dx, float dy,
                            bool flipX, bool flipY) {
    blitPlain(KBlitPlacement::RectF(source(sx1, sy1, sx2, sy2), dx, dy, kWorldTop, flipX, flipY),
              false);
}

void KGraphicD3D::BlitAlphaRect(float sx1, float sy1, float sx2, float sy2, int dx, int dy,
                                bool flipX, bool flipY) {
    blitPlain(
        KBlitPlacement::Rect(source(sx1, sy1, sx2, sy2), dx, dy, (int)kWorldTop, flipX, flipY),
        true);
}

void KGraphicD3D::BlitAlphaRectF(float sx1, float sy1, float sx2, float sy2, float dx, float dy,
                                 bool flipX, bool flipY) {
    blitPlain(KBlitPlacement::RectF(source(sx1, sy1, sx2, sy2), dx, dy, kWorldTop, flipX, flipY),
              true);
}

// Turned about the centre of the source and zoomed, the zoom keeping the
// top-left corner where it is when the angle is 0.
void KGraphicD3D::blitFx(float sx1, float sy1, float sx2, float sy2, float dx, float dy,
                         float angle, float zoom, bool flipX, bool flipY, bool whole) {
    if (!usable() || zoom == 0) return;
    _currentAlpha = 1.0f;
    setBlending(false);
    drawPlaced(KBlitPlacement::RectFxKeepingCorner(source(sx1, sy1, sx2, sy2), dx, dy, kWorldTop,
                                                   angle, zoom, whole, flipX, flipY, offsets()),
               false);
}

void KGraphicD3D::BlitRectFx(float sx1, float sy1, float sx2, float sy2, int dx, int dy,
                             float angle, float zoom, bool flipX, bool flipY) {
    blitFx(sx1, sy1, sx2, sy2, (float)(int16_t)dx, (float)(int16_t)dy, angle, zoom, flipX, flipY,
           true);
}

void KGraphicD3D::BlitRectFxF(float sx1, float sy1, float sx2, float sy2, float dx, float dy,
                              float angle, float zoom, bool flipX, bool flipY) {
    blitFx(sx1, sy1, sx2, sy2, dx, dy, angle, zoom, flipX, flipY, false);
}

// Turned by angle and zoomed (times the picture's scale) about the sprite's
// point (ccx, ccy) from its top-left corner, which lands on (dx + ccx,
// dy + ccy); the whole-number form truncates the point and the place.
void KGraphicD3D::blitAlphaFx(float sx1, float sy1, float sx2, float sy2, float dx, float dy,
                              float angle, float zoom, float alpha, bool flipX, bool flipY,
                              float cx, float cy, bool whole) {
    if (alpha <= 0 || !usable() || zoom == 0) return;
    if (cooperativeLevelLost()) return;
    if (FAILED(s_device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE))) return;
    const KPlacedQuad q = KBlitPlacement::AlphaRectFxAboutPoint(
        source(sx1, sy1, sx2, sy2), dx, dy, kWorldTop, angle, zoom, _scaleX, _scaleY, cx, cy, whole,
        flipX, flipY, offsets());
    _currentAlpha = alpha;
    drawPlaced(q, false);
    _currentAlpha = 1.0f;
}

void KGraphicD3D::BlitAlphaRectFx(float sx1, float sy1, float sx2, float sy2, int dx, int dy,
                                  float angle, float zoom, float alpha, bool flipX, bool flipY,
                                  float cx, float cy) {
    blitAlphaFx(sx1, sy1, sx2, sy2, (float)(int16_t)dx, (float)(int16_t)dy, angle, zoom, alpha,
                flipX, flipY, cx, cy, true);
}

void KGraphicD3D::BlitAlphaRectFxF(float sx1, float sy1, float sx2, float sy2, float dx, float dy,
                                   float angle, float zoom, float alpha, bool flipX, bool flipY,
                                   float cx, float cy) {
    blitAlphaFx(sx1, sy1, sx2, sy2, dx, dy, angle, zoom, alpha, flipX, flipY, cx, cy, false);
}

// The source (fractions kept) onto the destination rectangle, turned about
// its centre moved by (cx, cy), one row lower than the plain blits.
void KGraphicD3D::StretchBlit(float sx1, float sy1, float sx2, float sy2, float dx1, float dy1,
                              float dx2, float dy2, float alpha, float angle, bool flipX,
                              bool flipY, float cx, float cy) {
    if (!usable()) return;
    const KPlacedQuad q = KBlitPlacement::StretchOnPixelCentres(
        {sx1, sy1, sx2, sy2, _textureWidth, _textureHeight}, dx1, dy1, dx2, dy2, 0, angle, cx, cy,
        flipX, flipY, offsets());
    _currentAlpha = alpha;
    setBlending(true);
    drawPlaced(q, true);
    _currentAlpha = 1.0f;
}

// Four source points (no offsets) onto four window points (no half-pixel
// shift), as two triangles: corners 1, 2, 3 and 1, 3, 4.
void KGraphicD3D::BlitArbitraryQuad(float sx1, float sy1, float sx2, float sy2, float sx3,
                                    float sy3, float sx4, float sy4, float dx1, float dy1,
                                    float dx2, float dy2, float dx3, float dy3, float dx4,
                                    float dy4) {
    if (!usable()) return;
    setBlending(true);
    ApplyTextureStates();
    if (!BindTexture()) return;
    const float s[8] = {sx1, sy1, sx2, sy2, sx3, sy3, sx4, sy4};
    const float d[8] = {dx1, dy1, dx2, dy2, dx3, dy3, dx4, dy4};
    static const int kTriangles[6] = {0, 1, 2, 0, 2, 3};
    const DWORD colour = quadColour();
    D3DLVERTEX v[6];
    for (int i = 0; i < 6; i++) {
        const int k = kTriangles[i];
        v[i] = vertex(d[2 * k], -d[2 * k + 1], colour, s[2 * k] / _textureWidth,
                      s[2 * k + 1] / _textureHeight);
    }
    if (!cooperativeLevelLost())
        s_device->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_LVERTEX, v, 6, 0);
}

// The whole texture, repeated `repeat` times across and down, upright on a
// width x height rectangle turned about its centre. No texel offsets.
void KGraphicD3D::BlitWholeTexture(int16_t x, int16_t y, int16_t width, int16_t height,
                                   float repeat, float angle) {
    if (!usable()) return;
    setBlending(false);
    ApplyTextureStates();
    if (!BindTexture()) return;
    KQuadCorner corners[4];
    KBlitPlacement::Resolve(
        KBlitPlacement::WholeTextureUpright(x, y, width, height, repeat, angle, 0), corners);
    drawStrip(corners, colourOf(1, 1, 1, _currentAlpha));
}

// Points at (x + x offset, -(y + y offset)), blending on, no texture.
void KGraphicD3D::drawUntextured(D3DPRIMITIVETYPE type, const float* points, int count, float r,
                                 float g, float b, float a, bool pictureFactors) {
    if (!s_device) return;
    setBlending(true);
    if (pictureFactors) {
        s_device->SetRenderState(D3DRENDERSTATE_SRCBLEND, _blendSource);
        s_device->SetRenderState(D3DRENDERSTATE_DESTBLEND, _blendDest);
    }
    s_device->SetTexture(0, nullptr);
    s_boundTexture = nullptr;
    const DWORD colour = colourOf(r, g, b, a);
    D3DLVERTEX v[4];
    for (int i = 0; i < count; i++)
        v[i] = vertex(points[2 * i] + s_offsetX, -(points[2 * i + 1] + s_offsetY), colour, 0, 0);
    if (!cooperativeLevelLost()) s_device->DrawPrimitive(type, D3DFVF_LVERTEX, v, (DWORD)count, 0);
}

void KGraphicD3D::PlotPixel(float x, float y, float r, float g, float b, float a) {
    const float p[2] = {x, y};
    drawUntextured(D3DPT_POINTLIST, p, 1, r, g, b, a, false);
}

void KGraphicD3D::DrawLine(float x1, float y1, float x2, float y2, float r, float g, float b,
                           float a) {
    const float p[4] = {x1, y1, x2, y2};
    drawUntextured(D3DPT_LINELIST, p, 2, r, g, b, a, true);
}

void KGraphicD3D::DrawFilledRect(float x1, float y1, float x2, float y2, float r, float g, float b,
                                 float a) {
    if (cooperativeLevelLost()) return;
    const float p[8] = {x1, y2, x1, y1, x2, y2, x2, y1};
    drawUntextured(D3DPT_TRIANGLESTRIP, p, 4, r, g, b, a, true);
}
