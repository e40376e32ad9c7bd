// The game-over banner's rules.
#include "game/screens/gameover/gameover.h"

#include "game/screens/common/screentable.h"
#include "game/screens/sound/playsound.h"

float g_gameOverZoom = 0.0f;
float g_gameOverFade = 0.0f;
uint8_t g_endSoundPlayed = 0;

void enterGameOver(GameScreen) {
    g_gameOverZoom = 0.5f;
    // The fade starts at 6: the alpha stays 1 until the fade drops below 1, and the closing sound
    // waits until it drops below 5.
    g_gameOverFade = 6.0f;
    g_endSoundPlayed = 0;
}

float gameOverDrawAlpha() {
    return g_gameOverFade > 1.0f ? 1.0f : g_gameOverFade;
}

void gameOverClosingSound() {
    if (g_gameOverFade < 5.0f && !g_endSoundPlayed) {
        g_endSoundPlayed = 1;
        playSound(SoundId::End);
    }
}

void advanceGameOver() {
    g_gameOverZoom *= 1.009f;
    // From 6 at 0.968 a frame, the fade passes 5 in the sixth frame and 0.03 after about 163
    // frames.
    g_gameOverFade *= 0.968f;
    if (g_gameOverFade < 0.03f) enterScreen(GameScreen::EndStats);
}
