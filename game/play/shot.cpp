// The shot: hit search in slot order, ring scoring of the moving kinds,
// bullseye rows, chains, triples, super bonuses and combos, the miss, and
// bullets awarded by score. Item pick-ups are in pickups.cpp.
#include "game/play/shot.h"

#include <cmath>
#include <cstdint>

#include "game/play/newgame.h"
#include "game/play/particles.h"
#include "game/play/pickups.h"
#include "game/play/sheets.h"
#include "game/screens/core/random.h"
#include "game/screens/sound/playsound.h"

int32_t g_score = 0;
int32_t g_scoreMultiplier = 1;
int32_t g_multiplierFrames = 0;
float g_hitScale = 1.0f;
int32_t g_bulletsLeft = 0;
int32_t g_bulletsTotal = 0;
int32_t g_nextBulletBonusScore = 100000;
int16_t g_bulletBonusesLeft = 0;
float g_bullseyeScore = 0.0f;
int32_t g_bullseyeRow = 0;
int32_t g_bestBullseyeRow = 0;
int32_t g_ufoChain = 0, g_balloonChain = 0, g_duckChain = 0, g_rabbitChain = 0,
        g_tumbleweedChain = 0, g_batChain = 0;
bool g_bullseyeUfo = false, g_bullseyeBalloon = false, g_bullseyeDuck = false,
     g_bullseyeRabbit = false, g_bullseyeTumbleweed = false, g_bullseyeBat = false;
int32_t g_ufoTriples = 0, g_balloonTriples = 0, g_duckTriples = 0, g_rabbitTriples = 0,
        g_tumbleweedTriples = 0, g_batTriples = 0;
int32_t g_superUfoBonuses = 0, g_superRabbitBonuses = 0, g_superBatBonuses = 0;
int32_t g_tripleCombos = 0;
int32_t g_ammoChance = 3000;

