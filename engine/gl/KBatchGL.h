// KBatchGL: the OpenGL sprite batch. OpenGL pictures draw each blit as it
// comes, so the batch hands every sprite to its picture's own blended blits
// at once (whole-pixel destinations, like the picture's); End has nothing
// left to draw. A batch begun without a picture keeps the picture of its
// previous Begin; one that never had a picture (or was freed, or whose
// picture was deleted) draws its sprites as white rectangles through a
// plain white picture of its own, placed and blended like the textured
// ones.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/KBatch.h"

class KGraphicGL;

class KBatchGL : public KBatch {
  public:
    KBatchGL();
    ~KBatchGL() override;

    bool Allocate(int32_t n) override;
    void Begin(KGraphic* picture) override;
    void End() override;
    void BlitAlphaRect(int32_t sx1, int32_t sy1, int32_t sx2, int32_t sy2, float dx, float dy,
                       bool flipX, bool flipY) override;
    void BlitAlphaRectFx(float sx1, float sy1, float sx2, float sy2, float dx, float dy,
                         float angle, float zoom, float alpha, bool flipX, bool flipY, float cx,
                         float cy) override;
    // Untextured, in window pixels: opaque when a is exactly 1, else blended
    // source alpha over one minus source alpha.
    void DrawFilledRect(float x1, float y1, float x2, float y2, float r, float g, float b,
                        float a) override;
    void Free() override;

    // An untextured line between two window points, blended like
    // DrawFilledRect.
    static void DrawLine(float x1, float y1, float x2, float y2, float r, float g, float b,
                         float a);
    // A picture is going: every batch that holds it forgets it and ends
    // the batch in progress (called by the picture's destructor).
    static void ForgetPicture(const KGraphic* picture);

  private:
    // The plain white picture, made on first use (after the window).
    KGraphicGL& white();
    // The picture sprites go through: the batch's own or the white one.
    KGraphic* target();

    KGraphic* _picture = nullptr;
    bool _begun = false;
    std::unique_ptr<KGraphicGL> _white;
};
