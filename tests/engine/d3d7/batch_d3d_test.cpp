// The Direct3D sprite batch under Wine: 2000 sprites through a batch against
// the same sprites drawn one by one by the picture (turned the other way:
// the batch turns clockwise), drawing itself when its block is full, a batch
// without a picture, and the null and empty cases.
#include "engine/d3d7/KBatchD3D.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/d3d7/KGraphicD3D.h"
#include "engine/system/KSystem.h"
#include "tests/engine/batch_support.h"
#include "tests/engine/d3d7/d3d_fixture.h"
#include "tests/engine/d3d7/frames.h"

using frames::Frame;
using frames::Rgb;

namespace {

using namespace d3dtest;

using namespace batchtest;

const Rgb kBackground = {0, 0, 128};

class BatchD3DTest : public testing::Test {
  protected:
    void SetUp() override {
        KSystem::s_messageBoxHandler = QuietMessageBox;
        screen = &D3D();
        ASSERT_TRUE(KBatchD3D::s_device);
        clear();
        _pixels = SheetPixels();
        _sheet.reset(new KGraphicD3D());
        ASSERT_TRUE(_sheet->MakePictureFromArray(_pixels.data(), kSheet, kSheet, 1));
    }
    void clear() {
        screen->SetClearColor(0, 0, 0.5f, 1);
        screen->SetWorldView(0, 0, 0, 1, true);
    }
    // The sprites one by one through the picture, then through a batch.
    void drawBoth(const std::vector<Sprite>& all, Frame* oneByOne, Frame* batched) {
        clear();
        for (const Sprite& s : all)
            Blit(*_sheet, s, -1); // the batch turns the other way
        *oneByOne = frames::ReadD3D(*screen);
        clear();
        KBatchD3D batch;
        batch.Begin(_sheet.get());
        for (const Sprite& s : all)
            BatchBlit(batch, s);
        batch.End();
        *batched = frames::ReadD3D(*screen);
    }
    KScreenD3D* screen = nullptr;
    std::vector<uint32_t> _pixels;
    std::unique_ptr<KGraphicD3D> _sheet;
};

} // namespace

// Unturned and unzoomed, plain and tinted, blended, flipped, with moved
// centres: the same pixels.
TEST_F(BatchD3DTest, TwoThousandSpritesGiveTheSamePixelsAsTheBlits) {
    for (bool tinted : {false, true}) {
        SCOPED_TRACE(tinted ? "tinted" : "plain");
        if (tinted) _sheet->SetBlitColor(1, 0.5f, 0.25f, 0.8f);
        Frame oneByOne, batched;
        drawBoth(Sprites({2000, false, true}), &oneByOne, &batched);
        EXPECT_GT(frames::Covered(oneByOne, kBackground), kWidth * kHeight / 2);
        EXPECT_EQ(frames::Unmatched(oneByOne, batched, 0, 2), 0);
    }
}

// Turned and zoomed sprites, laid out apart: the batch moves its corners by
// its offsets after the turn, the picture turns them with the sprite, so
// edges and the texels sampled may move by a pixel; beyond that the pixels
// are the same.
TEST_F(BatchD3DTest, TurnedAndZoomedSpritesMatchTheBlitsWithinFiltering) {
    std::vector<Sprite> all = Sprites({60, true, true});
    for (size_t i = 0; i < all.size(); i++) {
        all[i].dx = (float)(10 + (int)(i % 6) * 50);
        all[i].dy = (float)(10 + (int)(i / 6) * 46);
    }
    Frame oneByOne, batched;
    drawBoth(all, &oneByOne, &batched);
    const int area = frames::Covered(oneByOne, kBackground);
    EXPECT_GT(area, 5000);
    EXPECT_LE(frames::Unmatched(oneByOne, batched, 1, 30), area / 100);
    EXPECT_LE(frames::Unmatched(oneByOne, batched, 1, 10), area * 3 / 100);
}