namespace {

// Every moving kind has four rings; ring 0 is the bullseye.
constexpr int kRings = 4;
constexpr int32_t kBulletBonus = 10;
constexpr int64_t kBulletBonusStep = 100000;
constexpr int32_t kComboPoints = 2500;
constexpr int32_t kBonusLabel = 888;
// Triples pay at a chain of three bullseyes, and supers at six, for kinds that have a super.
constexpr int kChainTriple = 3;
constexpr int kChainSuper = 6;

// Scoring of one moving kind.
struct KindScoring {
    // Rows of kScoring follow the kind order of kChains: UFO, balloon, duck, rabbit, tumbleweed,
    // bat.
    float centreX, centreY; // hit centre from the target's position (bat: from x + ox, y + oy)
    // A UFO hit at a scaled distance of 12 misses ring 0 (10) and lands in ring 1, worth 750.
    float rings[kRings];    // distance bounds, exclusive
    int32_t points[kRings];
    int32_t triple;
    int32_t super; // 0: none
    int32_t superLabel;
    int32_t ammoDrop; // g_ammoChance lowered by a bullseye
    SoundId sound;
    bool randomFrequency;
};

const KindScoring kScoring[kMovingKinds] = {
    {57,
     37,
     {10, 15, 20, 25},
     {1000, 750, 500, 250},
     5000,
     10000,
     10000,
     100,
     SoundId::UfoHit,
     true},
    {35, 48, {10, 15, 20, 25}, {500, 250, 125, 75}, 4000, 0, 0, 100, SoundId::Pop, false},
    {42, 67, {10, 15, 20, 25}, {250, 125, 75, 50}, 3000, 0, 0, 100, SoundId::Kvakk, true},
    {46,
     53,
     {7, 13, 18, 24},
     {1500, 1000, 500, 250},
     12000,
     24000,
     24000,
     130,
     SoundId::Rabbit,
     true},
    {34, 34, {6, 12, 17, 22}, {1250, 750, 500, 250}, 8000, 0, 0, 140, SoundId::Dust, false},
    {160, 34, {6, 12, 17, 22}, {2000, 1500, 750, 250}, 6000, 12000, 12001, 140, SoundId::Bat, true},
};

// Added to g_bullseyeScore for an outer ring. outerRing only sees rings 1 to 3, while a bullseye
// adds its 1 in bullseye().
const float kRingWeights[kRings] = {1.0f, 0.75f, 0.5f, 0.25f};

int32_t* const kChains[kMovingKinds] = {&g_ufoChain,    &g_balloonChain,    &g_duckChain,
                                        &g_rabbitChain, &g_tumbleweedChain, &g_batChain};
bool* const kFlags[kMovingKinds] = {&g_bullseyeUfo,    &g_bullseyeBalloon,    &g_bullseyeDuck,
                                    &g_bullseyeRabbit, &g_bullseyeTumbleweed, &g_bullseyeBat};
int32_t* const kTriples[kMovingKinds] = {&g_ufoTriples,    &g_balloonTriples,    &g_duckTriples,
                                         &g_rabbitTriples, &g_tumbleweedTriples, &g_batTriples};
// A null entry marks a kind without a super; applyChainBonuses resets its chain at the triple.
int32_t* const kSupers[kMovingKinds] = {&g_superUfoBonuses,    nullptr, nullptr,
                                        &g_superRabbitBonuses, nullptr, &g_superBatBonuses};

// Triples and supers are scored, labelled and sounded alike.
void scoreBonus(int32_t points, int32_t label, float lx, float ly) {
    addScore(static_cast<int64_t>(g_scoreMultiplier) * points);
    awardScoreBullets();
    spawnScorePopup(lx, ly, label);
    playSound(SoundId::Combo);
}

void clearChainsAndFlags() {
    for (int k = 0; k < kMovingKinds; ++k) {
        *kChains[k] = 0;
        *kFlags[k] = false;
    }
}

// The best row is already kept current by extendBullseyeRow, so clearing the row loses nothing.
void breakRow() {
    g_bullseyeRow = 0;
    clearChainsAndFlags();
}

// The ring a moving target is hit in (0 = bullseye), or -1.
int ringHit(const Target& t, int32_t sx, int32_t sy) {
    const int k = kindIndex(t.kind);
    // A balloon is hittable only while the shot's y lies strictly between 177 and 303. A bat is
    // hittable only while its depth lies between 0.5 and 1.4.
    if (t.kind == TargetKind::Balloon && !(sy > 177 && sy < 303)) return -1;
    if (t.kind == TargetKind::Bat && !(t.depth > 0.5f && t.depth < 1.4f)) return -1;
    float cx, cy;
    hitCentre(t, cx, cy);
    const float dx = cx - static_cast<float>(sx);
    const float dy = cy - static_cast<float>(sy);
    // The scale grows with difficulty (0.88 on Easy, 1.0 on Hard), and targeting lowers it to
    // 0.35.
    const float d = std::sqrt(dx * dx + dy * dy) * g_hitScale;
    for (int r = 0; r < kRings; ++r)
        if (d < kScoring[k].rings[r]) return r;
    return -1;
}

void hitSound(TargetKind kind) {
    const KindScoring& s = kScoring[kindIndex(kind)];
    if (s.randomFrequency) {
        // Drawn for every such hit, whatever the sound switch.
        const int32_t frequency = randInt(14000, 18000);
        playSound(s.sound, frequency);
    } else {
        playSound(s.sound);
    }
}

// UFO and bat hits get particles but no cloud.
bool hasCloud(TargetKind kind) {
    return kind == TargetKind::Balloon || kind == TargetKind::Duck || kind == TargetKind::Rabbit ||
           kind == TargetKind::Tumbleweed;
}

// Chains of the other kinds are cleared, so a chain counts consecutive bullseyes of one kind.
void bullseye(TargetKind kind, int32_t sx, int32_t sy) {
    const int k = kindIndex(kind);
    g_ammoChance -= kScoring[k].ammoDrop;
    g_bullseyeScore += 1.0f;
    extendBullseyeRow();
    for (int other = 0; other < kMovingKinds; ++other)
        if (other != k) *kChains[other] = 0;
    *kChains[k] += 1;
    applyChainBonuses(kind, static_cast<float>(sx), static_cast<float>(sy));
}

// An outer ring ends the row and clears all chains and combo flags.
void outerRing(int ring) {
    g_bullseyeScore += kRingWeights[ring];
    if (g_bullseyeRow > g_bestBullseyeRow) g_bestBullseyeRow = g_bullseyeRow;
    breakRow();
}

void hitMovingTarget(Target& t, int ring, int32_t sx, int32_t sy) {
    const TargetKind kind = t.kind;
    const KindScoring& s = kScoring[kindIndex(kind)];
    // The popup shows the ring's base points, while the score gets the multiplied value.
    addScore(static_cast<int64_t>(g_scoreMultiplier) * s.points[ring]);
    awardScoreBullets();
    t.used = 0;
    // The slot is freed first, but the target's position is still read for the centre and
    // particles.
    renewCountdown(kind);
    float cx, cy;
    hitCentre(t, cx, cy);
    emitKindHit(t, cx, cy);
    if (hasCloud(kind)) drawHitCloud(sx - 34, sy - 34, 1.9f);
    hitSound(kind);
    spawnScorePopup(static_cast<float>(sx), static_cast<float>(sy), s.points[ring]);
    // Scoring and effects come first, then the bullseye bookkeeping or the row break.
    if (ring == 0)
        bullseye(kind, sx, sy);
    else
        outerRing(ring);
}

} // namespace

void addScore(int64_t points) {
    // The sum is taken in 64 bits and clamped. INT32_MAX - 100 plus 1000 stays at INT32_MAX.
    const int64_t sum = static_cast<int64_t>(g_score) + points;
    g_score = sum > INT32_MAX ? INT32_MAX : sum < INT32_MIN ? INT32_MIN : static_cast<int32_t>(sum);
}

