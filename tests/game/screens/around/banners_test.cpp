// The get-ready banner, the pause screen and the game-over banner.
#include <gtest/gtest.h>

#include "game/play/newgame.h"
#include "game/play/pickups.h"
#include "game/play/shot.h"
#include "game/play/stats.h"
#include "game/screens/awards.h"
#include "game/screens/gameclock.h"
#include "game/screens/gameoverrules.h"
#include "game/screens/getreadyrules.h"
#include "game/screens/pauserules.h"
#include "game/screens/playrules.h"
#include "game/screens/screenstate.h"
#include "game/screens/screentable.h"
#include "tests/game/screens/around/around_fixture.h"

namespace {

// Each test starts on the get-ready banner, entered through enterScreen after the shared set-up
// has made a fresh easy game with sound and music on.
class GetReadyTest : public AroundTest {
  protected:
    void SetUp() override {
        AroundTest::SetUp();
        enterScreen(GameScreen::GetReady);
    }
    // Frames until the play screen; the frame of the sample in *soundFrame.
    int runBanner(int* soundFrame) {
        // Frames are numbered from 1 and capped at 500. A frame whose step grows the sample log
        // stores its number, so a later sample would overwrite an earlier one; -1 means play never
        // started.
        for (int frame = 1; frame <= 500; ++frame) {
            const size_t before = g_audioLog.samples.size();
            advanceGetReady();
            if (g_audioLog.samples.size() != before) *soundFrame = frame;
            if (g_screen == GameScreen::Playing) return frame;
        }
        return -1;
    }
};

TEST_F(GetReadyTest, SoundInFrame3AndPlayInFrame99) {
    EXPECT_EQ(g_screen, GameScreen::GetReady);
    int soundFrame = 0;
    EXPECT_EQ(runBanner(&soundFrame), 99);
    EXPECT_EQ(soundFrame, 3);
    EXPECT_EQ(g_audioLog.samples, std::vector<uint32_t>{sampleHandle(SoundId::GetReady)});
    // The zoom is read after the last step, so it is the banner's size in the frame that hands
    // over to play.
    EXPECT_NEAR(g_getReadyZoom, 2.92f, 0.01f);
}

TEST_F(GetReadyTest, OpaqueForTheFirst37Frames) {
    // The alpha is read before each step, so reads 1 to 37 come after 0 to 36 steps, and read 38,
    // taken after 37 steps, is the first that drops below 1.
    for (int frame = 1; frame <= 38; ++frame) {
        if (frame <= 37)
            EXPECT_EQ(getReadyDrawAlpha(), 1.0f) << frame;
        else
            EXPECT_LT(getReadyDrawAlpha(), 1.0f);
        advanceGetReady();
    }
}

TEST_F(GetReadyTest, TimeTrialValuesAreRewrittenEveryFrame) {
    g_timeTrial = 1;
    // Both values are spoiled before every step, so passing on all ten frames shows the banner
    // rewrites them each frame rather than only once on entry.
    for (int frame = 0; frame < 10; ++frame) {
        g_timeTrialFrames = 5;
        g_spawnRampFrames = 3;
        advanceGetReady();
        EXPECT_EQ(g_timeTrialFrames, 7200);
        EXPECT_EQ(g_spawnRampFrames, 240);
    }
    // With the time trial off the other branch runs: the trial timer is set to -1.
    g_timeTrial = 0;
    g_spawnRampFrames = 3;
    advanceGetReady();
    EXPECT_EQ(g_timeTrialFrames, -1);
    EXPECT_EQ(g_spawnRampFrames, 3); // a difficulty game keeps the ramp it finds
}

TEST_F(GetReadyTest, SwapsTheSongsWhenPlayStarts) {
    g_menuMusic = 12;
    int soundFrame = 0;
    runBanner(&soundFrame);
    // 12 is the menu song's handle, which the stop clears to 0; 77 is what the recording play
    // answers, so it becomes the game song's handle.
    EXPECT_EQ(g_audioLog.songs, (std::vector<std::string>{"stop 12", "play \\data\\song02"}));
    EXPECT_EQ(g_menuMusic, 0u);
    EXPECT_EQ(g_gameMusic, 77u);
}

TEST_F(GetReadyTest, QuietWithSoundAndMusicOff) {
    g_options.sound = 0;
    g_options.music = 0;
    g_menuMusic = 12;
    int soundFrame = 0;
    EXPECT_EQ(runBanner(&soundFrame), 99);
    EXPECT_TRUE(g_audioLog.samples.empty());
    EXPECT_EQ(g_audioLog.songs, std::vector<std::string>{"stop 12"});
    // The flag is still set even though no sample was logged.
    EXPECT_TRUE(g_getReadySoundPlayed);
}

TEST_F(AroundTest, PausePressResumesWithAHoldOff) {
    g_screen = GameScreen::Paused;
    pauseInput(false);
    EXPECT_EQ(g_screen, GameScreen::Paused);
    EXPECT_EQ(g_audioLog.resumes, 0);
    g_now = 0xFFFFFFA0u; // the deadline wraps like every deadline on g_now
    pauseInput(true);
    EXPECT_EQ(g_screen, GameScreen::Playing);
    // 0xFFFFFFA0 + 200 passes 2^32 and wraps to 104, so the expected deadline is the same unsigned
    // wrap.
    EXPECT_EQ(g_shotHoldOffUntil, 0xFFFFFFA0u + 200u);
    EXPECT_EQ(g_audioLog.resumes, 1);
}

class GameOverTest : public AroundTest {
  protected:
    // The game-over state is set directly, not through a screen switch, so the banner starts from
    // known zoom, fade and sound values.
    void SetUp() override {
        AroundTest::SetUp();
        g_gameOverZoom = 0.5f;
        g_gameOverFade = 6.0f;
        g_endSoundPlayed = 0;
        g_screen = GameScreen::GameOver;
    }
    int run(int* soundFrame) {
        // Each frame tries the closing sound before stepping the banner. The sample in frame 7
        // therefore comes from a check made after six steps; the loop returns the frame that
        // reaches the statistics screen, or -1 within 400.
        for (int frame = 1; frame <= 400; ++frame) {
            const size_t before = g_audioLog.samples.size();
            gameOverClosingSound();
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
    // As with get-ready, 56 opaque reads come before 56 steps, and the 57th read is the first
    // below 1.
    for (int frame = 1; frame <= 57; ++frame) {
        if (frame <= 56)
            EXPECT_EQ(gameOverDrawAlpha(), 1.0f) << frame;
        else
            EXPECT_LT(gameOverDrawAlpha(), 1.0f);
        advanceGameOver();
    }
}

TEST_F(GameOverTest, HandsOverTheStatisticsEntryStateWithTheAwardsDecided) {
    // Every leftover is set away from what the hand-over must leave, so each check shows a reset.
    // A best row of 10 decides the silver medal, while the old gold disk is cleared.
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
    // With sound off nothing is logged, yet the played counter still reaches 1.
    EXPECT_TRUE(g_audioLog.samples.empty());
    EXPECT_EQ(g_endSoundPlayed, 1);
}

} // namespace
