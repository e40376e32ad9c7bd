// Picture drawing benchmark (run by tools/bench-pictures.sh, not by ctest).
// One frame: 2000 alpha-blended 16 x 16 blits and 30 turned 100 x 100 blits
// from one 1024 x 1024 sheet, then a flip without a frame cap.
//
// Figures printed:
// - the median frame time (drawing calls plus flip) with the real driver;
// - the median time inside the drawing calls alone with the real driver
//   (the engine plus the driver's immediate-mode recording);
// - the engine's own time per frame: the same frame drawn with no OpenGL
//   context current, so that every gl call returns at once from Wine's
//   empty table, minus the cost of the same gl calls made directly with no
//   context (a loop issuing exactly the calls the engine makes per blit).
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
#include "engine/gl/KScreenGL.h"
#include "engine/system/KSystem.h"

namespace {

const int kSheetSide = 1024;
const int kSmallBlits = 2000;
const int kTurnedBlits = 30;
// gl calls per blit as the engine makes them (counted from its code): an
// unturned blit places its corners itself: colour, blend on, blend function,
// begin, 4 x (texcoord, vertex), end, colour; a turned one goes through the
// matrix stack: push, translate, rotate, colour, blend on, blend function,
// push, begin, 4 x (texcoord, vertex), end, pop, colour, pop.
const int kCallsPerPlainBlit = 14;
const int kCallsPerTurnedBlit = 20;

double g_tickMs = 0;

double nowMs() {
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return (double)t.QuadPart * g_tickMs;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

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
}

void rawQuadCalls() {
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(10, 10);
    glTexCoord2f(0, 0.1f);
    glVertex2f(10, 0);
    glTexCoord2f(0.1f, 0.1f);
    glVertex2f(20, 0);
    glTexCoord2f(0.1f, 0);
    glVertex2f(20, 10);
    glEnd();
}

// The gl calls of one plain blit, issued directly with fixed values.
void rawPlainBlitCalls() {
    glColor4f(1, 1, 1, 1);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    rawQuadCalls();
    glColor4f(1, 1, 1, 1);
}

void rawTurnedBlitCalls() {
    glPushMatrix();
    glTranslatef(50, 50, 0);
    glRotatef(30, 0, 0, 1);
    glColor4f(1, 1, 1, 1);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glPushMatrix();
    rawQuadCalls();
    glPopMatrix();
    glColor4f(1, 1, 1, 1);
    glPopMatrix();
}

void rawFrameCalls() {
    for (int i = 0; i < kSmallBlits; i++)
        rawPlainBlitCalls();
    for (int i = 0; i < kTurnedBlits; i++)
        rawTurnedBlitCalls();
}

void quietMessageBox(const char* caption, const char* message) {
    std::fprintf(stderr, "message box: %s: %s\n", caption, message);
}

struct RealFigures {
    double frameMs, drawMs;
};

RealFigures runReal(KScreenGL& screen, KGraphicGL& sheet, const std::vector<Sprite>& sprites,
                    int frames) {
    std::vector<double> frameTimes, drawTimes;
    for (int f = -30; f < frames; f++) { // 30 frames of warm-up
        const double start = nowMs();
        screen.SetWorldView(0, 0, 0, 1, true);
        drawFrame(sheet, sprites, f);
        const double drawn = nowMs();
        screen.FlipBackBuffer(false, true);
        screen.ProcessEvents();
        if (f >= 0) {
            frameTimes.push_back(nowMs() - start);
            drawTimes.push_back(drawn - start);
        }
    }
    return {median(frameTimes), median(drawTimes)};
}

// Frames drawn with no context current: the engine's work with gl calls
// that return at once. Returns the median per frame and the median of the
// same gl calls made directly.
void runNoContext(KGraphicGL& sheet, const std::vector<Sprite>& sprites, int frames,
                  double& engineMs, double& callsMs) {
    HDC dc = wglGetCurrentDC();
    HGLRC context = wglGetCurrentContext();
    wglMakeCurrent(nullptr, nullptr);
    std::vector<double> engine, calls;
    for (int f = 0; f < frames; f++) {
        double start = nowMs();
        drawFrame(sheet, sprites, f);
        engine.push_back(nowMs() - start);
        start = nowMs();
        rawFrameCalls();
        calls.push_back(nowMs() - start);
    }
    wglMakeCurrent(dc, context);
    engineMs = median(engine);
    callsMs = median(calls);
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
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    g_tickMs = 1000.0 / (double)frequency.QuadPart;
    KSystem::s_messageBoxHandler = quietMessageBox;
    printModuleRange();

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
    std::printf("gl calls per frame %d\n",
                kSmallBlits * kCallsPerPlainBlit + kTurnedBlits * kCallsPerTurnedBlit);
    std::printf("median frame ms %.3f\n", real.frameMs);
    std::printf("median drawing calls ms (engine + driver recording) %.3f\n", real.drawMs);
    if (noop) {
        double engineMs = 0, callsMs = 0;
        runNoContext(sheet, sprites, frames, engineMs, callsMs);
        std::printf("no-context frame ms %.3f\n", engineMs);
        std::printf("no-context bare gl calls ms %.3f\n", callsMs);
        std::printf("engine own ms per frame %.3f\n", engineMs - callsMs);
    }
    screen.Terminate();
    return 0;
}
