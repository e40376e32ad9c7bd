// The OpenGL window under Wine with a real window: the hook and event
// callback contract, the view checked by drawing and reading pixels back,
// the frame cap, the wait while the window is in the background.
#include "engine/gl/KScreenGL.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/system/KControls.h"
#include "engine/KFactory.h"
#include "engine/gl/KGraphicGL.h"
#include "engine/system/KSystem.h"
#include "imagelib/RxImage.h"

namespace {

const int kWidth = 320;
const int kHeight = 480;
const uint32_t kFrameDelay = 11;

void quietMessageBox(const char*, const char*) {}

// ---- a second window that can take the focus --------------------------------

LRESULT CALLBACK plainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND makeOtherWindow() {
    static bool registered = false;
    if (!registered) {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = plainWindowProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "other test window";
        RegisterClassA(&windowClass);
        registered = true;
    }
    return CreateWindowExA(0, "other test window", "other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                           200, 200, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
}

// ---- pixels -------------------------------------------------------------------

struct Rgb {
    int r, g, b;
};

Rgb backPixel(int x, int y) {
    unsigned char rgba[4] = {0, 0, 0, 0};
    glReadBuffer(GL_BACK);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2]};
}

bool isRed(int x, int y) {
    const Rgb p = backPixel(x, y);
    return p.r > 200 && p.g < 50 && p.b < 50;
}

// An untextured red square in view units, origin at the bottom left.
void drawRedSquare(float x, float y, float side) {
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glColor4f(1, 0, 0, 1);
    glBegin(GL_QUADS);
    glVertex2f(x, y);
    glVertex2f(x + side, y);
    glVertex2f(x + side, y + side);
    glVertex2f(x, y + side);
    glEnd();
    glColor4f(1, 1, 1, 1);
}

int countRed() {
    std::vector<unsigned char> rgba(kWidth * kHeight * 4);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    int count = 0;
    for (size_t i = 0; i < rgba.size(); i += 4)
        count += rgba[i] > 200 && rgba[i + 1] < 50;
    return count;
}

// ---- the window fixture -------------------------------------------------------

// Under Wine without a window manager, hiding or destroying a shown window
// waits two seconds: one window (and one rival window) serves every test.
struct SharedWindows {
    KScreenGL* screen = nullptr;
    HWND other = nullptr;
};
SharedWindows g_shared;

class WindowEnvironment : public ::testing::Environment {
  public:
    void TearDown() override {
        delete g_shared.screen;
        if (g_shared.other) DestroyWindow(g_shared.other);
    }
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new WindowEnvironment);

HWND g_target = nullptr; // the window the timers act on

void CALLBACK destroyTarget(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    DestroyWindow(g_target);
}

class ScreenGLTest : public ::testing::Test {
  protected:
    void SetUp() override {
        KSystem::s_messageBoxHandler = quietMessageBox;
        if (!g_shared.screen || !IsWindow(g_shared.screen->GetWindowHandle())) {
            delete g_shared.screen;
            g_shared.screen = new KScreenGL(false);
            ASSERT_TRUE(
                g_shared.screen->CreateGameWindow(kWidth, kHeight, 32, true, "Quellwick test"));
        }
        screen = g_shared.screen;
        window = screen->GetWindowHandle();
        g_target = window;
        SetForegroundWindow(window);
        ASSERT_EQ(window, GetForegroundWindow());
    }
    void TearDown() override {
        KillTimer(nullptr, safetyTimer);
        screen->SetMessageHook(nullptr);
        screen->SetEventCallback(nullptr);
        screen->SetQuitRequested(false);
        screen->SetMaxFrameRate(0);
        screen->SetFade(1.0f);
        screen->SetVisible(1);
        drainMessages();
    }

    // The active window leaves its paint message pending (it draws nothing
    // while in front), and a paint message only comes when nothing else is
    // queued: stop at the first one.
    static void drainMessages() {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE) && message.message != WM_PAINT) {
        }
    }

    // Whatever happens, a wait in the background ends within five seconds.
    void armSafetyTimer() { safetyTimer = SetTimer(nullptr, 0, 5000, destroyTarget); }

    void sendToBack() {
        if (!g_shared.other) g_shared.other = makeOtherWindow();
        other = g_shared.other;
        SetForegroundWindow(other);
        ASSERT_EQ(other, GetForegroundWindow());
    }

    KScreenGL* screen = nullptr;
    HWND window = nullptr;
    HWND other = nullptr;
    UINT_PTR safetyTimer = 0;
};

