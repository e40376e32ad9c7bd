// The heads-up display: score digits and the marks of running items, the
// bullets or the time-trial clock, and the letters of EXTRA.
#include "game/play/hud.h"
#include "game/play/pickups.h"
#include "game/play/text.h"
#include "tests/game/play/play_fixture.h"

namespace {

class HudTest : public PlayTest {
  protected:
    void TearDown() override {
        g_timeTrial = 0;
        PlayTest::TearDown();
    }
};

TEST_F(HudTest, ScoreEndsAtXAndNegativeShowsZero) {
    drawHudScore(313, 12, 1000000);
    const int width = bigDigitsWidth("1.000.000");
    ASSERT_EQ(items.blits.size(), 9u);
    EXPECT_EQ(items.blits[0].dx, 313.0f - width);
    EXPECT_EQ(items.blits[0].dy, 9.0f);
    EXPECT_TRUE(isCell(items.blits[1], 460, 60, 466, 86)) << "the separator";
    items.clear();
    drawHudScore(313, 12, -40);
    ASSERT_EQ(items.blits.size(), 1u);
    EXPECT_TRUE(isCell(items.blits[0], 219, 60, 239, 86));
    EXPECT_EQ(items.blits[0].dx, 293.0f);
}

TEST_F(HudTest, MarksLineUpLeftOfTheScore) {
    struct Case {
        int32_t multiplier;
        bool gun, targeting;
        int multiplierAt, gunAt, targetingAt; // left minus these; 0: not drawn
    };
    const Case cases[] = {
        {2, false, false, 51, 0, 0}, {4, false, false, 51, 0, 0},   {1, true, false, 0, 73, 0},
        {1, false, true, 0, 0, 51},  {2, true, false, 51, 121, 0},  {4, false, true, 51, 0, 90},
        {1, true, true, 0, 73, 101}, {2, true, true, 51, 121, 149},
    };
    for (const Case& c : cases) {
        items.clear();
        g_scoreMultiplier = c.multiplier;
        g_machineGunOn = c.gun;
        g_targetingOn = c.targeting;
        drawHudScore(313, 12, 0);
        const float left = 313.0f - 20.0f;
        for (const Blit& b : items.blits) {
            if (b.kind == Blit::Alpha) {
                EXPECT_EQ(b.dx, left - c.multiplierAt);
                EXPECT_EQ(b.dy, 3.0f);
                EXPECT_TRUE(c.multiplier == 2 ? isCell(b, 598, 73, 650, 110)
                                              : isCell(b, 650, 73, 702, 110));
            } else if (isCell(b, 519, 296, 616, 363)) {
                EXPECT_EQ(b.dx, left - c.gunAt);
                EXPECT_EQ(b.dy, -11.0f);
                EXPECT_EQ(b.angle, -20.0f);
                EXPECT_EQ(b.zoom, 0.5f);
            } else if (isCell(b, 932, 807, 1004, 879)) {
                EXPECT_EQ(b.dx, left - c.targetingAt);
                EXPECT_EQ(b.dy, -13.0f);
                EXPECT_EQ(b.zoom, 0.5f);
            }
        }
        const size_t expected =
            1 + (c.multiplierAt ? 1 : 0) + (c.gunAt ? 1 : 0) + (c.targetingAt ? 1 : 0);
        EXPECT_EQ(items.blits.size(), expected);
    }
}

TEST_F(HudTest, BulletsIconAndCount) {
    drawHudBullets(28, 12, 47);
    ASSERT_EQ(items.blits.size(), 3u);
    EXPECT_TRUE(isCell(items.blits[0], 495, 5, 518, 39));
    EXPECT_EQ(items.blits[0].dx, 5.0f);
    EXPECT_EQ(items.blits[0].dy, 6.0f);
    EXPECT_EQ(items.blits[1].dx, 28.0f);
    EXPECT_EQ(items.blits[1].dy, 9.0f);
}

TEST_F(HudTest, TimeTrialClock) {
    struct Case {
        int32_t frames;
        const char* text;
        int32_t lastSecondBefore, lastSecondAfter;
    };
    const Case cases[] = {
        {7200, "2:00", 0, 0}, {7199, "1:59", 0, 0}, {3600, "1:00", 0, 0},
        {659, "0:10", 0, 10}, {600, "0:10", 0, 10}, {600, "0:10", 10, 10},
        {540, "0:09", 10, 9}, {720, "0:12", 3, 3},  {0, "0:00", 1, 0},
    };
    g_timeTrial = 1;
    for (const Case& c : cases) {
        items.clear();
        g_timeTrialFrames = c.frames;
        g_lastClockSecond = c.lastSecondBefore;
        drawHudBullets(28, 12, -3);
        EXPECT_STREQ(g_textBuffer, c.text) << c.frames;
        EXPECT_EQ(g_lastClockSecond, c.lastSecondAfter) << c.frames;
        ASSERT_FALSE(items.blits.empty());
        EXPECT_EQ(items.blits[0].dx, 6.0f) << "no bullet icon; the clock from x 6";
        EXPECT_EQ(items.blits[0].dy, 9.0f);
    }
}

TEST_F(HudTest, CollectedLettersOnly) {
    g_extraLetters[0] = true;
    g_extraLetters[4] = true;
    drawHudLetters();
    ASSERT_EQ(items.blits.size(), 2u);
    EXPECT_TRUE(isCell(items.blits[0], 13, 321, 53, 360));
    EXPECT_EQ(items.blits[0].dx, 0.0f);
    EXPECT_TRUE(isCell(items.blits[1], 186, 321, 226, 360));
    EXPECT_EQ(items.blits[1].dx, 80.0f);
    EXPECT_EQ(items.blits[1].dy, 441.0f);
    EXPECT_EQ(items.blits[1].zoom, 0.5f);
}

} // namespace
