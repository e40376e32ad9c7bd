// The program's first screens on both renderers: the real start-up, then
// logo and main-menu frames, drawn by one run of the program through OpenGL
// and by another, started on renderer 0 through the test-only renderer
// number, through Direct3D 7. Each run is a process of its own (this
// program started again with "--draw" and the renderer number), so that
// the screens start from the same state; each frame is saved with the
// window's own screenshot (PNG files in renderer_frames\ for a look) and
// the two are compared pixel by pixel, an edge moved by a pixel allowed
// for (below). Runs from the build folder beside the data folder, in a
// documents folder of its own (no options file: the logo shows on both
// starts).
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
// The renderers turn and zoom sprites about points half a pixel apart and
// sample their textures half a texel apart, which moves an edge by up to a
// pixel and blends it across two. So a pixel counts as apart only when a
// channel lies more than kApart outside the range of the other renderer's
// pixel and its eight neighbours. Such pixels may line a moved edge, one
// pixel wide; a sprite or a line of text that one renderer lacks makes
// blocks of them. No 2 x 2 block is apart, and no kWindow x kWindow window
// holds more than kMostInWindow apart pixels.
const int kApart = 32;
const int kWindow = 16;
const int kMostInWindow = 32;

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

const RGBQUAD& at(const Frame& f, int x, int y) {
    return f.pixels[(size_t)y * kWidth + x];
}

// How far each pixel of `a` lies outside the range of `b` at the same place
// and next to it: the largest amount over the channels, 0 inside.
std::vector<int> outsideRange(const Frame& a, const Frame& b) {
    std::vector<int> out((size_t)kWidth * kHeight);
    for (int y = 0; y < kHeight; y++) {
        for (int x = 0; x < kWidth; x++) {
            int low[3] = {255, 255, 255}, high[3] = {0, 0, 0};
            for (int ny = std::max(0, y - 1); ny <= std::min(kHeight - 1, y + 1); ny++) {
                for (int nx = std::max(0, x - 1); nx <= std::min(kWidth - 1, x + 1); nx++) {
                    const RGBQUAD& c = at(b, nx, ny);
                    const int v[3] = {c.rgbRed, c.rgbGreen, c.rgbBlue};
                    for (int ch = 0; ch < 3; ch++) {
                        low[ch] = std::min(low[ch], v[ch]);
                        high[ch] = std::max(high[ch], v[ch]);
                    }
                }
            }
            const RGBQUAD& c = at(a, x, y);
            const int v[3] = {c.rgbRed, c.rgbGreen, c.rgbBlue};
            int most = 0;
            for (int ch = 0; ch < 3; ch++)
                most = std::max({most, low[ch] - v[ch], v[ch] - high[ch]});
            out[(size_t)y * kWidth + x] = most;
        }
    }
    return out;
}

// 1 where a pixel is apart either way, else 0.
std::vector<int> apartMap(const Frame& gl, const Frame& d3d) {
    const std::vector<int> one = outsideRange(gl, d3d), other = outsideRange(d3d, gl);
    std::vector<int> apart(one.size());
    for (size_t i = 0; i < apart.size(); i++)
        apart[i] = std::max(one[i], other[i]) > kApart ? 1 : 0;
    return apart;
}

size_t blocksOf(const std::vector<int>& apart) {
    size_t blocks = 0;
    for (int y = 0; y + 1 < kHeight; y++) {
        const int* row = &apart[(size_t)y * kWidth];
        const int* below = row + kWidth;
        for (int x = 0; x + 1 < kWidth; x++)
            blocks += row[x] && row[x + 1] && below[x] && below[x + 1];
    }
    return blocks;
}

