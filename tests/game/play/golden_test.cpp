// The random draws of play, family by family, from one non-zero generator
// state: the target and item spawners, the particle emitters, the score
// labels, a new game and the menu lights. The expected values come from
// golden_model.py, a model of the rules written apart from this code; a
// change in the order or the number of draws shows here.
#include <cmath>
#include <limits>

#include "game/play/items.h"
#include "game/play/menulights.h"
#include "game/play/pickups.h"
#include "game/play/trig.h"
#include "game/screens/core/gameclock.h"
#include "game/screens/sound/playsound.h"
#include "tests/game/play/play_fixture.h"

namespace {

// The generator state every family starts from.
void knownState() {
    // One fixed non-zero state for the generator's words; each golden test seeds it right before
    // its draws, so no family's expectations depend on draws made by another test.
    g_randX = 123456789u;
    g_randY = 362436069u;
    g_randZ = 521288629u;
    g_randW = 88675123u;
    g_randT = 5783321u;
}

// A field the spawner does not set.
const float kAny = std::numeric_limits<float>::quiet_NaN();

// A spawned moving target: its kind, its kind's renewed countdown, and the
// fields x, y, vx, vy, bob, angle, spin, spinAccel, variant, pauseFrames,
// hopSpeed, hopHeight, depthSpeed, orbitAngle, orbitSpeed, orbitRadius,
// wingCountdown (whole numbers as floats).
struct Spawned {
    // The kind the spawner must give the slot.
    TargetKind kind;
    // The expected countdown, checked against g_spawnRules for that kind rather than against the
    // target itself.
    int32_t countdown;
    // The seventeen expected values in the order the header comment lists; kAny (NaN) marks one
    // the spawner leaves alone.
    float fields[17];
};

// Puts the target's fields into an array in Spawned::fields order, integer fields turned into
// floats, so one loop can compare them; NaN entries are skipped, since NaN never compares equal to
// anything.
void expectSpawned(const Target& t, const Spawned& e) {
    const float actual[17] = {t.x,
                              t.y,
                              t.vx,
                              t.vy,
                              t.bob,
                              t.angle,
                              t.spin,
                              t.spinAccel,
                              static_cast<float>(t.variant),
                              static_cast<float>(t.pauseFrames),
                              t.hopSpeed,
                              t.hopHeight,
                              t.depthSpeed,
                              t.orbitAngle,
                              t.orbitSpeed,
                              t.orbitRadius,
                              static_cast<float>(t.wingCountdown)};
    EXPECT_TRUE(t.used);
    EXPECT_EQ(t.kind, e.kind);
    // g_spawnRules is indexed by kind minus one.
    EXPECT_EQ(g_spawnRules[static_cast<int>(e.kind) - 1].countdown, e.countdown);
    for (int f = 0; f < 17; ++f) {
        if (!std::isnan(e.fields[f])) {
            // Exact float equality: the values must match bit for bit, so any change in the
            // arithmetic or in the order of draws shows here.
            EXPECT_EQ(actual[f], e.fields[f]) << "field " << f;
        }
    }
}

// Spawn bounds: speeds and frames per kind, UFO to bat.
void setRules(const float (&speeds)[6][2], const int32_t (&frames)[6][2]) {
    // Writes only the first kMovingKinds rows; both arrays have 6, so kMovingKinds must not exceed
    // 6.
    for (int k = 0; k < kMovingKinds; ++k) {
        g_spawnRules[k].speedMin = speeds[k][0];
        g_spawnRules[k].speedMax = speeds[k][1];
        g_spawnRules[k].minFrames = frames[k][0];
        g_spawnRules[k].maxFrames = frames[k][1];
    }
}

// Spawns one of each moving kind in order; each spawn takes the next free slot, so slot 0 holds
// the UFO and slot 5 the bat, whose speeds are both 0.
TEST_F(PlayTest, GoldenTargetSpawns) {
    const float speeds[6][2] = {{1.7f, 2.8f}, {-1.5f, -1.1f}, {-1.4f, -0.7f},
                                {1.4f, 2.8f}, {1.3f, 2.3f},   {0.0f, 0.0f}};
    const int32_t frames[6][2] = {{80, 140},  {90, 120}, {110, 160},
                                  {110, 160}, {90, 110}, {100, 130}};
    setRules(speeds, frames);
    // Difficulty is set here so the result does not depend on a value left by another test.
    g_difficulty = 0;
    const float A = kAny;
    const Spawned expected[] = {
        {TargetKind::Ufo,
         88,
         {-130.0f, 56.7630386f, 2.43994379f, 0.0f, 0.0601821877f, -5.0f, 0.0f, -0.0292548258f, A, A,
          A, A, A, A, A, A, A}},
        {TargetKind::Balloon,
         110,
         {76.9176636f, 305.0f, 0.0f, -1.17510474f, A, A, A, A, 1.0f, A, A, A, A, A, A, A, A}},
        {TargetKind::Duck,
         141,
         {325.0f, 324.0f, -1.34413934f, 0.0f, A, A, A, A, 0.0f, A, A, A, A, A, A, A, A}},
        {TargetKind::Rabbit,
         156,
         {325.0f, 221.0f, -1.93773186f, 0.0f, A, A, A, A, A, 29.0f, 2.27953219f, 12.3805819f, A, A,
          A, A, A}},
        {TargetKind::Tumbleweed,
         94,
         {325.0f, 362.0f, -1.54992855f, 0.0f, A, 244.884628f, 2.85003996f, A, A, A, A, A, A, A, A,
          A, A}},
        {TargetKind::Bat,
         128,
         {180.073837f, 137.0f, 0.0f, -0.262850225f, A, A, A, A, A, A, A, A, 0.00383640709f,
          -129.186111f, 0.509588361f, 7.75312614f, 6.0f}},
    };
    // Seeded after setRules, which only assigns fields, so the six spawns alone use up the draws.
    knownState();
    spawnUfo();
    spawnBalloon();
    spawnDuck();
    spawnRabbit();
    spawnTumbleweed();
    spawnBat();
    for (int slot = 0; slot < 6; ++slot) {
        SCOPED_TRACE(slot);
        expectSpawned(g_targets[slot], expected[slot]);
    }
    // The final word of the state checks the total number of draws, including those behind fields
    // marked kAny, which the field checks skip.
    EXPECT_EQ(g_randW, 3708571106u);
}

TEST_F(PlayTest, GoldenItemSpawns) {
    struct Item {
        TargetKind kind;
        float x, vy, angle, spin;
    };
    const Item expected[] = {
        {TargetKind::LetterE, 108.0f, 1.94289124f, 242.163437f, -1.25043344f},
        {TargetKind::LetterX, 68.0f, 1.94475269f, 56.5528717f, -0.901176274f},
        {TargetKind::LetterT, 40.0f, 2.26103163f, 133.05687f, 1.89375579f},
        {TargetKind::LetterR, 145.0f, 2.19242787f, 324.96051f, -1.38187635f},
        {TargetKind::LetterA, 55.0f, 2.15919495f, 68.7528f, -1.52388358f},
        {TargetKind::DoubleScore, 264.0f, 1.66148126f, 89.9742966f, 0.720940292f},
        {TargetKind::QuadScore, 262.004791f, 1.96570909f, 342.066467f, 0.489095569f},
        {TargetKind::AmmoBox, 115.420273f, 1.61477542f, 129.186111f, -1.24657869f},
        {TargetKind::MachineGun, 180.38353f, 2.11799121f, 310.848846f, -1.93308342f},
        {TargetKind::Targeting, 145.340958f, 1.75541949f, 0.0f, 0.0f},
        {TargetKind::Bomb, 219.242218f, 2.50942063f, 0.0f, 0.0f},
        {TargetKind::ExtraTime, 186.752457f, 2.46790361f, 0.0f, 0.0f},
    };
    // The timed items schedule from g_now: 5000 + 900 = 5900 for targeting, 5000 + 6000 = 11000
    // for the bomb and for extra time.
    g_now = 5000;
    // Starting the count at 0 lets the single extra-time spawn be seen as 1.
    g_extraTimeCount = 0;
    knownState();
    // Called in table order, each spawner takes the next free slot, so slot i holds item i of
    // expected.
    void (*const spawners[])() = {spawnLetterE,   spawnLetterX, spawnLetterT,
                                  spawnLetterR,   spawnLetterA, spawnDoubleScore,
                                  spawnQuadScore, spawnAmmoBox, spawnMachineGun,
                                  spawnTargeting, spawnBomb,    spawnExtraTime};
    for (auto spawner : spawners)
        spawner();
    for (int slot = 0; slot < 12; ++slot) {
        SCOPED_TRACE(slot);
        const Target& t = g_targets[slot];
        const Item& e = expected[slot];
        EXPECT_TRUE(t.used);
        EXPECT_EQ(t.kind, e.kind);
        EXPECT_EQ(t.x, e.x);
        // Every item starts above the screen at y -50 with no sideways speed.
        EXPECT_EQ(t.y, -50.0f);
        EXPECT_EQ(t.vx, 0.0f);
        EXPECT_EQ(t.vy, e.vy);
        if (e.kind != TargetKind::ExtraTime) { // drawn unturned whatever it holds
            EXPECT_EQ(t.angle, e.angle);
            EXPECT_EQ(t.spin, e.spin);
        }
    }
    EXPECT_EQ(g_nextTargetingTime, 5900u);
    EXPECT_EQ(g_nextBombTime, 11000u);
    EXPECT_EQ(g_nextExtraTimeTime, 11000u);
    EXPECT_EQ(g_extraTimeCount, 1);
    EXPECT_EQ(g_randW, 4289200352u);
}

TEST_F(PlayTest, GoldenParticleEmitters) {
    struct Made {
        int sprite;
        float vx, vy, size, sizeFactor, r, g, b, life, lifeFactor, flash;
    };
    const Made expected[] = {
        // two sparks
        {0, 5.48259878f, -7.01740599f, 0.969070494f, 0.975f, 1.0f, 0.187391624f, 0.0f, 3.49416971f,
         0.94f, 1.0f},
        {3, -2.15352058f, 5.91674757f, 1.02489531f, 0.975f, 1.0f, 0.845590711f, 0.0f, 3.97343898f,
         0.94f, 1.0f},
        // UFO hit
        {4, 0.0f, 0.0f, 0.831920385f, 1.055f, 1.0f, 0.0f, 1.0f, 3.76936436f, 0.85f, 1.0f},
        {0, 0.0f, 0.0f, 1.17080045f, 1.08f, 1.0f, 0.5f, 0.0f, 5.154531f, 0.88f, 1.0f},
        // balloon hit, variant 1
        {6, 0.0f, 0.0f, 0.71522826f, 1.09f, 0.0f, 3.0f, 0.0f, 11.4648781f, 0.7f, 0.0f},
        // duck hit
        {2, 0.0f, 0.0f, 1.13819599f, 1.07f, 3.0f, 1.0f, 0.0f, 10.2380581f, 0.8f, 0.0f},
        {6, 0.0f, 0.0f, 1.13695145f, 1.07f, 3.0f, 0.0f, 0.0f, 10.6459246f, 0.8f, 0.0f},
        // bat hit
        {7, 0.0f, 0.0f, 1.14998567f, 1.12f, 3.0f, 0.0f, 0.0f, 11.3604698f, 0.73f, 0.0f},
        {2, 0.0f, 0.0f, 2.2850039f, 0.97f, 3.0f, 3.0f, 0.0f, 11.8628368f, 0.8f, 0.0f},
        // rabbit hit
        {6, 0.0f, 0.0f, 1.29003692f, 1.12f, 3.0f, 1.0f, 0.0f, 11.2445478f, 0.7f, 0.0f},
        {0, 0.0f, 0.0f, 2.16285014f, 0.97f, 0.0f, 3.0f, 3.0f, 10.4591017f, 0.8f, 0.0f},
        // tumbleweed hit
        {6, 0.0f, 0.0f, 1.1717701f, 1.12f, 3.0f, 3.0f, 0.5f, 10.3767109f, 0.6f, 0.0f},
        {6, 0.0f, 0.0f, 2.69246578f, 0.94f, 3.0f, 3.0f, 3.0f, 10.1573219f, 0.8f, 0.0f},
        // bomb blast
        {4, 0.0f, 0.0f, 1.27269375f, 1.12f, 3.0f, 3.0f, 0.5f, 10.0334587f, 0.8f, 0.0f},
        {0, 0.0f, 0.0f, 3.10724449f, 0.94f, 3.0f, 3.0f, 3.0f, 10.369463f, 0.79f, 0.0f},
        // ammunition pick-up
        {3, 0.0f, 0.0f, 1.24936843f, 1.12f, 0.0f, 1.0f, 1.0f, 11.7412014f, 0.71f, 0.0f},
        {0, 0.0f, 0.0f, 1.96310842f, 0.97f, 3.0f, 0.0f, 0.0f, 11.2229376f, 0.8f, 0.0f},
        // item pick-up
        {6, 0.0f, 0.0f, 1.26225817f, 1.12f, 3.0f, 0.0f, 0.0f, 11.9973145f, 0.65f, 0.0f},
        // letter R
        {6, 0.0f, 0.0f, 1.20324397f, 1.12f, 0.0f, 3.0f, 3.0f, 10.2678347f, 0.65f, 0.0f},
    };
    // The trig tables are filled before the state is seeded, so only the emitters' draws shape the
    // expected values.
    fillTrigTables();
    knownState();
    // The burst makes 2 particles at (100, 200); then UFO 2, balloon 1, duck 2, bat 2, rabbit 2,
    // tumbleweed 2, bomb 2, ammunition 2, item 1 and letter 1, all at (10, 20): 19 in all.
    emitSparkBurst(100, 200, 2);
    emitUfoHit(10, 20);
    emitBalloonHit(10, 20, 1);
    emitDuckHit(10, 20);
    emitBatHit(10, 20);
    emitRabbitHit(10, 20);
    emitTumbleweedHit(10, 20);
    emitBombBlast(10, 20);
    emitAmmoPickup(10, 20);
    emitItemPickup(10, 20);
    emitLetterPickup(10, 20, 3);
    // ASSERT stops the test before the loop reads particles that were never made.
    ASSERT_EQ(g_particleCount, 19);
    for (int i = 0; i < 19; ++i) {
        SCOPED_TRACE(i);
        const Particle& p = g_particles[i];
        const Made& e = expected[i];
        EXPECT_TRUE(p.used);
        // Only the first two, from the spark burst, sit at (100, 200).
        EXPECT_EQ(p.x, i < 2 ? 100.0f : 10.0f);
        EXPECT_EQ(p.y, i < 2 ? 200.0f : 20.0f);
        EXPECT_EQ(p.sprite, e.sprite);
        EXPECT_EQ(p.vx, e.vx);
        EXPECT_EQ(p.vy, e.vy);
        EXPECT_EQ(p.size, e.size);
        EXPECT_EQ(p.sizeFactor, e.sizeFactor);
        EXPECT_EQ(p.r, e.r);
        EXPECT_EQ(p.g, e.g);
        EXPECT_EQ(p.b, e.b);
        EXPECT_EQ(p.life, e.life);
        EXPECT_EQ(p.lifeFactor, e.lifeFactor);
        EXPECT_EQ(p.flash, e.flash);
    }
    EXPECT_EQ(g_randW, 575170052u);
}

TEST_F(PlayTest, GoldenScoreLabels) {
    struct Label {
        float atX, atY;
        int32_t value;
        float x, y, vx, vy, angle, fade;
    };
    // atX, atY and value are what spawnScorePopup gets; x, y, vx, vy, angle and fade are where the
    // label must end up, e.g. 100, 200 for 250 becomes x 80, y 200.
    const Label expected[] = {
        {100.0f, 200.0f, 250, 80.0f, 200.0f, -0.00789866969f, -0.646417677f, 0.236960083f, 3.0f},
        {160.0f, 240.0f, 888, 87.0f, 240.0f, -0.312608361f, -0.430929512f, 0.0f, 10.0f},
        {50.0f, 60.0f, 777, -11.0f, 60.0f, -0.00583038293f, -0.64711529f, 0.0f, 10.0f},
        {200.0f, 300.0f, 5000, 152.0f, 285.0f, 0.0f, -0.63716346f, 0.0f, 8.0f},
        {150.0f, 250.0f, 12001, 62.0f, 235.0f, 0.0f, -0.590117633f, 0.0f, 10.0f},
    };
    knownState();
    for (const Label& l : expected)
        spawnScorePopup(l.atX, l.atY, l.value);
    // Five labels fill the table; the sixth must be dropped before any draw, which the final state
    // word checks.
    spawnScorePopup(10, 10, 250); // a sixth is dropped without a draw
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const ScorePopup& p = g_scorePopups[i];
        const Label& e = expected[i];
        EXPECT_TRUE(p.used);
        EXPECT_EQ(p.value, e.value);
        EXPECT_EQ(p.x, e.x);
        EXPECT_EQ(p.y, e.y);
        EXPECT_EQ(p.vx, e.vx);
        EXPECT_EQ(p.vy, e.vy);
        EXPECT_EQ(p.angle, e.angle);
        EXPECT_EQ(p.fade, e.fade);
    }
    // As in the other families, the state word pins the exact number of draws.
    EXPECT_EQ(g_randW, 1179852982u);
}

