// One play frame's rules: item chances, speed growth, firing, the ammunition
// chance, the game's end, the back button, the time-trial clock, spawn
// narrowing, item timers and the pointer kept inside the window.
#include "game/screens/playing/playing.h"

#include "game/play/items.h"
#include "game/play/newgame.h"
#include "game/play/pickups.h"
#include "game/play/shot.h"
#include "game/screens/common/screenstate.h"
#include "game/screens/common/screentable.h"
#include "game/screens/core/gameclock.h"
#include "game/screens/core/random.h"
#include "game/screens/sound/playsound.h"

// Shared by both rampRunsOut calls in countdownStep; it counts down and is reloaded with the ramp
// length of whichever call finds it at zero.
int32_t g_spawnRampFrames = 0;
bool g_mouseWasDown = false;
uint32_t g_shotHoldOffUntil = 0;

const ItemSpawners kPlayItemSpawners = {
    spawnAmmoBox,
    spawnDoubleScore,
    spawnQuadScore,
    spawnMachineGun,
    {spawnLetterE, spawnLetterX, spawnLetterT, spawnLetterR, spawnLetterA},
    spawnTargeting,
    spawnBomb,
    spawnExtraTime,
};

const SpawnFloor kSpawnFloors[kMovingKinds] = {
    {35, 60}, // UFO
    {40, 70}, // balloon
    {35, 60}, // duck
    {40, 80}, // rabbit
    {30, 60}, // tumbleweed
    {50, 90}, // bat
};

namespace {

// Each letter draws its own number every frame, whatever the other conditions, so the random
// sequence does not depend on them. Because randInt is half-open, a draw under 2 is a 2-in-5500
// chance per letter.
void letterChances(const ItemSpawners& spawners) {
    for (int i = 0; i < kLetterCount; ++i) {
        const int32_t draw = randInt(0, 5500);
        if (draw < 2 && g_timeTrial != 1 && !g_extraLetters[i] && g_bulletBonusesLeft > 0)
            spawners.letters[i]();
    }
}

void manualShot(const PlayActions& actions) {
    // The cost range depends on the chance before this shot: at 4000, above kAmmoChanceSteep, it
    // takes 180..699; at 3000 it takes 30..134.
    const DrawRange cost = ammoShotCost(g_ammoChance);
    g_ammoChance -= randInt(cost.lo, cost.hi);
    g_bulletsLeft -= 1;
    playShotSound();
    // Setting this makes a held button fire only once; fireStep clears it on a frame without a
    // press.
    g_mouseWasDown = true;
    actions.shoot(g_mouseX, g_mouseY);
}

// The delay falls before the early return, so it fires when it was zero and then reloads to 5: the
// next five calls skip, and the sixth fires. This uses no bullets and leaves the ammunition chance
// alone.
void machineGunStep(const PlayActions& actions) {
    const int32_t before = g_machineGunDelay;
    g_machineGunDelay -= 1;
    if (before != 0) return;
    g_machineGunDelay = kMachineGunPeriod;
    playShotSound();
    actions.shoot(g_mouseX, g_mouseY);
}

// True when the ramp ran out this frame (it is then restarted at resetTo).
bool rampRunsOut(int32_t resetTo) {
    // With resetTo 235, a reload is followed by 235 calls that return false, so true comes every
    // 236th call.
    if (g_spawnRampFrames > 0) {
        g_spawnRampFrames -= 1;
        return false;
    }
    g_spawnRampFrames = resetTo;
    return true;
}

} // namespace

// The ranges grow in score bands of 100000 and are half-open: at 650000 a frame without a shot
// adds 2..11.
DrawRange ammoGrowthRange(int32_t score) {
    if (score < 100000) return {0, 5};
    if (score < 200000) return {0, 7};
    if (score < 300000) return {0, 8};
    if (score < 400000) return {0, 9};
    if (score < 500000) return {0, 10};
    if (score < 600000) return {1, 11};
    if (score < 700000) return {2, 12};
    return {3, 15};
}

DrawRange ammoShotCost(int32_t ammoChance) {
    if (ammoChance > kAmmoChanceSteep) return {180, 700};
    return {30, 135};
}

void rollItemChances(const ItemSpawners& spawners) {
    // Shots lower g_ammoChance, and a smaller range makes a draw under 2 likelier. The floor caps
    // that at 2 in 1700 per frame.
    if (g_ammoChance < kAmmoChanceFloor) g_ammoChance = kAmmoChanceFloor;
    const int32_t ammo = randInt(0, g_ammoChance);
    if (ammo < 2 && g_timeTrial == 0 && g_bulletsLeft >= 10 && g_bulletBonusesLeft > 0)
        spawners.ammoBox();
    const int32_t doubleScore = randInt(0, g_doubleChance);
    if (doubleScore < 1) spawners.doubleScore();
    const int32_t quadScore = randInt(0, g_quadChance);
    if (quadScore < 1) spawners.quadScore();
    const int32_t machineGun = randInt(0, 3900);
    // Machine-gun items come only in a time trial, while ammunition boxes need g_timeTrial to be
    // 0.
    if (machineGun < 2 && g_timeTrial == 1) spawners.machineGun();
    letterChances(spawners);
    const int32_t targeting = randInt(0, 5400);
    // Targeting, bomb and extra time each wait until g_now is past their next-allowed time; extra
    // time also stops once g_extraTimeCount reaches kMaxExtraTimeItems.
    if (targeting < 2 && g_now > g_nextTargetingTime) spawners.targeting();
    const int32_t bomb = randInt(0, 6200);
    if (bomb < 2 && g_now > g_nextBombTime) spawners.bomb();
    const int32_t extraTime = randInt(0, 6200);
    if (extraTime < 2 && g_timeTrial == 1 && g_now > g_nextExtraTimeTime &&
        g_extraTimeCount < kMaxExtraTimeItems)
        spawners.extraTime();
}

