// The get-ready banner's rules.
#include "game/screens/getready/getready.h"

#include "game/play/newgame.h"
#include "game/play/pickups.h"
#include "game/screens/common/screentable.h"
#include "game/screens/playing/playing.h"
#include "game/screens/sound/playsound.h"

float g_getReadyZoom = 0.5f;
float g_getReadyFade = 8.0f;
bool g_getReadySoundPlayed = false;

namespace {
constexpr int32_t kTimeTrialFrames = 7200;
constexpr int32_t kTimeTrialFirstRamp = 240;
} // namespace

void enterGetReady(GameScreen) {
    g_getReadyZoom = 0.5f;
    g_getReadyFade = 8.0f;
    g_getReadySoundPlayed = false;
}

float getReadyDrawAlpha() {
    // The fade starts at 8, so the banner is opaque until the fade drops below 1, and then it
    // fades with it.
    return g_getReadyFade < 1.0f ? g_getReadyFade : 1.0f;
}

void advanceGetReady() {
    g_getReadyZoom *= 1.018f;
    g_getReadyFade *= 0.945f;
    // The clock and the ramp are written every frame, so the play screen starts from 7200 frames
    // and a ramp of 240 however long the banner lasts.
    if (g_timeTrial == 1) {
        g_timeTrialFrames = kTimeTrialFrames;
        g_spawnRampFrames = kTimeTrialFirstRamp;
    } else {
        g_timeTrialFrames = -1;
    }
    // From 8 at 0.945 a frame, the fade passes 7 in the third frame, so the sample starts almost
    // at once; it passes 0.03 after about 99 frames.
    if (g_getReadyFade < 7.0f && !g_getReadySoundPlayed) {
        g_getReadySoundPlayed = true;
        playSound(SoundId::GetReady);
    }
    if (g_getReadyFade < 0.03f) {
        // The songs are swapped before enterScreen, so the play screen opens with the game song
        // already running.
        stopMenuSong();
        startGameSong();
        enterScreen(GameScreen::Playing);
    }
}
