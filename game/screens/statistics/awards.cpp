// The award rules of one game and their counting.
#include "game/screens/statistics/awards.h"

#include "game/play/newgame.h"
#include "game/play/shot.h"

// Set to 1 once the cheer has sounded, so one visit to the screen plays it at most once;
// enterEndStats sets it back to 0.
uint8_t g_jippiPlayed = 0;

namespace {

struct Band {
    int32_t lowest;
    PercentPrize prize;
};
// From the top; the first band whose lowest percentage is reached wins.
const Band kBands[] = {
    {95, PercentPrize::Car},       {90, PercentPrize::Spaceship}, {85, PercentPrize::Robot},
    {70, PercentPrize::TeddyBear}, {65, PercentPrize::Penguin},   {60, PercentPrize::Monkey},
    {55, PercentPrize::Cow},       {50, PercentPrize::Dog},
};

// Indexed by the numeric value of a PercentPrize, so entry i is the counter of the prize whose
// value is i; the order follows that enum, not the bands.
const PrizeId kCounterOfPrize[8] = {
    PrizeId::TeddyBear, PrizeId::Monkey,  PrizeId::Dog,       PrizeId::Robot,
    PrizeId::Cow,       PrizeId::Penguin, PrizeId::Spaceship, PrizeId::Car,
};

// Decisions read the counters as they stand before this game, since countAwards runs only when the
// screen is left.
bool owned(PrizeId id) {
    return prizeCounter(id) != 0;
}

// Every prize but the trophy is owned, and the trophy is not.
bool trophyDue() {
    // Any zero counter among the indices below GoldTrophy's refuses the trophy.
    for (int i = 0; i < static_cast<int>(PrizeId::GoldTrophy); ++i)
        if (g_prizes[i] == 0) return false;
    return !owned(PrizeId::GoldTrophy);
}

} // namespace

PrizeId counterOfPercentPrize(PercentPrize prize) {
    return kCounterOfPrize[static_cast<int>(prize)];
}

// Example: 72 passes the bands down to 85, then meets 70 and gives TeddyBear; 49 meets none and
// gives None.
PercentPrize percentPrizeFor(int32_t percent) {
    for (const Band& band : kBands)
        if (percent >= band.lowest) return band.prize;
    return PercentPrize::None;
}

void clearAwards() {
    g_gamePrize = PercentPrize::None;
    g_wonBronzeMedal = g_wonSilverMedal = g_wonGoldMedal = g_wonPlatinumMedal = false;
    g_wonSilverDisk = g_wonGoldDisk = g_wonGoldTrophy = false;
}

void decideAwards() {
    // Only a game with g_timeTrial 0 gets a percentage prize; otherwise g_gamePrize keeps the None
    // that clearAwards left.
    if (g_timeTrial == 0) g_gamePrize = percentPrizeFor(hitPercent());
    g_wonBronzeMedal = g_score > kBronzeMedalScore && g_timeTrial == 1;
    g_wonSilverMedal = g_bestBullseyeRow >= 10;
    g_wonGoldMedal =
        g_tripleCombos >= 2 && g_ufoTriples >= 2 && g_balloonTriples >= 2 && g_duckTriples >= 2;
    g_wonPlatinumMedal = g_superUfoBonuses >= 3;
    // Both disks need the lower award from an earlier game's counters, so a silver medal won in
    // this game does not yet open the silver disk.
    g_wonSilverDisk = owned(PrizeId::SilverMedal) && g_bestBullseyeRow >= 20;
    g_wonGoldDisk = owned(PrizeId::SilverDisk) && g_bestBullseyeRow >= 40;
    // Example: a score of INT32_MAX - 100000 is above INT32_MAX - 250000, so the sum would
    // overflow and the score becomes INT32_MAX.
    if (trophyDue()) {
        g_wonGoldTrophy = true;
        // Saturating: a score near the top of the range stays the best one.
        g_score = g_score > INT32_MAX - kTrophyBonus ? INT32_MAX : g_score + kTrophyBonus;
    }
}

bool wonSomething() {
    return g_gamePrize != PercentPrize::None || g_wonBronzeMedal || g_wonSilverMedal ||
           g_wonGoldMedal || g_wonPlatinumMedal || g_wonSilverDisk || g_wonGoldDisk ||
           g_wonGoldTrophy;
}

void countAwards() {
    if (g_gamePrize != PercentPrize::None) raisePrize(counterOfPercentPrize(g_gamePrize));
    const struct {
        bool won;
        PrizeId id;
    } flags[] = {
        {g_wonBronzeMedal, PrizeId::BronzeMedal}, {g_wonSilverMedal, PrizeId::SilverMedal},
        {g_wonGoldMedal, PrizeId::GoldMedal},     {g_wonPlatinumMedal, PrizeId::PlatinumMedal},
        {g_wonSilverDisk, PrizeId::SilverDisk},   {g_wonGoldDisk, PrizeId::GoldDisk},
    };
    for (const auto& f : flags)
        if (f.won) raisePrize(f.id);
    // Set rather than raised, so this line never takes the trophy counter above 1, and trophyDue
    // is false in later games.
    if (g_wonGoldTrophy) prizeCounter(PrizeId::GoldTrophy) = 1;
}
