// The moving targets: spawning the six kinds, their movement, leaving the
// screen with its penalty, the spawn countdowns and their drawing.
#include "game/play/targets.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "game/play/newgame.h"
#include "game/play/sheets.h"
#include "game/play/shot.h"
#include "game/play/trig.h"
#include "game/screens/core/random.h"
#include "game/screens/sound/playsound.h"

// Slots are live while used is set. Falling items share this table.
Target g_targets[kTargetSlots];
SpawnRule g_spawnRules[kMovingKinds];
int32_t g_leavePenalty[kMovingKinds];
bool g_showUfo = true;
bool g_showBalloon = true;
bool g_showDuck = true;

namespace {

// Leaving limits: past these a target is gone.
constexpr float kUfoLeaveX = 330.0f;
// Balloons go once y drops under 91. Ducks, rabbits and tumbleweeds go under x -100, bats under y
// -50, and UFOs past x 330.
constexpr float kBalloonLeaveY = 91.0f;
constexpr float kLeftLeaveX = -100.0f;
constexpr float kBatLeaveY = -50.0f;

// Countdowns of kinds not shown keep falling; they stop here.
constexpr int32_t kCountdownFloor = INT32_MIN + 1;

// This is meant only for moving kinds. Other kinds index outside the six-entry table.
SpawnRule& ruleOf(TargetKind kind) {
    return g_spawnRules[kindIndex(kind)];
}

// Takes a free slot for a new target of the kind and renews the kind's
// countdown; null when the table is full (the countdown is then left alone).
Target* startSpawn(TargetKind kind) {
    const int slot = findFreeTarget();
    if (slot < 0) return nullptr;
    // The countdown is renewed only after a slot is found, so a full table leaves it still
    // falling.
    renewCountdown(kind);
    Target& t = g_targets[slot];
    // Fields the spawner does not set keep whatever the slot's previous target left in them.
    t.used = 1;
    t.kind = kind;
    return &t;
}

} // namespace

int findFreeTarget() {
    for (int i = 0; i < kTargetSlots; ++i)
        if (!g_targets[i].used) return i;
    return -1;
}

void renewCountdown(TargetKind kind) {
    SpawnRule& rule = ruleOf(kind);
    rule.countdown = randInt(rule.minFrames, rule.maxFrames);
}

// A UFO enters from x -130 at y 42-72, and its bob and spin swing both ways. side picks the sign
// of spinAccel.
void spawnUfo() {
    Target* t = startSpawn(TargetKind::Ufo);
    if (!t) return;
    const SpawnRule& rule = ruleOf(TargetKind::Ufo);
    t->x = -130.0f;
    const float dy = randFloat(-30.0f, 0.0f);
    t->y = 72.0f + dy;
    t->vx = randFloat(rule.speedMin, rule.speedMax);
    t->vy = 0.0f;
    t->bob = randFloat(0.051f, 0.1f);
    t->angle = -5.0f;
    t->spin = 0.0f;
    t->spinAccel = randFloat(0.02f, 0.09f);
    const int32_t side = randInt(0, 100);
    if (side < 50) t->spinAccel = -t->spinAccel;
}

void spawnBalloon() {
    Target* t = startSpawn(TargetKind::Balloon);
    if (!t) return;
    const SpawnRule& rule = ruleOf(TargetKind::Balloon);
    t->x = randFloat(0.0f, 280.0f);
    t->y = 305.0f;
    t->vx = 0.0f;
    t->vy = randFloat(rule.speedMin, rule.speedMax);
    t->variant = randInt(0, 3);
}

// The duck starts off the right edge. Its vx comes from the rule as it stands, while rabbit and
// tumbleweed negate theirs.
void spawnDuck() {
    Target* t = startSpawn(TargetKind::Duck);
    if (!t) return;
    const SpawnRule& rule = ruleOf(TargetKind::Duck);
    t->x = 325.0f;
    const int32_t dy = randInt(0, 10);
    t->y = static_cast<float>(319 + dy);
    t->vx = randFloat(rule.speedMin, rule.speedMax);
    t->vy = 0.0f;
    t->variant = randInt(0, 2);
}

