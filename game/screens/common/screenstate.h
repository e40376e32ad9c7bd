// The state the screens share: the screen numbers, the current screen, the
// window's scale, the sampled mouse, and the button and frame counters that
// several screens start from (each screen's entering function sets them).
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

// The current screen. It starts as the logo, so the first screen is entered
// as if from the logo.
extern GameScreen g_screen;

// The window is 320 x 480 times this scale; mouse positions are divided by it.
extern float g_screenScale;
// Whether the window is in front, as the frame found it before the screens
// ran (a press while it is behind belongs to another program).
extern bool g_windowInFront;
constexpr int kWindowWidth = 320;
constexpr int kWindowHeight = 480;

extern int32_t g_mouseX; // sampled by the screens, window pixels
extern int32_t g_mouseY;
extern int32_t g_menuButton; // button under the held mouse; 0 = none
extern int32_t g_menuChoice; // button chosen, acted on at the release
extern int32_t g_menuFrames; // frames since the menu-like screen was entered
// The main menu, the difficulty choice and the name entry ignore the mouse
// while g_menuFrames is not above this.
constexpr int32_t kMenuInputGuard = 30;
extern int32_t g_screenFrames;  // frames since another screen opened or took a click
extern int32_t g_screenTimeout; // frames before a screen goes on by itself
