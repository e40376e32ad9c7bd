// The end-of-game statistics: the hit percentage shared with the prize
// awards, the awards of one game, and the drawing of the statistics body.
#pragma once
#include <cstdint>

// The prize a game's hit percentage earns; None when it earns none.
enum class PercentPrize : int32_t {
    None = -1,
    TeddyBear = 0,
    Monkey = 1,
    Dog = 2,
    Robot = 3,
    Cow = 4,
    Penguin = 5,
    Spaceship = 6,
    Car = 7,
};

// The awards of the game just played (decided by the statistics screen).
extern PercentPrize g_gamePrize;
extern bool g_wonBronzeMedal;
extern bool g_wonSilverMedal;
extern bool g_wonGoldMedal;
extern bool g_wonPlatinumMedal;
extern bool g_wonSilverDisk;
extern bool g_wonGoldDisk;
extern bool g_wonGoldTrophy;

// Weighted hits per bullet granted, as a whole percentage rounded down
// exactly (29 of 50 is 58); 0 when no bullets were granted.
int32_t hitPercent();

// Draws the lines of the game's statistics and the pictures of its awards.
void drawEndStats();
