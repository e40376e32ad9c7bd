// Picture drawing benchmark (run by tools/bench-pictures.sh, not by ctest).
// One frame: 2000 alpha-blended 16 x 16 blits and 30 turned 100 x 100 blits
// from one 1024 x 1024 sheet, then a flip without a frame cap.
//
// Figures printed:
// - the GL calls of one frame, counted as they are made (a counting layer
//   on the program's imports from opengl32.dll), for the drawing calls and
//   for the whole frame with its view and flip, the most made ones by name;
// - the median frame time (drawing calls plus flip) with the real driver;
// - the median time inside the drawing calls alone with the real driver
//   (the engine plus the driver's recording of what it is sent, gathered
//   blits included);
// - the engine's own time per frame: the same frame drawn with no OpenGL
//   context current, so that every gl call returns at once from Wine's
//   empty table, minus the counted calls of that frame times the cost of
//   one such empty call.
// It also prints its module range so that the script can count profiler
// samples that land in the engine's own code.
//
// Usage: engine_pictures_bench.exe [frames] [--no-noop]
#include <windows.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/gl/KGraphicGL.h"
#include "engine/gl/KQuadListGL.h"
#include "engine/gl/KScreenGL.h"
#include "engine/system/KSystem.h"
#include "gl_call_counter.h"
#include "tests/engine/bench_clock.h"