// With Allocate (1) the block holds two sprites: the second draws both.
TEST_F(BatchD3DTest, DrawsItselfWhenTheBlockIsFull) {
    KBatchD3D batch;
    ASSERT_TRUE(batch.Allocate(1));
    EXPECT_EQ(batch.GetCapacity(), 12);
    batch.Begin(nullptr);
    const Frame empty = frames::ReadD3D(*screen);
    batch.BlitAlphaRect(0, 0, 10, 10, 10, 10, false, false);
    EXPECT_EQ(batch.GetCount(), 6);
    EXPECT_TRUE(frames::Near(frames::ReadD3D(*screen).At(15, 15), kBackground, 2));
    batch.BlitAlphaRect(0, 0, 10, 10, 30, 10, false, false);
    EXPECT_EQ(batch.GetCount(), 0); // drawn and begun again
    Frame f = frames::ReadD3D(*screen);
    EXPECT_TRUE(frames::Near(f.At(15, 15), {255, 255, 255}, 2));
    EXPECT_TRUE(frames::Near(f.At(35, 15), {255, 255, 255}, 2));
    batch.BlitAlphaRect(0, 0, 10, 10, 50, 10, false, false);
    EXPECT_EQ(batch.GetCount(), 6);
    EXPECT_TRUE(frames::Near(frames::ReadD3D(*screen).At(55, 15), kBackground, 2));
    batch.End();
    f = frames::ReadD3D(*screen);
    EXPECT_TRUE(frames::Near(f.At(55, 15), {255, 255, 255}, 2));
    EXPECT_EQ(frames::Unmatched(empty, f, 0, 2), 300); // three 10 x 10 sprites, nothing else
}

// Begin (null) after a picture draws white, blended by the sprites' alpha,
// where the picture's sprites would lie.
TEST_F(BatchD3DTest, WithoutAPictureSpritesAreWhite) {
    KBatchD3D batch;
    batch.Begin(_sheet.get());
    batch.Begin(nullptr);
    batch.BlitAlphaRect(0, 0, 16, 8, 10, 20, false, false);
    batch.BlitAlphaRectFx(0, 0, 20, 20, 100, 100, 0, 1, 0.5f, false, false, 0, 0);
    batch.End();
    const Frame f = frames::ReadD3D(*screen);
    const struct {
        int x, y;
        Rgb want;
    } points[] = {{10, 20, {255, 255, 255}},   {25, 27, {255, 255, 255}},
                  {26, 20, kBackground},       {10, 28, kBackground},
                  {9, 20, kBackground},        {100, 100, {128, 128, 191}},
                  {119, 119, {128, 128, 191}}, {120, 110, kBackground}};
    for (const auto& p : points)
        EXPECT_TRUE(frames::Near(f.At(p.x, p.y), p.want, 2))
            << p.x << "," << p.y << " " << f.At(p.x, p.y);
}

// The pictures' texel offsets reach the batch in its own units: its
// sprites land and sample where the pictures' own blits do, whichever
// offsets the pictures take (one texel across or down, a move of (10, 5)),
// and the pictures' defaults leave the batch's own defaults as they are.
TEST_F(BatchD3DTest, ThePicturesTexelOffsetsMoveTheBatchsSpritesAsTheirBlits) {
    const KBatchOffsets batchWas = KBatchD3D::s_offsets;
    const float pictureWas[4] = {KGraphicD3D::s_offsetU, KGraphicD3D::s_offsetV,
                                 KGraphicD3D::s_offsetX, KGraphicD3D::s_offsetY};
    const struct {
        const char* what;
        float u, v, x, y;
    } cases[] = {{"defaults", 0, 0, -0.5f, -0.5f},
                 {"one texel across", 1.0f / kSheet, 0, -0.5f, -0.5f},
                 {"one texel down", 0, 1.0f / kSheet, -0.5f, -0.5f},
                 {"moved by (10, 5)", 0, 0, 9.5f, 4.5f}};
    const std::vector<Sprite> all = Sprites({200, false, true});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KGraphicD3D::SetTexelOffsets(c.u, c.v, c.x, c.y);
        Frame oneByOne, batched;
        drawBoth(all, &oneByOne, &batched);
        EXPECT_GT(frames::Covered(oneByOne, kBackground), kWidth * kHeight / 10);
        EXPECT_EQ(frames::Unmatched(oneByOne, batched, 0, 2), 0);
    }
    KGraphicD3D::SetTexelOffsets(0, 0, -0.5f, -0.5f);
    const KBatchOffsets defaults;
    EXPECT_EQ(KBatchD3D::s_offsets.u, defaults.u);
    EXPECT_EQ(KBatchD3D::s_offsets.v, defaults.v);
    EXPECT_EQ(KBatchD3D::s_offsets.x, defaults.x);
    EXPECT_EQ(KBatchD3D::s_offsets.y, defaults.y);
    KGraphicD3D::SetTexelOffsets(pictureWas[0], pictureWas[1], pictureWas[2], pictureWas[3]);
    KBatchD3D::s_offsets = batchWas;
}

