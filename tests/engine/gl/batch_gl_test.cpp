// The OpenGL sprite batch under Wine: 2000 sprites through a batch against
// the same 2000 blended blits drawn one by one, a batch without a picture,
// sprites outside Begin and Free, and the untextured rectangle and line.
#include "engine/gl/KBatchGL.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/gl/KGraphicGL.h"
#include "tests/engine/batch_support.h"
#include "tests/engine/gl/render_gl_fixture.h"

using namespace rendergl;

namespace {

using namespace batchtest;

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
        _pixels = SheetPixels();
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
    const std::vector<Sprite> all = Sprites({2000, true, false});
    for (bool tinted : {false, true}) {
        SCOPED_TRACE(tinted ? "tinted" : "plain");
        if (tinted) _sheet->SetBlitColor(1, 0.5f, 0.25f, 0.8f);
        Clear(0, 0, 0.5f);
        for (const Sprite& s : all)
            Blit(*_sheet, s, 1);
        const std::vector<uint8_t> oneByOne = Frame();
        EXPECT_GT(coveredShare(oneByOne), 0.3); // the sprites are there

        Clear(0, 0, 0.5f);
        KBatchGL batch;
        ASSERT_TRUE(batch.Allocate(512));
        batch.Begin(_sheet.get());
        for (const Sprite& s : all)
            BatchBlit(batch, s);
        batch.End();
        EXPECT_LE(largestDifference(Frame(), oneByOne), 2);
    }
}

// Begin(null) on a batch that never had a picture draws white sprites,
// blended by their alpha, where a picture's sprites would be.
TEST_F(BatchGLTest, WithoutAPictureSpritesAreWhite) {
    KBatchGL batch;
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

// Begin(null) keeps the picture of the Begin before it: the middle of the
// sheet's cell (16, 16)-(32, 32), texel (24, 24), is (96, 96, 207) and
// opaque. After Free the batch has no picture left: white again.
TEST_F(BatchGLTest, BeginWithoutAPictureKeepsThePreviousOne) {
    KBatchGL batch;
    batch.Begin(_sheet.get());
    batch.End();
    batch.Begin(nullptr);
    batch.BlitAlphaRect(16, 16, 32, 32, 100, 100, false, false);
    batch.BlitAlphaRectFx(16, 16, 32, 32, 200, 200, 0, 1, 1, false, false, 0, 0);
    batch.End();
    batch.Free();
    batch.Begin(nullptr);
    batch.BlitAlphaRect(16, 16, 32, 32, 100, 300, false, false);
    batch.End();
    const struct {
        int x, y, r, g, b;
    } points[] = {{108, 108, 96, 96, 207}, {208, 208, 96, 96, 207}, {108, 308, 255, 255, 255}};
    for (const auto& p : points)
        EXPECT_TRUE(Near(Pixel(p.x, p.y), p.r, p.g, p.b, 2)) << p.x << "," << p.y;
}

// A batch never draws through a picture that was deleted, even when a new
// picture takes its place in memory (made here in the same storage): after
// End, Begin(null) draws white as though the batch never had a picture;
// deleted between Begin and End, the batch ends and draws nothing more
// until the next Begin.
TEST_F(BatchGLTest, ADeletedPictureIsNeverDrawnFrom) {
    for (bool beforeEnd : {false, true}) {
        SCOPED_TRACE(beforeEnd ? "deleted before End" : "deleted after End");
        Clear(0, 0, 0.5f);
        alignas(KGraphicGL) unsigned char storage[sizeof(KGraphicGL)];
        std::vector<uint32_t> redPixels, greenPixels;
        KGraphicGL* red = PlainPictureIn<KGraphicGL>(storage, redPixels, kOpaqueRed);
        KBatchGL batch;
        batch.Begin(red);
        batch.BlitAlphaRect(0, 0, 16, 16, 20, 20, false, false);
        if (!beforeEnd) batch.End();
        red->~KGraphicGL();
        KGraphicGL* green = PlainPictureIn<KGraphicGL>(storage, greenPixels, kOpaqueGreen);
        if (!beforeEnd) batch.Begin(nullptr);
        batch.BlitAlphaRect(0, 0, 16, 16, 60, 20, false, false);
        batch.End();
        EXPECT_TRUE(Near(Pixel(28, 28), 255, 0, 0, 2)) << Pixel(28, 28);
        if (beforeEnd)
            EXPECT_TRUE(Near(Pixel(68, 28), 0, 0, 128, 2)) << Pixel(68, 28);
        else
            EXPECT_TRUE(Near(Pixel(68, 28), 255, 255, 255, 2)) << Pixel(68, 28);
        green->~KGraphicGL();
    }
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

// The batch's line: opaque or blended over, then blending off, texturing
// off and the colour white. Where a line on a pixel edge lands is the
// driver's choice, so either row beside the edge may hold it.
TEST_F(BatchGLTest, LineOpaqueOrBlendedLeavesPlainState) {
    KBatchGL::DrawLine(10, 100, 60, 100, 0, 1, 0, 1);
    KBatchGL::DrawLine(10, 200, 60, 200, 1, 1, 1, 0.5f);
    const auto onRow = [](int x, int y, int r, int g, int b) {
        return Near(Pixel(x, y - 1), r, g, b, 2) || Near(Pixel(x, y), r, g, b, 2);
    };
    EXPECT_TRUE(onRow(30, 100, 0, 255, 0));
    // Half white over the background once: a line drawn there and back
    // would blend twice, to (192, 192, 224).
    EXPECT_TRUE(onRow(30, 200, 128, 128, 191)) << Pixel(30, 199) << " " << Pixel(30, 200);
    EXPECT_TRUE(Near(Pixel(70, 100), 0, 0, 128, 2));
    EXPECT_TRUE(Near(Pixel(30, 150), 0, 0, 128, 2));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    for (GLfloat c : colour)
        EXPECT_EQ(c, 1.0f);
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
