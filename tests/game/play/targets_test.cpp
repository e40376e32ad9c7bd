// Moving targets: spawn values, movement and leaving, the penalty, the spawn
// countdowns, and the cells and positions they are drawn with.
#include <climits>

#include "tests/game/play/play_fixture.h"

namespace {

// The shared PlayTest fixture is used unchanged; each test places or spawns its own targets.
class TargetsTest : public PlayTest {};

// zeroRandom makes every random draw return its lower bound, so each spawned field is the minimum
// of its range. The spawners fill free slots in call order, so slots 0 to 5 hold the UFO, balloon,
// duck, rabbit, tumbleweed and bat.
TEST_F(TargetsTest, SpawnersAtTheLowerBoundOfEveryDraw) {
    newGame(Difficulty::Normal);
    clearTable();
    zeroRandom();
    spawnUfo();
    spawnBalloon();
    spawnDuck();
    spawnRabbit();
    spawnTumbleweed();
    spawnBat();
    const Target* t = g_targets;
    // UFO: y 72 - 30, speed at its minimum, spin acceleration negated (0 < 50).
    EXPECT_EQ(t[0].kind, TargetKind::Ufo);
    EXPECT_EQ(t[0].x, -130.0f);
    EXPECT_EQ(t[0].y, 42.0f);
    EXPECT_EQ(t[0].vx, 3.2f);
    EXPECT_EQ(t[0].bob, 0.051f);
    EXPECT_EQ(t[0].angle, -5.0f);
    EXPECT_EQ(t[0].spinAccel, -0.02f);
    EXPECT_EQ(t[1].kind, TargetKind::Balloon);
    EXPECT_EQ(t[1].x, 0.0f);
    EXPECT_EQ(t[1].y, 305.0f);
    EXPECT_EQ(t[1].vy, -2.1f);
    EXPECT_EQ(t[1].variant, 0);
    EXPECT_EQ(t[2].x, 325.0f);
    EXPECT_EQ(t[2].y, 319.0f);
    EXPECT_EQ(t[2].vx, -1.8f);
    EXPECT_EQ(t[3].y, 215.0f);
    EXPECT_EQ(t[3].vx, -1.6f);
    EXPECT_EQ(t[3].pauseFrames, 10);
    // The hop speed is derived from the rabbit's speed: -1.1 × -1.6.
    EXPECT_EQ(t[3].hopSpeed, -1.1f * -1.6f);
    EXPECT_EQ(t[3].hopHeight, 10.0f);
    EXPECT_EQ(t[4].y, 351.0f);
    EXPECT_EQ(t[4].vx, -1.9f);
    EXPECT_EQ(t[4].spin, 1.0f);
    // Bat: spawn y follows randInt(-5, 15), normal's depth speed bounds.
    EXPECT_EQ(t[5].x, -200.0f);
    EXPECT_EQ(t[5].y, 127.0f);
    EXPECT_EQ(t[5].vy, -0.2f);
    EXPECT_EQ(t[5].depth, 0.1f);
    EXPECT_EQ(t[5].depthSpeed, 0.003f);
    EXPECT_EQ(t[5].orbitRadius, 5.0f);
    EXPECT_EQ(t[5].wingCountdown, 5);
    // Each spawn renews its kind's countdown, and with zero draws that is exactly minFrames.
    for (int k = 0; k < kMovingKinds; ++k)
        EXPECT_EQ(g_spawnRules[k].countdown, g_spawnRules[k].minFrames) << k;
}

// Every slot holds a stationary duck, so there is no room to spawn. The UFO countdown keeps
// falling past zero (0, -1, -2) instead of waiting, and no duck is replaced.
TEST_F(TargetsTest, FullTableSpawnsNothingAndTheCountdownRunsOn) {
    for (int i = 0; i < kTargetSlots; ++i)
        place(i, TargetKind::Duck, 100, 320).vx = 0.0f;
    g_showUfo = true;
    g_spawnRules[0].countdown = 0;
    moveTargets();
    EXPECT_EQ(g_spawnRules[0].countdown, -1);
    moveTargets();
    EXPECT_EQ(g_spawnRules[0].countdown, -2);
    for (const Target& t : g_targets)
        EXPECT_EQ(t.kind, TargetKind::Duck);
}

// With the UFO hidden, rule 0 only counts down to -1 and spawns nothing, while rule 5 spawns the
// bat and is renewed. A countdown at INT32_MIN + 1 is not decremented further, so it cannot wrap.
TEST_F(TargetsTest, CountdownsSpawnShownKindsOnlyAndStopAboveTheFloor) {
    g_showUfo = false; // bats instead
    g_spawnRules[0].countdown = 0;
    g_spawnRules[5].countdown = 0;
    g_spawnRules[1].countdown = INT32_MIN + 1;
    moveTargets();
    EXPECT_TRUE(g_targets[0].used);
    EXPECT_EQ(g_targets[0].kind, TargetKind::Bat);
    EXPECT_FALSE(g_targets[1].used);
    EXPECT_EQ(g_spawnRules[0].countdown, -1);
    EXPECT_EQ(g_spawnRules[5].countdown, g_spawnRules[5].minFrames);
    EXPECT_EQ(g_spawnRules[1].countdown, INT32_MIN + 1);
}

// Each target moves until it leaves the screen. Countdowns at -1000 keep anything from spawning
// into slot 0 during the loop, and the 1000-frame cap ends the loop if the target never leaves.
// Leaving costs 100 points, so 150 becomes 50.
TEST_F(TargetsTest, ExitFramesAndThePenalty) {
    struct Case {
        TargetKind kind;
        float x, y, vx, vy;
        int exitFrame;
    };
    const Case cases[] = {
        {TargetKind::Ufo, -130, 60, 1.7f, 0, 271},
        {TargetKind::Balloon, 100, 305, 0, -2.0f, 108},
        {TargetKind::Duck, 325, 320, -2.0f, 0, 213},
        {TargetKind::Tumbleweed, 325, 356, -1.0f, 0, 426},
    };
    for (const Case& c : cases) {
        clearTable();
        for (SpawnRule& r : g_spawnRules)
            r.countdown = -1000;
        Target& t = place(0, c.kind, c.x, c.y);
        t.vx = c.vx;
        t.vy = c.vy;
        g_score = 150;
        int frame = 0;
        while (g_targets[0].used && frame < 1000) {
            moveTargets();
            ++frame;
        }
        EXPECT_EQ(frame, c.exitFrame) << int(c.kind);
        EXPECT_EQ(g_score, 50) << "easy penalty 100";
        // Renewed on leaving, then counted down in the same frame.
        EXPECT_EQ(g_spawnRules[kindIndex(c.kind)].countdown,
                  g_spawnRules[kindIndex(c.kind)].minFrames - 1);
    }
    // A duck at -99.5 moving left leaves on the first frame. The penalty of 100 from 40 stops at
    // 0.
    clearTable();
    place(0, TargetKind::Duck, -99.5f, 320).vx = -1.0f;
    g_score = 40;
    moveTargets();
    EXPECT_EQ(g_score, 0) << "never below 0";
}

// The first call to samplesStarted discards earlier starts, so the second reports only the sample
// started by leaving: none with sound off and one with it on.
TEST_F(TargetsTest, LeavingPlaysTheSampleOnlyWithSoundOn) {
    for (uint8_t sound : {0, 1}) {
        clearTable();
        g_options.sound = sound;
        place(0, TargetKind::Duck, -99.5f, 320).vx = -1.0f;
        samplesStarted();
        moveTargets();
        EXPECT_FALSE(g_targets[0].used);
        EXPECT_EQ(samplesStarted(), sound);
    }
}

// The rabbit sits for its 10 pause frames without moving. It then moves by vx each frame while
// hopPhase advances by hopSpeed, wrapping from 180 back to 0 at the end of the hop. Landing draws
// a new pause, which is the lower bound 10 here.
TEST_F(TargetsTest, RabbitSitsThenHops) {
    Target& t = place(0, TargetKind::Rabbit, 200, 220);
    t.vx = -2.0f;
    t.pauseFrames = 10;
    t.hopSpeed = 60.0f;
    for (int i = 0; i < 10; ++i)
        moveTargets();
    EXPECT_EQ(t.x, 200.0f);
    EXPECT_EQ(t.pauseFrames, 0);
    const float xs[] = {198, 196, 194, 192};
    const float phases[] = {60, 120, 180, 0};
    for (int i = 0; i < 4; ++i) {
        moveTargets();
        EXPECT_EQ(t.x, xs[i]);
        EXPECT_EQ(t.hopPhase, phases[i]);
    }
    EXPECT_EQ(t.pauseFrames, 10) << "a new pause of 10 to 39 frames (lower bound)";
}

// One frame adds vy to y (60 + 0.95), bob to vy (1.05) and spinAccel to spin (0.95). It then
// leaves bob and spinAccel with their signs flipped.
TEST_F(TargetsTest, UfoBobsAndRocks) {
    Target& t = place(0, TargetKind::Ufo, 0, 60);
    t.vx = 1.0f;
    t.vy = 0.95f;
    t.bob = 0.1f;
    t.spin = 0.85f;
    t.spinAccel = 0.1f;
    moveTargets();
    EXPECT_FLOAT_EQ(t.y, 60.95f);
    EXPECT_FLOAT_EQ(t.vy, 1.05f);
    EXPECT_EQ(t.bob, -0.1f);
    EXPECT_FLOAT_EQ(t.spin, 0.95f);
    EXPECT_EQ(t.spinAccel, -0.1f);
}

// The bat is given no horizontal speed, so its x stays at 0 through all 20 frames.
TEST_F(TargetsTest, BatWingsFlapEveryFourToSevenFrames) {
    Target& t = place(0, TargetKind::Bat, 0, 130);
    t.vy = -0.1f;
    t.depth = 0.1f;
    t.wingCountdown = 2;
    uint8_t last = t.wingFrame;
    std::vector<int> at;
    for (int f = 1; f <= 20; ++f) {
        moveTargets();
        if (t.wingFrame != last) {
            at.push_back(f);
            last = t.wingFrame;
        }
    }
    // Zero draws: every new countdown is 3, so a flap every 4 frames.
    EXPECT_EQ(at, (std::vector<int>{3, 7, 11, 15, 19}));
    EXPECT_FLOAT_EQ(t.x, 0.0f);
}

TEST_F(TargetsTest, BatLeavesWhenItClimbsAboveTheScreen) {
    Target& t = place(0, TargetKind::Bat, 100, 0);
    t.vy = -1.0f;
    t.depth = 1.01f;
    for (SpawnRule& r : g_spawnRules)
        r.countdown = -1000;
    int frame = 0;
    while (t.used && frame < 100) {
        moveTargets();
        ++frame;
    }
    // vy grows by 1.12 each frame once near: 1 + 1.12 + ... passes 50.
    EXPECT_EQ(frame, 18);
}

TEST_F(TargetsTest, DrawingCellsAndPositions) {
    place(0, TargetKind::Ufo, 10.7f, 50.2f).angle = 3.0f;
    place(1, TargetKind::Balloon, -5.5f, 200.0f).variant = 2;
    place(2, TargetKind::Duck, 100.9f, 320.0f).variant = 1;
    drawTargetsOfKind(TargetKind::Ufo);
    drawTargetsOfKind(TargetKind::Balloon);
    drawTargetsOfKind(TargetKind::Duck);
    ASSERT_EQ(items.blits.size(), 3u);
    EXPECT_TRUE(isCell(items.blits[0], 206, 122, 323, 206));
    EXPECT_EQ(items.blits[0].dx, 10.0f);
    EXPECT_EQ(items.blits[0].dy, 50.0f);
    EXPECT_EQ(items.blits[0].angle, 3.0f);
    EXPECT_TRUE(isCell(items.blits[1], 144, 220, 216, 319));
    EXPECT_EQ(items.blits[1].dx, -5.0f) << "truncated toward zero";
    EXPECT_TRUE(isCell(items.blits[2], 100, 115, 192, 218));
    EXPECT_EQ(items.blits[2].dx, 100.0f);
}

// The rabbit rises by hopHeight × sin(hopPhase), so at 90° it is 220 - 20 = 200. A tumbleweed
// rolling left draws three blits after the rabbit: a shadow, the rotated body and the
// half-transparent disc.
TEST_F(TargetsTest, RabbitAndTumbleweedDrawing) {
    Target& r = place(0, TargetKind::Rabbit, 100, 220);
    r.vx = -2.0f;
    r.hopPhase = 90.0f;
    r.hopHeight = 20.0f;
    Target& w = place(1, TargetKind::Tumbleweed, 50, 356);
    w.vx = -1.0f;
    w.angle = 45.0f;
    drawTargetsOfKind(TargetKind::Rabbit);
    drawTargetsOfKind(TargetKind::Tumbleweed);
    ASSERT_EQ(items2.blits.size(), 4u);
    EXPECT_TRUE(isCell(items2.blits[0], 417, 227, 512, 312));
    EXPECT_EQ(items2.blits[0].dy, 200.0f);
    const Blit& shadow = items2.blits[1];
    EXPECT_TRUE(isCell(shadow, 324, 422, 400, 446));
    EXPECT_EQ(shadow.dx, 63.0f);
    EXPECT_EQ(shadow.dy, 404.0f);
    EXPECT_EQ(shadow.a, 0.34f);
    EXPECT_EQ(shadow.r, 0.0f);
    EXPECT_TRUE(isCell(items2.blits[2], 324, 350, 392, 413));
    EXPECT_EQ(items2.blits[2].angle, 45.0f);
    EXPECT_EQ(items2.blits[2].r, 1.0f);
    EXPECT_TRUE(isCell(items2.blits[3], 408, 359, 458, 409));
    EXPECT_EQ(items2.blits[3].alpha, 0.5f);
    // A rabbit moving right uses the cell just left of the left-facing one, and a tumbleweed with
    // no speed is skipped.
    r.vx = 2.0f;
    w.vx = 0.0f;
    items2.clear();
    drawTargetsOfKind(TargetKind::Rabbit);
    drawTargetsOfKind(TargetKind::Tumbleweed);
    ASSERT_EQ(items2.blits.size(), 1u) << "a tumbleweed not rolling left is not drawn";
    EXPECT_TRUE(isCell(items2.blits[0], 323, 227, 418, 312));
}

TEST_F(TargetsTest, BatsFarFirstAndOnlyWithinTheDepthSteps) {
    struct B {
        float depth;
        uint8_t wing;
    };
    // Depths 0.009 and 3.0 fall outside the drawn steps, so three of the five bats are drawn.
    // Their zoom equals their depth, so the zoom list shows the far-to-near order.
    const B bats[] = {{0.8f, 1}, {0.3f, 0}, {0.009f, 0}, {3.0f, 0}, {0.305f, 1}};
    for (int i = 0; i < 5; ++i) {
        Target& t = place(i, TargetKind::Bat, 0, 100);
        t.depth = bats[i].depth;
        t.wingFrame = bats[i].wing;
    }
    drawBatsByDepth();
    std::vector<float> zooms;
    for (const Blit& b : items.blits)
        zooms.push_back(b.zoom);
    EXPECT_EQ(zooms, (std::vector<float>{0.3f, 0.305f, 0.8f}));
    // At y 100 and depth 0.8: crop 0, whole cell, centred by the 87 offset.
    const Blit& near = items.blits[2];
    EXPECT_TRUE(isCell(near, 705, 717, 851, 785));
    EXPECT_EQ(near.dx, 87.0f);
    EXPECT_EQ(near.dy, 100.0f);
    // The disc only at hittable depths: the 0.8 bat.
    ASSERT_EQ(items2.blits.size(), 1u);
    EXPECT_EQ(items2.blits[0].dx, 141.0f);
    EXPECT_EQ(items2.blits[0].dy, 113.0f);
    EXPECT_EQ(items2.blits[0].alpha, 0.27f);
}

TEST_F(TargetsTest, BatCroppedBelowTheSceneryLine) {
    // At depth 1 and y 150 the bat reaches below the scenery line, so both its cell and its disc
    // are cut short at the bottom.
    Target& t = place(0, TargetKind::Bat, 0, 150);
    t.depth = 1.0f;
    drawBatsByDepth();
    // crop = 150 + 34 + 34 - 176 = 42; disc crop2 = 150 + 36 + 25 - 176 = 35.
    ASSERT_EQ(items.blits.size(), 1u);
    EXPECT_TRUE(isCell(items.blits[0], 872, 717, 1018, 743));
    ASSERT_EQ(items2.blits.size(), 1u);
    EXPECT_TRUE(isCell(items2.blits[0], 408, 359, 458, 374));
    items.clear();
    items2.clear();
    t.y = 177.0f; // crop 69: hidden
    drawBatsByDepth();
    EXPECT_TRUE(items.blits.empty());
}

} // namespace
