// Timing for the engine's benchmarks under Wine: the performance counter in
// milliseconds and the median of a run's times.
#pragma once

#include <windows.h>

#include <algorithm>
#include <vector>

namespace benchclock {

inline double NowMs() {
    static const double msPerTick = [] {
        LARGE_INTEGER frequency;
        QueryPerformanceFrequency(&frequency);
        return 1000.0 / (double)frequency.QuadPart;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return (double)t.QuadPart * msPerTick;
}

inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace benchclock
