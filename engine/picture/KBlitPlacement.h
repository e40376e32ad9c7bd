// Blit placement: where the corners of a picture's blits land, the one place
// for the arithmetic that the renderers' pictures share: the y flip against
// the window's top, whole-pixel truncation, the pivot of turned and zoomed
// blits with the picture's own scale, the flips, and the corners of turned
// blits. Each blit becomes a KPlacedQuad: four corners with their texture
// coordinates, local to a KQuadPlacement (pivot, turn, scale). A renderer
// either hands the placement to its own transform (the OpenGL immediate
// path: the turn is the driver's) or resolves the corners on the processor
// (Resolve), to gather many blits into one draw.
//
// Drawing coordinates run x to the right and y up: y = top - window y. The
// OpenGL picture's top is the screen height; a world whose y is minus the
// window y has top 0. Turns are counter-clockwise in these coordinates, so
// corners given with y down (a batch in window pixels) turn clockwise on
// the screen. Texture coordinates are source pixels over the texture size.
#pragma once

#include <cstdint>

struct KQuadCorner {
    float x, y; // drawing coordinates (local to the placement)
    float u, v; // texture coordinates
};

// How a quad's local corners land, for a corner c:
//   Scaled:           pivot + scale * c (no turn; plain blits: pivot 0, scale 1)
//   Turned:           pivot + turn(scale * c), the scale step only when `scaled`
//   TurnedThenScaled: pivot + scale * turn(c)
struct KQuadPlacement {
    enum class Kind : uint8_t { Scaled, Turned, TurnedThenScaled };
    Kind kind;
    bool scaled;
    float pivotX, pivotY;
    float angle; // degrees
    float scaleX, scaleY;
};

// Corners in drawing order: for the rectangle blits the destination's
// top-left, bottom-left, bottom-right and top-right corners.
struct KPlacedQuad {
    KQuadCorner corner[4];
    KQuadPlacement at;
};

// A source rectangle in picture pixels and the texture it lies in.
struct KBlitSource {
    float x1, y1, x2, y2;
    float textureWidth, textureHeight;
};

// What a renderer whose pixel centres lie on whole coordinates (Direct3D 7)
// adds to a quad: x, y to its local corners, u, v to its texture
// coordinates.
struct KQuadOffsets {
    float x, y, u, v;
};

