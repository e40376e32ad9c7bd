// Particles and score labels: recipes, a full table, the spark burst,
// fading and freeing, and the labels' spawn values and lifetime.
#include "game/play/trig.h"
#include "tests/game/play/play_fixture.h"

namespace {

// Fills the trig tables before each test. used() counts live slots by their flags, apart from
// g_particleCount.
class ParticlesTest : public PlayTest {
  protected:
    void SetUp() override {
        PlayTest::SetUp();
        fillTrigTables();
    }
    static int used() {
        int n = 0;
        for (const Particle& p : g_particles)
            n += p.used ? 1 : 0;
        return n;
    }
};

// Each hit recipe at zero draws: one or two particles with a sprite, a size and a life with their
// per-frame factors, a flash and a colour, all placed at the emit point with vx 0.
TEST_F(ParticlesTest, RecipesAtTheLowerBounds) {
    struct Case {
        void (*emit)(float, float);
        uint16_t sprite[2];
        float size[2], sizeFactor[2], life[2], lifeFactor[2], flash[2];
        float rgb[2][3];
        // count is how many particles the emitter adds; emitItemPickup adds one, so its second
        // column is all zero.
        int count;
    };
    const Case cases[] = {
        {emitUfoHit,
         {4, 0},
         {0.8f, 0.9f},
         {1.055f, 1.08f},
         {3, 5},
         {0.85f, 0.88f},
         {1, 1},
         {{1, 0, 1}, {1, 0.5f, 0}},
         2},
        {emitDuckHit,
         {2, 6},
         {1.1f, 1.1f},
         {1.07f, 1.07f},
         {10, 10},
         {0.8f, 0.8f},
         {0, 0},
         {{3, 1, 0}, {3, 0, 0}},
         2},
        {emitBatHit,
         {7, 2},
         {1.1f, 2.1f},
         {1.12f, 0.97f},
         {10, 10},
         {0.73f, 0.8f},
         {0, 0},
         {{3, 0, 0}, {3, 3, 0}},
         2},
        {emitRabbitHit,
         {6, 0},
         {1.1f, 2.1f},
         {1.12f, 0.97f},
         {10, 10},
         {0.7f, 0.8f},
         {0, 0},
         {{3, 1, 0}, {0, 3, 3}},
         2},
        {emitTumbleweedHit,
         {6, 6},
         {1.1f, 2.4f},
         {1.12f, 0.94f},
         {10, 10},
         {0.6f, 0.8f},
         {0, 0},
         {{3, 3, 0.5f}, {3, 3, 3}},
         2},
        {emitBombBlast,
         {4, 0},
         {1.1f, 2.8f},
         {1.12f, 0.94f},
         {10, 10},
         {0.8f, 0.79f},
         {0, 0},
         {{3, 3, 0.5f}, {3, 3, 3}},
         2},
        {emitAmmoPickup,
         {3, 0},
         {1.1f, 1.9f},
         {1.12f, 0.97f},
         {10, 10},
         {0.71f, 0.8f},
         {0, 0},
         {{0, 1, 1}, {3, 0, 0}},
         2},
        {emitItemPickup,
         {6, 0},
         {1.1f, 0},
         {1.12f, 0},
         {10, 0},
         {0.65f, 0},
         {0, 0},
         {{3, 0, 0}, {0, 0, 0}},
         1},
    };
    for (const Case& c : cases) {
        clearParticles();
        c.emit(12.5f, 30.0f);
        ASSERT_EQ(g_particleCount, c.count);
        for (int i = 0; i < c.count; ++i) {
            const Particle& p = g_particles[i];
            EXPECT_EQ(p.sprite, c.sprite[i]);
            EXPECT_EQ(p.size, c.size[i]);
            EXPECT_EQ(p.sizeFactor, c.sizeFactor[i]);
            EXPECT_EQ(p.life, c.life[i]);
            EXPECT_EQ(p.lifeFactor, c.lifeFactor[i]);
            EXPECT_EQ(p.flash, c.flash[i]);
            EXPECT_EQ(p.r, c.rgb[i][0]);
            EXPECT_EQ(p.g, c.rgb[i][1]);
            EXPECT_EQ(p.b, c.rgb[i][2]);
            EXPECT_EQ(p.x, 12.5f);
            EXPECT_EQ(p.vx, 0.0f);
        }
    }
}

TEST_F(ParticlesTest, ColouredSingleParticles) {
    // Colour channels go up to 3; the draw caps them, as the fade test shows.
    const float balloon[3][3] = {{3, 0, 3}, {0, 3, 0}, {3, 0, 0}};
    for (int v = 0; v < 3; ++v) {
        clearParticles();
        emitBalloonHit(0, 0, v);
        EXPECT_EQ(g_particles[0].r, balloon[v][0]);
        EXPECT_EQ(g_particles[0].g, balloon[v][1]);
        EXPECT_EQ(g_particles[0].b, balloon[v][2]);
        EXPECT_EQ(g_particles[0].size, 0.6f);
        EXPECT_EQ(g_particles[0].lifeFactor, 0.7f);
    }
    const float letters[5][3] = {{3, 0, 0}, {0, 3, 0}, {3, 0, 3}, {0, 3, 3}, {3, 3, 0}};
    for (int l = 0; l < 5; ++l) {
        clearParticles();
        emitLetterPickup(0, 0, l);
        EXPECT_EQ(g_particleCount, 1);
        EXPECT_EQ(g_particles[0].r, letters[l][0]);
        EXPECT_EQ(g_particles[0].g, letters[l][1]);
        EXPECT_EQ(g_particles[0].b, letters[l][2]);
    }
}

// 1999 single pick-ups leave one free slot. The UFO hit can place only its first particle, and the
// 250-spark burst then places none.
TEST_F(ParticlesTest, FullTablePlacesFewerAndFreedSlotsAreReused) {
    for (int i = 0; i < 1999; ++i)
        emitItemPickup(0, 0);
    EXPECT_EQ(g_particleCount, 1999);
    emitUfoHit(5, 5);
    EXPECT_EQ(g_particleCount, 2000);
    EXPECT_EQ(g_particles[1999].sprite, 4) << "only the first of the two";
    emitSparkBurst(0, 0, 250);
    EXPECT_EQ(g_particleCount, 2000);
    g_particles[17].used = 0;
    g_particles[900].used = 0;
    // Clearing the flag does not lower the count, so it is lowered by hand.
    g_particleCount -= 2;
    emitDuckHit(7, 7);
    // The duck hit's first particle (sprite 2) takes the lower free slot and its second (sprite 6)
    // the next one.
    EXPECT_EQ(g_particles[17].sprite, 2);
    EXPECT_EQ(g_particles[900].sprite, 6);
    EXPECT_EQ(used(), 2000);
}

// A burst gives max(count, 1) sparks. With zero draws a spark heads along +x at speed 3.
TEST_F(ParticlesTest, SparkBurst) {
    emitSparkBurst(100, 200, 0);
    EXPECT_EQ(g_particleCount, 1) << "a count of 0 still gives one spark";
    clearParticles();
    emitSparkBurst(100, 200, 250);
    EXPECT_EQ(g_particleCount, 250);
    // Zero draws: direction 0, speed 3, size 0.7, green 0, sprite 0, life 3.
    const Particle& p = g_particles[0];
    EXPECT_EQ(p.vx, 3.0f);
    EXPECT_EQ(p.vy, 0.0f);
    EXPECT_EQ(p.size, 0.7f);
    EXPECT_EQ(p.sizeFactor, 0.975f);
    EXPECT_EQ(p.life, 3.0f);
    EXPECT_EQ(p.lifeFactor, 0.94f);
    EXPECT_EQ(p.flash, 1.0f);
    EXPECT_EQ(p.r, 1.0f);
}

TEST_F(ParticlesTest, MovesFadesAndIsDrawnOnceMoreWhenFreed) {
    Particle& p = g_particles[3];
    // Resets every field so that only the values set below matter.
    p = Particle{};
    p.used = 1;
    p.sprite = 2;
    p.x = 50.9f;
    p.y = 60;
    p.vx = 2;
    p.size = 1;
    p.sizeFactor = 1;
    p.life = 0.1f;
    p.lifeFactor = 0.6f; // 0.06, then 0.036: freed in the second frame
    p.r = 3;
    p.flash = 0;
    // Matches the count to the single live slot, which the free on frame two takes back to 0.
    g_particleCount = 1;
    updateParticles();
    EXPECT_TRUE(p.used);
    ASSERT_EQ(flare.blits.size(), 1u);
    const Blit& b = flare.blits[0];
    EXPECT_TRUE(isCell(b, 128, 0, 192, 64));
    // x moves first, 50.9 + 2 = 52.9; the blit cuts it to 52 and takes off 32, half of the
    // 64-pixel cell.
    EXPECT_EQ(b.dx, 52.0f - 32);
    EXPECT_EQ(b.dy, 60.0f - 32);
    EXPECT_FLOAT_EQ(b.r, 0.06f) << "life times the capped red";
    EXPECT_EQ(b.g, 0.0f);
    EXPECT_EQ(b.a, 1.0f);
    // The speed is damped by 0.965 after the move, since this frame moved by the full 2.
    EXPECT_FLOAT_EQ(p.vx, 2 * 0.965f);
    updateParticles();
    EXPECT_FALSE(p.used);
    EXPECT_EQ(g_particleCount, 0);
    // The frame that frees the particle still draws it.
    EXPECT_EQ(flare.blits.size(), 2u);
    updateParticles();
    EXPECT_EQ(flare.blits.size(), 2u) << "nothing live: nothing drawn";
}

class PopupsTest : public PlayTest {};

// Label values pick the spawn values. Plain scores (1000, 50) go 20 left and tilt by 15 with a
// drift. 777 and 888 have their own x, and 2500 and up rise 15 with no drift. 12000 is a label of
// its own, set apart from 12001 and 24000.
TEST_F(PopupsTest, SpawnValuesByLabel) {
    struct Case {
        int32_t value;
        float x, y, angle, fade, vx;
    };
    // Zero draws: vy -0.7 and vx -0.5 where drawn.
    const Case cases[] = {
        {1000, 80, 100, 15, 3, -0.5f}, {50, 80, 100, 15, 3, -0.5f}, {777, 39, 100, 0, 10, -0.5f},
        {888, 27, 100, 0, 10, -0.5f},  {2500, 26, 85, 0, 8, 0},     {5000, 52, 85, 0, 8, 0},
        {10000, 21, 85, 0, 10, 0},     {12001, 12, 85, 0, 10, 0},   {24000, 13, 85, 0, 10, 0},
        {12000, 40, 85, 0, 8, 0},
    };
    for (const Case& c : cases) {
        clearTable();
        zeroRandom();
        spawnScorePopup(100, 100, c.value);
        const ScorePopup& p = g_scorePopups[0];
        EXPECT_EQ(p.value, c.value);
        EXPECT_EQ(p.x, c.x) << c.value;
        EXPECT_EQ(p.y, c.y) << c.value;
        EXPECT_EQ(p.angle, c.angle) << c.value;
        EXPECT_EQ(p.fade, c.fade) << c.value;
        EXPECT_EQ(p.vx, c.vx) << c.value;
        EXPECT_EQ(p.vy, -0.7f) << c.value;
    }
}

// Five label slots: a sixth spawn while all are live is ignored.
TEST_F(PopupsTest, SixthLabelIsDropped) {
    for (int i = 0; i < 6; ++i)
        spawnScorePopup(100, 100, 250);
    EXPECT_EQ(usedPopups(), 5);
}

// A fade-3 label of 500 lives 70 frames and is drawn each frame, fully opaque through blit 16, and
// under 0.04 alpha by blit 69.
TEST_F(PopupsTest, FadeThreeLabelIsGoneOnFrame70) {
    spawnScorePopup(160, 240, 500);
    int frame = 0;
    while (g_scorePopups[0].used && frame < 500) {
        updateScorePopups();
        ++frame;
    }
    EXPECT_EQ(frame, 70);
    ASSERT_EQ(items.blits.size(), 70u);
    // The first blit uses the 500 label's own cell.
    EXPECT_TRUE(isCell(items.blits[0], 518, 43, 558, 62));
    EXPECT_EQ(items.blits[16].alpha, 1.0f) << "opaque for about 18 frames";
    EXPECT_LT(items.blits[17].alpha, 1.0f);
    EXPECT_LT(items.blits[69].alpha, 0.04f);
}

TEST_F(PopupsTest, BulletsLabelFloatsFromX87) {
    nextDrawIs(0xFFFFFFFFu); // vy at the top of its range
    spawnScorePopup(160, 240, 888);
    const ScorePopup& p = g_scorePopups[0];
    // 160 - 73, the same offset 888 got from x 100.
    EXPECT_EQ(p.x, 87.0f);
    EXPECT_EQ(p.angle, 0.0f);
    // vx is drawn within ±0.5.
    EXPECT_GE(p.vx, -0.5f);
    EXPECT_LE(p.vx, 0.5f);
    updateScorePopups();
    ASSERT_EQ(items.blits.size(), 1u);
    EXPECT_TRUE(isCell(items.blits[0], 739, 996, 885, 1021));
}

} // namespace
