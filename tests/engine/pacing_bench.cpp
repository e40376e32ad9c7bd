// Pacing benchmark (run by hand, not a test): 300 flips of a 320 x 480
// window capped at 90 frames per second, on the renderer given by its
// number (2 OpenGL, the default; 0 Direct3D 7). Prints the mean, median,
// 99th percentile and largest interval between flip returns on the
// performance counter, and the processor time the program used per flip.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/KFactory.h"
#include "engine/KGraphic.h"
#include "engine/d3d7/KScreenD3D.h"
#include "engine/gl/KScreenGL.h"
#include "engine/system/KSystem.h"

namespace {

const int kFlips = 300;
const int kWarmUp = 10;

double secondsOf(LARGE_INTEGER counter, LARGE_INTEGER frequency) {
    return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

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

// A frame of the usual kind: the view clears, a few rectangles are drawn.
void drawFrame(KScreen& screen, KGraphic& picture, int frame) {
    screen.SetClearColor(0.1f, 0.2f, 0.3f, 1);
    screen.SetWorldView(0, 0, 0, 1, true);
    for (int i = 0; i < 20; ++i) {
        const float x = static_cast<float>((frame * 3 + i * 15) % 300);
        const float y = static_cast<float>(i * 22);
        picture.DrawFilledRect(x, y, x + 16, y + 16, 1, 0.5f, 0, 1);
    }
}

// The end of the last flip on the engine clock, of the window's own class.
uint32_t lastFlip(KScreen* screen) {
    return dynamic_cast<KScreenD3D*>(screen) ? KScreenD3D::s_lastFlipTime
                                             : KScreenGL::s_lastFlipTime;
}

double percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    size_t index = static_cast<size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

} // namespace

int main(int argc, char** argv) {
    const int renderer = argc > 1 ? std::atoi(argv[1]) : 2;
    KScreen* screen = KFactory::CreateScreen(static_cast<KRenderer>(renderer), false);
    if (!screen->CreateGameWindow(320, 480, 32, true, "Quellwick pacing")) {
        std::printf("no window for renderer %d\n", renderer);
        return 1;
    }
    KGraphic* picture = KFactory::CreateGraphic();
    screen->SetMaxFrameRate(90);
    for (int i = 0; i < kWarmUp; ++i) {
        drawFrame(*screen, *picture, i);
        screen->FlipBackBuffer(true, false);
    }
    LARGE_INTEGER frequency, now;
    QueryPerformanceFrequency(&frequency);
    std::vector<double> intervals;
    std::vector<uint32_t> engineIntervals;
    QueryPerformanceCounter(&now);
    double previous = secondsOf(now, frequency);
    uint32_t previousMark = lastFlip(screen);
    const double cpuStart = processorSeconds();
    double longestDrawing = 0;
    for (int i = 0; i < kFlips; ++i) {
        drawFrame(*screen, *picture, i);
        picture->Finish(); // the drawing's own cost, apart from the flip's
        QueryPerformanceCounter(&now);
        longestDrawing = std::max(longestDrawing, (secondsOf(now, frequency) - previous) * 1000.0);
        screen->FlipBackBuffer(true, false);
        QueryPerformanceCounter(&now);
        const double t = secondsOf(now, frequency);
        intervals.push_back((t - previous) * 1000.0);
        engineIntervals.push_back(lastFlip(screen) - previousMark);
        previous = t;
        previousMark = lastFlip(screen);
    }
    const double cpu = processorSeconds() - cpuStart;
    double sum = 0;
    for (double v : intervals)
        sum += v;
    const uint32_t shortest = *std::min_element(engineIntervals.begin(), engineIntervals.end());
    std::printf("renderer %d (%s)\n", renderer, renderer == 0 ? "Direct3D 7" : "OpenGL");
    std::printf("flips: %d at a cap of 90\n", kFlips);
    std::printf("interval mean: %.3f ms\n", sum / kFlips);
    std::printf("interval median: %.3f ms\n", percentile(intervals, 0.5));
    std::printf("interval p99: %.3f ms\n", percentile(intervals, 0.99));
    std::printf("interval max: %.3f ms\n", percentile(intervals, 1.0));
    std::printf("interval min: %.3f ms\n", percentile(intervals, 0.0));
    const long over =
        std::count_if(intervals.begin(), intervals.end(), [](double v) { return v > 12.0; });
    std::printf("intervals over 12 ms: %ld\n", over);
    std::printf("longest drawing of a frame: %.3f ms\n", longestDrawing);
    std::printf("shortest on the engine clock: %u ms\n", static_cast<unsigned>(shortest));
    std::printf("processor time per flip: %.3f ms\n", cpu * 1000.0 / kFlips);
    KFactory::DestroyGraphic(picture);
    return 0;
}
