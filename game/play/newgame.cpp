// New game: the difficulty table and the start values of all play state.
#include "game/play/newgame.h"

#include "game/play/hud.h"
#include "game/play/items.h"
#include "game/play/particles.h"
#include "game/play/pickups.h"
#include "game/play/shot.h"
#include "game/play/targets.h"
#include "game/screens/core/gameclock.h"
#include "game/screens/core/random.h"

// Start values match the Easy row of kLevelTable, so they hold until newGame applies a difficulty.
int32_t g_difficulty = Difficulty::Easy;
int32_t g_timeTrial = 0;
float g_baseHitScale = 0.88f;
float g_speedGrowth = 0.0001f;
int32_t g_doubleChance = 1400;
int32_t g_quadChance = 1700;

namespace {

// One row per difficulty in kLevelTable, indexed by the value clampDifficulty gives.
constexpr int kLevels = 3;

// One difficulty's values.
struct Level {
    float hitScale;
    // These arrays hold one kind fewer than the frame arrays, so the last moving kind keeps
    // whatever speed bounds its spawn rule already has.
    float speedMin[kMovingKinds - 1], speedMax[kMovingKinds - 1]; // UFO to tumbleweed
    float speedGrowth;
    int32_t doubleChance, quadChance;
    int32_t minFrames[kMovingKinds], maxFrames[kMovingKinds];
    // The same leave penalty is copied to every kind by applyLevel.
    int32_t leavePenalty;
};

const Level kLevelTable[kLevels] = {
    {0.88f,
     {1.7f, -1.5f, -1.4f, 1.4f, 1.3f},
     {2.8f, -1.1f, -0.7f, 2.8f, 2.3f},
     0.0001f,
     1400,
     1700,
     {80, 90, 110, 110, 90, 100},
     {140, 120, 160, 160, 110, 130},
     100},
    {0.93f,
     {3.2f, -2.1f, -1.8f, 1.6f, 1.9f},
     {3.7f, -1.7f, -1.15f, 3.2f, 2.7f},
     0.0002f,
     1700,
     2000,
     {80, 90, 90, 120, 80, 100},
     {120, 120, 120, 160, 110, 130},
     250},
    {1.0f,
     {3.7f, -4.0f, -4.5f, 3.4f, 4.1f},
     {6.0f, -2.3f, -2.7f, 4.8f, 5.3f},
     0.0004f,
     2000,
     2400,
     {60, 90, 80, 120, 70, 100},
     {100, 120, 100, 160, 100, 130},
     500},
};

// The three kinds shown, by the random choice 0-4: UFO, balloon, duck.
const bool kShown[5][3] = {
    {false, true, true}, {true, false, true},   {true, true, false},
    {true, true, true},  {false, false, false},
};

// Puts every scoring, bullet and power-up value back to its start. The -1 frame counts mean the
// machine gun and targeting are off, and g_ammoChance starts at 3000 before bullseyes lower it.
void resetScoring() {
    g_score = 0;
    g_bulletsTotal = 50;
    g_bulletsLeft = 50;
    g_nextBulletBonusScore = 100000;
    g_bulletBonusesLeft = 20;
    g_bullseyeScore = 0.0f;
    g_bullseyeRow = 0;
    g_bestBullseyeRow = 0;
    g_ufoChain = g_balloonChain = g_duckChain = g_rabbitChain = g_tumbleweedChain = g_batChain = 0;
    g_bullseyeUfo = g_bullseyeBalloon = g_bullseyeDuck = false;
    g_bullseyeRabbit = g_bullseyeTumbleweed = g_bullseyeBat = false;
    g_ufoTriples = g_balloonTriples = g_duckTriples = 0;
    g_rabbitTriples = g_tumbleweedTriples = g_batTriples = 0;
    g_superUfoBonuses = g_superRabbitBonuses = g_superBatBonuses = 0;
    g_tripleCombos = 0;
    g_scoreMultiplier = 1;
    g_multiplierFrames = 0;
    g_machineGunOn = false;
    g_machineGunFrames = -1;
    g_targetingOn = false;
    g_targetingFrames = -1;
    g_ammoChance = 3000;
    g_extraTimeCount = 0;
}

void applyLevel(const Level& level) {
    g_baseHitScale = level.hitScale;
    for (int k = 0; k < kMovingKinds; ++k) {
        SpawnRule& rule = g_spawnRules[k];
        rule.minFrames = level.minFrames[k];
        rule.maxFrames = level.maxFrames[k];
        // Speeds are copied only for the kinds the table covers; spawn intervals are copied for
        // every kind.
        if (k < kMovingKinds - 1) {
            rule.speedMin = level.speedMin[k];
            rule.speedMax = level.speedMax[k];
        }
        g_leavePenalty[k] = level.leavePenalty;
    }
    g_speedGrowth = level.speedGrowth;
    g_doubleChance = level.doubleChance;
    g_quadChance = level.quadChance;
}

// The seconds are scaled by 1000 to match g_now's units. For example, a draw of 6 with g_now at
// 10000 gives 16000.
uint32_t secondsAhead(int32_t from, int32_t to) {
    const int32_t seconds = randInt(from, to);
    return g_now + static_cast<uint32_t>(seconds) * 1000u;
}

} // namespace

void newGame(int32_t difficulty) {
    g_lastClockSecond = 0;
    clearParticles();
    // The choice picks a row of kShown. Row 4 shows none of the three, so the bat, rabbit and
    // tumbleweed play instead.
    const int32_t choice = randInt(0, 5);
    g_showUfo = kShown[choice][0];
    g_showBalloon = kShown[choice][1];
    g_showDuck = kShown[choice][2];
    // The difficulty is clamped before it indexes kLevelTable, so any input reads a valid row.
    g_difficulty = clampDifficulty(difficulty);
    // Slots are freed before the first spawns below, so each game starts with exactly the three
    // new targets.
    for (Target& t : g_targets)
        t.used = 0;
    for (ScorePopup& p : g_scorePopups)
        p.used = 0;
    g_nextExtraTimeTime = secondsAhead(4, 8);
    g_nextBombTime = secondsAhead(4, 8);
    // resetScoring turns targeting off. applyLevel must then run before g_hitScale is copied, or
    // the previous game's scale would stay.
    resetScoring();
    applyLevel(kLevelTable[g_difficulty]);
    g_hitScale = g_baseHitScale;
    // Each pair shares a screen row, and one kind of each pair is spawned.
    if (g_showUfo)
        spawnUfo();
    else
        spawnBat();
    if (g_showBalloon)
        spawnBalloon();
    else
        spawnRabbit();
    if (g_showDuck)
        spawnDuck();
    else
        spawnTumbleweed();
    // Letters collected in the previous game are cleared.
    for (bool& letter : g_extraLetters)
        letter = false;
}
