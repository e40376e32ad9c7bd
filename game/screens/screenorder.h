// The order in which the frame function offers the current screen its block:
// a block that switches to a screen later in the order lets that screen run
// in the same frame (drawn over the first); a switch to an earlier screen
// takes effect in the next frame.
#pragma once
#include "game/screens/screenstate.h"

constexpr int kScreenBlockCount = 13;
extern const GameScreen kScreenBlockOrder[kScreenBlockCount];

// One screen's work for one frame; null while the screen is not built.
using ScreenBlockFn = void (*)();

struct ScreenBlock {
    GameScreen screen;
    ScreenBlockFn run;
};

// Looks up the block of a screen in a table of count entries; null when the
// table has none for it.
ScreenBlockFn findScreenBlock(const ScreenBlock* table, int count, GameScreen screen);

// Runs the blocks in kScreenBlockOrder, each when g_screen holds its value at
// the moment it is reached.
void runScreenBlocks(const ScreenBlock* table, int count);
