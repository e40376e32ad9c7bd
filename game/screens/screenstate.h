// The screen state machine's shared state: the screen numbers, the current
// screen, the sampled mouse, the menu button state and frame counters, the
// scenery scroll offsets, and the few values that one screen sets on the way
// into another (menu intro, game-over banner, last name typed).
#pragma once
#include <cstdint>

// Values of g_screen. No other value is ever stored.
enum class GameScreen : int32_t {
    Logo = 1,
    MainMenu = 2,
    Playing = 3,
    HallOfFame = 5,
    Options = 6,
    Help = 7,
    GameOver = 8,
    GetReady = 9,
    EndStats = 10,
    ChooseDifficulty = 11,
    EnterName = 12,
    Prizes = 13,
    Paused = 17,
};

extern GameScreen g_screen;

// The window is 320 x 480 times this scale; mouse positions are divided by it.
extern float g_screenScale;
constexpr int kWindowWidth = 320;
constexpr int kWindowHeight = 480;

extern int32_t g_mouseX; // sampled by the screens, window pixels
extern int32_t g_mouseY;
extern int32_t g_menuButton; // button under the held mouse; 0 = none
extern int32_t g_menuChoice; // button chosen, acted on at the release
extern int32_t g_menuFrames; // frames since the menu-like screen was entered
extern int32_t g_screenFrames;
extern int32_t g_screenTimeout;

// Main-menu intro animation, set by the start-up and run once per program
// (the title's offset, g_menuTitleOffset, lives with the menu lights).
extern float g_menuButtonsOffset;
extern float g_menuFadeIn;

// Game-over banner, set by the play screen when a game ends.
extern float g_gameOverZoom;
extern float g_gameOverFade;
extern uint8_t g_endSoundPlayed;

// The last name confirmed in this run; emptied at start-up, never saved.
constexpr int kLastNameSize = 15; // 14 characters and the terminator
extern char g_lastName[kLastNameSize];

// Scroll offsets of the scenery strips; they move on every screen.
extern float g_scrollBalloonRow;
extern float g_scrollUfoRow;
extern float g_scrollDuckRow;
extern float g_scrollWave1;
extern float g_scrollWave2;
extern float g_scrollWave3;

// One frame of scenery scroll: each offset grows by its step and drops its
// wrap width once it reaches it.
void scrollScenery();

// A raw mouse coordinate (client pixels, signed 16-bit) in window pixels:
// divided by the scale in floating point, truncated toward zero.
int32_t mouseToWindow(int16_t raw, float scale);
