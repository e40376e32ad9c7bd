// The program's first screens on both renderers: the real start-up, then
// logo and main-menu frames, drawn by one run of the program through OpenGL
// and by another, started on renderer 0 through the test-only renderer
// number, through Direct3D 7. Each run is a process of its own (this
// program started again with "--draw" and the renderer number), so that
// the screens start from the same state; each frame is saved with the
// window's own screenshot (PNG files in renderer_frames\ for a look) and
// the two are compared pixel by pixel through a small filter (below). Runs
// from the build folder beside the data folder, in a documents folder of
// its own (no options file: the logo shows on both starts).
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/KScreen.h"
#include "game/screens/app/frame.h"
#include "game/screens/app/startup.h"
#include "game/screens/common/screentable.h"
#include "game/screens/core/random.h"
#include "imagelib/RxImage.h"

namespace {

const int kWidth = 320;
const int kHeight = 480;
// The frames are compared through a 3 x 3 box filter: the renderers turn
// and zoom sprites about points half a pixel apart and sample their
// textures half a texel apart, which moves a thin or small turned sprite's
// light by up to a pixel. After the filter every channel is within
// kMostApart, and at most one in kRarelyApartShare channels more than
// kRarelyApart apart (the menu's turned, additive sparkles are those).
const int kMostApart = 96;
const int kRarelyApart = 32;
const int kRarelyApartShare = 100;

const char* const kShots[] = {"logo10", "logo30", "logo50", "menu5", "menu60", "menu120"};

std::string shotPath(const char* name, int renderer) {
    return std::string("renderer_frames\\") + name +
           (renderer == 0 ? "_direct3d.png" : "_opengl.png");
}

// The run of the program that draws: started on the renderer, in front
// with the pointer at rest below the buttons; logo frames 10, 30 and 50,
// then the main menu, frames 5, 60 and 120, each saved by the window's own
// screenshot. The random generator starts from one seed in both runs.
int draw(int renderer) {
    CreateDirectoryA("renderer_frames", nullptr);
    g_renderer = renderer;
    if (!gameInit(GetModuleHandleW(nullptr))) return 1;
    HWND window = reinterpret_cast<HWND>(g_window->GetWindowHandle());
    SetForegroundWindow(window);
    POINT rest = {160, 460};
    ClientToScreen(window, &rest);
    SetCursorPos(rest.x, rest.y);
    randSeed(77);
    int shot = 0, failed = g_screen == GameScreen::Logo ? 0 : 1;
    auto take = [&] {
        const std::string path = shotPath(kShots[shot++], renderer);
        failed += !g_window->SaveBackBuffer(path.c_str(), KScreenshotFormat::Png, 0, 0);
    };
    for (int frame = 1; frame <= 50; frame++) {
        gameFrame();
        if (frame % 20 == 10) take();
    }
    enterScreen(GameScreen::MainMenu);
    for (int frame = 1; frame <= 120; frame++) {
        gameFrame();
        if (frame == 5 || frame == 60 || frame == 120) take();
    }
    failed += g_screen != GameScreen::MainMenu;
    gameShutdown();
    return failed;
}

// This program again, drawing on the renderer; its exit code.
DWORD runDrawing(int renderer) {
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, sizeof(self));
    std::string command = "\"" + std::string(self) + "\" --draw " + std::to_string(renderer);
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
        return 100;
    WaitForSingleObject(process.hProcess, 120000);
    DWORD code = 101;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
}

struct Frame {
    std::vector<RGBQUAD> pixels; // row 0 at the bottom, as the file keeps them
};

Frame readShot(const char* name, int renderer) {
    Frame f;
    RxImage image(shotPath(name, renderer).c_str(), ImageFormat::PNG);
    if (image.GetWidth() != kWidth || image.GetHeight() != kHeight) return f;
    for (int y = 0; y < kHeight; y++)
        for (int x = 0; x < kWidth; x++)
            f.pixels.push_back(image.GetPixelColor(x, y, false));
    return f;
}

// Each channel of each pixel, the mean of it and its neighbours.
std::vector<float> boxFiltered(const Frame& f) {
    std::vector<float> out((size_t)kWidth * kHeight * 3);
    for (int y = 0; y < kHeight; y++) {
        for (int x = 0; x < kWidth; x++) {
            float sum[3] = {0, 0, 0};
            int n = 0;
            for (int ny = std::max(0, y - 1); ny <= std::min(kHeight - 1, y + 1); ny++) {
                for (int nx = std::max(0, x - 1); nx <= std::min(kWidth - 1, x + 1); nx++) {
                    const RGBQUAD& c = f.pixels[(size_t)ny * kWidth + nx];
                    sum[0] += c.rgbRed;
                    sum[1] += c.rgbGreen;
                    sum[2] += c.rgbBlue;
                    n++;
                }
            }
            for (int ch = 0; ch < 3; ch++)
                out[((size_t)y * kWidth + x) * 3 + ch] = sum[ch] / (float)n;
        }
    }
    return out;
}

struct Apart {
    float most;    // the largest difference of a filtered channel
    size_t rarely; // filtered channels more than kRarelyApart apart
    size_t exact;  // pixels the same on both, unfiltered
};

Apart compare(const Frame& gl, const Frame& d3d) {
    Apart a = {0, 0, 0};
    const std::vector<float> g = boxFiltered(gl), d = boxFiltered(d3d);
    for (size_t i = 0; i < g.size(); i++) {
        const float diff = std::fabs(g[i] - d[i]);
        a.most = std::max(a.most, diff);
        a.rarely += diff > kRarelyApart;
    }
    for (size_t i = 0; i < gl.pixels.size(); i++) {
        const RGBQUAD &p = gl.pixels[i], &q = d3d.pixels[i];
        a.exact += p.rgbRed == q.rgbRed && p.rgbGreen == q.rgbGreen && p.rgbBlue == q.rgbBlue;
    }
    return a;
}

TEST(ProgramOnBothRenderers, FirstScreensMatch) {
    ASSERT_EQ(0u, runDrawing(2));
    ASSERT_EQ(0u, runDrawing(0));
    for (const char* name : kShots) {
        SCOPED_TRACE(name);
        const Frame gl = readShot(name, 2), d3d = readShot(name, 0);
        ASSERT_FALSE(gl.pixels.empty());
        ASSERT_FALSE(d3d.pixels.empty());
        const Apart a = compare(gl, d3d);
        EXPECT_LE(a.most, kMostApart);
        EXPECT_LE(a.rarely, gl.pixels.size() * 3 / kRarelyApartShare);
        std::printf("%s: %zu of %d pixels the same on both renderers; filtered, at most %.1f "
                    "apart, %zu channels more than %d\n",
                    name, a.exact, kWidth * kHeight, a.most, a.rarely, kRarelyApart);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--draw") == 0) return draw(std::atoi(argv[2]));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
