// The help screens: the help pages and the credits. Not built yet: their
// frame shows only the sight and has no way back. What they start from is
// here already, since the main menu leads to them: the first page and the
// time-out.
#pragma once
#include <cstdint>

#include "game/screens/common/screenstate.h"

constexpr int32_t kHelpTimeout = 14400;

extern int32_t g_helpPage; // 1 to 5

// The help pages are entered at the first page, with their time-out.
void enterHelp(GameScreen from);

// One frame of the help screens (Windows build only).
void runHelpScreen();
