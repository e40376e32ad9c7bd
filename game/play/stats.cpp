// End-of-game statistics: the hit percentage and the statistics body with
// its award pictures.
#include "game/play/stats.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>

#include "game/play/newgame.h"
#include "game/play/sheets.h"
#include "game/play/shot.h"
#include "game/play/targets.h"
#include "game/play/text.h"

// These award flags steer only the drawing here: anyAward shortens the line step, and drawAwards
// lays out its pictures from which flags are set.
PercentPrize g_gamePrize = PercentPrize::None;
bool g_wonBronzeMedal = false;
bool g_wonSilverMedal = false;
bool g_wonGoldMedal = false;
bool g_wonPlatinumMedal = false;
bool g_wonSilverDisk = false;
bool g_wonGoldDisk = false;
bool g_wonGoldTrophy = false;

int32_t hitPercent() {
    // The negated test also returns 0 for a weighted score that is zero, negative or NaN. For
    // example, 14.75 weighted hits of 50 bullets give 1475 / 50 = 29.5, floored to 29.
    if (g_bulletsTotal <= 0 || !(g_bullseyeScore > 0.0f)) return 0;
    // The weighted hits times 100 are exact in double; one division then
    // rounds only values that are not whole, so the floor is exact.
    const double percent =
        std::floor(static_cast<double>(g_bullseyeScore) * 100.0 / g_bulletsTotal);
    // A weighted score far above the bullets granted could pass the int32 range, so it is held at
    // INT32_MAX.
    return percent > INT32_MAX ? INT32_MAX : static_cast<int32_t>(percent);
}

namespace {

// Where one percent prize picture goes. The x is moved left by 65 when a medal or disk is drawn
// beside it.
struct PrizeLook {
    CellId cell;
    int x, dy; // at (x - shift, Y + dy)
    float zoom;
};

// The entries follow the PercentPrize values, TeddyBear 0 to Car 7, which are used directly as the
// index.
const PrizeLook kPrizes[8] = {
    {CellId::TeddyBear, 113, -51, 1.5f},
    {CellId::Monkey, 115, -46, 1.5f},
    {CellId::Dog, 113, -46, 1.5f},
    {CellId::Robot, 125, -66, 1.5f},
    {CellId::Cow, 133, -47, 1.3f},
    {CellId::PenguinStatistics, 119, -44, 1.3f},
    {CellId::SpaceshipStatistics, 131, -81, 1.1f},
    {CellId::CarStatistics, 92, -41, 1.1f},
};
// This is in the same order as the won array in drawMedals.
const CellId kMedals[4] = {CellId::BronzeMedal, CellId::SilverMedal, CellId::GoldMedal,
                           CellId::PlatinumMedal};

bool anyMedal() {
    return g_wonBronzeMedal || g_wonSilverMedal || g_wonGoldMedal || g_wonPlatinumMedal;
}

bool anyAward() {
    return g_gamePrize != PercentPrize::None || anyMedal() || g_wonSilverDisk || g_wonGoldDisk ||
           g_wonGoldTrophy;
}

// This guards the kPrizes index: None (-1) and any value outside 0-7 draw no prize picture.
bool prizeKnown() {
    const int p = static_cast<int>(g_gamePrize);
    return p >= 0 && p < 8;
}

// Medals stand 20 apart. One medal goes at 134 - m with zoom 1.5. Three medals start at 134 - m -
// 15, giving 119, 139 and 159 minus m, at zoom 1. With a prize shown, m is -65, so the row moves
// 65 to the right.
void drawMedals(int m, int Y) {
    const bool won[4] = {g_wonBronzeMedal, g_wonSilverMedal, g_wonGoldMedal, g_wonPlatinumMedal};
    int count = 0;
    for (bool w : won)
        count += w ? 1 : 0;
    int x = count == 1 ? 134 - m : 134 - m - 5 * count;
    for (int i = 0; i < 4; ++i) {
        if (!won[i]) continue;
        blitCell(kMedals[i], x, Y - 50, 0.0f, count == 1 ? 1.5f : 1.0f);
        x += 20;
    }
}

// A gold trophy replaces every other picture. Otherwise a disk takes the medals' place. Both disks
// share one spot, so gold is drawn over silver.
void drawAwards(float y) {
    setBlitColor(g_itemsPicture, 1, 1, 1, 1);
    setBlitColor(g_items2Picture, 1, 1, 1, 1);
    const int Y = static_cast<int>(y);
    if (g_wonGoldTrophy) {
        blitCell(CellId::GoldTrophy, 113, Y - 50, 0.0f, 1.5f);
        return;
    }
    const int s = anyMedal() || g_wonSilverDisk || g_wonGoldDisk ? 65 : 0;
    const int m = g_gamePrize != PercentPrize::None ? -65 : 0;
    if (prizeKnown()) {
        const PrizeLook& p = kPrizes[static_cast<int>(g_gamePrize)];
        blitCell(p.cell, p.x - s, Y + p.dy, 0.0f, p.zoom);
    }
    if (!g_wonSilverDisk && !g_wonGoldDisk) drawMedals(m, Y);
    if (g_wonSilverDisk) blitCell(CellId::SilverDisk, 133 - m, Y - 27, 0.0f, 1.5f);
    if (g_wonGoldDisk) blitCell(CellId::GoldDisk, 133 - m, Y - 27, 0.0f, 1.5f);
}

// Each line is centred on x 160 from its unscaled width. y then moves down by step, ready for the
// next line.
void statLine(float& y, float step, const char* format, int32_t value) {
    snprintf(g_textBuffer, kTextBufferSize, format, value);
    drawText(g_textBuffer, 160.0f - textWidth(g_textBuffer, 1.0f) / 2.0f, y, 1.0f);
    y += step;
}

} // namespace

