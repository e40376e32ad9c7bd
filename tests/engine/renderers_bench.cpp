// Pictures benchmark through the picture interface, on the renderer given by
// its number (2 OpenGL, 0 Direct3D 7), so that both renderers draw exactly
// the same frames (run by tools/bench-pictures.sh, not by ctest). One frame:
// the view cleared, 2000 alpha-blended 16 x 16 blits and 30 turned
// 100 x 100 blits from one 1024 x 1024 sheet, then a flip without a frame
// cap. Prints the median frame time and the median time in the drawing
// calls.
//
// Usage: engine_renderers_bench.exe renderer [frames]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/KFactory.h"
#include "engine/KGraphic.h"
#include "engine/KScreen.h"
#include "engine/system/KSystem.h"
#include "tests/engine/bench_clock.h"

namespace {

const int kSide = 1024;
const int kBlended = 2000;
const int kTurned = 30;

using benchclock::Median;
using benchclock::NowMs;

// Bytes R, G, B, A: colours that vary across the sheet under round spots of
// alpha, one per 16 x 16 cell.
std::vector<uint32_t> sheet() {
    std::vector<uint32_t> pixels((size_t)kSide * kSide);
    for (int y = 0; y < kSide; y++) {
        for (int x = 0; x < kSide; x++) {
            const int dx = (x & 15) - 8, dy = (y & 15) - 8;
            const int spot = 255 - (dx * dx + dy * dy) * 4;
            const uint32_t alpha = spot > 0 ? (uint32_t)spot : 0;
            pixels[(size_t)y * kSide + x] =
                (uint32_t)(x & 255) | (uint32_t)(y & 255) << 8 | 128u << 16 | alpha << 24;
        }
    }
    return pixels;
}

struct Blit {
    float sx, sy;
    int dx, dy;
};

// Cells from the left half of the sheet, spread over the window.
std::vector<Blit> blits() {
    std::vector<Blit> list;
    uint32_t seed = 2024;
    for (int i = 0; i < kBlended; i++) {
        seed = seed * 1664525u + 1013904223u;
        list.push_back({(float)(seed >> 24 & 31) * 16, (float)(seed >> 18 & 63) * 16,
                        (int)(seed >> 5 & 511) % 304, (int)(seed >> 11 & 511) % 464});
    }
    return list;
}

void drawFrame(KGraphic& sheet, const std::vector<Blit>& list, int frame) {
    for (const Blit& b : list)
        sheet.BlitAlphaRectFx(b.sx, b.sy, b.sx + 16, b.sy + 16, b.dx, b.dy, 0, 1, 1, false, false,
                              0, 0);
    for (int i = 0; i < kTurned; i++) {
        const float sx = 512 + (float)(i % 5) * 100, sy = (float)(i / 5) * 100;
        sheet.BlitAlphaRectFx(sx, sy, sx + 100, sy + 100, (i % 6) * 50, (i / 6) * 90,
                              (float)(frame * 3 + i * 12), 1, 1, false, false, 0, 0);
    }
}

void quiet(const char*, const char*) {}

} // namespace

int main(int argc, char** argv) {
    const int renderer = argc > 1 ? std::atoi(argv[1]) : 2;
    const int frames = argc > 2 ? std::max(1, std::atoi(argv[2])) : 300;
    KSystem::s_messageBoxHandler = quiet;

    KScreen* screen = KFactory::CreateScreen((KRenderer)renderer, false);
    if (!screen->CreateGameWindow(320, 480, 32, true, "renderers benchmark")) {
        std::fprintf(stderr, "no window for renderer %d\n", renderer);
        return 1;
    }
    screen->SetMaxFrameRate(-1); // no cap, no wait for the vertical blank
    std::vector<uint32_t> pixels = sheet();
    KGraphic* picture = KFactory::CreateGraphic();
    if (!picture->MakePictureFromArray(pixels.data(), kSide, kSide, 1)) return 1;
    const std::vector<Blit> list = blits();

    std::vector<double> frameTimes, drawTimes;
    for (int f = -30; f < frames; f++) { // 30 frames of warm-up
        const double start = NowMs();
        screen->SetWorldView(0, 0, 0, 1, true);
        drawFrame(*picture, list, f);
        const double drawn = NowMs();
        screen->FlipBackBuffer(false, true);
        screen->ProcessEvents();
        if (f < 0) continue;
        frameTimes.push_back(NowMs() - start);
        drawTimes.push_back(drawn - start);
    }
    std::printf("renderer %d (%s)\n", renderer, renderer == 0 ? "Direct3D 7" : "OpenGL");
    std::printf("frames %d\n", frames);
    std::printf("median frame ms %.3f\n", Median(frameTimes));
    std::printf("median drawing calls ms %.3f\n", Median(drawTimes));
    KFactory::DestroyGraphic(picture);
    screen->Terminate();
    KFactory::DestroyScreen(screen);
    return 0;
}
