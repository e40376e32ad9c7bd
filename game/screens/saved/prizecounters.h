// The prize counters `g_prizes` (how many games won each prize) and their
// file "quellwick.prize" in the settings folder (settingsfolder.h).
#pragma once
#include <cstddef>
#include <cstdint>

// The 15 prize counters, in the order of the prize file.
enum class PrizeId : int32_t {
    Robot = 0,
    TeddyBear = 1,
    Monkey = 2,
    Dog = 3,
    BronzeMedal = 4,
    SilverMedal = 5,
    GoldMedal = 6,
    PlatinumMedal = 7,
    Cow = 8,
    Penguin = 9,
    Car = 10,
    Spaceship = 11,
    SilverDisk = 12,
    GoldDisk = 13,
    GoldTrophy = 14,
};

constexpr int kPrizeCount = 15;
constexpr size_t kPrizeFileSize = kPrizeCount * 4;
static_assert(kPrizeFileSize == 60, "prize file is 60 bytes");

// How many games won each prize, indexed by PrizeId.
extern int32_t g_prizes[kPrizeCount];

inline int32_t& prizeCounter(PrizeId id) {
    return g_prizes[static_cast<int>(id)];
}
// Raises a counter by one; a counter read from a damaged file stops at INT32_MAX.
void raisePrize(PrizeId id);

// Sets the 15 counters to 0.
void resetPrizes();
// Reads "quellwick.prize"; a missing or short file gives all zeros (not written),
// and so does one that cannot be read, which is then not written for the rest
// of the run.
void loadPrizes();
// Writes g_prizes to "quellwick.prize"; fails silently.
void savePrizes();
