// The table of targets shared by the moving targets and the falling items,
// the kind numbers, the per-kind spawn rules, and the spawning, movement and
// drawing of the six moving kinds.
#pragma once
#include <cstdint>

enum class TargetKind : int32_t {
    None = 0,
    Ufo = 1,
    Balloon = 2,
    Duck = 3,
    Rabbit = 4,
    Tumbleweed = 5,
    Bat = 6,
    AmmoBox = 7,
    DoubleScore = 8,
    QuadScore = 9,
    MachineGun = 11,
    Targeting = 12,
    Bomb = 13,
    ExtraTime = 14,
    LetterE = 16,
    LetterX = 17,
    LetterT = 18,
    LetterR = 19,
    LetterA = 20,
};

// One slot of g_targets. A spawner sets only the fields its kind uses.
struct Target {
    uint8_t used;
    float x; // left edge; for a bat its offset from the centring position
    float y; // top edge
    float vx;
    float vy;
    float bob; // UFO: change of vy per frame
    float angle;
    float spin;
    float spinAccel; // UFO: change of spin per frame
    TargetKind kind;
    int32_t variant;     // balloon colour 0-2, duck look 0-1
    int32_t pauseFrames; // rabbit: frames to sit before the next hop
    float hopPhase;      // rabbit: 0-180 degrees through a hop
    float hopSpeed;
    float hopHeight;
    float depth; // bat: nearness and drawing zoom
    float depthSpeed;
    float orbitAngle;
    float orbitSpeed;
    float orbitRadius;
    uint8_t wingFrame;
    int32_t wingCountdown;
};

// Spawn countdown and bounds of one moving kind. A new countdown is
// randInt(minFrames, maxFrames).
struct SpawnRule {
    int32_t countdown;
    int32_t minFrames;
    int32_t maxFrames;
    float speedMin;
    float speedMax;
};

constexpr int kTargetSlots = 30;
constexpr int kMovingKinds = 6;

extern Target g_targets[kTargetSlots];
extern SpawnRule g_spawnRules[kMovingKinds]; // UFO, balloon, duck, rabbit, tumbleweed, bat
extern int32_t g_leavePenalty[kMovingKinds];
extern bool g_showUfo;     // this game shows UFOs rather than bats
extern bool g_showBalloon; // balloons rather than rabbits
extern bool g_showDuck;    // ducks rather than tumbleweeds

inline bool isMovingKind(TargetKind k) {
    return k >= TargetKind::Ufo && k <= TargetKind::Bat;
}
// Index of a moving kind in the per-kind tables (kind - 1).
inline int kindIndex(TargetKind k) {
    return static_cast<int>(k) - 1;
}

// First free slot in slot order, or -1.
int findFreeTarget();
void renewCountdown(TargetKind kind);

void spawnUfo();
void spawnBalloon();
void spawnDuck();
void spawnRabbit();
void spawnTumbleweed();
void spawnBat();

// One frame of movement, leaving and spawn countdowns.
void moveTargets();

// Draws every live target of a kind from UFO to tumbleweed, in slot order.
void drawTargetsOfKind(TargetKind kind);
// Draws every live bat, far ones first.
void drawBatsByDepth();

// A bat's offset on its small circle at its depth.
void batOrbitOffset(const Target& t, float& ox, float& oy);
