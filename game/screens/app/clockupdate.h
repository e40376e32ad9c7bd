// Advancing the game clock g_now from the performance counter: whole
// milliseconds of each delta (the fraction is dropped at every update), or,
// without a counter, the engine clock's reading. The counter and the engine
// clock are reached through g_clockSource so that the arithmetic runs on any
// machine; the Windows start-up points it at the real ones.
#pragma once
#include <cstdint>

struct GameClockSource {
    bool (*readFrequency)(int64_t* ticksPerSecond); // false: no counter
    bool (*readCounter)(int64_t* ticks);            // false: the reading failed
    uint32_t (*engineClock)();                      // the engine's millisecond clock
};

extern GameClockSource g_clockSource;

extern bool g_hasPerfCounter;
extern int64_t g_perfFrequency;
extern int64_t g_perfNow;
extern int64_t g_perfLast;
extern double g_perfToMs;

// Start-up: reads the frequency and the first counter value. The counter is
// used only when both reads succeed and the frequency is positive.
void setupGameClock();

// Called first in every frame and when the window becomes active.
void updateGameClock();
