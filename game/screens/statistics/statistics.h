// The statistics screen after a game: its figures and awards (drawn by play's
// statistics, decided in awards.h), the cheer once when the game won
// something, and the way out after a press past the 30th frame or the
// time-out, which counts and saves the awards and leads to the name entry
// when the score takes a place in its list, else back to the main menu.
#pragma once
#include <cstdint>

#include "game/screens/common/screenstate.h"

constexpr int32_t kStatsInputGuard = 30;
constexpr int32_t kCheerFrame = 28;
constexpr int32_t kStatsTimeout = 1800;

// The screen is entered: the game's awards decided, the frame count and the
// time-out started, no cheer yet.
void enterEndStats(GameScreen from);
// One frame after the statistics are drawn; down is the left button.
void endStatsStep(bool down);
// Leaving: awards counted (and saved when any), the place found, and the
// next screen chosen by it.
void leaveEndStats();

// One frame of the statistics screen (Windows build only).
void runEndStatsScreen();