// The rabbit moves left and sits 10-40 frames first. hopSpeed is 1.1-1.5 times |vx| in degrees per
// frame: at vx -2, a 180-degree hop takes about 60-82 frames.
void spawnRabbit() {
    Target* t = startSpawn(TargetKind::Rabbit);
    if (!t) return;
    const SpawnRule& rule = ruleOf(TargetKind::Rabbit);
    t->x = 325.0f;
    const int32_t dy = randInt(0, 15);
    t->y = static_cast<float>(215 + dy);
    t->vx = -randFloat(rule.speedMin, rule.speedMax);
    t->vy = 0.0f;
    t->pauseFrames = randInt(10, 40);
    t->hopPhase = 0.0f;
    t->hopSpeed = -randFloat(1.1f, 1.5f) * t->vx;
    t->hopHeight = randFloat(10.0f, 30.0f);
}

// The tumbleweed rolls left, starting at a random angle and turning 1-3 degrees each frame.
void spawnTumbleweed() {
    Target* t = startSpawn(TargetKind::Tumbleweed);
    if (!t) return;
    const SpawnRule& rule = ruleOf(TargetKind::Tumbleweed);
    t->x = 325.0f;
    const int32_t dy = randInt(-5, 15);
    t->y = static_cast<float>(356 + dy);
    t->vx = -randFloat(rule.speedMin, rule.speedMax);
    t->vy = 0.0f;
    t->angle = randFloat(0.0f, 360.0f);
    t->spin = randFloat(1.0f, 3.0f);
}

void spawnBat() {
    Target* t = startSpawn(TargetKind::Bat);
    if (!t) return;
    // Nearer faster on harder games: depth speed bounds per difficulty.
    static const float depthSpeedMin[3] = {0.002f, 0.003f, 0.004f};
    static const float depthSpeedMax[3] = {0.01f, 0.016f, 0.022f};
    // d picks one of the three depth speed ranges.
    const int d = clampDifficulty(g_difficulty);
    t->x = randFloat(-200.0f, 200.0f);
    const int32_t dy = randInt(-5, 15);
    t->y = static_cast<float>(132 + dy);
    t->vx = 0.0f;
    t->vy = -randFloat(0.2f, 0.4f);
    t->depth = 0.1f;
    // The bat starts far (depth 0.1), rises with vy negative, and nears at depthSpeed each frame.
    t->depthSpeed = randFloat(depthSpeedMin[d], depthSpeedMax[d]);
    t->orbitAngle = randFloat(0.0f, 360.0f);
    const int32_t side = randInt(0, 100);
    if (side < 50) t->orbitAngle = -t->orbitAngle;
    t->orbitSpeed = randFloat(-3.0f, 3.0f);
    t->orbitRadius = randFloat(5.0f, 40.0f);
    t->wingCountdown = randInt(5, 10);
}

