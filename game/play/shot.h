// The shot and its scoring: the search for the first slot hit, ring points
// times the multiplier, bullseye rows, per-kind chains with triples and
// super bonuses, triple combos, and bullets awarded by score.
#pragma once
#include <cstdint>

#include "game/play/targets.h"

extern int32_t g_score;
extern int32_t g_scoreMultiplier; // 1, 2 or 4
extern int32_t g_multiplierFrames;
extern float g_hitScale; // measured distances are multiplied by it
extern int32_t g_bulletsLeft;
extern int32_t g_bulletsTotal; // 50 plus every bonus of 10
extern int32_t g_nextBulletBonusScore;
extern int16_t g_bulletBonusesLeft;
extern float g_bullseyeScore; // weighted hits: 1, 0.75, 0.5, 0.25
extern int32_t g_bullseyeRow;
extern int32_t g_bestBullseyeRow;
extern int32_t g_ufoChain, g_balloonChain, g_duckChain, g_rabbitChain, g_tumbleweedChain,
    g_batChain;
extern bool g_bullseyeUfo, g_bullseyeBalloon, g_bullseyeDuck, g_bullseyeRabbit,
    g_bullseyeTumbleweed, g_bullseyeBat;
extern int32_t g_ufoTriples, g_balloonTriples, g_duckTriples, g_rabbitTriples, g_tumbleweedTriples,
    g_batTriples;
extern int32_t g_superUfoBonuses, g_superRabbitBonuses, g_superBatBonuses;
extern int32_t g_tripleCombos;
extern int32_t g_ammoChance; // the play screen's ammunition-box chance divisor

// One shot at a window point.
void shootAt(int32_t sx, int32_t sy);
// Ten more bullets when the score passes the next threshold (not in a time trial).
void awardScoreBullets();
// Ten bullets more, one bonus fewer: shared by the score thresholds, the
// ammunition box and the full EXTRA word.
void giveBonusBullets();

// Adds points to the score; the score stops at the largest 32-bit value.
void addScore(int64_t points);

// The hit cloud at a whole-number point, turned at random.
void drawHitCloud(int x, int y, float zoom);

// Where a moving target is measured from (a bat's includes its orbit).
void hitCentre(const Target& t, float& cx, float& cy);
// The particles of a moving kind's hit at a point.
void emitKindHit(const Target& t, float x, float y);
// A moving kind's chain of bullseyes.
int32_t& chainOf(TargetKind kind);
// What a bullseye adds once the kind's chain has grown: the triple at 3 and
// the super bonus at 6, then the kind's flag and the combo test, with the
// labels at (lx, ly). Shared by shots and the bomb.
void applyChainBonuses(TargetKind kind, float lx, float ly);
// The row of bullseyes grows by one; the best row follows it.
void extendBullseyeRow();
