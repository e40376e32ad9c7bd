// The game-over banner: its length, the closing sound and the statistics
// screen entered with the awards decided.
#include <gtest/gtest.h>

#include "game/play/shot.h"
#include "game/play/stats.h"
#include "game/screens/common/screenstate.h"
#include "game/screens/gameover/gameover.h"
#include "game/screens/statistics/awards.h"
#include "tests/game/screens/common/screen_fixture.h"

namespace {

class GameOverTest : public ScreenTest {
  protected:
    // Sets the banner's start zoom and fade, clears the closing-sound flag and puts the game on
    // the game-over screen. Each test therefore runs the banner from its first frame.
    void SetUp() override {
        ScreenTest::SetUp();
        g_gameOverZoom = 0.5f;
        g_gameOverFade = 6.0f;
        g_endSoundPlayed = 0;
        g_screen = GameScreen::GameOver;
    }
    // Each frame asks for the closing sound and then advances the banner. Returns the frame in
    // which the screen became EndStats, or -1 if that takes more than 400 frames.
    int run(int* soundFrame) {
        for (int frame = 1; frame <= 400; ++frame) {
            const size_t before = g_audioLog.samples.size();
            gameOverClosingSound();
            // A sample logged during this frame's call marks the frame of the sound.
            if (g_audioLog.samples.size() != before) *soundFrame = frame;
            advanceGameOver();
            if (g_screen == GameScreen::EndStats) return frame;
        }
        return -1;
    }
};

TEST_F(GameOverTest, Lasts163FramesWithTheClosingSoundInThe7th) {
    int soundFrame = 0;
    EXPECT_EQ(run(&soundFrame), 163);
    EXPECT_EQ(soundFrame, 7);
    EXPECT_EQ(g_audioLog.samples, std::vector<uint32_t>{sampleHandle(SoundId::End)});
    EXPECT_NEAR(g_gameOverZoom, 2.15f, 0.01f);
}

TEST_F(GameOverTest, BannerOpaqueFor56Frames) {
    for (int frame = 1; frame <= 57; ++frame) {
        // The alpha is 1.0 for frames 1 to 56 and falls below 1.0 from frame 57.
        if (frame <= 56)
            EXPECT_EQ(gameOverDrawAlpha(), 1.0f) << frame;
        else
            EXPECT_LT(gameOverDrawAlpha(), 1.0f);
        advanceGameOver();
    }
}

TEST_F(GameOverTest, HandsOverTheStatisticsEntryStateWithTheAwardsDecided) {
    // These stale values are set before the run so the test can see the switch to the statistics
    // screen reset them. g_bestBullseyeRow of 10 decides the silver medal.
    g_wonGoldDisk = true; // left from an earlier game
    g_menuChoice = 4;
    g_screenFrames = 12;
    g_screenTimeout = 3;
    g_jippiPlayed = 1;
    g_bestBullseyeRow = 10; // wins the silver medal
    int soundFrame = 0;
    run(&soundFrame);
    EXPECT_EQ(g_menuChoice, 0);
    EXPECT_EQ(g_screenTimeout, 1800);
    EXPECT_EQ(g_screenFrames, 0);
    EXPECT_EQ(g_jippiPlayed, 0);
    EXPECT_FALSE(g_wonGoldDisk);
    EXPECT_TRUE(g_wonSilverMedal);
}

TEST_F(GameOverTest, ClosingSoundOnceAndNotWithSoundOff) {
    g_options.sound = 0;
    int soundFrame = 0;
    run(&soundFrame);
    EXPECT_TRUE(g_audioLog.samples.empty());
    // With sound off nothing is logged, yet the flag is still set to 1.
    EXPECT_EQ(g_endSoundPlayed, 1);
}

} // namespace
