// The help screens: four pages of help and the credits, turned by clicks;
// a click on the credits returns to the main menu unless it lands on the
// web link, which opens the project's home page in the browser. The screen
// goes back to the menu by itself after its time-out. A click acts once, on
// the release: while the button is held the screen waits (nothing counts,
// the picture stays as it was), and the release acts with the y of the
// press.
#pragma once
#include <cstdint>

#include "game/screens/common/pointer.h"
#include "game/screens/common/screenstate.h"

constexpr int32_t kHelpTimeout = 14400;
constexpr int32_t kHelpInputGuard = 15;
constexpr int32_t kHelpPages = 5; // the last is the credits

extern int32_t g_helpPage; // 1 to 5
// The credits' web-link band of window y (exclusive), set while the credits
// are drawn; both 0 until they first were.
extern int32_t g_creditsLinkTop;
extern int32_t g_creditsLinkBottom;
extern bool g_helpHeld;      // a press waits for its release
extern int32_t g_helpPressY; // the y sampled at that press

// The project's home page: shown on the credits and opened from them (a
// build setting, QW_HOME_PAGE).
extern const char kHomePage[];

// The help pages are entered at the first page, with their time-out.
void enterHelp(GameScreen from);

// One frame's rules after the page is drawn; in.down is the left button,
// in.y the mouse y (while a press is held, the frame passes the button
// alone and the y is not read again). Returns true when the home page is to
// be opened now.
bool helpStep(const PointerInput& in);

// The page of g_helpPage with its pictures; on the credits the address
// shows in yellow while g_mouseY lies inside the link band as the previous
// frame left it. Draws through the sheets' pictures (none: nothing drawn).
void drawHelpPage();

// One frame of the help screens (Windows build only).
void runHelpScreen();
