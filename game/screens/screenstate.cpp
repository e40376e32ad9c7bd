// Storage of the screen state machine's shared state, and the scenery scroll.
#include "game/screens/screenstate.h"

GameScreen g_screen = GameScreen::Logo;
float g_screenScale = 1.0f;

int32_t g_mouseX = 0;
int32_t g_mouseY = 0;
int32_t g_menuButton = 0;
int32_t g_menuChoice = 0;
int32_t g_menuFrames = 0;
int32_t g_screenFrames = 0;
int32_t g_screenTimeout = 0;

float g_menuButtonsOffset = 0.0f;
float g_menuFadeIn = 0.0f;

float g_gameOverZoom = 0.0f;
float g_gameOverFade = 0.0f;
uint8_t g_endSoundPlayed = 0;

char g_lastName[kLastNameSize] = {};

float g_scrollBalloonRow = 0.0f;
float g_scrollUfoRow = 0.0f;
float g_scrollDuckRow = 0.0f;
float g_scrollWave1 = 0.0f;
float g_scrollWave2 = 0.0f;
float g_scrollWave3 = 0.0f;

namespace {

// The wrap subtracts the width once rather than resetting to zero, so the overshoot carries over.
// For example, 319.9 plus 0.2 gives 320.1, which becomes 0.1. One subtraction is enough while the
// step stays below the width.
void scrollStrip(float& offset, float step, float wrapWidth) {
    offset += step;
    if (offset >= wrapWidth) offset -= wrapWidth;
}

} // namespace

void scrollScenery() {
    scrollStrip(g_scrollBalloonRow, 0.2f, 320.0f);
    scrollStrip(g_scrollUfoRow, 0.1f, 320.0f);
    scrollStrip(g_scrollDuckRow, 0.125f, 320.0f);
    scrollStrip(g_scrollWave1, 0.5f, 240.0f);
    scrollStrip(g_scrollWave2, 0.75f, 320.0f);
    scrollStrip(g_scrollWave3, 1.22f, 400.0f);
}

// The cast truncates toward zero, so negative positions round up. At scale 2, raw 640 gives 320,
// and raw -3 gives -1.5 and then -1.
int32_t mouseToWindow(int16_t raw, float scale) {
    return static_cast<int32_t>(static_cast<float>(raw) / scale);
}
