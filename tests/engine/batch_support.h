// What the sprite batch tests of both renderers share: a sprite sheet, a
// repeatable set of sprites, and each sprite drawn by a picture's own blits
// or through a batch.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <vector>

class KBatch;
class KGraphic;

namespace batchtest {

const int kSheet = 64;

// 64 x 64 bytes R, G, B, A: 16 x 16 cells of changing colour with soft
// round alpha.
std::vector<uint32_t> SheetPixels();

struct Sprite {
    bool fx; // BlitAlphaRectFx, else BlitAlphaRect
    int sx, sy, w, h;
    float dx, dy, angle, zoom, alpha, cx, cy;
    bool flipX, flipY;
};

struct SpriteSet {
    int count;
    bool turned;         // about half of the turning blits turned, most zoomed
    bool wholePositions; // destinations on whole pixels
};

// The same sprites for the same set: over the whole 320 x 480 window,
// sources inside the sheet, every flip, alpha from 0.2 to 1, centres moved
// by up to 4 pixels.
std::vector<Sprite> Sprites(const SpriteSet& set);

// The sprite by the picture's own blended blit (destination truncated),
// turned by `angleSign` times its angle.
void Blit(KGraphic& picture, const Sprite& s, float angleSign);
// The sprite through the batch.
void BatchBlit(KBatch& batch, const Sprite& s);

// Opaque colours as picture arrays hold them (bytes R, G, B, A).
const uint32_t kOpaqueRed = 0xFF0000FFu, kOpaqueGreen = 0xFF00FF00u;

// A 16 x 16 picture of one colour made in `storage` (room for a Picture),
// so that a test can make a new picture where a deleted one lay; `pixels`
// must outlive it.
template <typename Picture>
Picture* PlainPictureIn(void* storage, std::vector<uint32_t>& pixels, uint32_t colour) {
    pixels.assign(16 * 16, colour);
    Picture* p = new (storage) Picture();
    EXPECT_TRUE(p->MakePictureFromArray(pixels.data(), 16, 16, 1));
    return p;
}

} // namespace batchtest
