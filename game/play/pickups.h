// Item pick-ups within a shot: the hit tests of the falling items, their
// effects (bullets, multipliers, letters, machine gun, targeting, extra
// time) and the bomb that blows up every moving target.
#pragma once
#include <cstdint>

#include "game/play/targets.h"

constexpr int kLetterCount = 5;

extern bool g_machineGunOn;
extern int32_t g_machineGunFrames; // -1: off
extern int32_t g_machineGunDelay;  // frames to the next automatic shot
extern bool g_targetingOn;
extern int32_t g_targetingFrames;         // -1: off
extern int32_t g_timeTrialFrames;         // time-trial clock, 60 frames a second
extern bool g_extraLetters[kLetterCount]; // E, X, T, R, A collected

// Tests a falling item against the shot and picks it up when hit.
bool tryPickUp(Target& item, int32_t sx, int32_t sy);
