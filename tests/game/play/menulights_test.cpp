// The menu lights: each pattern's cells, colours, zooms and order, the blink
// and pattern timers, and the chase phase.
#include "game/play/menulights.h"
#include "game/screens/saved/gameoptions.h"
#include "tests/game/play/play_fixture.h"

namespace {

// A known state before each test: pattern 3 with 300 calls to run, blink off with its counter and
// period at 20, chase phase 0 stepping 0.2 a call, no title offset, and sound off.
class MenuLightsTest : public PlayTest {
  protected:
    void SetUp() override {
        PlayTest::SetUp();
        g_menuEffect = 3;
        g_menuEffectTimer = 300;
        g_menuBlinkOn = false;
        g_menuBlinkCounter = 20;
        g_menuBlinkPeriod = 20;
        g_menuChasePhase = 0.0f;
        g_menuChaseSpeed = 0.2f;
        g_menuTitleOffset = 0.0f;
        g_options.sound = 0;
    }
    // The light a blit is centred on.
    static int lightAt(const Blit& b) {
        // A linear search with exact float equality: a blit is drawn 32 left of and above its
        // light, and -1 means no light matches.
        for (int i = 0; i < kMenuLights; ++i)
            if (g_menuLightX[i] - 32 == b.dx && g_menuLightY[i] - 32 == b.dy) return i;
        return -1;
    }
};

// Patterns 0 to 2 at zero draws: all 62 lights are drawn once, in light order, in the same cell,
// with a colour, alpha and zoom fixed by the pattern and the blink.
TEST_F(MenuLightsTest, SteadyAndBlinkingPatternsAtTheLowerBounds) {
    struct Case {
        int32_t pattern;
        bool blinkOn;
        float r, g, b, a, zoom;
    };
    // Rows for patterns 1 and 2 differ only in the blink: off lowers a from 0.8 or 0.9 to 0.1 and
    // keeps the colour and zoom.
    const Case cases[] = {
        {0, false, 1, 1, 0.95f, 0.8f, 0.5f},  {1, true, 1, 1, 0.95f, 0.8f, 0.75f},
        {1, false, 1, 1, 0.95f, 0.1f, 0.75f}, {2, true, 1, 0, 0, 0.9f, 0.5f},
        {2, false, 1, 0, 0, 0.1f, 0.5f},
    };
    for (const Case& c : cases) {
        flare.clear();
        zeroRandom();
        g_menuEffect = c.pattern;
        g_menuBlinkOn = c.blinkOn;
        drawMenuEffects();
        ASSERT_EQ(flare.blits.size(), 62u) << c.pattern;
        for (int i = 0; i < kMenuLights; ++i) {
            const Blit& b = flare.blits[i];
            EXPECT_TRUE(isCell(b, 192, 0, 256, 64));
            EXPECT_EQ(lightAt(b), i);
            EXPECT_EQ(b.r, c.r);
            EXPECT_EQ(b.g, c.g);
            EXPECT_EQ(b.b, c.b);
            EXPECT_FLOAT_EQ(b.a, c.a) << c.pattern;
            EXPECT_EQ(b.zoom, c.zoom);
            EXPECT_EQ(b.alpha, 1.0f);
        }
    }
}

// Pattern 3 (from SetUp) draws the 31 even lights in red first, then the 31 odd lights in white.
TEST_F(MenuLightsTest, RedAndWhiteLightsAlternate) {
    g_menuBlinkOn = true;
    drawMenuEffects();
    ASSERT_EQ(flare.blits.size(), 62u);
    for (int k = 0; k < 31; ++k) {
        EXPECT_EQ(lightAt(flare.blits[k]), 2 * k);
        EXPECT_EQ(flare.blits[k].g, 0.0f);
        EXPECT_EQ(lightAt(flare.blits[31 + k]), 2 * k + 1);
        EXPECT_EQ(flare.blits[31 + k].g, 1.0f);
        // The red lights are bright at 0.9 with the blink on.
        EXPECT_FLOAT_EQ(flare.blits[k].a, 0.9f);
    }
}

// Light 0 sits at (83, 147). The offset is cut to -120 and added to y only, so dx stays at 51.
TEST_F(MenuLightsTest, TheTitleOffsetMovesTheRing) {
    g_menuTitleOffset = -120.7f;
    drawMenuEffects();
    EXPECT_EQ(flare.blits[0].dx, 83.0f - 32);
    EXPECT_EQ(flare.blits[0].dy, 147.0f - 32 - 120);
}

// The chase first adds the speed to the phase and then draws. Alpha steps through a nine-value
// ramp by light index, and the ramp is not even: it jumps from 0.7 to 0.9.
TEST_F(MenuLightsTest, ChaseForwardSteps) {
    g_menuEffect = 6; // white forward
    drawMenuEffects();
    EXPECT_FLOAT_EQ(g_menuChasePhase, 0.2f);
    ASSERT_EQ(flare.blits.size(), 62u);
    const float alphas[9] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.9f, 1.0f};
    for (int i = 0; i < 62; ++i) {
        const Blit& b = flare.blits[i];
        EXPECT_EQ(lightAt(b), i);
        EXPECT_FLOAT_EQ(b.a, alphas[i % 9]) << i;
        EXPECT_EQ(b.g, 1.0f);
        EXPECT_EQ(b.zoom, 0.75f);
    }
    // 70.5 + 0.2 is 70.7, and (0 + 70.7) mod 62 is 8.7, truncated to light 8.
    g_menuChasePhase = 70.5f;
    flare.clear();
    drawMenuEffects();
    EXPECT_EQ(lightAt(flare.blits[0]), 8) << "(0 + 70.7) wraps by the modulo";
}

