// Falling items: spawning, falling, leaving at the bottom and drawing, with
// the bomb's burning fuse.
#include "game/play/items.h"

#include "game/play/sheets.h"
#include "game/play/targets.h"
#include "game/screens/core/gameclock.h"
#include "game/screens/core/random.h"

// Deadlines are in g_now units, which secondsAhead treats as milliseconds.
uint32_t g_nextTargetingTime = 0;
uint32_t g_nextBombTime = 0;
uint32_t g_nextExtraTimeTime = 0;
int32_t g_extraTimeCount = 0;

namespace {

// Items start above the window and are freed once they fall past y 530.
constexpr float kStartY = -50.0f;
constexpr float kGoneBelowY = 530.0f;
constexpr float kSpawnLeft = 40.0f;
constexpr float kSpawnRight = 280.0f;

// Takes a free slot for an item; null when the table is full.
Target* startItem(TargetKind kind) {
    // Sets only used, kind, a zero sideways speed and the start height. The caller fills in x, vy,
    // angle and spin.
    const int slot = findFreeTarget();
    if (slot < 0) return nullptr;
    Target& t = g_targets[slot];
    t.used = 1;
    t.kind = kind;
    t.vx = 0.0f;
    t.y = kStartY;
    return &t;
}

// Whole-number start x (letters and x2), a fall speed, and a random turn.
void spawnTurning(TargetKind kind, bool wholeX, float vyMin, float vyMax) {
    Target* t = startItem(kind);
    if (!t) return;
    // Letters and the x2 item get a whole-pixel x; the others may land anywhere in the range.
    if (wholeX)
        t->x = static_cast<float>(
            randInt(static_cast<int32_t>(kSpawnLeft), static_cast<int32_t>(kSpawnRight)));
    else
        t->x = randFloat(kSpawnLeft, kSpawnRight);
    t->vy = randFloat(vyMin, vyMax);
    t->angle = randFloat(0.0f, 360.0f);
    t->spin = randFloat(-2.0f, 2.0f);
}

// Items drawn unturned around their position.
Target* spawnUpright(TargetKind kind, float vyMin, float vyMax) {
    Target* t = startItem(kind);
    if (!t) return nullptr;
    t->x = randFloat(kSpawnLeft, kSpawnRight);
    t->vy = randFloat(vyMin, vyMax);
    t->angle = 0.0f;
    t->spin = 0.0f;
    return t;
}

// Picks a random whole number of seconds and adds it in milliseconds to g_now: 7 gives g_now +
// 7000.
uint32_t secondsAhead(int32_t from, int32_t to) {
    const int32_t seconds = randInt(from, to);
    return g_now + static_cast<uint32_t>(seconds) * 1000u;
}

} // namespace

void spawnLetterE() {
    spawnTurning(TargetKind::LetterE, true, 1.5f, 2.4f);
}
void spawnLetterX() {
    spawnTurning(TargetKind::LetterX, true, 1.5f, 2.4f);
}
void spawnLetterT() {
    spawnTurning(TargetKind::LetterT, true, 1.5f, 2.4f);
}
void spawnLetterR() {
    spawnTurning(TargetKind::LetterR, true, 1.5f, 2.4f);
}
void spawnLetterA() {
    spawnTurning(TargetKind::LetterA, true, 1.5f, 2.4f);
}
void spawnDoubleScore() {
    spawnTurning(TargetKind::DoubleScore, true, 1.5f, 2.0f);
}
void spawnQuadScore() {
    spawnTurning(TargetKind::QuadScore, false, 1.5f, 2.0f);
}
void spawnAmmoBox() {
    spawnTurning(TargetKind::AmmoBox, false, 1.5f, 2.0f);
}
void spawnMachineGun() {
    spawnTurning(TargetKind::MachineGun, false, 2.0f, 3.5f);
}

void spawnTargeting() {
    // The deadline moves only when a slot was found. A full table leaves it as it was, so the drop
    // can be tried again.
    if (spawnUpright(TargetKind::Targeting, 1.7f, 2.3f)) g_nextTargetingTime = g_now + 900u;
}

