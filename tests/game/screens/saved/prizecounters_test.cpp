// The prize counters against their file.
#include "tests/game/screens/saved/savedfiles_env.h"

#include "game/screens/saved/prizecounters.h"

#include <climits>

class PrizeFile : public SavedFilesTest {};

// Sizes 0 and 59 fall short of the fifteen 4-byte counters and must give zeros; 60 and 64 load,
// and the 0xEE padding past byte 60 must never be read as a counter.
TEST_F(PrizeFile, LoadNeedsTheWholeFile) {
    Bytes image(60);
    for (int i = 0; i < 15; ++i)
        putLE(image, 4 * i, i == 14 ? -7 : (i + 1) * 1000);
    struct Case {
        size_t size;
        bool whole;
    } const cases[] = {{0, false}, {59, false}, {60, true}, {64, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        Bytes file = image;
        file.resize(c.size, 0xEE);
        writeFile("quellwick.prize", file);
        // Presetting every counter to 5 makes a load that leaves them alone fail the zero
        // expectations.
        for (int i = 0; i < 15; ++i)
            g_prizes[i] = 5;
        loadPrizes();
        for (int i = 0; i < 15; ++i)
            EXPECT_EQ(g_prizes[i], c.whole ? getLE(image, 4 * i) : 0) << i;
        EXPECT_EQ(readFile("quellwick.prize"), file); // never written by a load
    }
}

TEST_F(PrizeFile, MissingFileGivesZerosAndNoFile) {
    g_prizes[3] = 9;
    loadPrizes();
    EXPECT_EQ(g_prizes[3], 0);
    EXPECT_FALSE(exists("quellwick.prize"));
}

TEST_F(PrizeFile, SaveWritesFifteenLittleEndianCounters) {
    prizeCounter(PrizeId::Robot) = 1;
    // SilverMedal sits in bytes 20 to 23, stored low byte first, so 0x04 comes at 20 and 0x01 at
    // 23; GoldTrophy takes the last slot, at 56.
    prizeCounter(PrizeId::SilverMedal) = 0x01020304;
    prizeCounter(PrizeId::GoldTrophy) = 1;
    savePrizes();
    const Bytes file = readFile("quellwick.prize");
    ASSERT_EQ(file.size(), 60u);
    EXPECT_EQ(getLE(file, 0), 1);
    EXPECT_EQ(file[20], 0x04);
    EXPECT_EQ(file[23], 0x01);
    EXPECT_EQ(getLE(file, 56), 1);
    EXPECT_EQ(getLE(file, 4), 0);
}

// Raising stops at INT32_MAX instead of wrapping around to a negative count.
TEST_F(PrizeFile, RaisedCountersStopAtTheLargestValue) {
    prizeCounter(PrizeId::Dog) = INT32_MAX - 1;
    raisePrize(PrizeId::Dog);
    EXPECT_EQ(prizeCounter(PrizeId::Dog), INT32_MAX);
    raisePrize(PrizeId::Dog);
    EXPECT_EQ(prizeCounter(PrizeId::Dog), INT32_MAX);
    raisePrize(PrizeId::Cow);
    // Cow is held in g_prizes[8].
    EXPECT_EQ(g_prizes[8], 1);
}
