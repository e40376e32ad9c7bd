// The OpenGL sprite batch under Wine: 2000 sprites through a batch against
// the same 2000 blended blits drawn one by one, a batch without a picture,
// sprites outside Begin and Free, and the untextured rectangle.
#include "engine/gl/KBatchGL.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/gl/KGraphicGL.h"
#include "tests/engine/gl/render_gl_fixture.h"

using namespace rendergl;

namespace {

const int kSheet = 64;

// 16 x 16 cells of four colours with soft round alpha.
std::vector<uint32_t> sheetPixels() {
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

struct Sprite {
    bool fx;
    int sx, sy, w, h;
    float dx, dy, angle, zoom, alpha, cx, cy;
    bool flipX, flipY;
};

std::vector<Sprite> sprites(int count) {
    std::vector<Sprite> out;
    uint32_t r = 2024;
    auto next = [&r](uint32_t range) {
        r = r * 1103515245u + 12345u;
        return (r >> 8) % range;
    };
    for (int i = 0; i < count; i++) {
        Sprite s;
        s.fx = next(3) != 0;
        s.sx = (int)next(4) * 16;
        s.sy = (int)next(4) * 16;
        s.w = 8 + (int)next(9);
        s.h = 8 + (int)next(9);
        s.dx = (float)next(3400) / 10 - 20;
        s.dy = (float)next(5000) / 10 - 20;
        s.angle = next(2) ? 0 : (float)next(360);
        s.zoom = 0.5f + (float)next(16) / 10;
        s.alpha = 0.2f + (float)next(9) / 10;
        s.cx = (float)next(9) - 4;
        s.cy = (float)next(9) - 4;
        s.flipX = next(2) != 0;
        s.flipY = next(2) != 0;
        out.push_back(s);
    }
    return out;
}

int largestDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    int most = 0;
    for (size_t i = 0; i < a.size(); i++)
        most = std::max(most, std::abs(a[i] - b[i]));
    return most;
}

// Share of the pixels that are not the background (0, 0, 128).
double coveredShare(const std::vector<uint8_t>& frame) {
    size_t covered = 0;
    for (size_t i = 0; i < frame.size(); i += 4)
        covered += frame[i] != 0 || frame[i + 1] != 0 || frame[i + 2] != 128;
    return (double)covered / (frame.size() / 4);
}

class BatchGLTest : public RenderTest {
  protected:
    void SetUp() override {
        Screen();
        Clear(0, 0, 0.5f);
        _pixels = sheetPixels();
        _sheet.reset(new KGraphicGL());
        ASSERT_TRUE(_sheet->MakePictureFromArray(_pixels.data(), kSheet, kSheet, 1));
    }
    std::vector<uint32_t> _pixels;
    std::unique_ptr<KGraphicGL> _sheet;
};

} // namespace

// The batch places each sprite on whole pixels as the picture's own blits
// do; the frames may differ only by filtering.
TEST_F(BatchGLTest, TwoThousandSpritesMatchTheSameBlitsDrawnOneByOne) {
    const std::vector<Sprite> all = sprites(2000);
    for (bool tinted : {false, true}) {
        SCOPED_TRACE(tinted ? "tinted" : "plain");
        if (tinted) _sheet->SetBlitColor(1, 0.5f, 0.25f, 0.8f);
        Clear(0, 0, 0.5f);
        for (const Sprite& s : all) {
            const float x2 = (float)(s.sx + s.w), y2 = (float)(s.sy + s.h);
            if (s.fx)
                _sheet->BlitAlphaRectFx((float)s.sx, (float)s.sy, x2, y2, (int)s.dx, (int)s.dy,
                                        s.angle, s.zoom, s.alpha, s.flipX, s.flipY, s.cx, s.cy);
            else
                _sheet->BlitAlphaRect((float)s.sx, (float)s.sy, x2, y2, (int)s.dx, (int)s.dy,
                                      s.flipX, s.flipY);
        }
        const std::vector<uint8_t> oneByOne = Frame();
        EXPECT_GT(coveredShare(oneByOne), 0.3); // the sprites are there

        Clear(0, 0, 0.5f);
        KBatchGL batch;
        ASSERT_TRUE(batch.Allocate(512));
        batch.Begin(_sheet.get());
        for (const Sprite& s : all) {
            if (s.fx)
                batch.BlitAlphaRectFx((float)s.sx, (float)s.sy, (float)(s.sx + s.w),
                                      (float)(s.sy + s.h), s.dx, s.dy, s.angle, s.zoom, s.alpha,
                                      s.flipX, s.flipY, s.cx, s.cy);
            else
                batch.BlitAlphaRect(s.sx, s.sy, s.sx + s.w, s.sy + s.h, s.dx, s.dy, s.flipX,
                                    s.flipY);
        }
        batch.End();
        EXPECT_LE(largestDifference(Frame(), oneByOne), 2);
    }
}

