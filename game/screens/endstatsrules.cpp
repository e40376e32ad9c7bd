// The statistics screen's rules.
#include "game/screens/endstatsrules.h"

#include "game/screens/playsound.h"

#include "game/play/newgame.h"
#include "game/play/shot.h"
#include "game/screens/awards.h"
#include "game/screens/hiscores.h"
#include "game/screens/nameentryrules.h"
#include "game/screens/screenentries.h"
#include "game/screens/screenstate.h"

// down is the left button in this frame. The screen is left on a press after kStatsInputGuard
// frames, or once g_screenTimeout has fallen below zero.
void endStatsStep(bool down) {
    g_screenTimeout -= 1;
    g_screenFrames += 1;
    // g_jippiPlayed keeps the cheer to a single play from kCheerFrame on, and only when something
    // was won.
    if (g_screenFrames >= kCheerFrame && wonSomething() && !g_jippiPlayed) {
        g_jippiPlayed = 1;
        playSound(SoundId::Jippi);
    }
    if ((down && g_screenFrames > kStatsInputGuard) || g_screenTimeout < 0) leaveEndStats();
}

void leaveEndStats() {
    countAwards();
    if (wonSomething()) savePrizes();
    g_menuChoice = 0;
    g_menuFrames = 0;
    // A negative place means the score enters no list, so the game song gives way to the menu song
    // and the main menu opens. Otherwise the name entry opens, showing the local list of this
    // game's mode and difficulty.
    if (placeNewScore(g_difficulty, g_timeTrial, g_score) < 0) {
        stopGameSong();
        startMenuSong();
        g_screen = GameScreen::MainMenu;
    } else {
        prefillName();
        g_localView = true;
        g_viewTimeTrial = g_timeTrial;
        g_viewDifficulty = g_difficulty;
        g_nameGridKey = -1;
        g_keyFlash = 0.0f;
        g_screen = GameScreen::EnterName;
    }
    playSound(SoundId::Key);
}
