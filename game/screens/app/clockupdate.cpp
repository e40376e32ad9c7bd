// The game clock's update from the performance counter, with its fallback to
// the engine clock.
#include "game/screens/app/clockupdate.h"

#include "game/screens/core/gameclock.h"

GameClockSource g_clockSource = {nullptr, nullptr, nullptr};

bool g_hasPerfCounter = false;
int64_t g_perfFrequency = 0;
int64_t g_perfNow = 0;
int64_t g_perfLast = 0;
double g_perfToMs = 0.0;

namespace {

// delta x g_perfToMs truncated toward zero; a product beyond the 64-bit range
// (a counter that jumped absurdly) is held at its end instead of overflowing.
int64_t wholeMilliseconds(int64_t delta) {
    double ms = static_cast<double>(delta) * g_perfToMs;
    if (ms >= 9.2e18) return INT64_MAX;
    if (ms <= -9.2e18) return INT64_MIN;
    return static_cast<int64_t>(ms);
}

uint32_t readEngineClock() {
    return g_clockSource.engineClock ? g_clockSource.engineClock() : 0;
}

} // namespace

void setupGameClock() {
    g_hasPerfCounter = false;
    if (!g_clockSource.readFrequency || !g_clockSource.readFrequency(&g_perfFrequency)) return;
    // A zero frequency would make every delta infinite: treat it as no counter.
    if (g_perfFrequency <= 0) return;
    g_perfToMs = 1000.0 / static_cast<double>(g_perfFrequency);
    if (!g_clockSource.readCounter || !g_clockSource.readCounter(&g_perfLast)) return;
    g_perfNow = g_perfLast;
    g_hasPerfCounter = true;
}

void updateGameClock() {
    if (g_hasPerfCounter) {
        if (!g_clockSource.readCounter(&g_perfNow)) return;
        // Signed 64-bit difference, computed without overflow.
        int64_t delta = static_cast<int64_t>(static_cast<uint64_t>(g_perfNow) -
                                             static_cast<uint64_t>(g_perfLast));
        int64_t ms = wholeMilliseconds(delta);
        g_now += static_cast<uint32_t>(static_cast<uint64_t>(ms));
        g_perfLast = g_perfNow;
        return;
    }
    g_now = readEngineClock();
    if (g_now == 0) g_now = readEngineClock();
}
