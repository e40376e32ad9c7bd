// The program under Wine: start-up to the first shown frame with its window,
// the cost of one play frame with every target slot and every particle in
// use, and the pause when a running game loses the focus. Runs from the build
// folder, beside the generated data folder.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>

#include "engine/KScreen.h"
#include "game/play/newgame.h"
#include "game/play/particles.h"
#include "game/play/random.h"
#include "game/play/targets.h"
#include "game/screens/frame.h"
#include "game/screens/sound.h"
#include "game/screens/playscreen.h"
#include "game/screens/screenstate.h"
#include "game/screens/startup.h"

namespace {

double nowMs() {
    LARGE_INTEGER f, c;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&c);
    return 1000.0 * static_cast<double>(c.QuadPart) / static_cast<double>(f.QuadPart);
}

double threadCpuMs() {
    FILETIME created, exited, kernel, user;
    GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
    auto ms = [](const FILETIME& t) {
        return (static_cast<double>(t.dwHighDateTime) * 4294967296.0 + t.dwLowDateTime) / 1e4;
    };
    return ms(kernel) + ms(user);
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
    double cpuMs;
    double wallMs;
};

// The mean cost of a play frame (logic and drawing up to the flip; the flip
// and its wait are left out) over a difficulty game's frames with every
// target slot in use, and every particle slot too when asked.
FrameCost measurePlayFrames(bool withParticles) {
    newGame(Difficulty::Normal);
    g_timeTrial = 0;
    g_screen = GameScreen::Playing;
    constexpr int kFrames = 200;
    double cpu = 0, wall = 0;
    for (int i = 0; i < kFrames && g_screen == GameScreen::Playing; ++i) {
        fillTables();
        if (!withParticles) clearParticles();
        const double c0 = threadCpuMs(), w0 = nowMs();
        runPlayScreen();
        cpu += threadCpuMs() - c0;
        wall += nowMs() - w0;
        g_window->FlipBackBuffer(false, true);
        g_window->ProcessEvents();
    }
    return {cpu / kFrames, wall / kFrames};
}

int returnedAfter = 0;

// Runs from the engine's message loop while the flip waits for the window.
void CALLBACK bringBack(HWND window, UINT, UINT_PTR id, DWORD) {
    KillTimer(window, id);
    ++returnedAfter;
    ShowWindow(window, SW_RESTORE);
    SetForegroundWindow(window);
}

// Puts the game window in front and waits until the engine sees it there.
void bringToFront(HWND game) {
    ShowWindow(game, SW_RESTORE);
    SetForegroundWindow(game);
    g_window->FlipBackBuffer(true, true);
}

// The program started once for all cases, as WinMain starts it.
class Program : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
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
    EXPECT_LT(s_firstFrameMs, 1000.0); // the aim is 300 ms; Wine's first GL frame varies
    char title[64] = {};
    GetWindowTextA(window(), title, sizeof title);
    EXPECT_STREQ(title, "Quellwick");
    RECT client = {};
    GetClientRect(window(), &client);
    EXPECT_EQ(client.right - client.left, 320);
    EXPECT_EQ(client.bottom - client.top, 480);
    EXPECT_TRUE(g_screen == GameScreen::Logo || g_screen == GameScreen::MainMenu);
}

TEST_F(Program, PlayFrameCost) {
    const FrameCost full = measurePlayFrames(true);
    std::printf("play frame, 30 targets and 2000 particles: %.3f ms CPU, %.3f ms wall\n",
                full.cpuMs, full.wallMs);
    const FrameCost targetsOnly = measurePlayFrames(false);
    std::printf("play frame, 30 targets, no particles: %.3f ms CPU, %.3f ms wall\n",
                targetsOnly.cpuMs, targetsOnly.wallMs);
    EXPECT_EQ(g_screen, GameScreen::Playing);
}

// A running game loses the focus: the hook draws and shows the pause picture
// and pauses the audio; the next flip of the program waits until the window
// is in front again (a timer on the game window brings it back from inside
// that wait).
TEST_F(Program, FocusLossDuringPlayPauses) {
    HWND game = window();
    HWND other = CreateWindowExA(0, "STATIC", "other", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40, nullptr,
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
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
    HWND other = CreateWindowExA(0, "STATIC", "other", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40, nullptr,
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(other, nullptr);
    bringToFront(game);
    g_screen = GameScreen::MainMenu;
    g_audioPaused = false;
    SetForegroundWindow(other);
    EXPECT_EQ(g_screen, GameScreen::MainMenu);
    EXPECT_FALSE(g_audioPaused);
    bringToFront(game);
    DestroyWindow(other);
}

} // namespace