TEST_F(PlayTest, GoldenNewGame) {
    const float A = kAny;
    const Spawned expected[] = {
        {TargetKind::Ufo,
         87,
         {-130.0f, 45.9663544f, 3.4470849f, 0.0f, 0.0586974733f, -5.0f, 0.0f, -0.0392294154f, A, A,
          A, A, A, A, A, A, A}},
        {TargetKind::Balloon,
         112,
         {103.48867f, 305.0f, 0.0f, -1.71062446f, A, A, A, A, 0.0f, A, A, A, A, A, A, A, A}},
        {TargetKind::Duck,
         104,
         {325.0f, 325.0f, -1.69955492f, 0.0f, A, A, A, A, 1.0f, A, A, A, A, A, A, A, A}},
    };
    // Timers run from g_now: extra time at 10000 + 6000 = 16000, the bomb at 10000 + 7000 = 17000.
    g_now = 10000;
    knownState();
    // A normal new game must fill slots 0 to 2 and no others.
    newGame(Difficulty::Normal);
    // The choice of kinds is 3: UFO, balloon and duck.
    EXPECT_TRUE(g_showUfo);
    EXPECT_TRUE(g_showBalloon);
    EXPECT_TRUE(g_showDuck);
    EXPECT_EQ(g_nextExtraTimeTime, 16000u);
    EXPECT_EQ(g_nextBombTime, 17000u);
    for (int slot = 0; slot < 3; ++slot) {
        SCOPED_TRACE(slot);
        expectSpawned(g_targets[slot], expected[slot]);
    }
    // An empty fourth slot shows no further target was spawned.
    EXPECT_FALSE(g_targets[3].used);
    EXPECT_EQ(g_randW, 1649672175u);
}

