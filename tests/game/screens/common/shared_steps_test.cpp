// The steps the screens share: the scenery scroll, the mouse's conversion to
// window pixels, the cursor outside the picture and the back button's box.
#include "game/screens/common/backbutton.h"
#include "game/screens/common/pointer.h"
#include "game/screens/common/scenery.h"

#include <gtest/gtest.h>

namespace {

TEST(SceneryScroll, StepsAndWraps) {
    g_scrollBalloonRow = g_scrollUfoRow = g_scrollDuckRow = 0;
    g_scrollWave1 = g_scrollWave2 = g_scrollWave3 = 0;
    scrollScenery();
    EXPECT_FLOAT_EQ(g_scrollBalloonRow, 0.2f);
    EXPECT_FLOAT_EQ(g_scrollUfoRow, 0.1f);
    EXPECT_FLOAT_EQ(g_scrollDuckRow, 0.125f);
    EXPECT_FLOAT_EQ(g_scrollWave1, 0.5f);
    EXPECT_FLOAT_EQ(g_scrollWave2, 0.75f);
    EXPECT_FLOAT_EQ(g_scrollWave3, 1.22f);
    // Reaching the wrap width exactly drops it once.
    g_scrollWave1 = 239.5f;
    g_scrollWave3 = 399.0f;
    scrollScenery();
    EXPECT_FLOAT_EQ(g_scrollWave1, 0.0f);
    EXPECT_NEAR(g_scrollWave3, 0.22f, 1e-4);
    // Offsets stay within their widths over a long run.
    for (int i = 0; i < 100000; ++i)
        scrollScenery();
    EXPECT_LT(g_scrollBalloonRow, 320.0f);
    EXPECT_LT(g_scrollWave1, 240.0f);
    EXPECT_LT(g_scrollWave3, 400.0f);
    EXPECT_GE(g_scrollWave3, 0.0f);
}

TEST(MouseToWindow, TruncatesTowardZero) {
    EXPECT_EQ(mouseToWindow(100, 1.0f), 100);
    EXPECT_EQ(mouseToWindow(-5, 1.0f), -5);
    EXPECT_EQ(mouseToWindow(101, 2.0f), 50);
    EXPECT_EQ(mouseToWindow(-101, 2.0f), -50);
    EXPECT_EQ(mouseToWindow(-32768, 1.0f), -32768);
}

TEST(BackButtonBox, Edges) {
    EXPECT_FALSE(onBackButton(130, 460));
    EXPECT_TRUE(onBackButton(131, 441));
    EXPECT_TRUE(onBackButton(189, 479));
    EXPECT_FALSE(onBackButton(190, 460));
    EXPECT_FALSE(onBackButton(160, 440));
}

TEST(PointerInside, CursorOnlyOutsideThePicture) {
    EXPECT_FALSE(pointerOutsidePicture(0, 0));
    EXPECT_FALSE(pointerOutsidePicture(320, 480));
    EXPECT_TRUE(pointerOutsidePicture(-0.5f, 10));
    EXPECT_TRUE(pointerOutsidePicture(320.5f, 10));
    EXPECT_TRUE(pointerOutsidePicture(10, 480.1f));
}

} // namespace
