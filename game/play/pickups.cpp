// Picking up falling items with a shot, and the bomb's blast.
#include "game/play/pickups.h"

#include <cmath>

#include "game/play/newgame.h"
#include "game/play/particles.h"
#include "game/play/sheets.h"
#include "game/play/shot.h"
#include "game/screens/sound/playsound.h"

bool g_machineGunOn = false;
int32_t g_machineGunFrames = -1;
int32_t g_machineGunDelay = 0;
bool g_targetingOn = false;
int32_t g_targetingFrames = -1;
int32_t g_timeTrialFrames = -1;
bool g_extraLetters[kLetterCount] = {};

namespace {

// The targeting item's hit scale shrinks measured distances. A shot 40 pixels from a UFO's centre
// counts as 14, which falls inside the 15-pixel ring.
constexpr float kTargetingHitScale = 0.35f;
constexpr int32_t kMultiplierFrames = 480;
constexpr int32_t kMachineGunFrames = 300;
constexpr int32_t kMachineGunDelay = 5;
constexpr int32_t kTargetingFrames = 480;
constexpr int32_t kExtraTimeFrames = 600;
constexpr int32_t kBlastPoints = 2000;
// This radius is measured from the item's position with no g_hitScale, so the targeting power-up
// does not widen it.
constexpr float kUprightRadius = 25.0f; // targeting, bomb, extra time

float distance(float cx, float cy, int32_t sx, int32_t sy) {
    const float dx = cx - static_cast<float>(sx);
    const float dy = cy - static_cast<float>(sy);
    return std::sqrt(dx * dx + dy * dy);
}

// The ammo box gets smaller to hit as the difficulty rises. A difficulty outside the three uses
// Easy's radius.
float ammoRadius() {
    static const float radius[3] = {23.0f, 17.0f, 14.0f};
    const bool known = g_difficulty >= Difficulty::Easy && g_difficulty <= Difficulty::Hard;
    return known ? radius[g_difficulty] : radius[0];
}

bool isLetter(TargetKind k) {
    return k >= TargetKind::LetterE && k <= TargetKind::LetterA;
}

// Each kind measures from its own centre offset. Most kinds scale the distance by g_hitScale
// first, so targeting widens them. QuadScore alone accepts a distance equal to its bound.
bool isHit(const Target& t, int32_t sx, int32_t sy) {
    switch (t.kind) {
    case TargetKind::AmmoBox:
        return distance(t.x + 27, t.y + 20, sx, sy) * g_hitScale < ammoRadius();
    case TargetKind::DoubleScore:
        return distance(t.x + 25, t.y + 17, sx, sy) * g_hitScale < 30.0f;
    case TargetKind::QuadScore:
        return distance(t.x + 25, t.y + 17, sx, sy) * g_hitScale <= 16.0f;
    case TargetKind::MachineGun:
        return distance(t.x + 48, t.y + 33, sx, sy) * g_hitScale < 30.0f;
    case TargetKind::Targeting:
    case TargetKind::Bomb:
    case TargetKind::ExtraTime:
        return distance(t.x, t.y, sx, sy) < kUprightRadius;
    default:
        // Only the letters get a test here; any other non-moving kind is never hit.
        return isLetter(t.kind) && distance(t.x + 20, t.y + 20, sx, sy) * g_hitScale < 20.0f;
    }
}

// Every pick-up shows a hit cloud at an offset from the item, sounds and
// frees the item's slot.
void collect(Target& t, int cloudDx, int cloudDy, float cloudZoom, SoundId sound,
             int volume = kEffectVolume) {
    drawHitCloud(toDest(t.x) + cloudDx, toDest(t.y) + cloudDy, cloudZoom);
    playSound(sound, kOwnFrequency, volume);
    t.used = 0;
}

// A new multiplier replaces any running one and restarts the full 480 frames.
void pickUpMultiplier(Target& t, int32_t multiplier) {
    emitItemPickup(t.x + 25, t.y + 17);
    collect(t, -9, -17, 1.9f, SoundId::Bonus);
    g_scoreMultiplier = multiplier;
    g_multiplierFrames = kMultiplierFrames;
}

void pickUpLetter(Target& t) {
    // The index relies on the letters being consecutive kinds from E to A, as isLetter also
    // assumes.
    const int letter = static_cast<int>(t.kind) - static_cast<int>(TargetKind::LetterE);
    emitLetterPickup(t.x + 20, t.y + 20, letter);
    collect(t, -9, -17, 1.9f, SoundId::ExtraA, 100);
    g_extraLetters[letter] = true;
    // The loop returns while any letter is still missing. Only the fifth distinct letter gets past
    // it.
    for (bool collected : g_extraLetters)
        if (!collected) return;
    // The set is cleared before the reward, so the next five letters can earn it again.
    for (bool& collected : g_extraLetters)
        collected = false;
    giveBonusBullets();
    playSound(SoundId::Extra);
    spawnScorePopup(160.0f, 240.0f, 888);
}

// Every case except ExtraTime breaks to the single bullseye point at the end. ExtraTime adds its
// point itself and returns early.
void pickUp(Target& t, int32_t sx, int32_t sy) {
    switch (t.kind) {
    case TargetKind::AmmoBox:
        emitAmmoPickup(t.x + 27, t.y + 20);
        collect(t, -7, -14, 1.9f, SoundId::Reload);
        giveBonusBullets();
        break;
    case TargetKind::DoubleScore:
        pickUpMultiplier(t, 2);
        break;
    case TargetKind::QuadScore:
        pickUpMultiplier(t, 4);
        break;
    case TargetKind::MachineGun:
        collect(t, -9, -17, 1.9f, SoundId::Bonus);
        g_machineGunOn = true;
        g_machineGunFrames = kMachineGunFrames;
        g_machineGunDelay = kMachineGunDelay;
        break;
    case TargetKind::Targeting:
        emitItemPickup(t.x, t.y);
        collect(t, -34, -34, 1.9f, SoundId::Bonus);
        g_targetingOn = true;
        g_targetingFrames = kTargetingFrames;
        g_hitScale = kTargetingHitScale;
        break;
    case TargetKind::ExtraTime:
        emitItemPickup(t.x, t.y);
        collect(t, -34, -34, 1.7f, SoundId::Bell);
        // 600 frames are added to the time-trial clock whatever the mode.
        g_timeTrialFrames += kExtraTimeFrames;
        g_bullseyeScore += 1.0f;
        spawnScorePopup(static_cast<float>(sx), static_cast<float>(sy), 777);
        return;
    default:
        pickUpLetter(t);
        break;
    }
    g_bullseyeScore += 1.0f;
}

// One moving target caught in the blast: scored as a bullseye for rows,
// chains, triples and combos, plus 2000 points without the multiplier.
void blowUp(Target& t) {
    float cx, cy;
    // The centre is taken before the slot is freed, and the target's fields are still read after.
    hitCentre(t, cx, cy);
    t.used = 0;
    emitKindHit(t, cx, cy);
    renewCountdown(t.kind);
    g_bullseyeScore += 1.0f;
    extendBullseyeRow();
    chainOf(t.kind) += 1;
    const bool bat = t.kind == TargetKind::Bat;
    // The bat's label is placed 34 above its orbit centre. The other kinds are labelled at their
    // position.
    applyChainBonuses(t.kind, bat ? cx : t.x, bat ? cy - 34.0f : t.y);
    addScore(kBlastPoints);
    awardScoreBullets();
}

// The bomb's slot is freed before the sweep, and items that are not moving kinds are left in
// place.
void explodeBomb(Target& bomb) {
    playSound(SoundId::Bomb);
    emitBombBlast(bomb.x, bomb.y);
    emitSparkBurst(bomb.x, bomb.y, 250);
    bomb.used = 0;
    g_bullseyeScore += 1.0f;
    // Each moving target in slot order is blown up. Chains can reach three during the sweep and
    // pay triples or combos.
    for (Target& t : g_targets)
        if (t.used && isMovingKind(t.kind)) blowUp(t);
}

} // namespace

// Returns true when hit, so shootAt stops searching the remaining slots.
bool tryPickUp(Target& item, int32_t sx, int32_t sy) {
    if (!isHit(item, sx, sy)) return false;
    if (item.kind == TargetKind::Bomb)
        explodeBomb(item);
    else
        pickUp(item, sx, sy);
    return true;
}
