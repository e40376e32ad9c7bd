// Sprite batch benchmark (run by tools/bench-batch.sh, not by ctest). For
// each renderer in one run: the same 2000 blended 16 x 16 sprites from one
// 1024 x 1024 sheet drawn as single blits and through a sprite batch, a
// frame being a clear, the 2000 sprites and a flip without a frame cap.
//
// Figures per renderer, for an empty frame, single blits and the batch:
// - the game thread's processor time per frame (its own user and kernel
//   time; Wine counts it in 10 ms steps, so it is summed over all measured
//   frames and divided), and the wall time per frame (clear, drawing, flip);
// - the same two for the drawing calls alone (the 2000 blits; Begin, the
//   2000 sprites and End), without the clear and the flip;
// and the batch's share of the single blits' time, for the frame and for
// the drawing calls. Under Wine the Direct3D flip waits, busy, for the
// frame's drawing to be done, so a frame's thread time holds that wait.
//
// Usage: engine_batch_bench.exe [frames] [renderer numbers...]
//   default 300 frames on renderers 0 (Direct3D 7) and 2 (OpenGL).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/KBatch.h"
#include "engine/KFactory.h"
#include "engine/KGraphic.h"
#include "engine/KScreen.h"
#include "engine/system/KSystem.h"
#include "tests/engine/bench_clock.h"

