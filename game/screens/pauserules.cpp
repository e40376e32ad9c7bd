// The pause screen's rule.
#include "game/screens/pauserules.h"

#include "game/screens/playsound.h"

#include "game/screens/gameclock.h"
#include "game/screens/playrules.h"
#include "game/screens/screenstate.h"

void pauseInput(bool down) {
    if (!down) return;
    g_shotHoldOffUntil = g_now + kResumeHoldOffMs;
    g_screen = GameScreen::Playing;
    resumeSound();
}
