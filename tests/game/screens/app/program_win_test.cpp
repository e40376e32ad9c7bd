// The program under Wine: start-up to the first shown frame with its window,
// the cost of one play frame with every target slot and every particle in
// use, the particles drawn where matrix-placed quads would be, and the pause
// when a running game loses the focus. Runs from the build folder, beside
// the generated data folder.
#include <windows.h>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/gl/KGraphicGL.h"
#include "engine/gl/KQuadListGL.h"
#include "engine/KScreen.h"
#include "engine/system/KControls.h"
#include "game/play/newgame.h"
#include "game/play/particles.h"
#include "game/play/pickups.h"
#include "game/play/sheets.h"
#include "game/play/shot.h"
#include "game/play/targets.h"
#include "game/screens/app/frame.h"
#include "game/screens/app/programscreens.h"
#include "game/screens/app/startup.h"
#include "game/screens/common/screenstate.h"
#include "game/screens/core/random.h"
#include "game/screens/menu/difficulty.h"
#include "game/screens/playing/playing.h"
#include "game/screens/sound/sound.h"
#include "tests/game/play/recording_graphic.h"
#include "gl_call_counter.h"

namespace {

double nowMs() {
    LARGE_INTEGER f, c;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&c);
    return 1000.0 * static_cast<double>(c.QuadPart) / static_cast<double>(f.QuadPart);
}

double fileTimeMs(const FILETIME& t) {
    return (static_cast<double>(t.dwHighDateTime) * 4294967296.0 + t.dwLowDateTime) / 1e4;
}

// Processor time of the game's own thread.
double threadCpuMs() {
    FILETIME created, exited, kernel, user;
    GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
    return fileTimeMs(kernel) + fileTimeMs(user);
}

// Processor time of every thread, the GL driver's rasterizer threads too.
double processCpuMs() {
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    return fileTimeMs(kernel) + fileTimeMs(user);
}

// Every slot of the target table holds a moving target of a shown kind, and
// every particle slot is in use.
void fillTables() {
    const TargetKind kinds[] = {g_showUfo ? TargetKind::Ufo : TargetKind::Bat,
                                g_showBalloon ? TargetKind::Balloon : TargetKind::Rabbit,
                                g_showDuck ? TargetKind::Duck : TargetKind::Tumbleweed};
    for (int i = 0; findFreeTarget() >= 0; ++i) {
        switch (kinds[i % 3]) {
        case TargetKind::Ufo:
            spawnUfo();
            break;
        case TargetKind::Bat:
            spawnBat();
            break;
        case TargetKind::Balloon:
            spawnBalloon();
            break;
        case TargetKind::Rabbit:
            spawnRabbit();
            break;
        case TargetKind::Duck:
            spawnDuck();
            break;
        default:
            spawnTumbleweed();
            break;
        }
    }
    while (g_particleCount < kParticleSlots)
        emitSparkBurst(160, 240, 250);
}

struct FrameCost {
    double threadCpuMs;  // the game's thread
    double processCpuMs; // every thread of the process
    double wallMs;
    double glCalls; // counted as they are made
};

// Play frames run with no GL context current: every gl call returns at once
// from Wine's empty entry points, so what is left is the engine's and the
// game's own work with the Wine calls they make (the pointer's among them).
enum class Driver { Real, None };