// The most apart pixels in one window, by sums over the rectangles from the
// top-left corner.
int mostInWindow(const std::vector<int>& apart) {
    const int w = kWidth + 1;
    std::vector<int> sums((size_t)w * (kHeight + 1), 0);
    for (int y = 0; y < kHeight; y++)
        for (int x = 0; x < kWidth; x++)
            sums[(size_t)(y + 1) * w + x + 1] =
                sums[(size_t)(y + 1) * w + x] + sums[(size_t)y * w + x + 1] -
                sums[(size_t)y * w + x] + apart[(size_t)y * kWidth + x];
    const auto sum = [&](int x, int y) { return sums[(size_t)y * w + x]; };
    int most = 0;
    for (int y = 0; y + kWindow <= kHeight; y++)
        for (int x = 0; x + kWindow <= kWidth; x++)
            most = std::max(most, sum(x + kWindow, y + kWindow) - sum(x, y + kWindow) -
                                      sum(x + kWindow, y) + sum(x, y));
    return most;
}

struct Apart {
    size_t pixels; // apart either way
    size_t blocks; // 2 x 2 blocks of them
    int inWindow;  // the most of them in one window
    size_t exact;  // pixels the same on both
};

Apart compare(const Frame& gl, const Frame& d3d) {
    const std::vector<int> apart = apartMap(gl, d3d);
    Apart a = {0, blocksOf(apart), mostInWindow(apart), 0};
    for (size_t i = 0; i < apart.size(); i++) {
        a.pixels += apart[i];
        const RGBQUAD &p = gl.pixels[i], &q = d3d.pixels[i];
        a.exact += p.rgbRed == q.rgbRed && p.rgbGreen == q.rgbGreen && p.rgbBlue == q.rgbBlue;
    }
    return a;
}

// The menu's backdrop covers the window edge to edge. Its outer lines of
// pixels (the columns at the left and right, the rows at the top and
// bottom) are as bright as the lines beside them, as the backdrop's own
// texels run on: along each edge the mean step in brightness from the
// line beside it is at most kMostEdgeStep levels. A filter reaching past
// the backdrop's cell into transparent texels, or a black border, darkens
// a line all along, by 9 levels and more. Frame 60 shows the whole
// backdrop with nothing crossing the edges.
const double kMostEdgeStep = 2.0;

// The mean brightness (the mean of red, green and blue) of the line beside
// each edge less that of the edge's line: left, right, top, bottom.
std::vector<double> edgeSteps(const Frame& f) {
    const auto brightness = [&](int x, int y) {
        const RGBQUAD& c = at(f, x, y);
        return (c.rgbRed + c.rgbGreen + c.rgbBlue) / 3.0;
    };
    std::vector<double> steps(4, 0.0);
    for (int y = 0; y < kHeight; y++) {
        steps[0] += (brightness(1, y) - brightness(0, y)) / kHeight;
        steps[1] += (brightness(kWidth - 2, y) - brightness(kWidth - 1, y)) / kHeight;
    }
    for (int x = 0; x < kWidth; x++) { // the file's last row is the top
        steps[2] += (brightness(x, kHeight - 2) - brightness(x, kHeight - 1)) / kWidth;
        steps[3] += (brightness(x, 1) - brightness(x, 0)) / kWidth;
    }
    return steps;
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
        EXPECT_EQ(a.blocks, 0u);
        EXPECT_LE(a.inWindow, kMostInWindow);
        std::printf("%s: %zu of %d pixels the same on both renderers; %zu apart, %zu 2 x 2 "
                    "blocks of them, at most %d in a %d x %d window\n",
                    name, a.exact, kWidth * kHeight, a.pixels, a.blocks, a.inWindow, kWindow,
                    kWindow);
    }
    const char* const edges[4] = {"left", "right", "top", "bottom"};
    for (int renderer : {2, 0}) {
        SCOPED_TRACE(testing::Message() << "menu60 on renderer " << renderer);
        const std::vector<double> steps = edgeSteps(readShot("menu60", renderer));
        for (int e = 0; e < 4; e++)
            EXPECT_LE(std::abs(steps[e]), kMostEdgeStep) << edges[e] << " edge";
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--draw") == 0) return draw(std::atoi(argv[2]));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
