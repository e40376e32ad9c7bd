// The game clock's update over a fake performance counter and engine clock.
#include "game/screens/app/clockupdate.h"

#include <gtest/gtest.h>

#include "game/screens/core/gameclock.h"

namespace {

// The test sets these fields to drive the three fake sources. The engine clock returns the four
// engine values in turn, and engineReads counts the reads.
struct FakeClock {
    bool frequencyOk = true;
    int64_t frequency = 1000000;
    bool counterOk = true;
    int64_t counter = 0;
    uint32_t engine[4] = {};
    int engineReads = 0;
};
FakeClock fake;

// The value is written even when reporting failure, so only the returned flag tells the clock
// whether the frequency is usable.
bool fakeFrequency(int64_t* out) {
    *out = fake.frequency;
    return fake.frequencyOk;
}
// A failed reading leaves out untouched.
bool fakeCounter(int64_t* out) {
    if (!fake.counterOk) return false;
    *out = fake.counter;
    return true;
}
// Reads cycle through the four slots, so the test can queue successive engine times.
uint32_t fakeEngine() {
    return fake.engine[fake.engineReads++ % 4];
}

class GameClockTest : public ::testing::Test {
  protected:
    // Resets the fake and installs it as the clock source. g_now and g_hasPerfCounter are cleared
    // so that each setupGameClock decides afresh.
    void SetUp() override {
        fake = FakeClock();
        g_clockSource = {fakeFrequency, fakeCounter, fakeEngine};
        g_now = 0;
        g_hasPerfCounter = false;
    }
};

TEST_F(GameClockTest, WholeMillisecondsAddedAndFractionLost) {
    fake.counter = 5000;
    setupGameClock();
    ASSERT_TRUE(g_hasPerfCounter);
    EXPECT_EQ(g_perfLast, 5000);
    // 10.9 ms at 1 MHz adds 10; the 0.9 is not carried into the next update.
    fake.counter += 10900;
    updateGameClock();
    EXPECT_EQ(g_now, 10u);
    fake.counter += 10900;
    updateGameClock();
    EXPECT_EQ(g_now, 20u);
    EXPECT_EQ(g_perfLast, fake.counter);
}

TEST_F(GameClockTest, WrapsModulo32Bits) {
    setupGameClock();
    // 0xFFFFFFF0 plus 20 ms passes 2^32 and leaves 4.
    g_now = 0xFFFFFFF0u;
    fake.counter += 20000; // 20 ms
    updateGameClock();
    EXPECT_EQ(g_now, 4u);
}

TEST_F(GameClockTest, FailedReadingChangesNothing) {
    fake.counter = 100;
    setupGameClock();
    g_now = 77;
    fake.counter = 900000;
    fake.counterOk = false;
    updateGameClock();
    EXPECT_EQ(g_now, 77u);
    EXPECT_EQ(g_perfLast, 100);
    EXPECT_TRUE(g_hasPerfCounter);
    // The next good reading adds the whole time since the last good one.
    fake.counterOk = true;
    updateGameClock();
    // (900000 - 100) / 1000 = 899.9 ms, so 899 whole milliseconds are added.
    EXPECT_EQ(g_now, 77u + 899u);
}

TEST_F(GameClockTest, CounterGoingBackwardsSubtracts) {
    fake.counter = 50000;
    setupGameClock();
    g_now = 100;
    // A reading 10000 ticks earlier at 1 MHz is -10 ms, which takes g_now from 100 to 90.
    fake.counter = 40000; // -10 ms
    updateGameClock();
    EXPECT_EQ(g_now, 90u);
}

TEST_F(GameClockTest, FallbackFollowsEngineClockAndRereadsZero) {
    struct Case {
        const char* what;
        bool frequencyOk;
        int64_t frequency;
        bool counterOk;
    };
    const Case cases[] = {
        {"no frequency", false, 1000000, true},
        {"zero frequency", true, 0, true},
        {"first reading fails", true, 1000000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Calling SetUp again resets the fake between cases, because the loop runs inside one
        // test.
        SetUp();
        fake.frequencyOk = c.frequencyOk;
        fake.frequency = c.frequency;
        fake.counterOk = c.counterOk;
        setupGameClock();
        EXPECT_FALSE(g_hasPerfCounter);
        fake.engine[0] = 1234;
        updateGameClock();
        EXPECT_EQ(g_now, 1234u); // set, not advanced
        fake.engine[1] = 0;
        fake.engine[2] = 55;
        updateGameClock(); // reads 0, reads once more
        EXPECT_EQ(g_now, 55u);
        // The three reads are 1234, the 0 and the 55 re-read after it.
        EXPECT_EQ(fake.engineReads, 3);
    }
}

TEST_F(GameClockTest, LowFrequencyCounter) {
    // One tick at 3 Hz is 1000 / 3 = 333.33 ms, truncated to 333.
    fake.frequency = 3; // 333.33 ms per tick
    setupGameClock();
    fake.counter += 1;
    updateGameClock();
    EXPECT_EQ(g_now, 333u);
}

} // namespace
