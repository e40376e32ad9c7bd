// KBatchGL: sprites through the batch's picture, or untextured.
#include "engine/gl/KBatchGL.h"

#include <windows.h>

#include <GL/gl.h>

#include "engine/gl/KGraphicGL.h"
#include "engine/picture/KBlitPlacement.h"
#include "engine/picture/KLiveList.h"

using KBlitPlacement::ToInt;

namespace {
// A white picture: every source rectangle drawn from it is white (its
// texture clamps, so sources past its 4 x 4 texels stay on white ones).
const int kWhiteSide = 4;
const uint32_t kWhitePixel = 0xFFFFFFFFu;
} // namespace

KBatchGL::KBatchGL() {
    KLiveList<KBatchGL>::Add(this);
}

KBatchGL::~KBatchGL() {
    KLiveList<KBatchGL>::Remove(this);
}

void KBatchGL::ForgetPicture(const KGraphic* picture) {
    for (KBatchGL* batch : KLiveList<KBatchGL>::Items())
        if (batch->_picture == picture) batch->Free();
}

bool KBatchGL::Allocate(int32_t n) {
    return n >= 1;
}

// Without a picture the previous one stays; a batch that never had one
// (or was freed) draws white.
void KBatchGL::Begin(KGraphic* picture) {
    if (picture) _picture = picture;
    _begun = true;
}

void KBatchGL::End() {}

// The picture is forgotten too: its owner may delete it once the batch is
// freed.
void KBatchGL::Free() {
    _picture = nullptr;
    _begun = false;
}

KGraphicGL& KBatchGL::white() {
    if (!_white) {
        static uint32_t pixels[kWhiteSide * kWhiteSide];
        for (uint32_t& p : pixels)
            p = kWhitePixel;
        _white.reset(new KGraphicGL());
        _white->MakePictureFromArray(pixels, kWhiteSide, kWhiteSide, 1);
    }
    return *_white;
}

KGraphic* KBatchGL::target() {
    return _picture ? _picture : &white();
}

void KBatchGL::BlitAlphaRect(int32_t sx1, int32_t sy1, int32_t sx2, int32_t sy2, float dx, float dy,
                             bool flipX, bool flipY) {
    if (!_begun) return;
    target()->BlitAlphaRect((float)sx1, (float)sy1, (float)sx2, (float)sy2, ToInt(dx), ToInt(dy),
                            flipX, flipY);
}

void KBatchGL::BlitAlphaRectFx(float sx1, float sy1, float sx2, float sy2, float dx, float dy,
                               float angle, float zoom, float alpha, bool flipX, bool flipY,
                               float cx, float cy) {
    if (!_begun) return;
    target()->BlitAlphaRectFx(sx1, sy1, sx2, sy2, ToInt(dx), ToInt(dy), angle, zoom, alpha, flipX,
                              flipY, cx, cy);
}

// The picture's own untextured rectangle, which uses nothing of the picture.
void KBatchGL::DrawFilledRect(float x1, float y1, float x2, float y2, float r, float g, float b,
                              float a) {
    white().DrawFilledRect(x1, y1, x2, y2, r, g, b, a);
}

void KBatchGL::DrawLine(float x1, float y1, float x2, float y2, float r, float g, float b,
                        float a) {
    const float h = (float)KGraphicGL::s_screenHeight;
    KGraphicGL::BeginUntextured(r, g, b, a);
    // One segment: a loop of two points would draw it there and back, and
    // a translucent line would be blended twice.
    glBegin(GL_LINES);
    glVertex2f(x1, h - y1);
    glVertex2f(x2, h - y2);
    glEnd();
    KGraphicGL::EndUntextured();
}
