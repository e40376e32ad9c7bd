// The game's random generator: a 32-bit xorshift with a carried subtraction
// step, seeded through the C runtime. Every random decision of play, the
// screens and the play list draws from it; integer ranges are half-open.
#pragma once
#include <cstdint>

// The five state words; all 0 until the first seeding (every draw is then 0).
extern uint32_t g_randX;
extern uint32_t g_randY;
extern uint32_t g_randZ;
extern uint32_t g_randW; // newest word and the last result
extern uint32_t g_randT; // mixing word carried from call to call

uint32_t randNext();
// Seeds srand and refills X, Y and Z from rand(); W and T carry over.
void randSeed(uint32_t seed);
// A value in [a, b); 0 (not a) when a == b.
int32_t randInt(int32_t a, int32_t b);
// A value in [a, b), computed in double precision and rounded once.
float randFloat(float a, float b);
