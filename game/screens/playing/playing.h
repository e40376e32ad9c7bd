// The play screen: one frame of a running game, and the rules of a play
// frame that do not draw: the per-frame item chances, the speed growth,
// firing (one manual shot per press, the hold-off after a pause, the machine
// gun every sixth frame), the ammunition-box chance, the end of a game, the
// way back to the menu, the time-trial clock, the narrowing of the spawn
// intervals, the item timers and the pointer kept inside the window. The
// shot and the spawners are reached through PlayActions and ItemSpawners, so
// the rules run and are tested anywhere.
#pragma once
#include <cstdint>

#include "game/play/targets.h"
#include "game/screens/common/screenstate.h"

extern int32_t g_spawnRampFrames;   // frames to the next narrowing of the spawn intervals
extern bool g_mouseWasDown;         // the button was down in the previous play frame
extern uint32_t g_shotHoldOffUntil; // no shot while g_now is not past it

struct PlayActions {
    void (*shoot)(int32_t x, int32_t y);
};

struct ItemSpawners {
    void (*ammoBox)();
    void (*doubleScore)();
    void (*quadScore)();
    void (*machineGun)();
    void (*letters[5])(); // E, X, T, R, A
    void (*targeting)();
    void (*bomb)();
    void (*extraTime)();
};

// The spawners of play's falling items.
extern const ItemSpawners kPlayItemSpawners;

constexpr int32_t kAmmoChanceFloor = 1700;
constexpr int32_t kAmmoChanceCeiling = 6000; // no growth from here on
constexpr int32_t kAmmoChanceSteep = 3400;   // above it a shot costs more
constexpr int32_t kMachineGunPeriod = 5;     // frames between automatic shots, minus one
constexpr int32_t kTimeTrialRamp = 235;
constexpr int32_t kDifficultyRamp = 480;
constexpr int32_t kMaxExtraTimeItems = 6;

// A half-open range for randInt.
struct DrawRange {
    int32_t lo;
    int32_t hi;
};
// What a frame without a shot adds to g_ammoChance, by score.
DrawRange ammoGrowthRange(int32_t score);
// What a manual shot takes off g_ammoChance.
DrawRange ammoShotCost(int32_t ammoChance);

// Lowest spawn interval bounds of each moving kind (UFO .. bat).
struct SpawnFloor {
    int32_t minFrames;
    int32_t maxFrames;
};
extern const SpawnFloor kSpawnFloors[kMovingKinds];

// Every randInt of the chances is drawn, whatever the other conditions.
void rollItemChances(const ItemSpawners& spawners);
// Speed magnitudes grow by g_speedGrowth (balloon and duck speeds are
// negative, so they shrink); the bat's are left alone.
void growTargetSpeeds();

constexpr uint32_t kResumeHoldOffMs = 200;

// The play screen is entered: back from the pause, shots are held off a
// moment so that the resuming press does not fire.
void enterPlaying(GameScreen from);

// The game ends: game-over sound, the game-over screen.
void endGame();
// Firing and the ammunition chance for one frame, the mouse already sampled.
void fireStep(bool buttonDown, const PlayActions& actions);

// Abandons the game for the main menu: game song off, menu song on.
void leaveToMenu();

// Counts down the time-trial clock (ending the game at -1) and then runs the
// spawn narrowing, twice per frame in a time trial.
void countdownStep();
// Narrows every moving kind's spawn interval by one frame down to its floors.
void narrowSpawnIntervals();

// Multiplier, machine gun and improved targeting run out.
void runItemTimers();

// Pointer moves that keep the pointer 4 pixels inside the window. fx, fy are
// the pointer in window pixels, scale the window scale; each move is taken
// from the position the previous one left, so a corner is mended in one go.
struct PointerMove {
    int x;
    int y;
};
int pointerMovesInside(float fx, float fy, float scale, PointerMove moves[4]);

// One frame of a running game (Windows build only).
void runPlayScreen();
