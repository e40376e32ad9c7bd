// The frame function: one frame of the program, from the game clock to the
// flip. WinMain calls it until it returns false.
#pragma once

#include "game/screens/screenorder.h"

// The screen blocks the frame offers the current screen, in any order (the
// frame runs them in kScreenBlockOrder). Each screen adds its own entry.
extern const ScreenBlock kScreenBlocks[];
extern const int kScreenBlockEntries;

// True to be called again, false to end the program.
bool gameFrame();