namespace {

// A target leaves the screen: the slot is freed, the player loses the
// kind's penalty (never below 0) and the kind's countdown is renewed.
void leaveScreen(Target& t) {
    // The slot is freed first, then the kind's penalty is taken with the score floored at 0.
    // Renewing the countdown lets the kind come back.
    t.used = 0;
    playSound(SoundId::Off);
    const int k = kindIndex(t.kind);
    g_score -= g_leavePenalty[k];
    if (g_score < 0) g_score = 0;
    renewCountdown(t.kind);
}

// Each mover returns false when the target has left.
bool moveUfo(Target& t) {
    t.x += t.vx;
    // The leave test comes before the vertical update, so a leaving UFO keeps its last y.
    if (t.x > kUfoLeaveX) return false;
    t.y += t.vy;
    // vy grows by bob until it passes ±1, then bob flips, which makes the UFO bob. With bob 0.06
    // and vy from 0, it turns after 17 frames at 1.02. Spin swings the same way between about
    // ±0.9.
    t.vy += t.bob;
    if (t.vy > 1.0f) t.bob = -t.bob;
    if (t.vy < -1.0f) t.bob = -t.bob;
    t.angle += t.spin;
    t.spin += t.spinAccel;
    if (t.spin > 0.9f) t.spinAccel = -t.spinAccel;
    if (t.spin < -0.9f) t.spinAccel = -t.spinAccel;
    return true;
}

bool moveRabbit(Target& t) {
    // A sitting rabbit neither moves nor can leave.
    if (t.pauseFrames >= 1) {
        t.pauseFrames -= 1;
        return true;
    }
    t.x += t.vx;
    if (t.x < kLeftLeaveX) return false;
    t.hopPhase += t.hopSpeed;
    // Past 180 degrees the hop ends, and a new 10-40 frame pause starts.
    if (t.hopPhase > 180.0f) {
        t.hopPhase = 0.0f;
        t.pauseFrames = randInt(10, 40);
    }
    return true;
}

bool moveBat(Target& t) {
    // x shrinks 2% a frame, so the bat drifts toward its centring position.
    t.x *= 0.98f;
    t.depth += t.depthSpeed;
    t.y += t.vy;
    if (t.y < kBatLeaveY) return false;
    // Once nearer than depth 1, the upward speed grows 12% a frame, so the bat leaves quickly.
    if (t.depth > 1.0f) t.vy *= 1.12f;
    t.orbitAngle += t.orbitSpeed;
    const int32_t before = t.wingCountdown;
    t.wingCountdown -= 1;
    // The wings flip on the frame the countdown reads 0 before its decrement, so a countdown of n
    // holds a wing frame for n + 1 frames.
    if (before == 0) {
        t.wingCountdown = randInt(3, 7);
        t.wingFrame = !t.wingFrame;
    }
    return true;
}

bool moveOne(Target& t) {
    switch (t.kind) {
    case TargetKind::Ufo:
        return moveUfo(t);
    case TargetKind::Balloon:
        t.y += t.vy;
        return !(t.y < kBalloonLeaveY);
    case TargetKind::Duck:
        t.x += t.vx;
        return !(t.x < kLeftLeaveX);
    case TargetKind::Rabbit:
        return moveRabbit(t);
    case TargetKind::Tumbleweed:
        t.x += t.vx;
        if (t.x < kLeftLeaveX) return false;
        t.angle += t.spin;
        return true;
    case TargetKind::Bat:
        return moveBat(t);
    default:
        return true;
    }
}

// Index 3 to 5 are rabbit, tumbleweed and bat. Each is shown exactly when its partner (balloon,
// duck or UFO) is not, so one kind of each pair spawns.
bool kindShown(int k) {
    switch (k) {
    case 0:
        return g_showUfo;
    case 1:
        return g_showBalloon;
    case 2:
        return g_showDuck;
    case 3:
        return !g_showBalloon;
    case 4:
        return !g_showDuck;
    default:
        return !g_showUfo;
    }
}

// The order matches kindIndex: UFO 0 to bat 5.
void (*const kSpawners[kMovingKinds])() = {spawnUfo,    spawnBalloon,    spawnDuck,
                                           spawnRabbit, spawnTumbleweed, spawnBat};

void runCountdowns() {
    for (int k = 0; k < kMovingKinds; ++k) {
        SpawnRule& rule = g_spawnRules[k];
        const int32_t before = rule.countdown;
        // Only the frame on which the countdown reads 0 can spawn. The spawner then replaces the
        // -1 with a new countdown. A hidden kind's countdown just keeps falling toward the floor.
        if (rule.countdown > kCountdownFloor) rule.countdown -= 1;
        if (before == 0 && kindShown(k)) kSpawners[k]();
    }
}

} // namespace

// Leaving is handled before the countdowns, so a slot freed this frame can take a spawn in the
// same frame.
void moveTargets() {
    for (Target& t : g_targets) {
        if (!t.used || !isMovingKind(t.kind)) continue;
        if (!moveOne(t)) leaveScreen(t);
    }
    runCountdowns();
}

// ---------------------------------------------------------------------------
// Drawing

