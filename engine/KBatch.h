// KBatch: a sprite batch. Gathers many blended blits from one picture
// between Begin and End and draws them together; each renderer has its own
// implementation (make batches through KFactory::CreateBatch). Positions are
// window pixels, y downwards; source coordinates are pixels of the picture.
// Sprites given before the first Begin or after Free are ignored.
//
// The caller keeps its pictures and may delete one at any time: a batch
// never draws through a picture that is gone, even when a new picture takes
// its place in memory. Deleting a batch's picture ends the batch in
// progress (what the Direct3D batch gathered for it is dropped, and sprites
// are ignored until the next Begin), and the batch forgets it: a later
// Begin(null) goes on as though the batch never had a picture. A picture
// freed (FreePicture) but not deleted stays the batch's; the Direct3D batch
// draws nothing of it at End while it has no texture, as its own blits do.
#pragma once

#include <cstdint>

class KGraphic;

class KBatch {
  public:
    virtual ~KBatch() {}
    // Room for 2 x n sprites per draw. False for n below 1 (the batch keeps
    // what it had) or when the room cannot be had (the old room is given up
    // first, so the batch has none then). A new room ends a batch in
    // progress: sprites are ignored until the next Begin.
    virtual bool Allocate(int32_t n) = 0;
    // Starts a batch on the picture. Null: the OpenGL batch keeps the
    // picture of its previous Begin (white sprites when it never had one,
    // or when that picture was deleted), the Direct3D batch draws
    // untextured white sprites.
    virtual void Begin(KGraphic* picture) = 0;
    // Draws what is gathered.
    virtual void End() = 0;
    virtual void BlitAlphaRect(int32_t sx1, int32_t sy1, int32_t sx2, int32_t sy2, float dx,
                               float dy, bool flipX, bool flipY) = 0;
    virtual void BlitAlphaRectFx(float sx1, float sy1, float sx2, float sy2, float dx, float dy,
                                 float angle, float zoom, float alpha, bool flipX, bool flipY,
                                 float cx, float cy) = 0;
    virtual void DrawFilledRect(float x1, float y1, float x2, float y2, float r, float g, float b,
                                float a) = 0;
    virtual void Free() = 0;
};
