// KGraphicGL drawing: the blit family (whole-number and float destinations,
// turned and zoomed, stretched, free corners, the whole texture) placed by
// KBlitPlacement and gathered into KQuadListGL, and the untextured
// primitives. Operations leave OpenGL state for the next: blended blits
// leave blending on, untextured ones switch texturing off and forget the
// bound texture, and the turning blits and primitives reset the colour to
// white.
#include "engine/gl/KGraphicGL.h"

#include <windows.h>

#include <GL/gl.h>

#include "engine/gl/KQuadListGL.h"
#include "engine/picture/KBlitPlacement.h"

using KBlitPlacement::ToInt;
using KBlitPlacement::ToShort;

namespace {

const float kWhite[4] = {1, 1, 1, 1};

void untexturedStart() {
    KQuadListGL::Flush();
    KGraphicGL::s_boundTexture = -1;
    glDisable(GL_TEXTURE_2D);
}

void untexturedEnd() {
    glDisable(GL_BLEND);
    glColor4f(1, 1, 1, 1);
}

void quadVertices(const KQuadCorner* corners) {
    glBegin(GL_QUADS);
    for (int i = 0; i < 4; i++) {
        glTexCoord2f(corners[i].u, corners[i].v);
        glVertex2f(corners[i].x, corners[i].y);
    }
    glEnd();
}

} // namespace

KBlitSource KGraphicGL::source(float sx1, float sy1, float sx2, float sy2) const {
    return {sx1, sy1, sx2, sy2, _textureWidth, _textureHeight};
}

// Unturned quads have their corners placed here rather than through the
// matrix stack: the driver validates its state and starts a draw of its own
// after every matrix change, which costs more than the whole blit when
// thousands of zoomed particles are drawn. Turned ones go through the
// matrix stack, so that the turn is the driver's. The model-view matrix in
// force (the world view) applies on top of both.
void KGraphicGL::drawPlaced(const KPlacedQuad& quad) {
    const KQuadPlacement& at = quad.at;
    if (at.kind == KQuadPlacement::Kind::Scaled) {
        KQuadCorner placed[4];
        KBlitPlacement::Resolve(quad, placed);
        quadVertices(placed);
        return;
    }
    glPushMatrix();
    glTranslatef(at.pivotX, at.pivotY, 0);
    if (at.kind == KQuadPlacement::Kind::TurnedThenScaled) {
        glScalef(at.scaleX, at.scaleY, 0);
        glRotatef(at.angle, 0, 0, 1);
    } else {
        glRotatef(at.angle, 0, 0, 1);
        if (at.scaled) glScalef(at.scaleX, at.scaleY, 0);
    }
    quadVertices(quad.corner);
    glPopMatrix();
}

// Whether a quad joins the list, with its corners placed on the processor.
// Unturned ones are placed that way anyway (drawPlaced). Turned ones keep
// the driver's matrix: corners turned on the processor round differently
// from the driver's matrix products and move edges and texel choices by a
// pixel in about four of ten turned blits.
bool KGraphicGL::gathers(const KPlacedQuad& quad) {
    return quad.at.kind == KQuadPlacement::Kind::Scaled;
}

// One textured quad of this picture, with the picture's blending or none,
// drawn in `colour` (null: the current colour) and leaving `after` as the
// current colour (null: `colour`, or the current one unchanged).
void KGraphicGL::drawBlit(const KPlacedQuad& quad, bool blend, const float* colour,
                          const float* after) {
    if (!KQuadListGL::IsGathering() || !gathers(quad)) {
        drawAtOnce(quad, blend, colour, after);
        return;
    }
    KQuadListGL::Begin({(int32_t)_texture, blend, _blendSource, _blendDest});
    BindTexture();
    KQuadCorner placed[4];
    KBlitPlacement::Resolve(quad, placed);
    KQuadListGL::Add(placed, colour, after);
}

// The same drawn at once in immediate mode, after what was gathered.
void KGraphicGL::drawAtOnce(const KPlacedQuad& quad, bool blend, const float* colour,
                            const float* after) {
    KQuadListGL::Flush();
    if (colour) glColor4fv(colour);
    BindTexture();
    if (blend)
        startBlend();
    else
        glDisable(GL_BLEND);
    drawPlaced(quad);
    if (after) glColor4fv(after);
}

void KGraphicGL::BlitRect(float sx1, float sy1, float sx2, float sy2, int dx, int dy, bool flipX,
                          bool flipY) {
    drawBlit(KBlitPlacement::Rect(source(sx1, sy1, sx2, sy2), dx, dy, s_screenHeight, flipX, flipY),
             false, nullptr, nullptr);
}

