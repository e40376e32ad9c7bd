// The one door between screens and the order of their frames: the program's
// table of screens, each with the function that enters it and the one that
// runs its frame, in the order in which the frame function offers the
// current screen its frame.
#pragma once

#include "game/screens/common/screenstate.h"

// Sets the counters a screen starts from; it learns which screen was left.
using ScreenEnter = void (*)(GameScreen from);
// One frame of a screen: it draws its whole picture and runs its rules.
using ScreenFrame = void (*)();

struct ScreenRow {
    GameScreen screen;
    ScreenEnter enter; // null: the screen starts from nothing of its own
    ScreenFrame frame; // null: the frame only clears and flips
};

// The table the door and the frame use (the start-up hands over the
// program's; tests hand over their own).
void useScreenTable(const ScreenRow* rows, int count);

// The one way to another screen: g_screen switches, then the screen's
// entering function runs.
void enterScreen(GameScreen screen);

// Runs the rows in table order, each when g_screen holds its screen at the
// moment it is reached: a switch to a screen of a later row runs that screen
// in the same frame (drawn over the first); a switch to an earlier one takes
// effect in the next frame.
void runScreenFrames();
