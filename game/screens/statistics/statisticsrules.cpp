// The statistics screen's rules.
#include "game/screens/statistics/statistics.h"

#include "game/play/newgame.h"
#include "game/play/shot.h"
#include "game/screens/common/screentable.h"
#include "game/screens/saved/hiscores.h"
#include "game/screens/sound/playsound.h"
#include "game/screens/statistics/awards.h"

// clearAwards must come first because decideAwards leaves g_gamePrize untouched in a time trial.
void enterEndStats(GameScreen) {
    g_menuChoice = 0;
    g_screenTimeout = kStatsTimeout;
    g_screenFrames = 0;
    clearAwards();
    decideAwards();
    g_jippiPlayed = 0;
}

void endStatsStep(bool down) {
    g_screenTimeout -= 1;
    g_screenFrames += 1;
    // At frame 28 the cheer sounds once, two frames before a press can end the screen.
    if (g_screenFrames >= kCheerFrame && wonSomething() && !g_jippiPlayed) {
        g_jippiPlayed = 1;
        playSound(SoundId::Jippi);
    }
    // The time-out starts at 1800 and leaves when it drops below 0, on the 1801st frame; a press
    // counts from frame 31.
    if ((down && g_screenFrames > kStatsInputGuard) || g_screenTimeout < 0) leaveEndStats();
}

void leaveEndStats() {
    countAwards();
    if (wonSomething()) savePrizes();
    if (placeNewScore(g_difficulty, g_timeTrial, g_score) < 0) {
        stopGameSong();
        startMenuSong();
        enterScreen(GameScreen::MainMenu);
    } else {
        enterScreen(GameScreen::EnterName);
    }
    playSound(SoundId::Key);
}