namespace {

const int kSheetSide = 1024;
const int kSmallBlits = 2000;
const int kTurnedBlits = 30;

using benchclock::Median;
using benchclock::NowMs;

// Cells of 16 x 16 with soft round alpha; the right half holds 100 x 100 cells.
std::vector<uint32_t> makeSheet() {
    std::vector<uint32_t> px((size_t)kSheetSide * kSheetSide);
    for (int y = 0; y < kSheetSide; y++) {
        for (int x = 0; x < kSheetSide; x++) {
            const int cx = x % 16 - 8, cy = y % 16 - 8;
            const int d = cx * cx + cy * cy;
            const uint8_t a = (uint8_t)(d >= 64 ? 0 : 255 - d * 4);
            const uint8_t bytes[4] = {(uint8_t)(x * 3), (uint8_t)(y * 5), (uint8_t)(x ^ y), a};
            std::memcpy(&px[(size_t)y * kSheetSide + x], bytes, 4);
        }
    }
    return px;
}

struct Sprite {
    float sx, sy;
    int dx, dy;
};

std::vector<Sprite> makeSprites() {
    std::vector<Sprite> s;
    uint32_t r = 12345;
    for (int i = 0; i < kSmallBlits; i++) {
        r = r * 1103515245u + 12345u;
        const float sx = (float)((r >> 8) % 32 * 16), sy = (float)((r >> 16) % 64 * 16);
        s.push_back({sx, sy, (int)((r >> 4) % 304), (int)((r >> 12) % 464)});
    }
    return s;
}

void drawFrame(KGraphicGL& sheet, const std::vector<Sprite>& sprites, int frame) {
    for (const Sprite& s : sprites)
        sheet.BlitAlphaRectFx(s.sx, s.sy, s.sx + 16, s.sy + 16, s.dx, s.dy, 0, 1, 1, false, false,
                              0, 0);
    for (int i = 0; i < kTurnedBlits; i++) {
        const float sx = 512 + (float)(i % 5) * 100, sy = (float)(i / 5) * 100;
        sheet.BlitAlphaRectFx(sx, sy, sx + 100, sy + 100, (i % 6) * 50, (i / 6) * 90,
                              (float)(frame * 3 + i * 12), 1, 1, false, false, 0, 0);
    }
    KQuadListGL::Flush(); // what the flip would send first belongs to the drawing
}

// The cost of one gl call with no context current, from a long run of them.
double emptyCallMs() {
    const int kCalls = 200000;
    const double start = NowMs();
    for (int i = 0; i < kCalls; i++)
        glColor4f(1, 1, 1, 1);
    return (NowMs() - start) / kCalls;
}

// The gl calls of the drawing calls of one frame by name, most made first.
void printCallsByName() {
    std::printf("gl calls of one frame's drawing by name:");
    int shown = 0;
    for (const auto& call : GlCallCounter::PerFunction()) {
        if (shown++ == 12) break;
        std::printf(" %s %u", call.first.c_str(), call.second);
    }
    std::printf("\n");
}

void quietMessageBox(const char* caption, const char* message) {
    std::fprintf(stderr, "message box: %s: %s\n", caption, message);
}

struct RealFigures {
    double frameMs, drawMs;
    uint64_t drawCalls, frameCalls; // counted in the last frame
};

RealFigures runReal(KScreenGL& screen, KGraphicGL& sheet, const std::vector<Sprite>& sprites,
                    int frames) {
    std::vector<double> frameTimes, drawTimes;
    uint64_t drawCalls = 0, frameCalls = 0;
    for (int f = -30; f < frames; f++) { // 30 frames of warm-up
        GlCallCounter::Reset();
        const double start = NowMs();
        screen.SetWorldView(0, 0, 0, 1, true);
        const uint64_t viewCalls = GlCallCounter::Total();
        GlCallCounter::Reset();
        drawFrame(sheet, sprites, f);
        const double drawn = NowMs();
        drawCalls = GlCallCounter::Total();
        if (f == frames - 1) printCallsByName();
        screen.FlipBackBuffer(false, true);
        screen.ProcessEvents();
        frameCalls = viewCalls + GlCallCounter::Total();
        if (f >= 0) {
            frameTimes.push_back(NowMs() - start);
            drawTimes.push_back(drawn - start);
        }
    }
    return {Median(frameTimes), Median(drawTimes), drawCalls, frameCalls};
}

// Frames drawn with no context current: the engine's work with gl calls
// that return at once. Returns the median per frame and the cost of that
// frame's counted gl calls made empty.
void runNoContext(KGraphicGL& sheet, const std::vector<Sprite>& sprites, int frames,
                  double& engineMs, double& callsMs) {
    HDC dc = wglGetCurrentDC();
    HGLRC context = wglGetCurrentContext();
    wglMakeCurrent(nullptr, nullptr);
    std::vector<double> engine;
    uint64_t calls = 0;
    for (int f = 0; f < frames; f++) {
        GlCallCounter::Reset();
        const double start = NowMs();
        drawFrame(sheet, sprites, f);
        engine.push_back(NowMs() - start);
        calls = GlCallCounter::Total();
    }
    callsMs = (double)calls * emptyCallMs();
    wglMakeCurrent(dc, context);
    engineMs = Median(engine);
}

void printModuleRange() {
    const HMODULE self = GetModuleHandleA(nullptr);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(self);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(reinterpret_cast<const char*>(self) +
                                                               dos->e_lfanew);
    std::printf("module %08lx %08lx\n", (unsigned long)(uintptr_t)self,
                (unsigned long)((uintptr_t)self + nt->OptionalHeader.SizeOfImage));
}

} // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
    const bool noop = !(argc > 2 && std::strcmp(argv[2], "--no-noop") == 0);
    KSystem::s_messageBoxHandler = quietMessageBox;
    printModuleRange();
    if (!GlCallCounter::Install()) std::fprintf(stderr, "gl calls not counted\n");

    KScreenGL screen(false);
    if (!screen.CreateGameWindow(320, 480, 32, true, "pictures benchmark")) {
        std::fprintf(stderr, "no window\n");
        return 1;
    }
    screen.SetMaxFrameRate(-1); // no cap, no vertical sync
    std::printf("renderer %s\n", (const char*)glGetString(GL_RENDERER));
    std::vector<uint32_t> pixels = makeSheet();
    KGraphicGL sheet;
    if (!sheet.MakePictureFromArray(pixels.data(), kSheetSide, kSheetSide, 1)) return 1;
    sheet.SetAlphaMode(KBlendMode::Normal);
    const std::vector<Sprite> sprites = makeSprites();

    const RealFigures real = runReal(screen, sheet, sprites, frames);
    std::printf("frames %d\n", frames);
    std::printf("gl calls per frame, drawing calls %llu, whole frame with view and flip %llu\n",
                (unsigned long long)real.drawCalls, (unsigned long long)real.frameCalls);
    std::printf("median frame ms %.3f\n", real.frameMs);
    std::printf("median drawing calls ms (engine + driver recording) %.3f\n", real.drawMs);
    if (noop) {
        double engineMs = 0, callsMs = 0;
        runNoContext(sheet, sprites, frames, engineMs, callsMs);
        std::printf("no-context frame ms %.3f\n", engineMs);
        std::printf("no-context counted gl calls made empty ms %.3f\n", callsMs);
        std::printf("engine own ms per frame %.3f\n", engineMs - callsMs);
    }
    screen.Terminate();
    return 0;
}
