// The generator's sequences from a known state, its ranges and its edge cases.
#include "game/screens/core/random.h"

#include <gtest/gtest.h>

namespace {

// Writes all five generator words directly, so a test can start from a state that randSeed would
// not produce, such as all zeros.
void setState(uint32_t x, uint32_t y, uint32_t z, uint32_t w, uint32_t t) {
    g_randX = x;
    g_randY = y;
    g_randZ = z;
    g_randW = w;
    g_randT = t;
}

// Each sequence test restarts from these words, so its expected values are the first draws after
// this state.
void knownState() {
    setState(123456789u, 362436069u, 521288629u, 88675123u, 5783321u);
}

TEST(Random, RawSequenceFromKnownState) {
    knownState();
    const uint32_t expected[] = {575335748u, 2113559118u, 2889122387u,
                                 804840927u, 567845308u,  2122442343u};
    for (uint32_t e : expected)
        EXPECT_EQ(randNext(), e);
}

TEST(Random, IntegerRangesFromKnownState) {
    struct Case {
        int32_t a, b;
        int32_t expected[6];
    };
    // Both rows restart from the same state, so they map the same six raw draws into different
    // ranges. The upper bound never appears: -3..3 gives at most 2, and 0..4 gives at most 3.
    const Case cases[] = {
        {-3, 3, {-1, -3, 2, 0, 1, 0}},
        {0, 4, {0, 2, 3, 3, 0, 3}},
    };
    for (const Case& c : cases) {
        knownState();
        for (int32_t e : c.expected)
            EXPECT_EQ(randInt(c.a, c.b), e) << c.a << ".." << c.b;
    }
    knownState();
    const int32_t hz[] = {17748, 17118, 16387, 14927};
    for (int32_t e : hz)
        EXPECT_EQ(randInt(14000, 18000), e);
}

TEST(Random, FloatRangesFromKnownState) {
    knownState();
    const float unit[] = {0.13395579159259796f, 0.4921013414859772f, 0.6726762056350708f,
                          0.18739162385463715f};
    for (float e : unit)
        EXPECT_EQ(randFloat(0.0f, 1.0f), e);
    knownState();
    const float neg[] = {-25.981327056884766f, -15.236960411071777f, -9.819713592529297f,
                         -24.378250122070312f};
    for (float e : neg)
        EXPECT_EQ(randFloat(-30.0f, 0.0f), e);
}

// Equal bounds give 0 for integers, not the bound. W is unchanged afterwards, which shows that no
// raw draw was used. For floats the bound itself comes back.
TEST(Random, EqualBoundsGiveZeroForIntegersAndTheBoundForFloats) {
    knownState();
    EXPECT_EQ(randInt(5, 5), 0);
    EXPECT_EQ(randInt(-7, -7), 0);
    EXPECT_EQ(g_randW, 88675123u) << "an empty integer range draws nothing";
    EXPECT_EQ(randFloat(2.0f, 2.0f), 2.0f);
}

TEST(Random, RangesHoldOverManyDraws) {
    knownState();
    // One slot for each value from -3 to 2, indexed by v + 3.
    bool seen[6] = {};
    for (int i = 0; i < 10000; ++i) {
        const int32_t v = randInt(-3, 3);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 3);
        seen[v + 3] = true;
        // The upper bound is excluded, so the range 0..1 can only give 0.
        ASSERT_EQ(randInt(0, 1), 0);
        const float f = randFloat(0.0f, 1.0f);
        ASSERT_GE(f, 0.0f);
        ASSERT_LE(f, 1.0f);
    }
    for (bool s : seen)
        EXPECT_TRUE(s);
}

// An all-zero state is a fixed point of the generator. The range helpers then return their lower
// bounds.
TEST(Random, AllZeroStateStaysZero) {
    setState(0, 0, 0, 0, 0);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(randNext(), 0u);
    EXPECT_EQ(g_randX | g_randY | g_randZ | g_randW | g_randT, 0u);
    EXPECT_EQ(randInt(40, 280), 40);
    EXPECT_EQ(randFloat(-200.0f, 200.0f), -200.0f);
}

TEST(Random, TopDrawCanRoundToTheUpperBound) {
    // W chosen so that the next draw is 2^32 - 1 (the xorshift inverted).
    const uint32_t v = 0xFFFFFFFFu;
    setState(0, 0, 0, v ^ (v >> 19), 0);
    // The largest raw draw rounds to exactly 1.0f, so randFloat can reach its upper bound.
    EXPECT_EQ(randFloat(0.0f, 1.0f), 1.0f);
    setState(0, 0, 0, v ^ (v >> 19), 0);
    // The same top draw gives 3 in the range 0..4, the highest value below the excluded bound.
    EXPECT_EQ(randInt(0, 4), 3);
}

TEST(Random, SeedingKeepsTheCarriedWords) {
    setState(0, 0, 0, 0, 0);
    randSeed(12345);
    const uint32_t x = g_randX, y = g_randY, z = g_randZ;
    EXPECT_EQ(g_randW, 0u);
    EXPECT_EQ(g_randT, 0u);
    const uint32_t first = randNext();
    randSeed(12345);
    EXPECT_EQ(g_randX, x);
    EXPECT_EQ(g_randY, y);
    EXPECT_EQ(g_randZ, z);
    // randSeed rewrites only X, Y and Z. The draw between the two seedings changed W and T, so the
    // first draw differs.
    EXPECT_NE(randNext(), first) << "W and T carry over a second seeding";
    EXPECT_NE(x, 0u);
}

} // namespace