// The step starts at 45 and drops 5 for each kind with super bonuses and 15 for any award. For
// example, one super bonus plus an award give 25; that is below 40, so the lines start at y 130,
// 25 apart.
void drawEndStats() {
    const int32_t percent = hitPercent();
    setBlitColor(g_itemsPicture, 1, 1, 1, 1);
    int step = 45;
    for (int32_t supers : {g_superUfoBonuses, g_superRabbitBonuses, g_superBatBonuses})
        if (supers > 0) step -= 5;
    if (anyAward()) step -= 15;
    float y = 125.0f + (step == 45 ? 40.0f : step == 40 ? 30.0f : step < 40 ? 5.0f : 0.0f);
    const float fs = static_cast<float>(step);
    // The percentage line is left out of time trials.
    if (g_timeTrial != 1) statLine(y, fs, "BULLSEYE : %d %%", percent);
    statLine(y, fs, "BULLSEYES IN ROW : %d", g_bestBullseyeRow);
    statLine(y, fs, "TRIPLE COMBOS : %d", g_tripleCombos);
    if (g_superUfoBonuses > 0) statLine(y, fs, "SUPER UFO BONUSES : %d", g_superUfoBonuses);
    if (g_superBatBonuses > 0) statLine(y, fs, "SUPER BAT BONUSES : %d", g_superBatBonuses);
    // Each pair of kinds gets one triples line, the one this game shows.
    if (g_showUfo)
        statLine(y, fs, "UFO TRIPLES : %d", g_ufoTriples);
    else
        statLine(y, fs, "BAT TRIPLES : %d", g_batTriples);
    if (g_superRabbitBonuses > 0)
        statLine(y, fs, "SUPER RABBIT BONUSES : %d", g_superRabbitBonuses);
    if (g_showBalloon)
        statLine(y, fs, "BALLOON TRIPLES : %d", g_balloonTriples);
    else
        statLine(y, fs, "RABBIT TRIPLES : %d", g_rabbitTriples);
    // The last step of 115 leaves y well below the final line. drawAwards then places its pictures
    // above that y by their negative offsets.
    statLine(y, 115.0f, g_showDuck ? "DUCK TRIPLES : %d" : "TUMBLEWEED TRIPLES : %d",
             g_showDuck ? g_duckTriples : g_tumbleweedTriples);
    if (anyAward()) drawAwards(y);
}
