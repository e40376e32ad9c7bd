// Batch sprites: the six corners (two triangles A B C and B C D) of a
// sprite that a batch gathers as ready-placed vertices in window pixels
// (y down), with their texture coordinates and colour. The arithmetic of
// the renderers whose batches gather vertices on the processor (Direct3D),
// kept here where it builds and is tested natively.
//
// Texture coordinates are source pixels plus the u / v offsets over the
// texture size, plus the texture offsets; positions get the x / y offsets. Turned sprites turn by
// their angle with y down, so positive angles turn clockwise on screen.
#pragma once

#include <cstdint>

struct KBatchVertex {
    float x, y;
    float u, v;
    uint32_t colour; // alpha in the top byte, then red, green, blue
};

// The defaults put a sprite's edges on pixel edges where pixel centres lie
// on whole coordinates (Direct3D 7), as the pictures' own blits lie.
struct KBatchOffsets {
    float u = 0.0f, v = 0.1f; // added to source pixels
    // Minus, not plus, half a pixel: a sprite covers the picture blit's pixels.
    float x = -0.5f, y = -0.5f; // added to window positions
    // Added to texture coordinates: the pictures' own offsets, in their units.
    float textureU = 0.0f, textureV = 0.0f;
};

// What the batch knows of its picture: the texture size and the tint.
struct KBatchPicture {
    float textureWidth, textureHeight;
    bool tinted;
    float tint[4]; // r, g, b, a in 0..1
};

namespace KBatchSprites {

const int kVerticesPerSprite = 6;

// A colour byte: value x 255 truncated, value first held to 0..1.
uint32_t ColourByte(float value);

// The sprite's colour: white, or the tint, with the tint's alpha times
// alpha in the top byte.
uint32_t Colour(const KBatchPicture& picture, float alpha);

// The source (sx1, sy1)-(sx2, sy2) at window point (dx, dy), mirrored in
// place by the flips.
void Rect(const KBatchPicture& picture, const KBatchOffsets& offsets, int32_t sx1, int32_t sy1,
          int32_t sx2, int32_t sy2, float dx, float dy, bool flipX, bool flipY, KBatchVertex* out);

// The source turned by angle degrees and zoomed about its centre moved by
// (cx, cy) and truncated to a whole pixel, which lands where it lies in the
// unturned sprite at (dx, dy); the x / y offsets are added after the turn
// and the zoom. False, with nothing written,
// for zoom 0 or alpha 0 or less. The picture's own scale is not used.
bool Fx(const KBatchPicture& picture, const KBatchOffsets& offsets, float sx1, float sy1, float sx2,
        float sy2, float dx, float dy, float angle, float zoom, float alpha, bool flipX, bool flipY,
        float cx, float cy, KBatchVertex* out);

} // namespace KBatchSprites