void hitCentre(const Target& t, float& cx, float& cy) {
    const KindScoring& s = kScoring[kindIndex(t.kind)];
    float ox = 0.0f, oy = 0.0f;
    // The bat alone adds its orbit offset to the table centre.
    if (t.kind == TargetKind::Bat) batOrbitOffset(t, ox, oy);
    cx = t.x + s.centreX + ox;
    cy = t.y + s.centreY + oy;
}

void emitKindHit(const Target& t, float x, float y) {
    switch (t.kind) {
    case TargetKind::Ufo:
        emitUfoHit(x, y);
        break;
    case TargetKind::Balloon:
        emitBalloonHit(x, y, t.variant);
        break;
    case TargetKind::Duck:
        emitDuckHit(x, y);
        break;
    case TargetKind::Rabbit:
        emitRabbitHit(x, y);
        break;
    case TargetKind::Tumbleweed:
        emitTumbleweedHit(x, y);
        break;
    case TargetKind::Bat:
        emitBatHit(x, y);
        break;
    default:
        break;
    }
}

// A reference, so callers such as blowUp can raise the kind's chain directly.
int32_t& chainOf(TargetKind kind) {
    return *kChains[kindIndex(kind)];
}

void extendBullseyeRow() {
    g_bullseyeRow += 1;
    if (g_bullseyeRow > g_bestBullseyeRow) g_bestBullseyeRow = g_bullseyeRow;
}

// Balloon, duck and tumbleweed pay a triple at three and reset. UFO, rabbit and bat pay a triple
// at three and keep counting, then pay the super at six and reset. For example, a rabbit chain of
// six pays 24000 times the multiplier.
void applyChainBonuses(TargetKind kind, float lx, float ly) {
    const int k = kindIndex(kind);
    const KindScoring& s = kScoring[k];
    int32_t& chain = *kChains[k];
    if (chain == kChainTriple) {
        scoreBonus(s.triple, s.triple, lx, ly);
        *kTriples[k] += 1;
        if (!kSupers[k]) chain = 0;
    }
    if (kSupers[k] && chain == kChainSuper) {
        scoreBonus(s.super, s.superLabel, lx, ly);
        *kSupers[k] += 1;
        chain = 0;
    }
    *kFlags[k] = true;
    // Each screen row has two kinds that newGame shows in turn. A bullseye on any kind of each row
    // completes the combo.
    const bool upper = g_bullseyeUfo || g_bullseyeBat;
    const bool middle = g_bullseyeBalloon || g_bullseyeRabbit;
    const bool lower = g_bullseyeDuck || g_bullseyeTumbleweed;
    if (upper && middle && lower) {
        // The combo is scaled by the multiplier in scoreBonus, and all six flags are cleared
        // afterwards.
        scoreBonus(kComboPoints, kComboPoints, lx, ly);
        g_tripleCombos += 1;
        for (bool* flag : kFlags)
            *flag = false;
    }
}

void drawHitCloud(int x, int y, float zoom) {
    // A fresh random angle each time, so repeated clouds differ.
    const float angle = randFloat(0.0f, 360.0f);
    blitCell(CellId::HitCloud, x, y, angle, zoom);
}

// The first used target in slot order that the shot hits takes it, so one shot hits at most one
// target. A shot that hits nothing breaks the row.
void shootAt(int32_t sx, int32_t sy) {
    for (Target& t : g_targets) {
        if (!t.used) continue;
        if (isMovingKind(t.kind)) {
            const int ring = ringHit(t, sx, sy);
            if (ring >= 0) {
                hitMovingTarget(t, ring, sx, sy);
                return;
            }
        } else if (tryPickUp(t, sx, sy)) {
            return;
        }
    }
    breakRow();
}

void giveBonusBullets() {
    // Each caller uses up a bonus, including letters and ammo boxes, so they also reduce the
    // bonuses awarded by score.
    g_bulletBonusesLeft -= 1;
    g_bulletsTotal += kBulletBonus;
    g_bulletsLeft += kBulletBonus;
}

void awardScoreBullets() {
    // Time trials never earn bullets from score, and the score must pass the threshold strictly.
    if (g_timeTrial == 1) return;
    if (!(g_score > g_nextBulletBonusScore && g_bulletBonusesLeft > 0)) return;
    giveBonusBullets();
    // One bonus per call, however many thresholds the score has passed.
    int64_t next = g_nextBulletBonusScore;
    // The threshold jumps past the score in 100000 steps. A score of 350000 against 100000 gives
    // one bonus and a next threshold of 400000.
    while (static_cast<int64_t>(g_score) > next)
        next += kBulletBonusStep;
    // The 64-bit threshold is clamped so it fits back in 32 bits.
    g_nextBulletBonusScore = next > INT32_MAX ? INT32_MAX : static_cast<int32_t>(next);
    playSound(SoundId::Extra);
    spawnScorePopup(160.0f, 240.0f, kBonusLabel);
}