void spawnBomb() {
    if (spawnUpright(TargetKind::Bomb, 1.9f, 2.6f)) g_nextBombTime = secondsAhead(6, 10);
}

void spawnExtraTime() {
    // Checks for a free slot first, so the count and deadline move only when the drop will
    // succeed. spawnUpright then takes that same slot.
    if (findFreeTarget() < 0) return;
    g_extraTimeCount += 1;
    spawnUpright(TargetKind::ExtraTime, 1.9f, 2.6f);
    g_nextExtraTimeTime = secondsAhead(6, 10);
}

namespace {

// One row per falling kind. Upright items are drawn with an offset from their position, while
// turned items are drawn at the item's angle.
struct ItemLook {
    TargetKind kind;
    CellId cell;
    int dx, dy;  // drawn at the position plus this offset
    bool turned; // drawn at the item's angle
};

const ItemLook kLooks[] = {
    {TargetKind::AmmoBox, CellId::AmmoBox, 0, 0, true},
    {TargetKind::DoubleScore, CellId::DoubleScore, 0, 0, true},
    {TargetKind::QuadScore, CellId::QuadScore, 0, 0, true},
    {TargetKind::LetterE, CellId::LetterE, 0, 0, true},
    {TargetKind::LetterX, CellId::LetterX, 0, 0, true},
    {TargetKind::LetterT, CellId::LetterT, 0, 0, true},
    {TargetKind::LetterR, CellId::LetterR, 0, 0, true},
    {TargetKind::LetterA, CellId::LetterA, 0, 0, true},
    {TargetKind::MachineGun, CellId::MachineGun, 0, 0, true},
    {TargetKind::Targeting, CellId::Targeting, -32, -32, false},
    {TargetKind::Bomb, CellId::Bomb, -28, -32, false},
    {TargetKind::ExtraTime, CellId::ExtraTime, -27, -31, false},
};

// Linear search of kLooks. Kinds not listed give null, and updateFallingItems then leaves those
// targets alone.
const ItemLook* lookOf(TargetKind kind) {
    for (const ItemLook& l : kLooks)
        if (l.kind == kind) return &l;
    return nullptr;
}

// Three sparks above the bomb while it is inside the window's middle.
void drawFuse(const Target& t) {
    // Sparks appear only between y 76 and 460. Each spark gets full red with random green and
    // blue, a random angle and a zoom whose range grows from the first spark to the third.
    if (!(t.y > 76.0f && t.y < 460.0f)) return;
    static const float zoomMin[3] = {0.2f, 0.3f, 0.5f};
    static const float zoomMax[3] = {0.6f, 0.7f, 1.1f};
    for (int i = 0; i < 3; ++i) {
        const float b = randFloat(0.0f, 1.0f);
        const float g = randFloat(0.0f, 1.0f);
        setBlitColor(g_flarePicture, 1.0f, g, b, 1.0f);
        const float angle = randFloat(0.0f, 360.0f);
        const float zoom = randFloat(zoomMin[i], zoomMax[i]);
        // The sparks sit 5 pixels left of and 62 pixels above the bomb's drawn position.
        blitCell(flareCell(3), toDest(t.x) - 5, toDest(t.y) - 62, angle, zoom, 0.7f);
    }
}

} // namespace

// Each used slot with a look is turned by its spin, moved down by vy and drawn, all in the same
// pass. An item past 530 is freed but still drawn once more this frame.
void updateFallingItems() {
    for (Target& t : g_targets) {
        if (!t.used) continue;
        const ItemLook* look = lookOf(t.kind);
        if (!look) continue;
        t.angle += t.spin;
        t.y += t.vy;
        if (t.y > kGoneBelowY) t.used = 0; // drawn once more this frame
        blitCell(look->cell, toDest(t.x) + look->dx, toDest(t.y) + look->dy,
                 look->turned ? t.angle : 0.0f);
        if (t.kind == TargetKind::Bomb) drawFuse(t);
    }
}
