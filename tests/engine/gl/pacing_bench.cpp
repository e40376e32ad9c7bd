// Pacing benchmark (run by hand, not a test): 300 flips of a 320 x 480
// window capped at 90 frames per second. Prints the mean, median, 99th
// percentile and largest interval between flip returns on the performance
// counter, and the processor time the program used per flip.
#include <windows.h>

#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/gl/KScreenGL.h"
#include "engine/system/KSystem.h"

namespace {

// Only these flips are recorded; the mean at the end divides the summed intervals by this count.
const int kFlips = 300;
// Flips made before timing starts, so that the first measured intervals are not skewed by start-up
// work.
const int kWarmUp = 10;

// Converts a performance-counter reading to seconds by dividing ticks by ticks per second.
double secondsOf(LARGE_INTEGER counter, LARGE_INTEGER frequency) {
    return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Kernel plus user time of the whole process, in seconds: FILETIME counts 100-nanosecond units,
// hence the division by 1e7.
double processorSeconds() {
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    ULARGE_INTEGER k, u;
    k.LowPart = kernel.dwLowDateTime;
    k.HighPart = kernel.dwHighDateTime;
    u.LowPart = user.dwLowDateTime;
    u.HighPart = user.dwHighDateTime;
    return static_cast<double>(k.QuadPart + u.QuadPart) / 1e7;
}

// A frame of the usual kind: the view clears, a few quads are drawn.
void drawFrame(KScreenGL& screen, int frame) {
    screen.SetClearColor(0.1f, 0.2f, 0.3f, 1);
    screen.SetWorldView(0, 0, 0, 1, true);
    glDisable(GL_TEXTURE_2D);
    glColor4f(1, 0.5f, 0, 1);
    glBegin(GL_QUADS);
    for (int i = 0; i < 20; ++i) {
        // Each frame moves the quads 3 pixels right and wraps at 300, so a 16-pixel quad reaches
        // at most x 316, inside the 320-pixel window; rows step 22 down to y 418 + 16 = 434 of
        // 480.
        const float x = static_cast<float>((frame * 3 + i * 15) % 300);
        const float y = static_cast<float>(i * 22);
        glVertex2f(x, y);
        glVertex2f(x + 16, y);
        glVertex2f(x + 16, y + 16);
        glVertex2f(x, y + 16);
    }
    glEnd();
    // Puts the current colour back to white after the orange quads.
    glColor4f(1, 1, 1, 1);
}

double percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    // Rounds fraction × (n − 1) to the nearest index: with 300 values, 0.5 gives 150, 0.99 gives
    // 296, 1.0 the largest and 0.0 the smallest. The vector is taken by value, so sorting leaves
    // the caller's order alone.
    size_t index = static_cast<size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

} // namespace

int main() {
    KScreenGL screen(false);
    if (!screen.CreateGameWindow(320, 480, 32, true, "Quellwick pacing")) {
        std::printf("no OpenGL window\n");
        return 1;
    }
    screen.SetMaxFrameRate(90);
    for (int i = 0; i < kWarmUp; ++i) {
        drawFrame(screen, i);
        screen.FlipBackBuffer(true, false);
    }
    LARGE_INTEGER frequency, now;
    QueryPerformanceFrequency(&frequency);
    std::vector<double> intervals;
    std::vector<uint32_t> engineIntervals;
    QueryPerformanceCounter(&now);
    // The first interval runs from here, so it covers the first frame's drawing as well as its
    // flip, like every later one.
    double previous = secondsOf(now, frequency);
    // The engine's own flip mark; unsigned subtraction of two marks still gives the right
    // difference if the counter wraps.
    uint32_t previousMark = KScreenGL::s_lastFlipTime;
    const double cpuStart = processorSeconds();
    double longestDrawing = 0;
    for (int i = 0; i < kFlips; ++i) {
        drawFrame(screen, i);
        glFinish(); // the drawing's own cost, apart from the flip's
        QueryPerformanceCounter(&now);
        // Drawing time is measured from the previous flip's return to the end of glFinish, before
        // this flip.
        longestDrawing = std::max(longestDrawing, (secondsOf(now, frequency) - previous) * 1000.0);
        screen.FlipBackBuffer(true, false);
        QueryPerformanceCounter(&now);
        const double t = secondsOf(now, frequency);
        intervals.push_back((t - previous) * 1000.0);
        engineIntervals.push_back(KScreenGL::s_lastFlipTime - previousMark);
        previous = t;
        previousMark = KScreenGL::s_lastFlipTime;
    }
    const double cpu = processorSeconds() - cpuStart;
    double sum = 0;
    for (double v : intervals)
        sum += v;
    const uint32_t shortest = *std::min_element(engineIntervals.begin(), engineIntervals.end());
    std::printf("flips: %d at a cap of 90 (delay %d ms)\n", kFlips, screen.GetFrameDelay());
    std::printf("interval mean: %.3f ms\n", sum / kFlips);
    std::printf("interval median: %.3f ms\n", percentile(intervals, 0.5));
    std::printf("interval p99: %.3f ms\n", percentile(intervals, 0.99));
    std::printf("interval max: %.3f ms\n", percentile(intervals, 1.0));
    std::printf("interval min: %.3f ms\n", percentile(intervals, 0.0));
    // At a cap of 90 a frame should take about 11.1 ms (1000 / 90), so this counts the flips that
    // ran late.
    const long over =
        std::count_if(intervals.begin(), intervals.end(), [](double v) { return v > 12.0; });
    std::printf("intervals over 12 ms: %ld\n", over);
    std::printf("longest drawing of a frame: %.3f ms\n", longestDrawing);
    std::printf("shortest on the engine clock: %u ms\n", static_cast<unsigned>(shortest));
    std::printf("processor time per flip: %.3f ms\n", cpu * 1000.0 / kFlips);
    return 0;
}
