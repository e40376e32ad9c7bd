// The pause screen: a press resumes the game with a hold-off.
#include <gtest/gtest.h>

#include "game/screens/common/screenstate.h"
#include "game/screens/core/gameclock.h"
#include "game/screens/pause/pause.h"
#include "game/screens/playing/playing.h"
#include "tests/game/screens/common/screen_fixture.h"

namespace {

TEST_F(ScreenTest, PausePressResumesWithAHoldOff) {
    g_screen = GameScreen::Paused;
    pauseInput(false);
    EXPECT_EQ(g_screen, GameScreen::Paused);
    EXPECT_EQ(g_audioLog.resumes, 0);
    g_now = 0xFFFFFFA0u; // the deadline wraps like every deadline on g_now
    pauseInput(true);
    EXPECT_EQ(g_screen, GameScreen::Playing);
    EXPECT_EQ(g_shotHoldOffUntil, 0xFFFFFFA0u + 200u);
    EXPECT_EQ(g_audioLog.resumes, 1);
}

} // namespace
