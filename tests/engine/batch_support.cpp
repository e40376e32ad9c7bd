// What the sprite batch tests share.
#include "tests/engine/batch_support.h"

#include <cstring>

#include "engine/KBatch.h"
#include "engine/KGraphic.h"

namespace batchtest {

// Each 16-pixel cell gets a disc in the fourth byte. For example, at the centre d = 0 gives 255, d
// = 50 gives 105, and d of 64 or more gives 0.
std::vector<uint32_t> SheetPixels() {
    std::vector<uint32_t> px(kSheet * kSheet);
    for (int y = 0; y < kSheet; y++)
        for (int x = 0; x < kSheet; x++) {
            const int cx = x % 16 - 8, cy = y % 16 - 8, d = cx * cx + cy * cy;
            const uint8_t bytes[4] = {(uint8_t)(x * 4), (uint8_t)(y * 4), (uint8_t)(255 - x * 2),
                                      (uint8_t)(d >= 64 ? 0 : 255 - d * 3)};
            std::memcpy(&px[y * kSheet + x], bytes, 4);
        }
    return px;
}

std::vector<Sprite> Sprites(const SpriteSet& set) {
    std::vector<Sprite> out;
    // A fixed seed, so every call with the same set yields the same sprites.
    uint32_t r = 2024;
    auto next = [&r](uint32_t range) {
        r = r * 1103515245u + 12345u;
        return (r >> 8) % range;
    };
    for (int i = 0; i < set.count; i++) {
        Sprite s;
        // About two in three sprites take the Fx path.
        s.fx = next(3) != 0;
        s.sx = (int)next(4) * 16;
        s.sy = (int)next(4) * 16;
        s.w = 8 + (int)next(9);
        s.h = 8 + (int)next(9);
        // dx runs from -20 to 319.9 and dy from -20 to 479.9, so some sprites cross the screen
        // edges.
        s.dx = (float)next(3400) / 10 - 20;
        s.dy = (float)next(5000) / 10 - 20;
        if (set.wholePositions) {
            // The cast truncates toward zero, so -3.7 becomes -3.
            s.dx = (float)(int)s.dx;
            s.dy = (float)(int)s.dy;
        }
        // With set.turned false, the && skips next(2). Every later draw in the sequence then
        // shifts.
        s.angle = set.turned && next(2) ? (float)next(360) : 0;
        s.zoom = set.turned ? 0.5f + (float)next(11) / 10 : 1;
        s.alpha = 0.2f + (float)next(9) / 10;
        s.cx = (float)next(9) - 4;
        s.cy = (float)next(9) - 4;
        s.flipX = next(2) != 0;
        s.flipY = next(2) != 0;
        out.push_back(s);
    }
    return out;
}

// Single blits take integer destinations, so dx and dy are truncated here while BatchBlit keeps
// them as floats. angleSign lets the caller reverse the rotation.
void Blit(KGraphic& picture, const Sprite& s, float angleSign) {
    const float x2 = (float)(s.sx + s.w), y2 = (float)(s.sy + s.h);
    if (s.fx)
        picture.BlitAlphaRectFx((float)s.sx, (float)s.sy, x2, y2, (int)s.dx, (int)s.dy,
                                angleSign * s.angle, s.zoom, s.alpha, s.flipX, s.flipY, s.cx, s.cy);
    else
        picture.BlitAlphaRect((float)s.sx, (float)s.sy, x2, y2, (int)s.dx, (int)s.dy, s.flipX,
                              s.flipY);
}

void BatchBlit(KBatch& batch, const Sprite& s) {
    if (s.fx)
        batch.BlitAlphaRectFx((float)s.sx, (float)s.sy, (float)(s.sx + s.w), (float)(s.sy + s.h),
                              s.dx, s.dy, s.angle, s.zoom, s.alpha, s.flipX, s.flipY, s.cx, s.cy);
    else
        batch.BlitAlphaRect(s.sx, s.sy, s.sx + s.w, s.sy + s.h, s.dx, s.dy, s.flipX, s.flipY);
}

} // namespace batchtest