struct Buzz {
    int calls = 0;
    int frequency = 0, volume = 0;
};
Buzz g_buzz;

// Matches playSample's signature; the unnamed arguments are ignored.
void recordBuzz(uint32_t, int frequency, int volumeIndex, float, int) {
    ++g_buzz.calls;
    g_buzz.frequency = frequency;
    g_buzz.volume = volumeIndex;
}

// Red blink with bright lights and sound on: per light its red shade, its
// alpha, its zoom and its turn; then the buzz; then, the pattern's time being
// over, the next pattern, blink period and chase speed.
TEST_F(PlayTest, GoldenMenuLights) {
    struct Light {
        int index;
        float v, a, zoom, angle;
    };
    const Light expected[] = {
        {0, 0.0535823181f, 0.949210107f, 0.836338103f, 67.4609909f},
        {1, 0.0528847165f, 0.949416935f, 0.57854563f, 98.8941345f},
        {61, 0.385213226f, 0.997218966f, 0.500892699f, 308.497498f},
    };
    // The audio output is saved so the real player can be put back after the draw.
    const AudioOutput audio = g_audioOutput;
    g_audioOutput.playSample = recordBuzz;
    g_buzz = Buzz();
    g_options.sound = 1;
    // The timer at 0 means the pattern's time is up, so this single draw also picks the next
    // pattern: effect 3, timer 300.
    g_menuEffect = 2;
    g_menuBlinkOn = true;
    g_menuBlinkCounter = 5;
    g_menuEffectTimer = 0;
    g_menuTitleOffset = 0.0f;
    knownState();
    drawMenuEffects();
    // Sound and audio are restored before any assertion, since a failing ASSERT_EQ returns early
    // and would leave the recorder installed for later tests.
    g_options.sound = 0;
    g_audioOutput = audio;

    // One blit per light, 62 in all; indices 0, 1 and 61 are checked.
    ASSERT_EQ(flare.blits.size(), 62u);
    for (const Light& e : expected) {
        SCOPED_TRACE(e.index);
        const Blit& b = flare.blits[static_cast<size_t>(e.index)];
        // Each light is drawn 32 to the left of its entry in g_menuLightX.
        EXPECT_EQ(b.dx, g_menuLightX[e.index] - 32.0f);
        EXPECT_EQ(b.r, 1.0f);
        // Red stays at 1 while green and blue both take the light's shade v.
        EXPECT_EQ(b.g, e.v);
        EXPECT_EQ(b.b, e.v);
        EXPECT_EQ(b.a, e.a);
        EXPECT_EQ(b.zoom, e.zoom);
        EXPECT_EQ(b.angle, e.angle);
    }
    EXPECT_EQ(g_buzz.calls, 1);
    EXPECT_EQ(g_buzz.frequency, 26006);
    EXPECT_EQ(g_buzz.volume, 11);
    EXPECT_EQ(g_menuEffect, 3);
    EXPECT_EQ(g_menuBlinkPeriod, 12);
    EXPECT_EQ(g_menuChaseSpeed, 0.486197829f);
    EXPECT_EQ(g_menuEffectTimer, 300);
    EXPECT_EQ(g_randW, 2458420792u);
}

} // namespace