namespace {

// These are indexed by Target::variant.
const CellId kBalloonCells[3] = {CellId::Balloon0, CellId::Balloon1, CellId::Balloon2};
const CellId kDuckCells[2] = {CellId::Duck0, CellId::Duck1};

// A cell whose bottom rows the scenery hides.
Cell croppedCell(CellId id, float crop) {
    // Raising the bottom edge y2 by crop rows hides them; a crop of 0 keeps the whole cell.
    Cell c = cellRect(id);
    c.y2 -= crop;
    return c;
}

void drawRabbit(const Target& t) {
    // A rabbit with vx 0 is not drawn. The sign of vx picks the facing.
    if (t.vx == 0.0f) return;
    // The lift is 0 at 0 and 180 degrees and hopHeight at 90. Hop height 20 at phase 30 gives 10.
    const float lift = std::sin(degToRad(t.hopPhase)) * t.hopHeight;
    blitCell(t.vx < 0.0f ? CellId::RabbitLeft : CellId::RabbitRight, toDest(t.x),
             toDest(t.y - lift));
}

void drawTumbleweed(const Target& t) {
    if (!(t.vx < 0.0f)) return;
    const int x = toDest(t.x);
    const int y = toDest(t.y);
    // The shadow is drawn translucent black. White is restored before the weed and its light disc.
    setBlitColor(g_items2Picture, 0.0f, 0.0f, 0.0f, 0.34f);
    blitCell(CellId::TumbleweedShadow, x + 13, y + 48);
    setBlitColor(g_items2Picture, 1.0f, 1.0f, 1.0f, 1.0f);
    blitCell(CellId::Tumbleweed, x, y, t.angle);
    blitCell(CellId::LightDisc, x + 12, y + 12, 0.0f, 1.0f, 0.5f);
}

// Bats fall to the default case here; drawBatsByDepth draws them.
void drawOne(const Target& t) {
    switch (t.kind) {
    case TargetKind::Ufo:
        blitCell(CellId::Ufo, toDest(t.x), toDest(t.y), t.angle);
        break;
    case TargetKind::Balloon:
        if (t.variant >= 0 && t.variant < 3)
            blitCell(kBalloonCells[t.variant], toDest(t.x), toDest(t.y));
        break;
    case TargetKind::Duck:
        if (t.variant >= 0 && t.variant < 2)
            blitCell(kDuckCells[t.variant], toDest(t.x), toDest(t.y));
        break;
    case TargetKind::Rabbit:
        drawRabbit(t);
        break;
    case TargetKind::Tumbleweed:
        drawTumbleweed(t);
        break;
    default:
        break;
    }
}

// Bats are drawn by depth step: trunc(depth * 100), 1 to 299.
constexpr int kFirstDepthStep = 1;
constexpr int kLastDepthStep = 299;

void drawBat(const Target& t) {
    float ox, oy;
    batOrbitOffset(t, ox, oy);
    const int x = toDest(t.x + ox);
    const int y = toDest(t.y + oy);
    // The scenery hides the part of the bat below screen line 176.
    const float crop = std::max(t.y + oy + 34.0f + t.depth * 34.0f - 176.0f, 0.0f);
    if (crop <= 68.0f) {
        const CellId wings = t.wingFrame ? CellId::BatFrameA : CellId::BatFrameB;
        blitCell(g_itemsPicture, croppedCell(wings, crop), x + 87, y, 0.0f, t.depth);
    }
    // The light disc shows only between depths 0.5 and 1.4, with its own crop limit of 50.
    if (t.depth > 0.5f && t.depth < 1.4f) {
        const float crop2 = std::max(t.y + oy + 36.0f + t.depth * 25.0f - 176.0f, 0.0f);
        if (crop2 <= 50.0f)
            blitCell(g_items2Picture, croppedCell(CellId::LightDisc, crop2), x + 141, y + 13, 0.0f,
                     t.depth, 0.27f);
    }
}

} // namespace

void batOrbitOffset(const Target& t, float& ox, float& oy) {
    const float r = degToRad(t.orbitAngle);
    // The radius scales with depth, so the circle widens as the bat nears. At depth 0.5, radius 40
    // and angle 90, the offset is (0, 20).
    ox = std::cos(r) * t.depth * t.orbitRadius;
    oy = std::sin(r) * t.depth * t.orbitRadius;
}

void drawTargetsOfKind(TargetKind kind) {
    for (const Target& t : g_targets)
        if (t.used && t.kind == kind) drawOne(t);
}

void drawBatsByDepth() {
    // Far bats first; bats in the same step in slot order.
    int order[kTargetSlots];
    int steps[kTargetSlots];
    int n = 0;
    for (int i = 0; i < kTargetSlots; ++i) {
        const Target& t = g_targets[i];
        if (!t.used || t.kind != TargetKind::Bat) continue;
        // Only depths from 0.01 up to but not including 3.0 are drawn. steps is filled and read
        // only for the slots collected in order.
        const float scaled = t.depth * 100.0f;
        if (!(scaled >= kFirstDepthStep && scaled < kLastDepthStep + 1)) continue;
        steps[i] = static_cast<int>(scaled);
        order[n++] = i;
    }
    // For example, depths 0.35 and 0.10 give steps 35 and 10, so the second bat is drawn first.
    // stable_sort keeps slot order within a step.
    std::stable_sort(order, order + n, [&](int a, int b) { return steps[a] < steps[b]; });
    for (int k = 0; k < n; ++k)
        drawBat(g_targets[order[k]]);
}