// ---- creation -------------------------------------------------------------------

TEST_F(ScreenGLTest, CreatesTheWindowInFront) {
    EXPECT_TRUE(IsWindow(window));
    EXPECT_EQ(window, GetForegroundWindow());
    EXPECT_TRUE(screen->IsActive());
    EXPECT_TRUE(screen->IsVisible());
    EXPECT_FALSE(screen->IsFullscreen());
    EXPECT_FALSE(screen->IsQuitRequested());
    EXPECT_EQ(kWidth, screen->GetWidth());
    EXPECT_EQ(kHeight, screen->GetHeight());
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(kWidth, client.right);
    EXPECT_EQ(kHeight, client.bottom);
    char className[64];
    GetClassNameA(window, className, sizeof(className));
    EXPECT_STREQ("ZNT windowTitle", className);
    char title[64];
    GetWindowTextA(window, title, sizeof(title));
    EXPECT_STREQ("Quellwick test", title);
    EXPECT_EQ(window, KControls::s_window);
    EXPECT_EQ(kWidth, KGraphicGL::s_screenWidth);
    EXPECT_EQ(kHeight, KGraphicGL::s_screenHeight);
}

TEST_F(ScreenGLTest, DefaultPixelFormatIsDoubleBufferedWithAlpha) {
    HDC dc = GetDC(window);
    PIXELFORMATDESCRIPTOR descriptor;
    const int format = GetPixelFormat(dc);
    ASSERT_GT(format, 0);
    DescribePixelFormat(dc, format, sizeof(descriptor), &descriptor);
    EXPECT_TRUE(descriptor.dwFlags & PFD_DOUBLEBUFFER);
    EXPECT_TRUE(descriptor.dwFlags & PFD_SUPPORT_OPENGL);
    ReleaseDC(window, dc);
}

TEST_F(ScreenGLTest, ClosingOnlySetsTheQuitFlag) {
    SendMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(screen->IsQuitRequested());
    EXPECT_TRUE(IsWindow(window));
    screen->SetQuitRequested(false);
    EXPECT_FALSE(screen->IsQuitRequested());
}

