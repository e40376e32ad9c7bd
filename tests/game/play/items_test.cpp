// Falling items: spawn values, the full table, falling out at the bottom,
// the cells they are drawn with and the bomb's fuse.
#include "game/play/items.h"
#include "game/screens/core/gameclock.h"
#include "tests/game/play/play_fixture.h"

namespace {

// Adds nothing to PlayTest; the tests lean on its helpers (clearTable, zeroRandom, nextDrawIs,
// place, isCell) and on the items and flare blit lists that the update functions draw into.
class ItemsTest : public PlayTest {};

// With every draw at zero, each spawner should give the bottom of its ranges: x 40 from the span
// of 240, y -50 above the screen, no sideways drift, a per-kind fall speed, angle 0, and a spin of
// -2 only for the kinds that are drawn turned.
TEST_F(ItemsTest, SpawnersAtTheLowerBoundOfEveryDraw) {
    // One row per spawner: the kind it writes and the fall speed it gives at a zero draw.
    struct Case {
        void (*spawn)();
        TargetKind kind;
        float vy;
        float angle; // -1: drawn upright, angle and spin 0
    };
    const Case cases[] = {
        {spawnLetterE, TargetKind::LetterE, 1.5f, 0},
        {spawnLetterA, TargetKind::LetterA, 1.5f, 0},
        {spawnDoubleScore, TargetKind::DoubleScore, 1.5f, 0},
        {spawnQuadScore, TargetKind::QuadScore, 1.5f, 0},
        {spawnAmmoBox, TargetKind::AmmoBox, 1.5f, 0},
        {spawnMachineGun, TargetKind::MachineGun, 2.0f, 0},
        {spawnTargeting, TargetKind::Targeting, 1.7f, -1},
        {spawnBomb, TargetKind::Bomb, 1.9f, -1},
        {spawnExtraTime, TargetKind::ExtraTime, 1.9f, -1},
    };
    for (const Case& c : cases) {
        clearTable();
        zeroRandom();
        g_targets[0].spin = 5.0f; // a previous item's values are overwritten
        c.spawn();
        // After clearTable the new item lands in slot 0, so that is the only slot read.
        const Target& t = g_targets[0];
        EXPECT_TRUE(t.used);
        EXPECT_EQ(t.kind, c.kind);
        EXPECT_EQ(t.x, 40.0f);
        EXPECT_EQ(t.y, -50.0f);
        EXPECT_EQ(t.vx, 0.0f);
        EXPECT_EQ(t.vy, c.vy) << int(c.kind);
        EXPECT_EQ(t.angle, 0.0f);
        // The three upright kinds (Targeting, Bomb, ExtraTime) must come out with spin 0; every
        // other kind spins at -2 at the lower draw.
        EXPECT_EQ(t.spin, c.angle < 0 ? 0.0f : -2.0f) << int(c.kind);
    }
}

// The start x is 40 plus a draw over a span of 240, but kinds turn the draw into x in two ways,
// traced below.
TEST_F(ItemsTest, WholeNumberStartOnlyForDoubleScoreAndLetters) {
    // A draw just under 2^32 gives nearly the top of each range.
    struct Case {
        void (*spawn)();
        float x;
    };
    // Both take x = 40 + draw mod 240 as a whole number, so the draw that is 239 modulo 240 gives
    // 279.
    const Case cases[] = {{spawnLetterT, 279.0f}, {spawnDoubleScore, 279.0f}};
    for (const Case& c : cases) {
        clearTable();
        nextDrawIs(4294967279u); // 239 modulo the span of 240
        c.spawn();
        EXPECT_EQ(g_targets[0].x, c.x);
    }
    clearTable();
    // Quad score scales the draw as a fraction of 2^32 over the span instead: half of 2^32 is 120
    // of 240, so x is 160.
    nextDrawIs(0x80000000u);
    spawnQuadScore();
    EXPECT_EQ(g_targets[0].x, 160.0f);
    clearTable();
    // 2^30 + 2^20 is 0.25 + 1/4096 of 2^32, which is 60.05859375 of the span, so x is 100.05859375
    // and keeps its fraction.
    nextDrawIs(0x40100000u);
    spawnAmmoBox();
    EXPECT_EQ(g_targets[0].x, 100.05859375f);
}

// Spawning these three kinds also schedules the next one from g_now; with zero draws each delay is
// at its lower bound.
TEST_F(ItemsTest, TimersOfTargetingBombAndExtraTime) {
    g_now = 5000;
    zeroRandom();
    spawnTargeting();
    spawnBomb();
    spawnExtraTime();
    // 5000 + 900.
    EXPECT_EQ(g_nextTargetingTime, 5900u);
    // Bomb and extra time are both pushed 6000 ahead at a zero draw: 5000 + 6000.
    EXPECT_EQ(g_nextBombTime, 11000u);
    EXPECT_EQ(g_nextExtraTimeTime, 11000u);
    // Only spawnExtraTime bumps the count, once per item placed.
    EXPECT_EQ(g_extraTimeCount, 1);
}

// With no free slot, every spawner here must return before touching anything: no timer, no count
// and no Duck is overwritten.
TEST_F(ItemsTest, FullTableChangesNothing) {
    for (int i = 0; i < kTargetSlots; ++i)
        place(i, TargetKind::Duck, 0, 0);
    g_now = 1000;
    // Sentinel values far below g_now show that the timers are left alone, not recomputed.
    g_nextBombTime = 7;
    g_nextTargetingTime = 8;
    g_extraTimeCount = 2;
    spawnBomb();
    spawnTargeting();
    spawnExtraTime();
    spawnLetterE();
    EXPECT_EQ(g_nextBombTime, 7u);
    EXPECT_EQ(g_nextTargetingTime, 8u);
    EXPECT_EQ(g_extraTimeCount, 2);
    for (const Target& t : g_targets)
        EXPECT_EQ(t.kind, TargetKind::Duck);
}

// y starts at -50 and grows by 2 a frame. On frame 290 y is exactly 530, which is kept; frame 291
// reaches 532, past 530, and frees the item.
TEST_F(ItemsTest, FallsOutOnFrame291AtSpeedTwo) {
    Target& t = place(0, TargetKind::AmmoBox, 100, -50);
    t.vy = 2.0f;
    int frame = 0;
    // The 1000-frame cap ends the loop if the item were never freed.
    while (t.used && frame < 1000) {
        updateFallingItems();
        ++frame;
    }
    EXPECT_EQ(frame, 291);
    EXPECT_EQ(items.blits.size(), 291u) << "drawn in the frame it is freed";
}

// The bound is strict: a y of exactly 530 after the fall keeps the item, and 530.1 frees it. Both
// calls still draw one blit.
TEST_F(ItemsTest, FreedOnlyPast530) {
    Target& t = place(0, TargetKind::QuadScore, 100, 529.0f);
    t.vy = 1.0f;
    updateFallingItems();
    EXPECT_TRUE(t.used);
    t.y = 530.0f;
    t.vy = 0.1f;
    updateFallingItems();
    EXPECT_FALSE(t.used);
    EXPECT_EQ(items.blits.size(), 2u);
}

// Each kind's atlas cell, the offset of the blit from the item's position, and whether the drawn
// angle follows the spin.
TEST_F(ItemsTest, CellsAndOffsets) {
    struct Case {
        TargetKind kind;
        float x1, y1, x2, y2;
        float dx, dy;
        bool turned;
    };
    const Case cases[] = {
        {TargetKind::AmmoBox, 702, 73, 751, 129, 0, 0, true},
        {TargetKind::DoubleScore, 604, 75, 644, 107, 0, 0, true},
        {TargetKind::QuadScore, 655, 75, 695, 107, 0, 0, true},
        {TargetKind::LetterE, 13, 321, 53, 360, 0, 0, true},
        {TargetKind::LetterX, 56, 321, 96, 360, 0, 0, true},
        {TargetKind::LetterT, 99, 321, 139, 360, 0, 0, true},
        {TargetKind::LetterR, 142, 321, 182, 360, 0, 0, true},
        {TargetKind::LetterA, 186, 321, 226, 360, 0, 0, true},
        {TargetKind::MachineGun, 528, 296, 625, 363, 0, 0, true},
        {TargetKind::Targeting, 932, 807, 1004, 879, -32, -32, false},
        {TargetKind::Bomb, 940, 884, 997, 949, -28, -32, false},
        {TargetKind::ExtraTime, 944, 954, 999, 1016, -27, -31, false},
    };
    for (const Case& c : cases) {
        clearTable();
        items.clear();
        // x 100.7 is drawn at dx 100, so the blit drops the fraction.
        Target& t = place(0, c.kind, 100.7f, 40.0f);
        // One frame at speed 10 brings y from 40 to 50, the base for dy.
        t.vy = 10.0f;
        // Angle 30 plus spin 1 gives the 31 that the turned kinds are drawn at, so the update
        // spins the item before drawing it.
        t.angle = 30.0f;
        t.spin = 1.0f;
        updateFallingItems();
        ASSERT_FALSE(items.blits.empty());
        const Blit& b = items.blits[0];
        EXPECT_TRUE(isCell(b, c.x1, c.y1, c.x2, c.y2)) << int(c.kind);
        EXPECT_EQ(b.dx, 100 + c.dx) << int(c.kind);
        EXPECT_EQ(b.dy, 50 + c.dy) << int(c.kind);
        EXPECT_EQ(b.angle, c.turned ? 31.0f : 0.0f) << int(c.kind);
    }
}

// The bomb shows three flare sparks only while its y, after the frame's fall, is strictly between
// 76 and 460.
TEST_F(ItemsTest, BombFuseOnlyBetween76And460) {
    struct Case {
        float y; // after this frame's fall
        size_t sparks;
    };
    // A row at each bound and one half a pixel inside it show that both ends are excluded.
    const Case cases[] = {{76.0f, 0}, {76.5f, 3}, {459.5f, 3}, {460.0f, 0}};
    for (const Case& c : cases) {
        clearTable();
        flare.clear();
        // Starting one pixel higher with vy 1 makes the single update land exactly on c.y.
        Target& t = place(0, TargetKind::Bomb, 100, c.y - 1.0f);
        t.vy = 1.0f;
        zeroRandom();
        updateFallingItems();
        ASSERT_EQ(flare.blits.size(), c.sparks) << c.y;
        if (c.sparks) {
            // Zero draws: colour (1, 0, 0, 1), the first zoom of each range.
            const float zooms[3] = {0.2f, 0.3f, 0.5f};
            for (int i = 0; i < 3; ++i) {
                const Blit& b = flare.blits[i];
                EXPECT_TRUE(isCell(b, 192, 0, 256, 64));
                EXPECT_EQ(b.dx, 95.0f);
                // The sparks sit at x - 5 and at the integer part of y minus 62, for example 76.5
                // gives 14.
                EXPECT_EQ(b.dy, static_cast<int>(c.y) - 62.0f);
                EXPECT_EQ(b.zoom, zooms[i]);
                EXPECT_EQ(b.alpha, 0.7f);
                EXPECT_EQ(b.g, 0.0f);
            }
        }
    }
}

} // namespace
