// The get-ready banner: its sound, its length, the time-trial values and the
// songs swapped when play starts.
#include <gtest/gtest.h>

#include "game/play/newgame.h"
#include "game/play/pickups.h"
#include "game/screens/common/screenstate.h"
#include "game/screens/common/screentable.h"
#include "game/screens/getready/getready.h"
#include "game/screens/playing/playing.h"
#include "tests/game/screens/common/screen_fixture.h"

namespace {

class GetReadyTest : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // Entered through enterScreen, as a switch between screens does, rather than by assigning
        // g_screen.
        enterScreen(GameScreen::GetReady);
    }
    // Frames until the play screen; the frame of the sample in *soundFrame.
    int runBanner(int* soundFrame) {
        // Up to 500 frames. Returns -1 if play never starts.
        for (int frame = 1; frame <= 500; ++frame) {
            const size_t before = g_audioLog.samples.size();
            advanceGetReady();
            // A sample logged during this frame's advance marks the frame of the sound.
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
    EXPECT_NEAR(g_getReadyZoom, 2.92f, 0.01f);
}

TEST_F(GetReadyTest, OpaqueForTheFirst37Frames) {
    for (int frame = 1; frame <= 38; ++frame) {
        if (frame <= 37)
            EXPECT_EQ(getReadyDrawAlpha(), 1.0f) << frame;
        else
            EXPECT_LT(getReadyDrawAlpha(), 1.0f);
        advanceGetReady();
    }
}

// Both values are spoiled before every frame, so each check shows that advanceGetReady writes them
// itself. In a time trial that is 7200 and 240 on every frame. Outside one, the trial frames
// become -1 and the ramp is left alone.
TEST_F(GetReadyTest, TimeTrialValuesAreRewrittenEveryFrame) {
    g_timeTrial = 1;
    for (int frame = 0; frame < 10; ++frame) {
        g_timeTrialFrames = 5;
        g_spawnRampFrames = 3;
        advanceGetReady();
        EXPECT_EQ(g_timeTrialFrames, 7200);
        EXPECT_EQ(g_spawnRampFrames, 240);
    }
    g_timeTrial = 0;
    g_spawnRampFrames = 3;
    advanceGetReady();
    EXPECT_EQ(g_timeTrialFrames, -1);
    EXPECT_EQ(g_spawnRampFrames, 3); // a difficulty game keeps the ramp it finds
}

TEST_F(GetReadyTest, SwapsTheSongsWhenPlayStarts) {
    // The menu song's handle 12 is stopped and the game song started by name. The menu handle is
    // then cleared, and the game handle is the one the recording audio gave back.
    g_menuMusic = 12;
    int soundFrame = 0;
    runBanner(&soundFrame);
    EXPECT_EQ(g_audioLog.songs, (std::vector<std::string>{"stop 12", "play \\data\\song02"}));
    EXPECT_EQ(g_menuMusic, 0u);
    EXPECT_EQ(g_gameMusic, 77u);
}

TEST_F(GetReadyTest, QuietWithSoundAndMusicOff) {
    g_options.sound = 0;
    g_options.music = 0;
    g_menuMusic = 12;
    int soundFrame = 0;
    // With both switches off the banner still lasts 99 frames and sets its sound flag. Only the
    // stop of the menu song is logged.
    EXPECT_EQ(runBanner(&soundFrame), 99);
    EXPECT_TRUE(g_audioLog.samples.empty());
    EXPECT_EQ(g_audioLog.songs, std::vector<std::string>{"stop 12"});
    EXPECT_TRUE(g_getReadySoundPlayed);
}

} // namespace
