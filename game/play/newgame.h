// Setting up a new game for a difficulty: the difficulty table (hit scale,
// spawn intervals and speeds, speed growth, multiplier chances, leave
// penalty) and the start values of all play state.
#pragma once
#include <cstdint>

// Values of g_difficulty. A time trial plays Normal with g_timeTrial 1.
namespace Difficulty {
constexpr int32_t Easy = 0;
constexpr int32_t Normal = 1;
constexpr int32_t Hard = 2;
} // namespace Difficulty

extern int32_t g_difficulty;
extern int32_t g_timeTrial;  // 1 in a time trial (set by the menu)
extern float g_baseHitScale; // the difficulty's distance factor of a shot
extern float g_speedGrowth;  // added to the speed bounds every play frame
extern int32_t g_doubleChance;
extern int32_t g_quadChance;

// Three-entry tables are indexed by the difficulty: anything else counts as
// the nearest of the three.
inline int clampDifficulty(int32_t d) {
    return d < Difficulty::Easy ? Difficulty::Easy : d > Difficulty::Hard ? Difficulty::Hard : d;
}

void newGame(int32_t difficulty);