namespace KBlitPlacement {

// Truncation toward zero into 16-bit and 32-bit whole numbers; values out
// of range (and NaN) saturate instead of being undefined.
int16_t ToShort(float v);
int32_t ToInt(float v);

// The source's texture coordinates on the corners top-left, bottom-left,
// bottom-right, top-right: flipX mirrors left and right, flipY top and bottom.
void FlipCoords(const KBlitSource& source, bool flipX, bool flipY, KQuadCorner* corners);

// The source rectangle drawn with its top-left corner at drawing point (x, y),
// unmoved; `whole` truncates the place and the size to whole pixels.
KPlacedQuad Quad(const KBlitSource& source, float x, float y, bool whole, bool flipX, bool flipY);

// Opaque and blended blits at window point (dx, dy): the whole-number form
// truncates to 16 bits, the float form keeps fractions.
KPlacedQuad Rect(const KBlitSource& source, int dx, int dy, int top, bool flipX, bool flipY);
KPlacedQuad RectF(const KBlitSource& source, float dx, float dy, float top, bool flipX, bool flipY);

// Turned by angle and zoomed about the centre of the destination rectangle.
KPlacedQuad RectFx(const KBlitSource& source, float dx, float dy, float top, float angle,
                   float zoom, bool whole, bool flipX, bool flipY);

// The blended turning blit: turned and zoomed (times the picture's scale)
// about the destination's centre moved by (cx, cy) window pixels. Unturned
// blits are placed without a turn; an unzoomed, unscaled one lies in place.
KPlacedQuad AlphaRectFx(const KBlitSource& source, float dx, float dy, float top, float angle,
                        float zoom, float scaleX, float scaleY, float cx, float cy, bool whole,
                        bool flipX, bool flipY);

// The source stretched between two corners given in drawing coordinates,
// each truncated to whole pixels.
KPlacedQuad StretchedQuad(const KBlitSource& source, float x1, float y1, float x2, float y2,
                          bool flipX, bool flipY);

// The source onto the window rectangle (dx1, dy1)-(dx2, dy2), corners
// truncated to whole pixels; turned about its centre moved by (cx, cy).
KPlacedQuad Stretch(const KBlitSource& source, float dx1, float dy1, float dx2, float dy2,
                    float top, float angle, float cx, float cy, bool flipX, bool flipY);

// Four source points onto four window points (x, y pairs), truncated.
KPlacedQuad FreeQuad(const float* sourcePoints, const float* windowPoints, float textureWidth,
                     float textureHeight, float top);

// The whole texture, repeated `repeat` times, on a width x height rectangle
// at window point (x, y) turned about its centre (the texture shows turned
// by half a turn).
KPlacedQuad WholeTexture(int16_t x, int16_t y, int16_t width, int16_t height, float repeat,
                         float angle, int top);

// --- The Direct3D picture's own families. Its world has y = -window y; its
// blits land at (dx, top - dy) with top 1, its stretch and whole texture
// with top 0. The offsets are the picture's texel offsets (by default
// -0.5, -0.5, 0, 0: a quad's edges between pixel centres).

// Turned by angle about the centre of the source and zoomed so that,
// unturned, its top-left corner stays at window point (dx, dy): a zoom of 2
// gives a 2w x 2h sprite from (dx, dy). `whole` truncates the zoomed centre
// to whole pixels. The offsets turn with the sprite but are not zoomed.
KPlacedQuad RectFxKeepingCorner(const KBlitSource& source, float dx, float dy, float top,
                                float angle, float zoom, bool whole, bool flipX, bool flipY,
                                const KQuadOffsets& offsets);

// The blended turning blit: turned by angle, then scaled by zoom times the
// picture's scale, about the sprite's point (w / 2 + cx, h / 2 + cy) from
// its top-left corner, which lands where it lies in the unturned sprite at
// (dx, dy); `whole` truncates that point and its place. The offsets turn
// with the sprite but are not scaled.
KPlacedQuad AlphaRectFxAboutPoint(const KBlitSource& source, float dx, float dy, float top,
                                  float angle, float zoom, float scaleX, float scaleY, float cx,
                                  float cy, bool whole, bool flipX, bool flipY,
                                  const KQuadOffsets& offsets);

// The source (fractions kept) onto the window rectangle (dx1, dy1)-(dx2,
// dy2), turned about its centre moved by (cx, cy). Unturned, with the
// default offsets, its edges lie on pixel centres half a pixel right of and
// one and a half pixels below the plain blits' place: it covers the
// rectangle's pixels one row lower.
KPlacedQuad StretchOnPixelCentres(const KBlitSource& source, float dx1, float dy1, float dx2,
                                  float dy2, float top, float angle, float cx, float cy, bool flipX,
                                  bool flipY, const KQuadOffsets& offsets);

// The whole texture, repeated `repeat` times across and down and upright,
// on a width x height rectangle at window point (x, y) turned about the
// point (x + width / 2, y + height / 2) in whole-number halves. No offsets.
KPlacedQuad WholeTextureUpright(int16_t x, int16_t y, int16_t width, int16_t height, float repeat,
                                float angle, float top);

// Moves every local corner by (x, y) and every texture coordinate by (u, v):
// the texel offsets of a renderer whose pixel centres lie elsewhere.
void Offset(KPlacedQuad* quad, float x, float y, float u, float v);
void Offset(KPlacedQuad* quad, const KQuadOffsets& offsets);

// The corners where they land, computed on the processor.
void Resolve(const KPlacedQuad& quad, KQuadCorner* out);

} // namespace KBlitPlacement