// A batch never draws through a picture that is gone. Freed or deleted
// after Begin (a new picture made in its storage, another picture's
// texture bound meanwhile), End draws nothing of it; deleted after End,
// Begin(null) draws untextured white sprites as ever.
TEST_F(BatchD3DTest, APictureFreedOrDeletedIsNeverDrawnFrom) {
    const struct {
        const char* what;
        bool deleted, beforeEnd;
        Rgb at68; // the sprite drawn after the picture is gone
    } cases[] = {{"freed before End", false, true, kBackground},
                 {"deleted before End", true, true, kBackground},
                 {"deleted after End", true, false, {255, 255, 255}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clear();
        alignas(KGraphicD3D) unsigned char storage[sizeof(KGraphicD3D)];
        std::vector<uint32_t> redPixels, greenPixels, otherPixels;
        KGraphicD3D* red = PlainPictureIn<KGraphicD3D>(storage, redPixels, kOpaqueRed);
        KBatchD3D batch;
        batch.Begin(red);
        batch.BlitAlphaRect(0, 0, 16, 16, 20, 20, false, false);
        if (!c.beforeEnd) batch.End();
        KGraphicD3D* green = nullptr;
        alignas(KGraphicD3D) unsigned char otherStorage[sizeof(KGraphicD3D)];
        if (c.deleted) {
            red->~KGraphicD3D();
            green = PlainPictureIn<KGraphicD3D>(storage, greenPixels, kOpaqueGreen);
        } else {
            red->FreePicture();
            green = PlainPictureIn<KGraphicD3D>(otherStorage, otherPixels, kOpaqueGreen);
        }
        green->BlitAlphaRect(0, 0, 16, 16, 100, 20, false, false); // binds its texture
        if (!c.beforeEnd) batch.Begin(nullptr);
        batch.BlitAlphaRect(0, 0, 16, 16, 60, 20, false, false);
        batch.End();
        const Frame f = frames::ReadD3D(*screen);
        const Rgb at28 = c.beforeEnd ? kBackground : Rgb{255, 0, 0};
        EXPECT_TRUE(frames::Near(f.At(28, 28), at28, 2)) << f.At(28, 28);
        EXPECT_TRUE(frames::Near(f.At(68, 28), c.at68, 2)) << f.At(68, 28);
        EXPECT_TRUE(frames::Near(f.At(108, 28), {0, 255, 0}, 2)) << f.At(108, 28);
        green->~KGraphicD3D();
        if (!c.deleted) red->~KGraphicD3D();
    }
}

TEST_F(BatchD3DTest, NullAndEmptyCasesDrawNothing) {
    const Frame empty = frames::ReadD3D(*screen);
    IDirect3DDevice7* device = KBatchD3D::s_device;
    D3DMATRIX world, other, after;
    device->GetTransform(D3DTRANSFORMSTATE_WORLD, &world);
    other = world;
    other._41 = 123;

    KBatchD3D batch;
    batch.BlitAlphaRect(0, 0, 16, 16, 50, 50, false, false); // before any Begin
    EXPECT_EQ(batch.GetCapacity(), 0);
    batch.Begin(_sheet.get());
    EXPECT_EQ(batch.GetCapacity(), 6144); // 512 allocated on first use
    batch.BlitAlphaRectFx(0, 0, 16, 16, 50, 50, 0, 0, 1, false, false, 0, 0);    // zoom 0
    batch.BlitAlphaRectFx(0, 0, 16, 16, 50, 50, 0, 1, 0, false, false, 0, 0);    // alpha 0
    batch.BlitAlphaRectFx(0, 0, 16, 16, 50, 50, 0, 1, -.5f, false, false, 0, 0); // below 0
    batch.DrawFilledRect(0, 0, 100, 100, 1, 0, 0, 1); // nothing on this renderer
    EXPECT_EQ(batch.GetCount(), 0);
    device->SetTransform(D3DTRANSFORMSTATE_WORLD, &other);
    batch.End(); // nothing to draw, and the world transform is left as it is
    device->GetTransform(D3DTRANSFORMSTATE_WORLD, &after);
    EXPECT_EQ(after._41, other._41);
    device->SetTransform(D3DTRANSFORMSTATE_WORLD, &world);

    batch.Free();
    batch.BlitAlphaRect(0, 0, 16, 16, 50, 50, false, false);
    batch.End();
    EXPECT_EQ(batch.GetCount(), 0);
    EXPECT_EQ(frames::Unmatched(empty, frames::ReadD3D(*screen), 0, 0), 0);
}

// The sprites are placed already: a batch reads and sets no transform. Begun
// before there is a device and ended after, whatever the batch's memory
// held before it was built, End leaves the world the device holds (a
// mesh's placing, or the window's identity) as it is.
TEST_F(BatchD3DTest, BegunWithoutADeviceLeavesTheWorldAsItIs) {
    IDirect3D7* direct3D = KBatchD3D::s_direct3D;
    IDirect3DDevice7* device = KBatchD3D::s_device;
    D3DMATRIX was, moved, after;
    device->GetTransform(D3DTRANSFORMSTATE_WORLD, &was);
    std::memset(&moved, 0, sizeof(moved));
    moved._11 = moved._22 = moved._33 = moved._44 = 1;
    moved._41 = 50;

    alignas(KBatchD3D) unsigned char memory[sizeof(KBatchD3D)];
    std::memset(memory, 0xA5, sizeof(memory));
    KBatchD3D* batch = new (memory) KBatchD3D();
    KBatchD3D::SetDevice(direct3D, nullptr);
    batch->Begin(nullptr);
    KBatchD3D::SetDevice(direct3D, device);
    device->SetTransform(D3DTRANSFORMSTATE_WORLD, &moved);
    batch->End();
    device->GetTransform(D3DTRANSFORMSTATE_WORLD, &after);
    batch->~KBatchD3D();
    device->SetTransform(D3DTRANSFORMSTATE_WORLD, &was);

    const float* want = &moved._11;
    const float* got = &after._11;
    for (int i = 0; i < 16; i++)
        EXPECT_EQ(got[i], want[i]) << "element " << i;
}

TEST_F(BatchD3DTest, AllocateRefusesLessThanOneAndKeepsItsBlock) {
    KBatchD3D batch;
    ASSERT_TRUE(batch.Allocate(4));
    const struct {
        int32_t n;
        bool ok;
        int32_t capacity;
    } cases[] = {{0, false, 48},
                 {-1, false, 48},
                 {KBatchD3D::kMaxAllocate + 1, false, 48},
                 {1, true, 12},
                 {100, true, 1200}};
    for (const auto& c : cases) {
        EXPECT_EQ(batch.Allocate(c.n), c.ok) << c.n;
        EXPECT_EQ(batch.GetCapacity(), c.capacity) << c.n;
    }
}