namespace {

const int kSheetSide = 1024;
const int kSprites = 2000;
const DWORD kPauseMs = 25;

using benchclock::NowMs;

// The calling thread's user plus kernel time.
double threadMs() {
    FILETIME created, exited, kernel, user;
    GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
    const auto ms = [](const FILETIME& f) {
        return (double)(((uint64_t)f.dwHighDateTime << 32) | f.dwLowDateTime) / 1e4;
    };
    return ms(kernel) + ms(user);
}

std::vector<uint32_t> makeSheet() {
    std::vector<uint32_t> px((size_t)kSheetSide * kSheetSide);
    for (int y = 0; y < kSheetSide; y++)
        for (int x = 0; x < kSheetSide; x++) {
            const int cx = x % 16 - 8, cy = y % 16 - 8, d = cx * cx + cy * cy;
            const uint8_t bytes[4] = {(uint8_t)(x * 3), (uint8_t)(y * 5), (uint8_t)(x ^ y),
                                      (uint8_t)(d >= 64 ? 0 : 255 - d * 4)};
            std::memcpy(&px[(size_t)y * kSheetSide + x], bytes, 4);
        }
    return px;
}

struct Sprite {
    float sx, sy, dx, dy;
};

std::vector<Sprite> makeSprites() {
    std::vector<Sprite> s;
    uint32_t r = 12345;
    for (int i = 0; i < kSprites; i++) {
        r = r * 1103515245u + 12345u;
        s.push_back({(float)((r >> 8) % 64 * 16), (float)((r >> 16) % 64 * 16),
                     (float)((r >> 4) % 304), (float)((r >> 12) % 464)});
    }
    return s;
}

struct Figures {
    double frameThread, frameWall; // ms per frame
    double drawThread, drawWall;   // ms per frame in the drawing calls
};

// Frames of the sprites drawn by draw(), after 30 frames of warm-up. Each
// frame starts after a pause in which the renderer finishes the frame
// before (Wine's Direct3D draws on a thread of its own and makes the game
// thread wait, busy, when its queue is full): the drawing calls' time is
// then their own. Sums over all measured frames, divided.
template <typename Draw> Figures measure(KScreen& screen, int frames, Draw draw) {
    Figures f = {0, 0, 0, 0};
    for (int i = -30; i < frames; i++) {
        Sleep(kPauseMs);
        const double t0 = threadMs(), w0 = NowMs();
        screen.SetWorldView(0, 0, 0, 1, true);
        const double t1 = threadMs(), w1 = NowMs();
        draw();
        const double t2 = threadMs(), w2 = NowMs();
        screen.FlipBackBuffer(false, true);
        if (i < 0) continue;
        f.drawThread += t2 - t1;
        f.drawWall += w2 - w1;
        f.frameThread += threadMs() - t0;
        f.frameWall += NowMs() - w0;
    }
    f.frameThread /= frames;
    f.frameWall /= frames;
    f.drawThread /= frames;
    f.drawWall /= frames;
    return f;
}

void print(const char* name, const Figures& f) {
    std::printf("  %-13s frame: thread %7.3f ms, wall %7.3f ms;  drawing calls: thread %7.3f "
                "ms, wall %7.3f ms\n",
                name, f.frameThread, f.frameWall, f.drawThread, f.drawWall);
}

double share(double part, double whole) {
    return whole > 0 ? part / whole : 0;
}

void quietMessageBox(const char* caption, const char* message) {
    std::fprintf(stderr, "message box: %s: %s\n", caption ? caption : "", message ? message : "");
}

bool runRenderer(uint32_t renderer, int frames, std::vector<uint32_t>& pixels,
                 const std::vector<Sprite>& sprites) {
    KScreen* screen = KFactory::CreateScreen((KRenderer)renderer, false);
    if (!screen || !screen->CreateGameWindow(320, 480, 32, true, "batch benchmark")) {
        std::printf("renderer %u: no window\n", renderer);
        KFactory::DestroyScreen(screen);
        return false;
    }
    screen->SetMaxFrameRate(-1);
    KGraphic* sheet = KFactory::CreateGraphic();
    KBatch* batch = KFactory::CreateBatch();
    const bool ready = sheet && batch &&
                       sheet->MakePictureFromArray(pixels.data(), kSheetSide, kSheetSide, 1) &&
                       batch->Allocate(1024);
    if (ready) {
        const Figures empty = measure(*screen, frames, [] {});
        const Figures single = measure(*screen, frames, [&] {
            for (const Sprite& s : sprites)
                sheet->BlitAlphaRectFx(s.sx, s.sy, s.sx + 16, s.sy + 16, (int)s.dx, (int)s.dy, 0, 1,
                                       1, false, false, 0, 0);
        });
        const Figures batched = measure(*screen, frames, [&] {
            batch->Begin(sheet);
            for (const Sprite& s : sprites)
                batch->BlitAlphaRectFx(s.sx, s.sy, s.sx + 16, s.sy + 16, s.dx, s.dy, 0, 1, 1, false,
                                       false, 0, 0);
            batch->End();
        });
        std::printf("renderer %u (%s), %d frames of %d sprites\n", renderer,
                    renderer == 0 ? "Direct3D 7" : "OpenGL", frames, kSprites);
        print("empty frame", empty);
        print("single blits", single);
        print("batch", batched);
        std::printf("  batch / single blits: frame thread time %.3f, drawing calls thread time "
                    "%.3f, drawing calls wall time %.3f\n",
                    share(batched.frameThread, single.frameThread),
                    share(batched.drawThread, single.drawThread),
                    share(batched.drawWall, single.drawWall));
    } else {
        std::printf("renderer %u: no sheet or batch\n", renderer);
    }
    delete batch;
    KFactory::DestroyGraphic(sheet);
    screen->Terminate();
    KFactory::DestroyScreen(screen);
    return ready;
}

} // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
    std::vector<uint32_t> renderers;
    for (int i = 2; i < argc; i++)
        renderers.push_back((uint32_t)std::atoi(argv[i]));
    if (renderers.empty()) renderers = {0, 2};
    KSystem::s_messageBoxHandler = quietMessageBox;

    std::vector<uint32_t> pixels = makeSheet();
    const std::vector<Sprite> sprites = makeSprites();
    bool ok = true;
    for (uint32_t renderer : renderers)
        ok = runRenderer(renderer, frames, pixels, sprites) && ok;
    return ok ? 0 : 1;
}