// This runs every play frame, so the speed ranges keep widening by g_speedGrowth per frame for the
// whole game.
void growTargetSpeeds() {
    const TargetKind faster[] = {TargetKind::Ufo, TargetKind::Rabbit, TargetKind::Tumbleweed};
    const TargetKind upOrLeft[] = {TargetKind::Balloon, TargetKind::Duck};
    for (TargetKind k : faster) {
        g_spawnRules[kindIndex(k)].speedMin += g_speedGrowth;
        g_spawnRules[kindIndex(k)].speedMax += g_speedGrowth;
    }
    for (TargetKind k : upOrLeft) {
        g_spawnRules[kindIndex(k)].speedMin -= g_speedGrowth;
        g_spawnRules[kindIndex(k)].speedMax -= g_speedGrowth;
    }
}

void enterPlaying(GameScreen from) {
    // Only a return from Paused moves the hold-off: at g_now 5000, no shot fires until g_now
    // passes 5200.
    if (from == GameScreen::Paused) g_shotHoldOffUntil = g_now + kResumeHoldOffMs;
}

void endGame() {
    playSound(SoundId::GameOver);
    enterScreen(GameScreen::GameOver);
}

void fireStep(bool buttonDown, const PlayActions& actions) {
    // During the hold-off a held button counts as released: g_mouseWasDown is cleared and the
    // chance grows. A button still held after it fires at once.
    if (buttonDown && g_now > g_shotHoldOffUntil) {
        if (g_machineGunOn) {
            machineGunStep(actions);
            return;
        }
        if (!g_mouseWasDown) manualShot(actions);
        // This check runs on every held frame, not only the shot frame, and an empty magazine ends
        // the game only outside a time trial.
        if (g_bulletsLeft < 1 && g_timeTrial == 0) endGame();
        return;
    }
    g_mouseWasDown = false;
    // Growth stops at the ceiling, but one step can pass it: 5995 plus up to 14 at a high score
    // gives 6009.
    if (g_ammoChance < kAmmoChanceCeiling) {
        const DrawRange growth = ammoGrowthRange(g_score);
        g_ammoChance += randInt(growth.lo, growth.hi);
    }
}

void leaveToMenu() {
    stopGameSong();
    startMenuSong();
    enterScreen(GameScreen::MainMenu);
}

void narrowSpawnIntervals() {
    for (int i = 0; i < kMovingKinds; ++i) {
        SpawnRule& rule = g_spawnRules[i];
        if (rule.minFrames > kSpawnFloors[i].minFrames) rule.minFrames -= 1;
        if (rule.maxFrames > kSpawnFloors[i].maxFrames) rule.maxFrames -= 1;
    }
}

void countdownStep() {
    // A negative count means no clock. Counting down from 0 reaches -1 and ends the game once;
    // later frames skip this block.
    if (g_timeTrialFrames >= 0) {
        g_timeTrialFrames -= 1;
        if (g_timeTrialFrames == -1) endGame();
        if (rampRunsOut(kTimeTrialRamp)) narrowSpawnIntervals();
    }
    if (rampRunsOut(kDifficultyRamp)) narrowSpawnIntervals();
}

void runItemTimers() {
    // The multiplier counter keeps falling, so once below zero it resets the multiplier to 1 every
    // frame. The other two counters stop at -1, their idle value.
    g_multiplierFrames -= 1;
    if (g_multiplierFrames < 0) g_scoreMultiplier = 1;
    if (g_machineGunFrames != -1) {
        g_machineGunFrames -= 1;
        if (g_machineGunFrames < 0) g_machineGunOn = false;
    }
    if (g_targetingFrames != -1) {
        g_targetingFrames -= 1;
        if (g_targetingFrames < 0) {
            g_targetingOn = false;
            // When improved targeting ends, the hit scale also goes back to its base.
            g_hitScale = g_baseHitScale;
        }
    }
}

// Each clamp changes fx or fy before the next test, so a pointer at (-3, -3) gives two moves, (4,
// -3) and then (4, 4), each scaled and cut toward zero.
int pointerMovesInside(float fx, float fy, float scale, PointerMove moves[4]) {
    constexpr float kMargin = 4.0f;
    const float right = kWindowWidth - kMargin;
    const float bottom = kWindowHeight - kMargin;
    int count = 0;
    auto move = [&](float x, float y) {
        moves[count++] = {static_cast<int>(x * scale), static_cast<int>(y * scale)};
    };
    if (fx < kMargin) {
        fx = kMargin;
        move(fx, fy);
    }
    if (fx > right) {
        fx = right;
        move(fx, fy);
    }
    if (fy < kMargin) {
        fy = kMargin;
        move(fx, fy);
    }
    if (fy > bottom) {
        fy = bottom;
        move(fx, fy);
    }
    return count;
}
