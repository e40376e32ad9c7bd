// Batch sprites: corners, texture coordinates and colours.
#include "engine/picture/KBatchSprites.h"

#include <cmath>
#include <utility>

namespace KBatchSprites {

namespace {

const double kPi = 3.14159265358979323846;

struct Corners {
    float x1, y1, x2, y2; // left/right and top/bottom before the turn
};

// A, B, C, B, C, D from the corners A = (x1, y1), B = (x2, y1), C = (x1, y2),
// D = (x2, y2), each moved by place().
template <typename Place>
void emit(const Corners& c, float uA, float vA, float uB, float vB, uint32_t colour, Place place,
          KBatchVertex* out) {
    const KBatchVertex a = {c.x1, c.y1, uA, vA, colour}, b = {c.x2, c.y1, uB, vA, colour},
                       cc = {c.x1, c.y2, uA, vB, colour}, d = {c.x2, c.y2, uB, vB, colour};
    const KBatchVertex order[kVerticesPerSprite] = {a, b, cc, b, cc, d};
    for (int i = 0; i < kVerticesPerSprite; i++) {
        out[i] = order[i];
        place(out[i].x, out[i].y);
    }
}

// A source pixel coordinate as a texture coordinate, with the offsets.
float textureU(const KBatchPicture& p, const KBatchOffsets& o, float sx) {
    return (sx + o.u) / p.textureWidth + o.textureU;
}

float textureV(const KBatchPicture& p, const KBatchOffsets& o, float sy) {
    return (sy + o.v) / p.textureHeight + o.textureV;
}

void flip(Corners& c, bool flipX, bool flipY) {
    if (flipX) std::swap(c.x1, c.x2);
    if (flipY) std::swap(c.y1, c.y2);
}

} // namespace

uint32_t ColourByte(float value) {
    if (!(value > 0)) return 0;
    if (value >= 1) return 255;
    return (uint32_t)(value * 255);
}

uint32_t Colour(const KBatchPicture& picture, float alpha) {
    if (!picture.tinted) return ColourByte(alpha) << 24 | 0xFFFFFFu;
    return ColourByte(alpha * picture.tint[3]) << 24 | ColourByte(picture.tint[0]) << 16 |
           ColourByte(picture.tint[1]) << 8 | ColourByte(picture.tint[2]);
}

void Rect(const KBatchPicture& p, const KBatchOffsets& o, int32_t sx1, int32_t sy1, int32_t sx2,
          int32_t sy2, float dx, float dy, bool flipX, bool flipY, KBatchVertex* out) {
    const float w = (float)((int64_t)sx2 - sx1), h = (float)((int64_t)sy2 - sy1);
    Corners c = {dx, dy, dx + w, dy + h};
    flip(c, flipX, flipY);
    emit(
        c, textureU(p, o, (float)sx1), textureV(p, o, (float)sy1), textureU(p, o, (float)sx2),
        textureV(p, o, (float)sy2), Colour(p, 1.0f),
        [&o](float& x, float& y) { x += o.x, y += o.y; }, out);
}

bool Fx(const KBatchPicture& p, const KBatchOffsets& o, float sx1, float sy1, float sx2, float sy2,
        float dx, float dy, float angle, float zoom, float alpha, bool flipX, bool flipY, float cx,
        float cy, KBatchVertex* out) {
    if (!(alpha > 0) || zoom == 0) return false;
    // The pivot holds (cx, cy), unlike the centre alone: the sprite turns
    // about the picture blit's point and, unturned, lies where that blit does.
    const float w = sx2 - sx1, h = sy2 - sy1;
    const float pivotX = std::trunc(w * 0.5f + cx), pivotY = std::trunc(h * 0.5f + cy);
    const float centreX = pivotX + dx, centreY = pivotY + dy;
    Corners c = {-pivotX, -pivotY, w - pivotX, h - pivotY};
    flip(c, flipX, flipY);
    const double r = angle * 2 * kPi / 360;
    const float cs = angle != 0 ? (float)std::cos(r) : 1.0f;
    const float sn = angle != 0 ? (float)std::sin(r) : 0.0f;
    emit(
        c, textureU(p, o, sx1), textureV(p, o, sy1), textureU(p, o, sx2), textureV(p, o, sy2),
        Colour(p, alpha),
        [&](float& x, float& y) {
            const float tx = x * cs - y * sn, ty = x * sn + y * cs;
            x = tx * zoom + centreX + o.x;
            y = ty * zoom + centreY + o.y;
        },
        out);
    return true;
}

} // namespace KBatchSprites
