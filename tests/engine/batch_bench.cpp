// Sprite batch benchmark (run by tools/bench-batch.sh, not by ctest). For
// each renderer in one run: the same 2000 blended 16 x 16 sprites from one
// 1024 x 1024 sheet drawn as single blits and through a sprite batch, a
// frame being a clear, the 2000 sprites and a flip without a frame cap.
//
// Figures per renderer: the game thread's processor time per frame (the
// thread's own user and kernel time, so work that a driver does on threads
// of its own is not counted; Wine counts it in 10 ms steps, so it is taken
// over all measured frames and divided) and the mean wall time per frame,
// for single blits and for the batch, and the batch's share of the single
// blits' thread time.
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

namespace {

const int kSheetSide = 1024;
const int kSprites = 2000;

double g_tickMs = 0;

double wallMs() {
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return (double)t.QuadPart * g_tickMs;
}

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
    double threadMs, wallMs;
};

// Frames of the sprites drawn by draw(), after 30 frames of warm-up; the
// thread and wall time per frame.
template <typename Draw> Figures measure(KScreen& screen, int frames, Draw draw) {
    double t0 = 0, w0 = 0;
    for (int f = -30; f < frames; f++) {
        if (f == 0) {
            t0 = threadMs();
            w0 = wallMs();
        }
        screen.SetWorldView(0, 0, 0, 1, true);
        draw();
        screen.FlipBackBuffer(false, true);
    }
    return {(threadMs() - t0) / frames, (wallMs() - w0) / frames};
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
        std::printf("  single blits: thread %.3f ms/frame, wall %.3f ms/frame\n", single.threadMs,
                    single.wallMs);
        std::printf("  batch:        thread %.3f ms/frame, wall %.3f ms/frame\n", batched.threadMs,
                    batched.wallMs);
        std::printf("  batch / single thread time: %.3f\n",
                    single.threadMs > 0 ? batched.threadMs / single.threadMs : 0);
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
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    g_tickMs = 1000.0 / (double)frequency.QuadPart;
    KSystem::s_messageBoxHandler = quietMessageBox;

    std::vector<uint32_t> pixels = makeSheet();
    const std::vector<Sprite> sprites = makeSprites();
    bool ok = true;
    for (uint32_t renderer : renderers)
        ok = runRenderer(renderer, frames, pixels, sprites) && ok;
    return ok ? 0 : 1;
}