// Switches a profiler's sampling on around the timed play frames only, when
// tools/bench-playframe.sh hands over perf's control and answer fifos.
class ProfilerSwitch {
  public:
    ProfilerSwitch() {
        const char* control = std::getenv("QW_PERF_CTL");
        const char* answer = std::getenv("QW_PERF_ACK");
        if (!control || !answer) return;
        _control = CreateFileA(control, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        _answer = CreateFileA(answer, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    }
    ~ProfilerSwitch() {
        if (_control != INVALID_HANDLE_VALUE) CloseHandle(_control);
        if (_answer != INVALID_HANDLE_VALUE) CloseHandle(_answer);
    }
    ProfilerSwitch(const ProfilerSwitch&) = delete;
    ProfilerSwitch& operator=(const ProfilerSwitch&) = delete;

    // Waits for the profiler's "ack" so that no sample falls outside.
    void set(bool on) {
        if (_control == INVALID_HANDLE_VALUE || _answer == INVALID_HANDLE_VALUE) return;
        const char* command = on ? "enable\n" : "disable\n";
        DWORD done = 0;
        WriteFile(_control, command, static_cast<DWORD>(std::strlen(command)), &done, nullptr);
        char reply[4];
        ReadFile(_answer, reply, sizeof reply, &done, nullptr);
    }

  private:
    HANDLE _control = INVALID_HANDLE_VALUE;
    HANDLE _answer = INVALID_HANDLE_VALUE;
};

ProfilerSwitch& profiler() {
    static ProfilerSwitch s;
    return s;
}

// One play frame, timed; the GL context is put aside around it when asked.
void timePlayFrame(Driver driver, FrameCost& sum) {
    const HDC dc = wglGetCurrentDC();
    const HGLRC context = wglGetCurrentContext();
    if (driver == Driver::None) wglMakeCurrent(nullptr, nullptr);
    profiler().set(true);
    GlCallCounter::Reset();
    // Nested readings, so that the slower process reading (a server call
    // under Wine) stays out of the thread's figure.
    const double p0 = processCpuMs(), c0 = threadCpuMs(), w0 = nowMs();
    runPlayScreen();
    KQuadListGL::Flush(); // what the flip would send first belongs to the frame
    const double w1 = nowMs(), c1 = threadCpuMs(), p1 = processCpuMs();
    sum.glCalls += static_cast<double>(GlCallCounter::Total());
    profiler().set(false);
    sum.threadCpuMs += c1 - c0;
    sum.processCpuMs += p1 - p0;
    sum.wallMs += w1 - w0;
    if (driver == Driver::None) wglMakeCurrent(dc, context);
}

// What one play frame without a shot does to the tables: every target that
// stays on the screen moves by its speed (a UFO, duck or tumbleweed across,
// a balloon up, a bat towards the centre line and up; a rabbit may sit), and
// the multiplier's countdown falls by one.
struct FrameEffects {
    struct Place {
        bool check;
        TargetKind kind;
        float x, y;
    } places[kTargetSlots];
    int32_t multiplierFrames;
};

FrameEffects expectedEffects() {
    FrameEffects e = {};
    for (int i = 0; i < kTargetSlots; ++i) {
        const Target& t = g_targets[i];
        FrameEffects::Place& p = e.places[i];
        p = {t.used != 0, t.kind, t.x, t.y};
        switch (t.kind) {
        case TargetKind::Ufo:
            p.x = t.x + t.vx;
            p.y = t.y + t.vy;
            p.check = p.check && p.x <= 330;
            break;
        case TargetKind::Duck:
        case TargetKind::Tumbleweed:
            p.x = t.x + t.vx;
            p.check = p.check && p.x >= -100;
            break;
        case TargetKind::Balloon:
            p.y = t.y + t.vy;
            p.check = p.check && p.y >= 91;
            break;
        case TargetKind::Bat:
            p.x = t.x * 0.98f;
            p.y = t.y + t.vy;
            p.check = p.check && p.y >= -50;
            break;
        default:
            p.check = false;
        }
    }
    e.multiplierFrames = g_multiplierFrames - 1;
    return e;
}

void expectEffects(const FrameEffects& e, int frame) {
    int moved = 0;
    for (int i = 0; i < kTargetSlots; ++i) {
        const FrameEffects::Place& p = e.places[i];
        if (!p.check) continue;
        const Target& t = g_targets[i];
        ASSERT_TRUE(t.used && t.kind == p.kind) << "frame " << frame << " slot " << i;
        EXPECT_EQ(t.x, p.x) << "frame " << frame << " slot " << i;
        EXPECT_EQ(t.y, p.y) << "frame " << frame << " slot " << i;
        ++moved;
    }
    EXPECT_GT(moved, 0) << "frame " << frame;
    EXPECT_EQ(g_multiplierFrames, e.multiplierFrames) << "frame " << frame;
}

// The mean cost of a play frame (logic and drawing up to the flip; the flip
// and its wait are left out) over a difficulty game's frames with every
// target slot in use, and every particle slot too when asked. The frame
// count can be raised with QW_PLAY_FRAMES (tools/bench-playframe.sh).
FrameCost measurePlayFrames(bool withParticles, Driver driver = Driver::Real) {
    newGame(Difficulty::Normal);
    g_timeTrial = 0;
    g_screen = GameScreen::Playing;
    const char* asked = std::getenv("QW_PLAY_FRAMES");
    const int frames = asked && std::atoi(asked) > 0 ? std::atoi(asked) : 200;
    GlCallCounter::Install();
    FrameCost sum = {0, 0, 0, 0};
    for (int i = 0; i < frames && g_screen == GameScreen::Playing; ++i) {
        fillTables();
        if (!withParticles) clearParticles();
        const FrameEffects expected = expectedEffects();
        timePlayFrame(driver, sum);
        expectEffects(expected, i);
        g_window->FlipBackBuffer(false, true);
        g_window->ProcessEvents();
    }
    return {sum.threadCpuMs / frames, sum.processCpuMs / frames, sum.wallMs / frames,
            sum.glCalls / frames};
}

void printCost(const char* what, const FrameCost& cost) {
    std::printf("play frame, %s: %.3f ms CPU of the game's thread, %.3f ms CPU of the process, "
                "%.3f ms wall, %.0f gl calls\n",
                what, cost.threadCpuMs, cost.processCpuMs, cost.wallMs, cost.glCalls);
}

// The module range of the program, for profilers that count samples in the
// engine's and the game's own code.
void printModuleRange() {
    const HMODULE self = GetModuleHandleA(nullptr);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(self);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(reinterpret_cast<const char*>(self) +
                                                               dos->e_lfanew);
    std::printf("module %08lx %08lx\n",
                static_cast<unsigned long>(reinterpret_cast<uintptr_t>(self)),
                static_cast<unsigned long>(reinterpret_cast<uintptr_t>(self) +
                                           nt->OptionalHeader.SizeOfImage));
}

// Every particle slot in use, from every emitter at points over the whole
// window and past its edges, aged by a few play frames: sizes from a
// shrinking spark's to a swelling blast's.
void fillWithEveryEmitter() {
    void (*const emitters[])(float, float) = {emitUfoHit,     emitDuckHit,       emitBatHit,
                                              emitRabbitHit,  emitTumbleweedHit, emitBombBlast,
                                              emitAmmoPickup, emitItemPickup};
    clearParticles();
    for (int age = 0; age < 40; ++age) {
        for (int i = 0; g_particleCount < kParticleSlots; ++i) {
            const float x = randFloat(-40.0f, 360.0f), y = randFloat(-40.0f, 520.0f);
            if (i % 10 == 8)
                emitSparkBurst(x, y, 5);
            else if (i % 10 == 9)
                emitBalloonHit(x, y, i % 3);
            else
                emitters[i % 10](x, y);
        }
        updateParticles();
    }
}

// The colour a particle is drawn with here: its own, capped.
void particleColour(const Particle& p, float* c) {
    c[0] = p.r < 1 ? p.r : 1;
    c[1] = p.g < 1 ? p.g : 1;
    c[2] = p.b < 1 ? p.b : 1;
}

// A particle's flare cell placed through the matrix stack: translated to the
// cell's centre and scaled by its size, corners in whole pixels about it.
void drawMatrixPlaced(KGraphicGL& flare, const Particle& p) {
    const float tw = flare.GetTextureWidth(), th = flare.GetTextureHeight();
    const float u1 = 64.0f * p.sprite / tw, u2 = (64.0f * p.sprite + 64.0f) / tw, v2 = 64.0f / th;
    const int dx = toDest(p.x) - 32, dy = toDest(p.y) - 32;
    float c[3];
    particleColour(p, c);
    glPushMatrix();
    glTranslatef(static_cast<float>(dx) + 32.0f,
                 static_cast<float>(KGraphicGL::s_screenHeight) - static_cast<float>(dy) - 32.0f,
                 0);
    glScalef(p.size, p.size, 0);
    glColor4f(c[0], c[1], c[2], 1);
    flare.BindTexture();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glBegin(GL_QUADS);
    glTexCoord2f(u1, 0);
    glVertex2i(-32, 32);
    glTexCoord2f(u1, v2);
    glVertex2i(-32, -32);
    glTexCoord2f(u2, v2);
    glVertex2i(32, -32);
    glTexCoord2f(u2, 0);
    glVertex2i(32, 32);
    glEnd();
    glPopMatrix();
    glColor4f(1, 1, 1, 1);
}

void drawThroughEngine(KGraphicGL& flare, const Particle& p) {
    float c[3];
    particleColour(p, c);
    flare.SetBlitColor(c[0], c[1], c[2], 1);
    const float left = 64.0f * p.sprite;
    flare.BlitAlphaRectFx(left, 0, left + 64, 64, toDest(p.x) - 32, toDest(p.y) - 32, 0, p.size, 1,
                          false, false, 0, 0);
}

// The window pixels a particle's flare can light, in top-down rows and
// columns, both ends included: its quad about the cell's centre, widened by
// a pixel on each side for the filter's reach and for corners rounded the
// other way, and cut to the window (empty when wholly outside).
struct PixelBox {
    int left, top, right, bottom;
    bool empty() const { return left > right || top > bottom; }
    bool meets(const PixelBox& o) const {
        return !empty() && !o.empty() && left <= o.right && o.left <= right && top <= o.bottom &&
               o.top <= bottom;
    }
};

PixelBox litBox(const Particle& p) {
    const float half = 32.0f * std::fabs(p.size);
    const float cx = static_cast<float>(toDest(p.x)), cy = static_cast<float>(toDest(p.y));
    const int w = KGraphicGL::s_screenWidth, h = KGraphicGL::s_screenHeight;
    const auto from = [](float v, int low) {
        return std::max(static_cast<int>(std::floor(v)) - 1, low);
    };
    const auto to = [](float v, int high) {
        return std::min(static_cast<int>(std::ceil(v)) + 1, high);
    };
    return {from(cx - half, 0), from(cy - half, 0), to(cx + half, w - 1), to(cy + half, h - 1)};
}

// The particles in use, in groups in which no two can light the same pixel:
// each pixel then holds one particle's light, never saturated, and the
// roundings of two particles never add up.
std::vector<std::vector<int>> apartGroups() {
    std::vector<std::vector<int>> groups;
    std::vector<std::vector<PixelBox>> boxes;
    for (int i = 0; i < kParticleSlots; ++i) {
        if (!g_particles[i].used) continue;
        const PixelBox box = litBox(g_particles[i]);
        size_t g = 0;
        while (g < groups.size() &&
               std::any_of(boxes[g].begin(), boxes[g].end(),
                           [&](const PixelBox& other) { return box.meets(other); }))
            ++g;
        if (g == groups.size()) {
            groups.emplace_back();
            boxes.emplace_back();
        }
        groups[g].push_back(i);
        boxes[g].push_back(box);
    }
    return groups;
}

// The back buffer after drawing the given particles one way.
std::vector<uint8_t> drawnParticles(KGraphicGL& flare, const std::vector<int>& group, bool engine) {
    const int w = KGraphicGL::s_screenWidth, h = KGraphicGL::s_screenHeight;
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    for (int i : group) {
        if (engine)
            drawThroughEngine(flare, g_particles[i]);
        else
            drawMatrixPlaced(flare, g_particles[i]);
    }
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    KQuadListGL::Flush();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

int returnedAfter = 0;

// Runs from the engine's message loop while the flip waits for the window.
void CALLBACK bringBack(HWND window, UINT, UINT_PTR id, DWORD) {
    KillTimer(window, id);
    ++returnedAfter;
    ShowWindow(window, SW_RESTORE);
    SetForegroundWindow(window);
}

// A small window that can take the focus from the game's.
HWND makeOtherWindow() {
    return CreateWindowExA(0, "STATIC", "other", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40, nullptr,
                           nullptr, GetModuleHandleW(nullptr), nullptr);
}

// Puts the game window in front and waits until the engine sees it there.
void bringToFront(HWND game) {
    ShowWindow(game, SW_RESTORE);
    SetForegroundWindow(game);
    g_window->FlipBackBuffer(true, true);
}

// The game in front on the main menu, then another window in front of it;
// returns the other window (null when it could not be made).
HWND menuBehindAnotherWindow(HWND game) {
    HWND other = makeOtherWindow();
    bringToFront(game);
    g_screen = GameScreen::MainMenu;
    SetForegroundWindow(other);
    return other;
}

// The screens in the order in which the frame offers them their frame, each
// with a frame of its own.
TEST(ProgramScreens, FixedOrder) {
    const int expected[] = {1, 2, 3, 8, 10, 7, 11, 9, 12, 5, 17, 6, 13};
    ASSERT_EQ(kProgramScreenCount, 13);
    for (int i = 0; i < kProgramScreenCount; ++i) {
        EXPECT_EQ(static_cast<int>(kProgramScreens[i].screen), expected[i]) << i;
        EXPECT_NE(kProgramScreens[i].frame, nullptr) << i;
    }
}

// The program started once for all cases, as WinMain starts it.
class Program : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        printModuleRange();
        const double t0 = nowMs();
        s_started = gameInit(GetModuleHandleW(nullptr)) && gameFrame();
        s_firstFrameMs = nowMs() - t0;
    }
    static void TearDownTestSuite() { gameShutdown(); }
    void SetUp() override { ASSERT_TRUE(s_started); }
    static HWND window() { return reinterpret_cast<HWND>(g_window->GetWindowHandle()); }

    static bool s_started;
    static double s_firstFrameMs;
};
bool Program::s_started = false;
double Program::s_firstFrameMs = 0;

TEST_F(Program, StartsWithItsWindowAndFirstFrame) {
    std::printf("start-up to the first shown frame: %.1f ms (audio %s)\n", s_firstFrameMs,
                g_audioOk ? "started" : "not started");
    // Only a hang fails here: the time is a figure to read, not a pass mark,
    // since Wine's first window and GL frame take what the machine's load
    // allows (the aim is 300 ms; a busy machine has given over a second).
    EXPECT_LT(s_firstFrameMs, 10000.0);
    char title[64] = {};
    GetWindowTextA(window(), title, sizeof title);
    EXPECT_STREQ(title, "Quellwick");
    RECT client = {};
    GetClientRect(window(), &client);
    EXPECT_EQ(client.right - client.left, 320);
    EXPECT_EQ(client.bottom - client.top, 480);
    EXPECT_TRUE(g_screen == GameScreen::Logo || g_screen == GameScreen::MainMenu);
}

// The cost figures of a play frame; tools/bench-playframe.sh runs each case
// alone under a profiler.
TEST_F(Program, PlayFrameWithFullTables) {
    printCost("30 targets and 2000 particles", measurePlayFrames(true));
    EXPECT_EQ(g_screen, GameScreen::Playing);
}

TEST_F(Program, PlayFrameWithoutParticles) {
    printCost("30 targets, no particles", measurePlayFrames(false));
    EXPECT_EQ(g_screen, GameScreen::Playing);
}

TEST_F(Program, PlayFrameOwnCode) {
    printCost("30 targets and 2000 particles, no GL context (all but the GL driver)",
              measurePlayFrames(true, Driver::None));
    EXPECT_EQ(g_screen, GameScreen::Playing);
}

// Zoomed particles are placed by the engine itself rather than through the
// matrix stack; the pixels must be the ones that matrix placement gives, to
// the rounding of the sheet's linear filtering. The two placements' corners
// agree to the last bit of a float only, so where a pixel's sample lies on a
// step of the filter's weights, the weight across and the weight down may
// each round the other way: a unit each, two where both do. Drawn in groups
// of particles that light no pixel in common, so that this holds per pixel.
TEST_F(Program, ParticlesLandWhereMatrixPlacedQuadsDo) {
    constexpr int kFilterRounding = 2; // a unit across and a unit down
    auto* flare = dynamic_cast<KGraphicGL*>(g_flarePicture);
    ASSERT_NE(flare, nullptr);
    newGame(Difficulty::Normal);
    fillWithEveryEmitter();
    g_window->SetWorldView(0, 0, 0, 1, false);
    int differing = 0, lit = 0, largest = 0;
    for (const std::vector<int>& group : apartGroups()) {
        const std::vector<uint8_t> engine = drawnParticles(*flare, group, true);
        const std::vector<uint8_t> matrix = drawnParticles(*flare, group, false);
        for (size_t i = 0; i < engine.size(); ++i) {
            if (i % 4 == 3) continue; // the back buffer's alpha is not shown
            const int difference = std::abs(engine[i] - matrix[i]);
            largest = std::max(largest, difference);
            differing += difference > kFilterRounding;
            lit += engine[i] != 0;
        }
    }
    flare->SetBlitColor(1, 1, 1, 1);
    g_window->FlipBackBuffer(false, true);
    EXPECT_GT(lit, 100000); // the particles did draw
    EXPECT_EQ(differing, 0) << "largest difference " << largest;
}

// A running game loses the focus: the hook draws and shows the pause picture
// and pauses the audio; the next flip of the program waits until the window
// is in front again (a timer on the game window brings it back from inside
// that wait).
TEST_F(Program, FocusLossDuringPlayPauses) {
    HWND game = window();
    HWND other = makeOtherWindow();
    ASSERT_NE(other, nullptr);
    struct Case {
        const char* what;
        void (*leave)(HWND game, HWND other);
    };
    const Case cases[] = {
        {"another window in front", [](HWND, HWND other) { SetForegroundWindow(other); }},
        // Minimising sends the deactivation with the minimised flag in the
        // high word of wParam. The window is put behind first on another
        // screen, so that only the flagged message meets a running game.
        {"deactivated while minimised",
         [](HWND game, HWND other) {
             g_screen = GameScreen::MainMenu;
             SetForegroundWindow(other);
             g_screen = GameScreen::Playing;
             SendMessageW(game, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, TRUE),
                          reinterpret_cast<LPARAM>(other));
         }},
        // A second deactivation waiting in the queue is dispatched from the
        // pause picture's own flips: it finds a paused game and only shows
        // the cursor.
        {"a second deactivation inside the pause picture",
         [](HWND game, HWND other) {
             PostMessageW(game, WM_ACTIVATE, WA_INACTIVE, 0);
             SetForegroundWindow(other);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bringToFront(game);
        g_screen = GameScreen::Playing;
        g_audioPaused = false;
        returnedAfter = 0;
        SetTimer(game, 1, 300, bringBack);
        c.leave(game, other);
        g_window->FlipBackBuffer(true, true);
        EXPECT_EQ(returnedAfter, 1) << "the flip waited until the window came back";
        EXPECT_EQ(g_screen, GameScreen::Paused);
        EXPECT_EQ(g_audioPaused, g_audioOk); // paused when the audio runs at all
    }
    bringToFront(game);
    DestroyWindow(other);
}

// Losing the focus on another screen only shows the cursor: no pause.
TEST_F(Program, FocusLossElsewhereOnlyShowsTheCursor) {
    HWND game = window();
    g_audioPaused = false;
    HWND other = menuBehindAnotherWindow(game);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(g_screen, GameScreen::MainMenu);
    EXPECT_FALSE(g_audioPaused);
    bringToFront(game);
    DestroyWindow(other);
}

// The frame tells the screens whether the window is in front (the pause
// screen resumes only on a press there): behind for a frame that starts while
// another window is in front, in front again once it is back.
TEST_F(Program, TheFrameTellsWhetherTheWindowIsInFront) {
    HWND game = window();
    HWND other = menuBehindAnotherWindow(game);
    ASSERT_NE(other, nullptr);
    returnedAfter = 0;
    SetTimer(game, 1, 300, bringBack);
    ASSERT_TRUE(gameFrame()); // its flip waits until the timer brings the window back
    EXPECT_EQ(returnedAfter, 1);
    EXPECT_FALSE(g_windowInFront);
    ASSERT_TRUE(gameFrame());
    EXPECT_TRUE(g_windowInFront);
    DestroyWindow(other);
}

// Runs from the engine's message loop while the flip waits for the window.
void CALLBACK postQuit(HWND window, UINT, UINT_PTR id, DWORD) {
    KillTimer(window, id);
    PostQuitMessage(0);
}

// A quit message that comes while the window waits in the background (the
// system ending the session, a task manager) ends the frame loop, as WinMain
// runs it; the window is brought back after a while in case it does not.
TEST_F(Program, QuitMessageInTheBackgroundEndsTheFrameLoop) {
    HWND game = window();
    HWND other = menuBehindAnotherWindow(game);
    ASSERT_NE(other, nullptr);
    SetTimer(game, 1, 100, postQuit);
    SetTimer(game, 2, 3000, bringBack);
    int frames = 0;
    while (gameFrame() && frames < 50)
        ++frames;
    KillTimer(game, 2);
    EXPECT_TRUE(g_window->IsQuitRequested());
    EXPECT_LT(frames, 50);
    EXPECT_FALSE(gameFrame()); // a later frame ends the program too
    g_window->SetQuitRequested(false);
    bringToFront(game);
    DestroyWindow(other);
}

// The items sheet for one frame: when it draws the cell whose source starts
// at `cell`, the pointer moves to `to` (client pixels), as a hand may move it
// while the frame runs.
class PointerMovingSheet : public RecordingGraphic {
  public:
    PointerMovingSheet(POINT cell, POINT to) : _cell(cell), _to(to) {}
    void BlitAlphaRectFx(float sx1, float sy1, float sx2, float sy2, int dx, int dy, float angle,
                         float zoom, float alpha, bool flipX, bool flipY, float cx,
                         float cy) override {
        RecordingGraphic::BlitAlphaRectFx(sx1, sy1, sx2, sy2, dx, dy, angle, zoom, alpha, flipX,
                                          flipY, cx, cy);
        if (sx1 == _cell.x && sy1 == _cell.y) KControls::SetMousePosition(_to.x, _to.y);
    }

  private:
    POINT _cell, _to;
};

void pressLeftButton(bool down) {
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
    SendInput(1, &input, sizeof(input));
}

// A new press in a play frame fires one shot at the pointer: a bullet is
// used, and a shot at the centre of a UFO that stands still is a bullseye of
// 1000 points that frees its slot and shows a label.
TEST_F(Program, PlayFrameShotScores) {
    bringToFront(window());
    newGame(Difficulty::Normal);
    g_timeTrial = 0;
    g_timeTrialFrames = -1;
    g_screen = GameScreen::Playing;
    for (Target& t : g_targets)
        t.used = 0;
    Target& ufo = g_targets[0];
    ufo = Target{};
    ufo.used = 1;
    ufo.kind = TargetKind::Ufo;
    ufo.x = 100;
    ufo.y = 100;
    g_shotHoldOffUntil = 0;
    g_mouseWasDown = false;
    const int32_t bullets = g_bulletsLeft;
    KControls::SetMousePosition(100 + 57, 100 + 37);
    pressLeftButton(true);
    runPlayScreen();
    pressLeftButton(false);
    EXPECT_EQ(g_score, 1000);
    EXPECT_EQ(g_bulletsLeft, bullets - 1);
    EXPECT_EQ(g_bullseyeRow, 1);
    EXPECT_FALSE(g_targets[0].used && g_targets[0].x == 100);
    int labels = 0;
    for (const ScorePopup& p : g_scorePopups)
        labels += p.used ? 1 : 0;
    EXPECT_EQ(labels, 1);
    EXPECT_EQ(g_screen, GameScreen::Playing);
    KControls::SetMousePosition(160, 240);
    g_window->FlipBackBuffer(false, true);
}

// The back buttons of the play and difficulty screens read the button and
// the pointer again when they come to them: a pointer that reaches the back
// button's box after the screen's first reading of it (here while the
// screen draws the cell named) takes the player back to the menu.
TEST_F(Program, BackButtonsSampleThePointerAgain) {
    struct Case {
        const char* what;
        GameScreen screen;
        POINT cell; // drawn between the screen's first sample and its back button
        void (*frame)();
    };
    const Case cases[] = {
        {"play screen, after the bottom bar's back button",
         GameScreen::Playing,
         {937, 104},
         runPlayScreen},
        {"difficulty screen, after the hard button",
         GameScreen::ChooseDifficulty,
         {704, 454},
         runDifficultyScreen},
    };
    bringToFront(window());
    KGraphic* const items = g_itemsPicture;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        newGame(Difficulty::Normal);
        g_timeTrial = 0;
        g_timeTrialFrames = -1;
        g_shotHoldOffUntil = 0;
        g_mouseWasDown = true; // the press is not a new shot
        g_menuFrames = 0;
        g_menuChoice = 0;
        g_screen = c.screen;
        KControls::SetMousePosition(160, 300);
        pressLeftButton(true);
        ASSERT_TRUE(KControls::IsLeftButtonDown());
        PointerMovingSheet sheet(c.cell, POINT{160, 460});
        g_itemsPicture = &sheet;
        c.frame();
        g_itemsPicture = items;
        pressLeftButton(false);
        EXPECT_EQ(g_screen, GameScreen::MainMenu);
        EXPECT_EQ(g_mouseY, 460);
    }
    KControls::SetMousePosition(160, 240);
    g_window->FlipBackBuffer(false, true);
}

} // namespace
