// The game-over banner's rules.
#include "game/screens/gameoverrules.h"

#include "game/screens/playsound.h"

#include "game/screens/awards.h"
#include "game/screens/screenstate.h"

float gameOverDrawAlpha() {
    return g_gameOverFade > 1.0f ? 1.0f : g_gameOverFade;
}

void gameOverClosingSound() {
    if (g_gameOverFade < 5.0f && !g_endSoundPlayed) {
        g_endSoundPlayed = 1;
        playSound(SoundId::End);
    }
}

// Besides the growth and the fade, every frame resets the menu choice, the 1800-frame timeout, the
// frame count and the awards, so the statistics screen starts from these values whichever frame
// turns out to be the last.
void advanceGameOver() {
    g_gameOverZoom *= 1.009f;
    g_gameOverFade *= 0.968f;
    g_menuChoice = 0;
    g_screenTimeout = 1800;
    g_screenFrames = 0;
    clearAwards();
    if (g_gameOverFade < 0.03f) {
        decideAwards();
        g_jippiPlayed = 0;
        g_screen = GameScreen::EndStats;
    }
}
