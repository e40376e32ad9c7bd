// What the sprite batch tests of both renderers share: a sprite sheet, a
// repeatable set of sprites, and each sprite drawn by a picture's own blits
// or through a batch.
#pragma once

#include <cstdint>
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

} // namespace batchtest
