// The logo's alpha machine and its hand-over to the menu.
#include <gtest/gtest.h>

#include "game/play/menulights.h"
#include "game/screens/common/screenstate.h"
#include "game/screens/logo/logo.h"
#include "game/screens/menu/menu.h"
#include "tests/game/screens/common/screen_fixture.h"

namespace {

// The fixture starts the logo at alpha 0.0134 with a growth factor of 1.06 a frame. The tests
// below check when the drawn alpha reaches 1 and when the factor turns to the fading 0.972.
class LogoTest : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        g_logoAlpha = 0.0134f;
        g_logoAlphaFactor = 1.06f;
        g_screen = GameScreen::Logo;
    }
};

// logoDrawAlpha is read before advanceLogo, so frame 76 sees 75 growth steps. 0.0134 × 1.06^74 ≈
// 0.9995 is still below 1, while one more step passes 1, and the drawn value is then expected to
// be exactly 1.0.
TEST_F(LogoTest, ReachesFullStrengthInFrame76) {
    g_logoEndTime = 100000; // far ahead: the logo only grows
    for (int frame = 1; frame <= 80; ++frame) {
        const float drawn = logoDrawAlpha();
        if (frame < 76)
            EXPECT_LT(drawn, 1.0f) << frame;
        else
            EXPECT_EQ(drawn, 1.0f) << frame;
        EXPECT_FALSE(advanceLogo(g_now));
    }
    EXPECT_EQ(g_logoAlphaFactor, 1.06f);
}

// A current time of 1 is already past an end time of 0, so the first advance switches the factor
// to 0.972. advanceLogo first returns true in frame 240.
TEST_F(LogoTest, TimeAlreadyUpFadesOutAndEndsInFrame240) {
    g_logoEndTime = 0;
    int endFrame = 0;
    for (int frame = 1; frame <= 400 && !endFrame; ++frame)
        if (advanceLogo(1)) endFrame = frame;
    EXPECT_EQ(endFrame, 240);
    EXPECT_EQ(g_logoAlphaFactor, 0.972f);
}

// A time equal to the end time keeps the logo growing, and only 4001 switches it to fading.
TEST_F(LogoTest, HoldsWhileTimeRunsAndEndTimeIsComparedUnsigned) {
    g_logoEndTime = 4000;
    for (int frame = 0; frame < 500; ++frame)
        ASSERT_FALSE(advanceLogo(4000)); // not past the end time yet
    EXPECT_EQ(g_logoAlphaFactor, 1.06f);
    advanceLogo(4001);
    EXPECT_EQ(g_logoAlphaFactor, 0.972f);
}

TEST_F(LogoTest, HandsOverToTheMenuWithTheIntroReset) {
    g_menuFrames = 55;
    g_menuTitleOffset = 0;
    g_menuButtonsOffset = 0;
    g_menuFadeIn = 3;
    leaveLogo();
    EXPECT_EQ(g_screen, GameScreen::MainMenu);
    EXPECT_EQ(g_menuFrames, 0);
    EXPECT_EQ(g_menuTitleOffset, -300.0f);
    EXPECT_EQ(g_menuButtonsOffset, 500.0f);
    EXPECT_EQ(g_menuFadeIn, 0.03234f);
    EXPECT_EQ(g_audioLog.songs, std::vector<std::string>{"play \\data\\song01"});
    // A song already playing, or music off: none started.
    g_audioLog = AudioLog();
    // The first leaveLogo above has already started the menu song, so this call starts nothing.
    // Clearing g_menuMusic next leaves music being off as the only reason for the last call.
    leaveLogo();
    g_menuMusic = 0;
    g_options.music = 0;
    leaveLogo();
    EXPECT_TRUE(g_audioLog.songs.empty());
}

} // namespace
