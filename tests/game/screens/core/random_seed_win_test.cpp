// Seeding through the Windows C runtime, whose rand() is the linear
// congruential step state * 214013 + 2531011 giving bits 16-30.
#include "game/screens/core/random.h"

#include <gtest/gtest.h>

namespace {

TEST(RandomSeedWindows, StateWordsFromTheRuntime) {
    struct Case {
        uint32_t seed, x, y, z;
    };
    const Case cases[] = {
        {12345u, 7584u, 145339776u, 340969056u},
        {1u, 41u, 757147u, 1016841u},
        // The first rand() after srand(20057) is 0 (then 7834, 4845, 448):
        // with W and T also 0 the generator would be stuck, so the words come
        // from the next three values instead.
        {20057u, 7834u, 37955730u, 41465362u},
    };
    for (const Case& c : cases) {
        g_randW = 0;
        g_randT = 0;
        randSeed(c.seed);
        EXPECT_EQ(g_randX, c.x) << c.seed;
        EXPECT_EQ(g_randY, c.y) << c.seed;
        EXPECT_EQ(g_randZ, c.z) << c.seed;
    }
}

TEST(RandomSeedWindows, ZeroFirstValueSeedStillDrawsAfterStartUp) {
    g_randW = 0;
    g_randT = 0;
    randSeed(20057u);
    uint32_t any = 0;
    for (int i = 0; i < 8; ++i)
        any |= randNext();
    EXPECT_NE(any, 0u);
}

// With W or T left non-zero by earlier draws the generator is not stuck, so
// a first rand() of 0 sets X, Y and Z to 0 as for any other seed, and the
// draws go on from there.
TEST(RandomSeedWindows, ZeroFirstValueKeepsZeroWordsWhenTheGeneratorCanStillMove) {
    g_randW = 0x1234u;
    g_randT = 0x89ABCDEFu;
    randSeed(20057u);
    EXPECT_EQ(g_randX, 0u);
    EXPECT_EQ(g_randY, 0u);
    EXPECT_EQ(g_randZ, 0u);
    const uint32_t expected[] = {2300736534u, 784u, 2300732722u, 11630006u};
    for (uint32_t e : expected)
        EXPECT_EQ(randNext(), e);
}

} // namespace
