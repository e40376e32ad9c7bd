// The heads-up display: the score with the marks of the running items, the
// bullets or the time-trial clock, and the collected letters of EXTRA.
#pragma once
#include <cstdint>

// The second of the final ten that the clock showed last.
extern int32_t g_lastClockSecond;

void drawHudScore(int x, int y, int32_t score);
void drawHudBullets(int x, int y, int32_t bullets);
void drawHudLetters();
// The game's score and bullets (or clock) in their places on the top bar.
void drawHudCounters();
