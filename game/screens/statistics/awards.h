// The prizes and medals of one game: decided from its statistics and the
// counters from before it when the game-over banner ends, shown by the
// statistics screen, and counted into the prize counters when that screen is
// left. The won flags and g_gamePrize live with the statistics drawing.
#pragma once
#include <cstdint>

#include "game/play/stats.h"
#include "game/screens/saved/prizecounters.h"

extern uint8_t g_jippiPlayed; // the cheer was played on this statistics screen

constexpr int32_t kBronzeMedalScore = 100000; // a time trial must beat it
constexpr int32_t kTrophyBonus = 250000;

// The counter a hit-percentage prize raises.
PrizeId counterOfPercentPrize(PercentPrize prize);
// The prize of a difficulty game's hit percentage; None below 50.
PercentPrize percentPrizeFor(int32_t percent);

// No prize and no won flag.
void clearAwards();
// The awards of the game just ended, into g_gamePrize and the won flags. The
// trophy adds its bonus to g_score.
void decideAwards();
// The game won a prize, a medal, a disk or the trophy.
bool wonSomething();
// Raises the counters of what the game won (the trophy's is set to 1).
void countAwards();
