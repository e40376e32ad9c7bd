// The help screens' rules: entry, the time-out, the press guard, the wait
// for the release and what a click does on each page.
#include "game/screens/help/help.h"

#include "game/screens/common/screentable.h"
#include "game/screens/sound/playsound.h"

int32_t g_helpPage = 1;
int32_t g_creditsLinkTop = 0;
int32_t g_creditsLinkBottom = 0;
bool g_helpHeld = false;
int32_t g_helpPressY = 0;

const char kHomePage[] = QW_HOME_PAGE;

namespace {

bool onCreditsLink(int32_t y) {
    return y > g_creditsLinkTop && y < g_creditsLinkBottom;
}

// A click released: the next page, the home page from the credits' link,
// or back to the menu from the rest of the credits.
bool actOnHelpClick(int32_t y) {
    if (g_helpPage < kHelpPages) {
        g_helpPage += 1;
        g_screenFrames = 0;
        playSound(SoundId::Key);
        return false;
    }
    if (onCreditsLink(y)) {
        playSound(SoundId::Key);
        return true;
    }
    enterScreen(GameScreen::MainMenu);
    playSound(SoundId::Key);
    return false;
}

} // namespace

void enterHelp(GameScreen) {
    g_screenTimeout = kHelpTimeout;
    g_screenFrames = 0;
    g_helpPage = 1;
    g_helpHeld = false;
}

bool helpStep(const PointerInput& in) {
    if (g_helpHeld) {
        if (in.down) return false;
        g_helpHeld = false;
        return actOnHelpClick(g_helpPressY);
    }
    g_screenTimeout -= 1;
    g_screenFrames += 1;
    if (g_screenTimeout < 0) enterScreen(GameScreen::MainMenu);
    // A press in the frame the time-out left the screen is not taken: the
    // menu already has the mouse.
    if (in.down && g_screenFrames > kHelpInputGuard && g_screen == GameScreen::Help) {
        g_helpHeld = true;
        g_helpPressY = in.y;
    }
    return false;
}
