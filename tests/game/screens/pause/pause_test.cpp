// The pause screen: a press on the window in front resumes the game with a
// hold-off; nothing else does.
#include <gtest/gtest.h>

#include "game/screens/common/screenstate.h"
#include "game/screens/core/gameclock.h"
#include "game/screens/pause/pause.h"
#include "game/screens/playing/playing.h"
#include "tests/game/screens/common/screen_fixture.h"

namespace {

TEST_F(ScreenTest, PausePressResumesWithAHoldOff) {
    g_screen = GameScreen::Paused;
    g_now = 0xFFFFFFA0u; // the deadline wraps like every deadline on g_now
    pauseInput(true, true);
    EXPECT_EQ(g_screen, GameScreen::Playing);
    EXPECT_EQ(g_shotHoldOffUntil, 0xFFFFFFA0u + 200u);
    EXPECT_EQ(g_audioLog.resumes, 1);
}

// Without a press, or with the window behind (the click that took the focus
// to another program, still held when the pause screen's frame runs), the
// game stays paused and silent.
TEST_F(ScreenTest, PauseStaysWithoutAPressOnTheWindowInFront) {
    struct Case {
        const char* what;
        bool down;
        bool inFront;
    };
    const Case cases[] = {
        {"no press, window in front", false, true},
        {"no press, window behind", false, false},
        {"a press while the window is behind", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_screen = GameScreen::Paused;
        g_shotHoldOffUntil = 7;
        pauseInput(c.down, c.inFront);
        EXPECT_EQ(g_screen, GameScreen::Paused);
        EXPECT_EQ(g_shotHoldOffUntil, 7u);
        EXPECT_EQ(g_audioLog.resumes, 0);
    }
}

} // namespace