TEST_F(ScreenGLTest, TerminateSetsQuitAndPostsTheQuitMessage) {
    screen->Terminate();
    EXPECT_TRUE(screen->IsQuitRequested());
    MSG message;
    EXPECT_TRUE(PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST_F(ScreenGLTest, SetVisibleShowsOnlyForExactlyOne) {
    screen->SetVisible(2);
    EXPECT_FALSE(screen->IsVisible());
    screen->SetVisible(1);
    EXPECT_TRUE(screen->IsVisible());
    screen->SetVisible(0);
    EXPECT_FALSE(screen->IsVisible());
}

TEST_F(ScreenGLTest, FullScreenFailsQuietlyWhereModesCannotChange) {
    // Xvfb has one display mode: the window simply stays in it.
    screen->SetFullscreen(true);
    EXPECT_TRUE(IsWindow(window));
    EXPECT_FALSE(screen->SetFullscreen(false));
    EXPECT_FALSE(screen->IsFullscreen());
    EXPECT_FALSE(KControls::s_fullscreen);
}

TEST_F(ScreenGLTest, DisplayModesUntilTheCallbackSaysStop) {
    static int calls;
    calls = 0;
    screen->EnumerateDisplayModes([](KDisplayMode* mode) {
        ++calls;
        return mode->width == 0; // stop at the first real mode
    });
    EXPECT_EQ(1, calls);
    screen->EnumerateDisplayModes(nullptr);
}

TEST_F(ScreenGLTest, HardwareQueryOfTheWindowItself) {
    const bool first = screen->IsHardwareAccelerated();
    EXPECT_EQ(first, screen->IsHardwareAccelerated());
}

TEST_F(ScreenGLTest, ProbeWindowPutsBackWhatItChanged) {
    HGLRC context = wglGetCurrentContext();
    KScreenGL unopened(false);
    const bool probed = unopened.IsHardwareAccelerated();
    EXPECT_EQ(screen->IsHardwareAccelerated(), probed);
    EXPECT_EQ(context, wglGetCurrentContext());
    EXPECT_EQ(window, KControls::s_window);
    EXPECT_EQ(kWidth, KGraphicGL::s_screenWidth);
    EXPECT_EQ(kHeight, KGraphicGL::s_screenHeight);
    EXPECT_EQ(window, GetForegroundWindow());
    EXPECT_FALSE(FindWindowA("ZNT probeWindow", nullptr)); // the probe window is gone
}

// ---- hook and event callback ------------------------------------------------------

struct Seen {
    int hookCalls = 0;
    int callbackCalls = 0;
    KEvent last = {};
    bool hookAnswer = true;
    bool callbackAnswer = true;
};
Seen g_seen;

bool recordingHook(KWindowHandle, unsigned int, KWParam, KLParam) {
    ++g_seen.hookCalls;
    return g_seen.hookAnswer;
}

bool recordingCallback(KEvent* event) {
    ++g_seen.callbackCalls;
    g_seen.last = *event;
    return g_seen.callbackAnswer;
}

TEST_F(ScreenGLTest, HookReturningFalseForCloseKeepsTheProgramRunning) {
    g_seen = Seen();
    g_seen.hookAnswer = false;
    screen->SetMessageHook(recordingHook);
    screen->SetEventCallback(recordingCallback);
    SendMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(1, g_seen.hookCalls);
    EXPECT_EQ(0, g_seen.callbackCalls);
    EXPECT_FALSE(screen->IsQuitRequested());
}

TEST_F(ScreenGLTest, CallbackReturningFalseSwallowsTheMessage) {
    g_seen = Seen();
    g_seen.callbackAnswer = false;
    screen->SetMessageHook(recordingHook);
    screen->SetEventCallback(recordingCallback);
    SendMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(1, g_seen.hookCalls);
    EXPECT_EQ(1, g_seen.callbackCalls);
    EXPECT_FALSE(screen->IsQuitRequested());
    g_seen.callbackAnswer = true;
    SendMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(screen->IsQuitRequested());
}

struct EventCase {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    KEventType type;
    uint32_t button;
    int character; // -1: not looked at
    KKeyId keyId;
};

class EventTableTest : public ScreenGLTest, public ::testing::WithParamInterface<EventCase> {};

TEST_P(EventTableTest, FillsTheEvent) {
    const EventCase& c = GetParam();
    g_seen = Seen();
    screen->SetEventCallback(recordingCallback);
    SetCursorPos(50, 60);
    SendMessageA(window, c.message, c.wParam, c.lParam);
    ASSERT_EQ(1, g_seen.callbackCalls);
    const KEvent& e = g_seen.last;
    EXPECT_EQ(static_cast<uint32_t>(c.type), e.type);
    EXPECT_EQ(c.button, e.button);
    EXPECT_EQ(static_cast<uint32_t>(c.keyId), e.keyId);
    EXPECT_EQ(c.message, e.message);
    EXPECT_EQ(static_cast<uint32_t>(c.lParam), e.lParam);
    if (c.character >= 0) {
        EXPECT_EQ(c.character, e.character);
    }
    POINT client = {50, 60};
    ScreenToClient(window, &client);
    EXPECT_EQ(client.x, e.mouseX);
    EXPECT_EQ(client.y, e.mouseY);
}

const LPARAM kScanA = 0x001E0001; // scan code 0x1E in bits 16-23

INSTANTIATE_TEST_SUITE_P(
    Messages, EventTableTest,
    ::testing::Values(
        EventCase{WM_MOUSEMOVE, 0, 0x00100020, KEventType::MouseMove, 0, -1, KKeyId::None},
        EventCase{WM_LBUTTONUP, 0, 0, KEventType::ButtonUp, 1, -1, KKeyId::None},
        EventCase{WM_MBUTTONUP, 0, 0, KEventType::ButtonUp, 3, -1, KKeyId::None},
        EventCase{WM_RBUTTONDOWN, 0, 0, KEventType::ButtonDown, 2, -1, KKeyId::None},
        EventCase{WM_LBUTTONDBLCLK, 0, 0, KEventType::DoubleClick, 1, -1, KKeyId::None},
        EventCase{WM_RBUTTONDBLCLK, 0, 0, KEventType::DoubleClick, 2, -1, KKeyId::None},
        EventCase{WM_MBUTTONDBLCLK, 0, 0, KEventType::None, 0, -1, KKeyId::None},
        EventCase{WM_CHAR, 0x178, 0, KEventType::Character, 0, 0x78, KKeyId::None},
        EventCase{WM_KEYDOWN, 0x41, kScanA, KEventType::KeyDown, 0, 0x1E, KKeyId::A},
        EventCase{WM_KEYUP, 0x70, kScanA, KEventType::KeyUp, 0, 0x70, KKeyId::F1},
        EventCase{WM_KEYDOWN, 0x10, 0x002A0001, KEventType::KeyDown, 0, 0x2A, KKeyId::None},
        EventCase{WM_CONTEXTMENU, 0, 0, KEventType::ContextMenu, 0, -1, KKeyId::None},
        EventCase{WM_ACTIVATEAPP, 0, 0, KEventType::Deactivated, 0, -1, KKeyId::None},
        EventCase{WM_ACTIVATE, 2, 0, KEventType::Activated, 0, -1, KKeyId::None},
        EventCase{WM_SETFOCUS, 0, 0, KEventType::None, 0, -1, KKeyId::None}));

TEST_F(ScreenGLTest, WheelDeltaStoredWithAndWithoutCallback) {
    g_seen = Seen();
    SendMessageA(window, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
    EXPECT_EQ(-120, KControls::TakeWheelDelta());
    screen->SetEventCallback(recordingCallback);
    SendMessageA(window, WM_MOUSEWHEEL, MAKEWPARAM(0, 240), 0);
    EXPECT_EQ(static_cast<uint32_t>(KEventType::Wheel), g_seen.last.type);
    EXPECT_EQ(240, g_seen.last.wheelDelta);
    EXPECT_EQ(240, KControls::TakeWheelDelta());
    EXPECT_EQ(0, KControls::TakeWheelDelta());
}

// ---- view ------------------------------------------------------------------------------

class ViewTest : public ScreenGLTest {
  protected:
    void view(float x, float y, float angle, float zoom) {
        screen->SetClearColor(0, 0, 0, 1);
        screen->SetWorldView(x, y, angle, zoom, true);
    }
};

TEST_F(ViewTest, ClearUsesTheClearColour) {
    screen->SetClearColor(0, 0, 1, 1);
    screen->SetWorldView(0, 0, 0, 1, false);
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(255, backPixel(5, 5).g); // no clear without the flag
    screen->SetWorldView(0, 0, 0, 1, true);
    EXPECT_EQ(255, backPixel(5, 5).b);
    EXPECT_EQ(0, backPixel(5, 5).g);
}

TEST_F(ViewTest, OffsetIsInWindowPixelsWithYUp) {
    view(20, 10, 0, 1);
    drawRedSquare(100, 200, 10);
    EXPECT_TRUE(isRed(125, 215));
    EXPECT_FALSE(isRed(105, 205));
    EXPECT_EQ(100, countRed());
}

TEST_F(ViewTest, RotationTurnsAboutTheWindowCentre) {
    view(0, 0, 90, 1);
    // (200, 240) is 40 right of the centre (160, 240): a quarter turn
    // counter-clockwise puts it 40 above the centre.
    drawRedSquare(198, 238, 4);
    EXPECT_TRUE(isRed(160, 280));
    EXPECT_FALSE(isRed(200, 240));
}

TEST_F(ViewTest, ZoomScalesAboutTheCentreAndTurnsTheOffset) {
    view(0, 0, 0, 2);
    drawRedSquare(170, 250, 5); // 10..15 from the centre becomes 20..30
    EXPECT_TRUE(isRed(185, 265));
    EXPECT_EQ(100, countRed());

    view(10, 0, 90, 2); // offset turned with the view: 10 right becomes 10 up
    drawRedSquare(158, 238, 4);
    EXPECT_TRUE(isRed(160, 250));
}

TEST_F(ViewTest, ZoomZeroDrawsNothing) {
    view(30, 30, 0, 0);
    drawRedSquare(100, 100, 50);
    EXPECT_EQ(0, countRed());
}

TEST_F(ViewTest, ClipRectLimitsDrawing) {
    view(0, 0, 0, 1);
    screen->SetClipRect(10, 20, 50, 60); // window pixels, y down
    drawRedSquare(0, 0, kHeight);
    glDisable(GL_SCISSOR_TEST);
    EXPECT_EQ(40 * 40, countRed());
    EXPECT_TRUE(isRed(10, kHeight - 60));
    EXPECT_FALSE(isRed(10, kHeight - 61));
}

// ---- frame cap ---------------------------------------------------------------------

struct RateCase {
    int framesPerSecond;
    int32_t delay;
};

class FrameRateTest : public ScreenGLTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(FrameRateTest, Delay) {
    screen->SetMaxFrameRate(GetParam().framesPerSecond);
    EXPECT_EQ(GetParam().delay, screen->GetFrameDelay());
}

INSTANTIATE_TEST_SUITE_P(Rates, FrameRateTest,
                         ::testing::Values(RateCase{90, 11}, RateCase{60, 16}, RateCase{1000, 1},
                                           RateCase{2000, 0}, RateCase{0, 0}, RateCase{-5, -1}));

TEST_F(ScreenGLTest, ConsecutiveFlipsAreAtLeastTheDelayApart) {
    screen->SetMaxFrameRate(90);
    screen->FlipBackBuffer(true, true);
    // Each flip marks its end on the engine clock; a reading taken after the
    // return may already be a millisecond later.
    uint32_t previous = KScreenGL::s_lastFlipTime;
    for (int i = 0; i < 20; ++i) {
        screen->FlipBackBuffer(true, true);
        EXPECT_GE(KScreenGL::s_lastFlipTime - previous, kFrameDelay) << "flip " << i;
        previous = KScreenGL::s_lastFlipTime;
    }
}

// A cap of 5 per second (200 ms) keeps the margins wide of scheduling noise
// on a busy machine.
TEST_F(ScreenGLTest, LateFlipDoesNotWait) {
    screen->SetMaxFrameRate(5);
    screen->FlipBackBuffer(true, true);
    KSystem::Wait(210, false);
    const uint32_t start = KSystem::ClockNow();
    screen->FlipBackBuffer(true, true);
    // Under a whole frame delay (200 ms): the swap alone can take a good part
    // of that on a busy software renderer.
    EXPECT_LT(KSystem::ClockNow() - start, 190u);
}

// The delay counts from the end of the previous flip, not from the start of
// this one: a flip 100 ms into a 200 ms delay waits about 100 ms more.
TEST_F(ScreenGLTest, FlipInTimeWaitsForTheRestOfTheDelay) {
    screen->SetMaxFrameRate(5);
    screen->FlipBackBuffer(true, true);
    const uint32_t previous = KScreenGL::s_lastFlipTime;
    KSystem::Wait(100, false);
    screen->FlipBackBuffer(true, true);
    const uint32_t apart = KScreenGL::s_lastFlipTime - previous;
    EXPECT_GE(apart, 200u);
    EXPECT_LT(apart, 280u);
}

TEST_F(ScreenGLTest, UncappedFlipsAreNotPaced) {
    screen->SetMaxFrameRate(0);
    screen->FlipBackBuffer(true, true);
    const uint32_t start = KSystem::ClockNow();
    for (int i = 0; i < 20; ++i)
        screen->FlipBackBuffer(true, true);
    EXPECT_LT(KSystem::ClockNow() - start, 20 * kFrameDelay);
}

// ---- the wait while the window is in the background ----------------------------------

void CALLBACK bringBackToFront(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    SetForegroundWindow(g_target);
}
void CALLBACK closeTheWindow(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    PostMessageA(g_target, WM_CLOSE, 0, 0);
}
void CALLBACK postQuit(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    PostQuitMessage(7);
}

TEST_F(ScreenGLTest, BackgroundWaitEndsWhenTheWindowComesBack) {
    sendToBack();
    armSafetyTimer();
    SetTimer(nullptr, 0, 600, bringBackToFront);
    const DWORD wallStart = GetTickCount();
    const uint32_t clockStart = KSystem::ClockNow();
    screen->FlipBackBuffer(true, true);
    EXPECT_GE(GetTickCount() - wallStart, 550u);
    EXPECT_EQ(window, GetForegroundWindow());
    EXPECT_TRUE(IsWindow(window));
    // The engine clock leaves the time in the background out.
    EXPECT_LT(KSystem::ClockNow() - clockStart, 300u);
}

TEST_F(ScreenGLTest, BackgroundWaitEndsWhenTheWindowIsClosed) {
    sendToBack();
    armSafetyTimer();
    SetTimer(nullptr, 0, 100, closeTheWindow);
    screen->FlipBackBuffer(true, true);
    EXPECT_TRUE(screen->IsQuitRequested());
    EXPECT_TRUE(IsWindow(window)); // ended by the quit flag, not by the safety timer
}

TEST_F(ScreenGLTest, BackgroundWaitEndsOnTheQuitMessageAndKeepsIt) {
    sendToBack();
    armSafetyTimer();
    SetTimer(nullptr, 0, 100, postQuit);
    screen->FlipBackBuffer(true, true);
    EXPECT_TRUE(IsWindow(window));
    MSG message;
    ASSERT_TRUE(PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(7u, message.wParam);
}

bool swallowDestroy(KWindowHandle, unsigned int message, KWParam, KLParam) {
    return message != WM_DESTROY;
}

// With the quit flag kept out of it, the wait still ends with the window.
TEST_F(ScreenGLTest, BackgroundWaitEndsWhenTheWindowIsDestroyed) {
    sendToBack();
    screen->SetMessageHook(swallowDestroy);
    SetTimer(nullptr, 0, 100, destroyTarget);
    screen->FlipBackBuffer(true, true);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(screen->IsQuitRequested());
    // The next test makes a new window.
}

TEST_F(ScreenGLTest, BackgroundFlipWithoutWaitReturnsAtOnce) {
    sendToBack();
    screen->SetMaxFrameRate(0);
    const DWORD start = GetTickCount();
    screen->FlipBackBuffer(false, true);
    EXPECT_LT(GetTickCount() - start, 200u);
    EXPECT_EQ(other, GetForegroundWindow());
    EXPECT_FALSE(screen->IsActive());
}

TEST_F(ScreenGLTest, PaintFlipsOnlyInTheBackground) {
    screen->SetMaxFrameRate(0);
    KScreenGL::s_lastFlipTime = 0;
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
    EXPECT_EQ(0u, KScreenGL::s_lastFlipTime); // active: nothing drawn

    sendToBack();
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
    EXPECT_NE(0u, KScreenGL::s_lastFlipTime);
}

// ---- screenshots ------------------------------------------------------------------

std::vector<unsigned char> backBuffer() {
    std::vector<unsigned char> rgba(kWidth * kHeight * 4);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

std::string tempFile(const char* name) {
    char folder[MAX_PATH];
    GetTempPathA(sizeof(folder), folder);
    const std::string path = std::string(folder) + name;
    DeleteFileA(path.c_str());
    return path;
}

class ScreenshotTest : public ScreenGLTest {
  protected:
    // Blue, with a transparent clear alpha, and a red square whose bottom-left
    // corner is at window pixel (40, 100) counted from the bottom.
    void drawScene() {
        screen->SetClearColor(0, 0, 1, 0);
        screen->SetWorldView(0, 0, 0, 1, true);
        drawRedSquare(40, 100, 20);
    }
};

TEST_F(ScreenshotTest, WritesTheWindowsPixelsOpaque) {
    drawScene();
    const std::vector<unsigned char> before = backBuffer();
    ASSERT_EQ(0, before[3]) << "the framebuffer keeps the clear alpha";
    const std::string path = tempFile("qw_shot_whole.png");
    ASSERT_TRUE(screen->SaveBackBuffer(path.c_str(), KScreenshotFormat::Png, 0, 0));

    RxImage image(path.c_str(), ImageFormat::PNG);
    ASSERT_EQ(kWidth, image.GetWidth());
    ASSERT_EQ(kHeight, image.GetHeight());
    int mismatches = 0, notOpaque = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const RGBQUAD c = image.GetPixelColor(x, y, true);
            const unsigned char* p = &before[(y * kWidth + x) * 4];
            mismatches += c.rgbRed != p[0] || c.rgbGreen != p[1] || c.rgbBlue != p[2];
            notOpaque += image.alpha && c.rgbReserved != 255;
        }
    EXPECT_EQ(0, mismatches);
    EXPECT_EQ(0, notOpaque);
    EXPECT_EQ(255, image.GetPixelColor(45, 105).rgbRed); // rows bottom first, as on screen
    EXPECT_EQ(255, image.GetPixelColor(5, 5).rgbBlue);
    // Nothing is drawn back onto the frame.
    EXPECT_TRUE(before == backBuffer());
    DeleteFileA(path.c_str());
}

TEST_F(ScreenshotTest, ScaledShotPutsTheFrameBackWhereItWas) {
    drawScene();
    const std::vector<unsigned char> before = backBuffer();
    const std::string path = tempFile("qw_shot_half.png");
    ASSERT_TRUE(screen->SaveBackBuffer(path.c_str(), KScreenshotFormat::Png, 160, 240));

    RxImage image(path.c_str(), ImageFormat::PNG);
    ASSERT_EQ(160, image.GetWidth());
    ASSERT_EQ(240, image.GetHeight());
    // The square, halved: (20, 50)-(30, 60).
    EXPECT_EQ(255, image.GetPixelColor(25, 55).rgbRed);
    EXPECT_EQ(255, image.GetPixelColor(5, 5).rgbBlue);
    EXPECT_EQ(0, image.GetPixelColor(45, 105).rgbRed);

    const std::vector<unsigned char> after = backBuffer();
    int moved = 0;
    for (size_t i = 0; i < before.size(); i += 4)
        moved +=
            before[i] != after[i] || before[i + 1] != after[i + 1] || before[i + 2] != after[i + 2];
    EXPECT_EQ(0, moved);
    EXPECT_TRUE(isRed(45, 105));
    DeleteFileA(path.c_str());
}

TEST_F(ScreenshotTest, FileThatCannotBeWrittenIsReported) {
    drawScene();
    EXPECT_FALSE(
        screen->SaveBackBuffer("C:\\no such folder\\shot.png", KScreenshotFormat::Png, 0, 0));
    EXPECT_FALSE(screen->SaveBackBuffer(nullptr, KScreenshotFormat::Png, 0, 0));
}

TEST_F(ScreenshotTest, UnknownFormatWritesNothing) {
    drawScene();
    const std::string path = tempFile("qw_shot_unknown.img");
    EXPECT_FALSE(screen->SaveBackBuffer(path.c_str(), static_cast<KScreenshotFormat>(7), 0, 0));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(path.c_str()));
}

void sendKey(WORD virtualKey, bool down) {
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(virtualKey, 0));
    input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    SendInput(1, &input, sizeof(input));
}

// Presses Left Shift, lets it go after a while from another thread (the
// screenshot waits for it without handling messages) and processes events.
void shiftPressDuring(KScreenGL* screen) {
    sendKey(VK_LSHIFT, true);
    std::thread releaser([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(120));
        sendKey(VK_LSHIFT, false);
    });
    screen->ProcessEvents();
    releaser.join();
}

TEST_F(ScreenshotTest, ShiftWithF12TakesOneShotPerShiftPress) {
    drawScene();
    KScreenGL::s_screenshotCounter = 0;
    sendKey(VK_F12, true);
    shiftPressDuring(screen);
    EXPECT_EQ(1u, KScreenGL::s_screenshotCounter);
    EXPECT_STREQ("screenshot1.tga", KScreenGL::s_screenshotName);
    EXPECT_FALSE(KControls::IsKeyDown(KKeyId::LeftShift)); // it waited for the release

    screen->ProcessEvents(); // F12 still held, Shift up: no shot
    EXPECT_EQ(1u, KScreenGL::s_screenshotCounter);

    shiftPressDuring(screen);
    EXPECT_EQ(2u, KScreenGL::s_screenshotCounter);
    EXPECT_STREQ("screenshot2.tga", KScreenGL::s_screenshotName);
    sendKey(VK_F12, false);
    DeleteFileA(KSystem::MakeFilePath("screenshot1.tga"));
    DeleteFileA(KSystem::MakeFilePath("screenshot2.tga"));
}

// ---- what the flip draws -----------------------------------------------------------

// The frame as shown. Mesa's software swap copies the back buffer out and
// leaves it as it was, so after a flip it still holds the shown frame.
Rgb shownPixel(int x, int y) {
    return backPixel(x, y);
}

struct FadeCase {
    float fade;
    int grey; // the white frame after the fade overlay
};

class FadeTest : public ScreenGLTest, public ::testing::WithParamInterface<FadeCase> {};

TEST_P(FadeTest, DarkensTheShownFrame) {
    screen->SetClearColor(1, 1, 1, 1);
    screen->SetWorldView(0, 0, 0, 1, true);
    screen->SetFade(GetParam().fade);
    KGraphicGL::s_boundTexture = 5;
    screen->FlipBackBuffer(false, false);
    const Rgb shown = shownPixel(160, 240);
    EXPECT_NEAR(GetParam().grey, shown.r, 2);
    EXPECT_NEAR(GetParam().grey, shown.b, 2);
    if (GetParam().fade < 1.0f) {
        EXPECT_EQ(-1, KGraphicGL::s_boundTexture); // texturing was switched off
    }
}

INSTANTIATE_TEST_SUITE_P(Fades, FadeTest,
                         ::testing::Values(FadeCase{1.0f, 255}, FadeCase{0.5f, 128},
                                           FadeCase{0.0f, 0}, FadeCase{-1.0f, 0},
                                           FadeCase{2.0f, 255}));

TEST_F(ScreenGLTest, SoftwarePointerDrawnAtTheMouse) {
    screen->SetClearColor(0, 0, 1, 1);
    screen->SetWorldView(0, 0, 0, 1, true);
    POINT at = {100, 100};
    ClientToScreen(window, &at);
    SetCursorPos(at.x, at.y);
    screen->SetSoftwarePointer(true);
    const uint32_t renderer = KFactory::s_renderer;
    KFactory::s_renderer = 0; // a renderer without OpenGL pictures: no pointer, no crash
    screen->FlipBackBuffer(false, false);
    EXPECT_EQ(nullptr, KControls::s_pointerPicture);
    KFactory::s_renderer = static_cast<uint32_t>(KRenderer::OpenGL);
    screen->SetWorldView(0, 0, 0, 1, true);
    screen->FlipBackBuffer(false, false);
    screen->SetSoftwarePointer(false);
    KFactory::s_renderer = renderer;
    // The arrow's top-left pixel is its hot spot: white outline, black inside.
    const Rgb tip = shownPixel(100, kHeight - 1 - 100);
    const Rgb inside = shownPixel(101, kHeight - 1 - 102);
    const Rgb beside = shownPixel(110, kHeight - 1 - 100);
    EXPECT_EQ(255, tip.r);
    EXPECT_EQ(255, tip.g);
    EXPECT_EQ(0, inside.r);
    EXPECT_EQ(0, inside.b);
    EXPECT_EQ(255, beside.b);
    EXPECT_EQ(0, beside.r);
}

TEST_F(ScreenGLTest, DrawLineFlipsY) {
    screen->SetClearColor(0, 0, 0, 1);
    screen->SetWorldView(0, 0, 0, 1, true);
    glEnable(GL_TEXTURE_2D);
    KGraphicGL::s_boundTexture = 3;
    KScreenGL::DrawLine(10, 20.5f, 100, 20.5f, 1, 0, 0, 1, kHeight);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(-1, KGraphicGL::s_boundTexture);
    EXPECT_TRUE(isRed(50, kHeight - 21));
    EXPECT_FALSE(isRed(50, 20));
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(1.0f, colour[1]); // colour back to white
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

} // namespace
