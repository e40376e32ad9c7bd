// The heads-up display: score digits and the marks of running items, the
// bullets or the time-trial clock, and the letters of EXTRA.
#include "game/play/hud.h"
#include "game/play/pickups.h"
#include "game/play/text.h"
#include "tests/game/play/play_fixture.h"

namespace {

// Clears g_timeTrial after every test, because TimeTrialClock sets it and it changes what
// drawHudBullets draws.
class HudTest : public PlayTest {
  protected:
    void TearDown() override {
        g_timeTrial = 0;
        PlayTest::TearDown();
    }
};

// 1.000.000 is 7 + 6 + 3 x 20 + 6 + 3 x 20 = 139 pixels of big digits wide,
// so it starts at 313 - 139 = 174; the pen then moves by each glyph's
// advance (1: 8, '.': 7, 0: 21).
TEST_F(HudTest, ScoreEndsAtXAndNegativeShowsZero) {
    drawHudScore(313, 12, 1000000);
    struct Glyph {
        float x, cellLeft, cellRight;
    } const glyphs[] = {{174, 248, 255}, {182, 460, 466}, {189, 219, 239},
                        {210, 219, 239}, {231, 219, 239}, {252, 460, 466},
                        {259, 219, 239}, {280, 219, 239}, {301, 219, 239}};
    // Seven digits and two separators make nine blits, each at dy 9 and rows 60 to 86: '1' from
    // cell 248 to 255, '.' from 460 to 466, '0' from 219 to 239.
    ASSERT_EQ(items.blits.size(), 9u);
    for (size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(items.blits[i].dx, glyphs[i].x) << i;
        EXPECT_EQ(items.blits[i].dy, 9.0f) << i;
        EXPECT_TRUE(isCell(items.blits[i], glyphs[i].cellLeft, 60, glyphs[i].cellRight, 86)) << i;
    }
    items.clear();
    // A negative score is drawn as one 0, still ending at 313, so it starts at 313 - 20 = 293.
    drawHudScore(313, 12, -40);
    ASSERT_EQ(items.blits.size(), 1u);
    EXPECT_TRUE(isCell(items.blits[0], 219, 60, 239, 86));
    EXPECT_EQ(items.blits[0].dx, 293.0f);
}

// With a score of 0 the digits start at left = 313 - 20 = 293; each mark
// has its own cell, place, angle and zoom, and they are drawn after the
// digits in the order multiplier, machine gun, targeting.
TEST_F(HudTest, MarksLineUpLeftOfTheScore) {
    struct Case {
        int32_t multiplier;
        bool gun, targeting;
        // E.g. multiplier 2 with the gun puts the multiplier at 293 - 51 = 242 and the gun at 293
        // - 121 = 172; the gun alone sits at 293 - 73 = 220.
        int multiplierAt, gunAt, targetingAt; // 293 minus these; 0: not drawn
    };
    const Case cases[] = {
        {2, false, false, 51, 0, 0}, {4, false, false, 51, 0, 0},   {1, true, false, 0, 73, 0},
        {1, false, true, 0, 0, 51},  {2, true, false, 51, 121, 0},  {4, false, true, 51, 0, 90},
        {1, true, true, 0, 73, 101}, {2, true, true, 51, 121, 149},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.multiplier << " " << c.gun << " " << c.targeting);
        items.clear();
        g_scoreMultiplier = c.multiplier;
        g_machineGunOn = c.gun;
        g_targetingOn = c.targeting;
        drawHudScore(313, 12, 0);
        // The first blit is always the single 0 digit at 293.
        std::vector<Blit> expected = {{Blit::Fx, 219, 60, 239, 86, 293, 9, 0, 1, 1, 1, 1, 1, 1}};
        if (c.multiplierAt) {
            // Multiplier 2 and 4 use different cells, each 52 pixels wide.
            const float cellLeft = c.multiplier == 2 ? 598.0f : 650.0f;
            expected.push_back({Blit::Alpha, cellLeft, 73, cellLeft + 52, 110,
                                293.0f - c.multiplierAt, 3, 0, 1, 1, 1, 1, 1, 1});
        }
        if (c.gunAt)
            expected.push_back(
                {Blit::Fx, 519, 296, 616, 363, 293.0f - c.gunAt, -11, -20, 0.5f, 1, 1, 1, 1, 1});
        if (c.targetingAt)
            expected.push_back({Blit::Fx, 932, 807, 1004, 879, 293.0f - c.targetingAt, -13, 0, 0.5f,
                                1, 1, 1, 1, 1});
        ASSERT_EQ(items.blits.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            const Blit &b = items.blits[i], &e = expected[i];
            EXPECT_EQ(b.kind, e.kind) << i;
            EXPECT_TRUE(isCell(b, e.sx1, e.sy1, e.sx2, e.sy2)) << i;
            EXPECT_EQ(b.dx, e.dx) << i;
            EXPECT_EQ(b.dy, e.dy) << i;
            EXPECT_EQ(b.angle, e.angle) << i;
            EXPECT_EQ(b.zoom, e.zoom) << i;
            EXPECT_EQ(b.alpha, e.alpha) << i;
        }
    }
}

TEST_F(HudTest, BulletsIconAndCount) {
    // Forty-seven bullets give three blits: the icon at (5, 6) and two digits starting at x 28.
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
    // At 60 frames a second, 7200 is 2:00 and 659 shows 0:10; g_lastClockSecond follows the shown
    // second only from 10 down, so 12 seconds leave 3 in place while 9 replaces 10.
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
        // The bullet count is negative, and in time trial no icon is drawn: the clock is the first
        // blit, at x 6.
        drawHudBullets(28, 12, -3);
        EXPECT_STREQ(g_textBuffer, c.text) << c.frames;
        EXPECT_EQ(g_lastClockSecond, c.lastSecondAfter) << c.frames;
        ASSERT_FALSE(items.blits.empty());
        EXPECT_EQ(items.blits[0].dx, 6.0f) << "no bullet icon; the clock from x 6";
        EXPECT_EQ(items.blits[0].dy, 9.0f);
    }
}

// Only letters 0 and 4 are set, so only their two cells are drawn; the second sits 80 to the right
// at half size.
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
