// Blit placement: the corners, texture coordinates and placement of each
// blit family, and the corners resolved on the processor.
#include "engine/picture/KBlitPlacement.h"

#include <cmath>

namespace KBlitPlacement {

namespace {

const double kPi = 3.14159265358979323846;

// Scaled with pivot 0 and scale 1 leaves every corner where it is, so Resolve hands the corners
// back unmoved.
KQuadPlacement inPlace() {
    return {KQuadPlacement::Kind::Scaled, false, 0, 0, 0, 1, 1};
}

// Top-left, bottom-left, bottom-right, top-right of a w x h rectangle whose
// top-left corner is (x, y), y up.
void rectangleCorners(float x, float y, float w, float h, KQuadCorner* c) {
    // y runs up, so the bottom edge is y - h: (10, 50, 20, 30) gives (10,50), (10,20), (30,20) and
    // (30,50).
    c[0].x = x;
    c[0].y = y;
    c[1].x = x;
    c[1].y = y - h;
    c[2].x = x + w;
    c[2].y = y - h;
    c[3].x = x + w;
    c[3].y = y;
}

// The same for the rectangle between two corners, each truncated.
void truncatedCorners(float x1, float y1, float x2, float y2, KQuadCorner* c) {
    // ToInt truncates toward zero, so -1.7 becomes -1 and 2.9 becomes 2. The corners share two x
    // and two y values, so the quad stays axis-aligned.
    const float left = (float)ToInt(x1), top = (float)ToInt(y1);
    const float right = (float)ToInt(x2), bottom = (float)ToInt(y2);
    c[0].x = c[1].x = left;
    c[2].x = c[3].x = right;
    c[0].y = c[3].y = top;
    c[1].y = c[2].y = bottom;
}

// The cosine and sine of a turn by `degrees` (exactly 1 and 0 unturned).
struct Turn {
    float cs, sn;
};

Turn turnOf(float degrees) {
    if (degrees == 0) return {1.0f, 0.0f};
    // The radians are worked out in double and rounded to float before cos and sin, so 90 degrees
    // gives a cosine near 0 but not exactly 0.
    const float r = (float)(degrees * kPi / 180.0);
    return {std::cos(r), std::sin(r)};
}

// Corners local to a pivot turned by angle, then scaled, then moved by the
// offsets turned alike; the quad placed at the pivot. Zoomed with the
// sprite, the offsets would move a sprite zoomed twice a whole pixel.
KPlacedQuad aboutPivot(KPlacedQuad q, float pivotX, float pivotY, float angle, float scaleX,
                       float scaleY, const KQuadOffsets& offsets) {
    q.at = {KQuadPlacement::Kind::TurnedThenScaled, true, 0, 0, angle, scaleX, scaleY};
    // Resolving with pivot 0 writes the turned and scaled corners back into q, still local to the
    // pivot. The offsets below are then added in that resolved frame, so they are not scaled.
    Resolve(q, q.corner);
    const Turn t = turnOf(angle);
    // The offsets are turned by the same angle. At 90 degrees (cs about 0, sn 1), offsets (-0.5,
    // -0.5) become (0.5, -0.5).
    Offset(&q, t.cs * offsets.x - t.sn * offsets.y, t.sn * offsets.x + t.cs * offsets.y, offsets.u,
           offsets.v);
    // The corners are already turned and scaled, so the placement becomes a plain move to the
    // pivot; keeping the turn would apply it twice.
    q.at = {KQuadPlacement::Kind::Scaled, false, pivotX, pivotY, 0, 1, 1};
    return q;
}

} // namespace

int16_t ToShort(float v) {
    // Out-of-range results equal the low 16 bits of ToInt's saturated ones: INT32_MIN's are 0 and
    // INT32_MAX's are 0xFFFF, that is -1. NaN fails the first test and gives 0.
    if (!(v > -2147483648.0f)) return (int16_t)0;
    if (v >= 2147483647.0f) return (int16_t)-1;
    return (int16_t)(int32_t)v;
}

int32_t ToInt(float v) {
    // The float 2147483647.0f is 2^31, so anything from 2^31 up saturates. The largest float below
    // it, 2147483520, converts exactly.
    if (!(v > -2147483648.0f)) return INT32_MIN;
    if (v >= 2147483647.0f) return INT32_MAX;
    return (int32_t)v;
}

void FlipCoords(const KBlitSource& s, bool flipX, bool flipY, KQuadCorner* c) {
    // Source x 32..64 in a 128-wide texture gives u 0.25 and 0.5; flipX gives the left corners
    // 0.5.
    const float u1 = s.x1 / s.textureWidth, v1 = s.y1 / s.textureHeight;
    const float u2 = s.x2 / s.textureWidth, v2 = s.y2 / s.textureHeight;
    const float left = flipX ? u2 : u1, right = flipX ? u1 : u2;
    const float top = flipY ? v2 : v1, bottom = flipY ? v1 : v2;
    c[0].u = c[1].u = left;
    c[2].u = c[3].u = right;
    c[0].v = c[3].v = top;
    c[1].v = c[2].v = bottom;
}

// FlipCoords writes only u and v, and the corner helpers write only x and y, so the two steps fill
// different fields of the same four corners.
KPlacedQuad Quad(const KBlitSource& source, float x, float y, bool whole, bool flipX, bool flipY) {
    KPlacedQuad q;
    q.at = inPlace();
    FlipCoords(source, flipX, flipY, q.corner);
    const float w = source.x2 - source.x1, h = source.y2 - source.y1;
    // With whole, the place and the size are truncated separately: x 10.7 with w 20.6 gives 10 and
    // 20, so the right edge is 30, not trunc(31.3) = 31.
    if (whole)
        rectangleCorners(ToShort(x), ToShort(y), ToShort(w), ToShort(h), q.corner);
    else
        rectangleCorners(x, y, w, h, q.corner);
    return q;
}

KPlacedQuad Rect(const KBlitSource& source, int dx, int dy, int top, bool flipX, bool flipY) {
    // dx and dy are cut to 16 bits before Quad truncates again. top 600 and dy 100 put the top
    // edge at drawing y 500, with the rectangle reaching down to 500 - h.
    return Quad(source, (int16_t)dx, (int16_t)(top - dy), true, flipX, flipY);
}

KPlacedQuad RectF(const KBlitSource& source, float dx, float dy, float top, bool flipX,
                  bool flipY) {
    return Quad(source, dx, top - dy, false, flipX, flipY);
}

KPlacedQuad RectFx(const KBlitSource& source, float dx, float dy, float top, float angle,
                   float zoom, bool whole, bool flipX, bool flipY) {
    const float hw = (source.x2 - source.x1) / 2, hh = (source.y2 - source.y1) / 2;
    // The local top-left is (-hw, hh), so the rectangle's centre is the origin. The pivot (dx +
    // hw, top - dy - hh) then puts it over the destination's centre.
    KPlacedQuad q = Quad(source, -hw, hh, whole, flipX, flipY);
    // The scaled flag makes Resolve apply the zoom before the turn.
    q.at = {KQuadPlacement::Kind::Turned, true, dx + hw, top - dy - hh, angle, zoom, zoom};
    return q;
}

KPlacedQuad AlphaRectFx(const KBlitSource& source, float dx, float dy, float top, float angle,
                        float zoom, float scaleX, float scaleY, float cx, float cy, bool whole,
                        bool flipX, bool flipY) {
    // For a 64x32 source with cx = cy = 0: px 32 and py 16, so the pivot is (dx + 32, top - dy -
    // 16).
    const float px = (source.x2 - source.x1) / 2 + cx, py = (source.y2 - source.y1) / 2 + cy;
    const float pivotX = dx + px, pivotY = top - dy - py;
    const bool scaled = scaleX != 1 || scaleY != 1;
    // With no turn, zoom or scale, the result is a plain quad with its top-left at (dx, top - dy).
    if (angle == 0 && zoom == 1 && !scaled) return Quad(source, dx, top - dy, whole, flipX, flipY);
    KPlacedQuad q = Quad(source, -px, py, whole, flipX, flipY);
    using Kind = KQuadPlacement::Kind;
    if (angle == 0) {
        const float k = zoom == 1 ? 1.0f : zoom;
        // Without a turn, only scaling about the pivot is left: zoom 2 with scale 1.5 x 1
        // multiplies the local corners by 3 and 2.
        q.at = {Kind::Scaled, true, pivotX, pivotY, 0, k * scaleX, k * scaleY};
    } else if (zoom == 1 && scaled) {
        // Turning first and scaling after stretches the turned sprite along the screen axes.
        q.at = {Kind::TurnedThenScaled, true, pivotX, pivotY, angle, scaleX, scaleY};
    } else {
        // Reached when zoom != 1, or when zoom is 1 with no picture scale (the flag is then false
        // and both factors are 1). The scale comes before the turn, along the sprite's own axes.
        q.at = {Kind::Turned, zoom != 1, pivotX, pivotY, angle, zoom * scaleX, zoom * scaleY};
    }
    return q;
}

KPlacedQuad StretchedQuad(const KBlitSource& source, float x1, float y1, float x2, float y2,
                          bool flipX, bool flipY) {
    KPlacedQuad q;
    q.at = inPlace();
    FlipCoords(source, flipX, flipY, q.corner);
    truncatedCorners(x1, y1, x2, y2, q.corner);
    return q;
}

KPlacedQuad Stretch(const KBlitSource& source, float dx1, float dy1, float dx2, float dy2,
                    float top, float angle, float cx, float cy, bool flipX, bool flipY) {
    // Unturned: both corners are flipped against top and truncated where they land.
    if (angle == 0) return StretchedQuad(source, dx1, top - dy1, dx2, top - dy2, flipX, flipY);
    const float px = (dx2 - dx1) / 2 + cx, py = (dy2 - dy1) / 2 + cy;
    // Turned: the local corners around the pivot are truncated (px 10.5 gives a left edge of -10),
    // while the pivot keeps its fraction and no scale is applied.
    KPlacedQuad q = StretchedQuad(source, -px, py, dx2 - dx1 - px, py - (dy2 - dy1), flipX, flipY);
    q.at = {KQuadPlacement::Kind::Turned, false, dx1 + px, top - dy1 - py, angle, 1, 1};
    return q;
}

KPlacedQuad FreeQuad(const float* sourcePoints, const float* windowPoints, float textureWidth,
                     float textureHeight, float top) {
    KPlacedQuad q;
    q.at = inPlace();
    for (int i = 0; i < 4; i++) {
        q.corner[i].u = sourcePoints[2 * i] / textureWidth;
        q.corner[i].v = sourcePoints[2 * i + 1] / textureHeight;
        q.corner[i].x = (float)ToInt(windowPoints[2 * i]);
        // Each window point's y is flipped against top. The corners keep the order the points were
        // given in, and the placement is the identity.
        q.corner[i].y = (float)ToInt(top - windowPoints[2 * i + 1]);
    }
    return q;
}

KPlacedQuad WholeTexture(int16_t x, int16_t y, int16_t width, int16_t height, float repeat,
                         float angle, int top) {
    // Integer halves: width 5 gives hw 2 and local x from -2 to 2.
    const int hw = width / 2, hh = height / 2;
    const float pivotX = (float)(x + hw), pivotY = (float)(top - y - hh);
    KPlacedQuad q;
    q.at = {KQuadPlacement::Kind::Turned, false, pivotX, pivotY, angle, 1, 1};
    const float xs[4] = {(float)-hw, (float)-hw, (float)hw, (float)hw};
    const float ys[4] = {(float)hh, (float)-hh, (float)-hh, (float)hh};
    const float us[4] = {repeat, repeat, 0, 0};
    // Compared with WholeTextureUpright, both u and v are mirrored, which is the half turn: the
    // top-left gets (repeat, repeat) where the upright form has (0, 0).
    const float vs[4] = {repeat, 0, 0, repeat};
    for (int i = 0; i < 4; i++)
        q.corner[i] = {xs[i], ys[i], us[i], vs[i]};
    return q;
}

KPlacedQuad RectFxKeepingCorner(const KBlitSource& source, float dx, float dy, float top,
                                float angle, float zoom, bool whole, bool flipX, bool flipY,
                                const KQuadOffsets& offsets) {
    const float hw = (source.x2 - source.x1) / 2, hh = (source.y2 - source.y1) / 2;
    // Width 20 at zoom 2: hw 10 puts the pivot at dx + 20, and the local corners -10..10 zoomed to
    // -20..20 leave the left edge at dx.
    float x = dx + hw * zoom, y = dy + hh * zoom;
    if (whole) {
        x = ToShort(x);
        y = ToShort(y);
    }
    // Quad is called without whole, so only the pivot may be truncated; the local corners keep
    // their fractions.
    return aboutPivot(Quad(source, -hw, hh, false, flipX, flipY), x, top - y, angle, zoom, zoom,
                      offsets);
}

KPlacedQuad AlphaRectFxAboutPoint(const KBlitSource& source, float dx, float dy, float top,
                                  float angle, float zoom, float scaleX, float scaleY, float cx,
                                  float cy, bool whole, bool flipX, bool flipY,
                                  const KQuadOffsets& offsets) {
    float ccx = (source.x2 - source.x1) * 0.5f + cx, ccy = (source.y2 - source.y1) * 0.5f + cy;
    float x = dx + ccx, y = dy + ccy;
    if (whole) {
        // Width 15 with cx 0: ccx 7.5 truncates to 7, so the local x runs -7..8 and the pivot sits
        // at dx + 7.
        ccx = (float)ToInt(ccx);
        ccy = (float)ToInt(ccy);
        x = ToShort(dx + ccx);
        y = ToShort(dy + ccy);
    }
    return aboutPivot(Quad(source, -ccx, ccy, false, flipX, flipY), x, top - y, angle,
                      zoom * scaleX, zoom * scaleY, offsets);
}

KPlacedQuad StretchOnPixelCentres(const KBlitSource& source, float dx1, float dy1, float dx2,
                                  float dy2, float top, float angle, float cx, float cy, bool flipX,
                                  bool flipY, const KQuadOffsets& offsets) {
    const float w = dx2 - dx1, h = dy2 - dy1;
    const float ccx = w * 0.5f + cx, ccy = h * 0.5f + cy;
    KPlacedQuad q;
    FlipCoords(source, flipX, flipY, q.corner);
    // No truncation here. The offsets go into the local corners before placement, so Resolve turns
    // them with the sprite (scale 1).
    rectangleCorners(-ccx, ccy, w, h, q.corner);
    Offset(&q, offsets);
    // With offsets (-0.5, -0.5), the local left -ccx - 0.5 plus the pivot x lands at dx1, and the
    // local top ccy - 0.5 plus the pivot y lands at top - dy1 - 1.
    q.at = {KQuadPlacement::Kind::Turned,
            false,
            ccx + dx1 + 0.5f,
            top - (ccy + dy1 + 0.5f),
            angle,
            1,
            1};
    return q;
}

KPlacedQuad WholeTextureUpright(int16_t x, int16_t y, int16_t width, int16_t height, float repeat,
                                float angle, float top) {
    const int hw = width / 2, hh = height / 2;
    // Width 5 gives l -2 and r 3, and height 5 gives t 2 and b -3: the odd pixel goes right and
    // down, so the full size is kept.
    const float l = (float)-hw, t = (float)hh, r = (float)(width - hw), b = (float)(hh - height);
    KPlacedQuad q;
    q.corner[0] = {l, t, 0, 0};
    q.corner[1] = {l, b, 0, repeat};
    q.corner[2] = {r, b, repeat, repeat};
    q.corner[3] = {r, t, repeat, 0};
    q.at = {
        KQuadPlacement::Kind::Turned, false, (float)(x + hw), top - (float)(y + hh), angle, 1, 1};
    return q;
}

void Offset(KPlacedQuad* quad, const KQuadOffsets& offsets) {
    Offset(quad, offsets.x, offsets.y, offsets.u, offsets.v);
}

void Offset(KPlacedQuad* quad, float x, float y, float u, float v) {
    // The same deltas go to all four corners while they are still local, before the placement
    // moves them.
    for (KQuadCorner& c : quad->corner) {
        c.x += x;
        c.y += y;
        c.u += u;
        c.v += v;
    }
}

void Resolve(const KPlacedQuad& quad, KQuadCorner* out) {
    const KQuadPlacement& at = quad.at;
    // Scaled never turns, so its angle is ignored; the other kinds share one cosine and sine for
    // all four corners.
    const Turn turn = turnOf(at.kind == KQuadPlacement::Kind::Scaled ? 0.0f : at.angle);
    const float cs = turn.cs, sn = turn.sn;
    for (int i = 0; i < 4; i++) {
        const KQuadCorner& c = quad.corner[i];
        float x = c.x, y = c.y;
        switch (at.kind) {
        case KQuadPlacement::Kind::Scaled:
            x = at.scaleX * x;
            y = at.scaleY * y;
            break;
        case KQuadPlacement::Kind::Turned: {
            // When Turned has scaled false, scaleX and scaleY are ignored.
            const float sx = at.scaled ? at.scaleX * c.x : c.x;
            const float sy = at.scaled ? at.scaleY * c.y : c.y;
            x = cs * sx - sn * sy;
            y = sn * sx + cs * sy;
            break;
        }
        case KQuadPlacement::Kind::TurnedThenScaled:
            x = at.scaleX * (cs * c.x - sn * c.y);
            y = at.scaleY * (sn * c.x + cs * c.y);
            break;
        }
        // The pivot is added last, and the texture coordinates pass through unchanged.
        out[i] = {at.pivotX + x, at.pivotY + y, c.u, c.v};
    }
}

} // namespace KBlitPlacement