void KGraphicGL::BlitRectF(float sx1, float sy1, float sx2, float sy2, float dx, float dy,
                           bool flipX, bool flipY) {
    drawBlit(KBlitPlacement::RectF(source(sx1, sy1, sx2, sy2), dx, dy, (float)s_screenHeight, flipX,
                                   flipY),
             false, nullptr, nullptr);
}

// The tint, or white, is left set afterwards.
void KGraphicGL::BlitAlphaRect(float sx1, float sy1, float sx2, float sy2, int dx, int dy,
                               bool flipX, bool flipY) {
    float colour[4];
    blitColour(1.0f, colour);
    drawBlit(KBlitPlacement::Rect(source(sx1, sy1, sx2, sy2), dx, dy, s_screenHeight, flipX, flipY),
             true, colour, nullptr);
}

void KGraphicGL::BlitAlphaRectF(float sx1, float sy1, float sx2, float sy2, float dx, float dy,
                                bool flipX, bool flipY) {
    float colour[4];
    blitColour(1.0f, colour);
    drawBlit(KBlitPlacement::RectF(source(sx1, sy1, sx2, sy2), dx, dy, (float)s_screenHeight, flipX,
                                   flipY),
             true, colour, nullptr);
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
    drawBlit(KBlitPlacement::RectFx(source(sx1, sy1, sx2, sy2), dx, dy, (float)s_screenHeight,
                                    angle, zoom, whole, flipX, flipY),
             false, nullptr, nullptr);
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
    const KPlacedQuad quad =
        KBlitPlacement::AlphaRectFx(source(sx1, sy1, sx2, sy2), dx, dy, (float)s_screenHeight,
                                    angle, zoom, _scaleX, _scaleY, cx, cy, whole, flipX, flipY);
    float colour[4];
    blitColour(alpha, colour);
    drawBlit(quad, true, colour, kWhite);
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

void KGraphicGL::StretchBlit(float sx1, float sy1, float sx2, float sy2, float dx1, float dy1,
                             float dx2, float dy2, float alpha, float angle, bool flipX, bool flipY,
                             float cx, float cy) {
    float colour[4];
    blitColour(_blitColorOn || alpha >= 0 ? alpha : 1.0f, colour);
    drawBlit(KBlitPlacement::Stretch(source(sx1, sy1, sx2, sy2), dx1, dy1, dx2, dy2,
                                     (float)s_screenHeight, angle, cx, cy, flipX, flipY),
             true, colour, kWhite);
}

void KGraphicGL::BlitArbitraryQuad(float sx1, float sy1, float sx2, float sy2, float sx3, float sy3,
                                   float sx4, float sy4, float dx1, float dy1, float dx2, float dy2,
                                   float dx3, float dy3, float dx4, float dy4) {
    const float sourcePoints[8] = {sx1, sy1, sx2, sy2, sx3, sy3, sx4, sy4};
    const float windowPoints[8] = {dx1, dy1, dx2, dy2, dx3, dy3, dx4, dy4};
    float colour[4];
    blitColour(1.0f, colour);
    drawBlit(KBlitPlacement::FreeQuad(sourcePoints, windowPoints, _textureWidth, _textureHeight,
                                      (float)s_screenHeight),
             true, colour, nullptr);
}

void KGraphicGL::BlitWholeTexture(int16_t x, int16_t y, int16_t width, int16_t height, float repeat,
                                  float angle) {
    drawBlit(KBlitPlacement::WholeTexture(x, y, width, height, repeat, angle, s_screenHeight),
             false, nullptr, nullptr);
}

// Kept for completeness of the picture class; nothing in the game calls it.
void KGraphicGL::DrawAtPosition() {
    drawBlit(KBlitPlacement::Quad(source(0, 0, _width, _height), ToShort(_posX),
                                  ToShort((float)s_screenHeight - _posY), true, false, false),
             true, nullptr, nullptr);
}

namespace {
void filledQuad(float x1, float y1, float x2, float y2) {
    const float h = (float)KGraphicGL::s_screenHeight;
    glBegin(GL_QUADS);
    glVertex2i(ToInt(x1), ToInt(h - y1));
    glVertex2i(ToInt(x2), ToInt(h - y1));
    glVertex2i(ToInt(x2), ToInt(h - y2));
    glVertex2i(ToInt(x1), ToInt(h - y2));
    glEnd();
}
} // namespace

void KGraphicGL::BeginUntextured(float r, float g, float b, float a) {
    untexturedStart();
    if (a == 1) {
        glDisable(GL_BLEND);
        glColor3f(r, g, b);
    } else {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glColor4f(r, g, b, a);
    }
}

void KGraphicGL::EndUntextured() {
    untexturedEnd();
}

void KGraphicGL::DrawFilledRect(float x1, float y1, float x2, float y2, float r, float g, float b,
                                float a) {
    BeginUntextured(r, g, b, a);
    filledQuad(x1, y1, x2, y2);
    EndUntextured();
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