// The backward chase subtracts 0.2 from 0 and wraps to 61.8, then walks i downward from 61.
TEST_F(MenuLightsTest, ChaseBackwardStaysInRange) {
    g_menuEffect = 5; // red backward
    drawMenuEffects();
    EXPECT_FLOAT_EQ(g_menuChasePhase, 61.8f);
    EXPECT_EQ(lightAt(flare.blits[0]), 60) << "i = 61 first: (61 + 61.8) mod 62";
    EXPECT_EQ(flare.blits[0].g, 0.0f);
    // 2000 steps cross the wrap point many times, and the phase must stay in [0, 62) on every one.
    for (int f = 0; f < 2000; ++f) {
        drawMenuEffects();
        ASSERT_GE(g_menuChasePhase, 0.0f);
        ASSERT_LT(g_menuChasePhase, 62.0f);
        // The pattern timer from SetUp would swap patterns after 300 calls; resetting to 5 keeps
        // every frame on the backward chase.
        if (g_menuEffect != 5) g_menuEffect = 5;
    }
}

// Both timers count down once per call.
TEST_F(MenuLightsTest, BlinkAndPatternTimers) {
    // The blink flips on the call that finds the counter at 0.
    for (int i = 0; i < 20; ++i)
        drawMenuEffects();
    EXPECT_FALSE(g_menuBlinkOn);
    EXPECT_EQ(g_menuBlinkCounter, 0);
    drawMenuEffects();
    EXPECT_TRUE(g_menuBlinkOn);
    EXPECT_EQ(g_menuBlinkCounter, 20);
    // The pattern changes on the 301st call.
    for (int i = 21; i < 299; ++i)
        drawMenuEffects();
    EXPECT_EQ(g_menuEffectTimer, 1);
    drawMenuEffects();
    EXPECT_EQ(g_menuEffectTimer, 0);
    // Reaching 0 does not change the pattern; the next call does.
    EXPECT_EQ(g_menuEffect, 3);
    // Zero draws pick pattern 0, a blink period of 10 and a chase speed of 0.2, and the timer
    // reloads to 300.
    zeroRandom();
    drawMenuEffects();
    EXPECT_EQ(g_menuEffectTimer, 300);
    EXPECT_EQ(g_menuEffect, 0);
    EXPECT_EQ(g_menuBlinkPeriod, 10);
    EXPECT_EQ(g_menuChaseSpeed, 0.2f);
}

// The buzz's frequency and volume are drawn only when it plays: with the
// sound switch on and the blinking lights bright. Each row runs one frame
// with the sound off and one with it on from the same generator state; with
// the sound off nothing plays and nothing more is drawn.
TEST_F(MenuLightsTest, BuzzDrawsOnlyWhenItPlays) {
    // extraDraws is how many generator steps the buzz takes when the sound is on.
    struct Case {
        int32_t pattern;
        bool blinkOn;
        int extraDraws; // with the sound on
    };
    // Patterns 1 to 3 buzz when bright. Blink off silences 1 and 2, and patterns 0, 4 and 7 stay
    // silent in these rows.
    const Case cases[] = {{1, true, 2}, {1, false, 0}, {2, true, 2}, {2, false, 0},
                          {3, true, 2}, {0, true, 0},  {4, true, 0}, {7, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pattern << " " << c.blinkOn);
        // Sets every input and all five generator words, so the silent and sound runs start from
        // the same state.
        auto run = [&](uint8_t sound) {
            g_menuEffect = c.pattern;
            g_menuBlinkOn = c.blinkOn;
            g_menuBlinkCounter = 5;
            g_menuEffectTimer = 5;
            g_menuChasePhase = 0.0f;
            g_options.sound = sound;
            g_randX = 1, g_randY = 2, g_randZ = 3, g_randW = 4, g_randT = 5;
            drawMenuEffects();
            return g_randW;
        };
        // The silent run's end state is the baseline for the sound run.
        const uint32_t silentW = run(0);
        const uint32_t silentX = g_randX, silentY = g_randY, silentZ = g_randZ, silentT = g_randT;
        EXPECT_EQ(samplesStarted(), 0);
        const uint32_t soundW = run(1);
        EXPECT_EQ(samplesStarted(), c.extraDraws ? 1 : 0);
        // Restores the silent end state and steps the generator extraDraws times; matching W
        // proves the sound run drew exactly that many more values.
        g_randX = silentX, g_randY = silentY, g_randZ = silentZ, g_randW = silentW;
        g_randT = silentT;
        for (int i = 0; i < c.extraDraws; ++i)
            randNext();
        EXPECT_EQ(soundW, g_randW);
    }
    // Leaves sound off for the tests that follow.
    g_options.sound = 0;
}

} // namespace