// Begin(null) draws white sprites, blended by their alpha, where a picture's
// sprites would be; it does not keep the picture of an earlier Begin.
TEST_F(BatchGLTest, WithoutAPictureSpritesAreWhite) {
    KBatchGL batch;
    batch.Begin(_sheet.get());
    batch.Begin(nullptr);
    batch.BlitAlphaRect(0, 0, 16, 8, 10.7f, 20.2f, false, false);
    batch.BlitAlphaRectFx(0, 0, 20, 20, 100, 100, 0, 1, 0.5f, false, false, 0, 0);
    batch.BlitAlphaRectFx(0, 0, 20, 10, 200, 300, 0, 2, 1, false, false, 0, 0);
    batch.End();
    const struct {
        int x, y, r, g, b;
    } points[] = {
        {10, 20, 255, 255, 255},   {25, 27, 255, 255, 255}, {26, 20, 0, 0, 128},
        {10, 28, 0, 0, 128},       {9, 20, 0, 0, 128},      {100, 100, 128, 128, 191},
        {119, 119, 128, 128, 191}, {120, 110, 0, 0, 128},   {190, 295, 255, 255, 255},
        {229, 314, 255, 255, 255}, {189, 305, 0, 0, 128},   {210, 316, 0, 0, 128},
    };
    for (const auto& p : points)
        EXPECT_TRUE(Near(Pixel(p.x, p.y), p.r, p.g, p.b, 2)) << p.x << "," << p.y;
}

TEST_F(BatchGLTest, SpritesOutsideBeginAndFreeAndEmptySpritesDrawNothing) {
    const std::vector<uint8_t> empty = Frame();
    KBatchGL batch;
    batch.BlitAlphaRect(0, 0, 16, 16, 50, 50, false, false); // before any Begin
    batch.End();
    EXPECT_TRUE(Frame() == empty);

    batch.Begin(_sheet.get());
    batch.End();                                                                 // nothing gathered
    batch.BlitAlphaRectFx(0, 0, 16, 16, 50, 50, 0, 0, 1, false, false, 0, 0);    // zoom 0
    batch.BlitAlphaRectFx(0, 0, 16, 16, 50, 50, 0, 1, 0, false, false, 0, 0);    // alpha 0
    batch.BlitAlphaRectFx(0, 0, 16, 16, 50, 50, 0, 1, -.5f, false, false, 0, 0); // below 0
    batch.End();
    EXPECT_TRUE(Frame() == empty);

    batch.Free();
    batch.BlitAlphaRect(0, 0, 16, 16, 50, 50, false, false);
    batch.End();
    EXPECT_TRUE(Frame() == empty);
}

TEST_F(BatchGLTest, AllocateRefusesLessThanOne) {
    KBatchGL batch;
    const struct {
        int32_t n;
        bool ok;
    } cases[] = {{-1, false}, {0, false}, {1, true}, {512, true}};
    for (const auto& c : cases)
        EXPECT_EQ(batch.Allocate(c.n), c.ok) << c.n;
}

TEST_F(BatchGLTest, FilledRectangleOnWholePixels) {
    KBatchGL batch;
    batch.DrawFilledRect(10.6f, 20.9f, 30.2f, 40.5f, 1, 0, 0, 1);
    batch.DrawFilledRect(50, 50, 60, 60, 1, 1, 1, 0.5f);
    const struct {
        int x, y, r, g, b;
    } points[] = {{10, 21, 255, 0, 0}, {29, 40, 255, 0, 0},     {9, 30, 0, 0, 128},
                  {30, 30, 0, 0, 128}, {50, 50, 128, 128, 191}, {59, 59, 128, 128, 191},
                  {60, 55, 0, 0, 128}};
    for (const auto& p : points)
        EXPECT_TRUE(Near(Pixel(p.x, p.y), p.r, p.g, p.b, 2)) << p.x << "," << p.y;
}
