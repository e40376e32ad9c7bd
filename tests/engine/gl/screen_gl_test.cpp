// The OpenGL window under Wine with a real window: creation, the hook and
// event callback contract, and the view checked by drawing and reading
// pixels back.
#include "engine/gl/KScreenGL.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>

#include "engine/KFactory.h"
#include "engine/gl/KGraphicGL.h"
#include "engine/system/KControls.h"
#include "engine/system/KSystem.h"
#include "tests/engine/gl/screen_gl_fixture.h"
#include "tests/engine/win32/event_recorder.h"

using namespace screengl;

namespace {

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

// The window asks for a double-buffered RGBA format of its depth (32 bits)
// with no depth buffer; the driver gives its nearest, whose alpha the
// screenshots' opaque output is tested against.
TEST_F(ScreenGLTest, DefaultPixelFormatIsDoubleBufferedRgbaWithAlpha) {
    HDC dc = GetDC(window);
    PIXELFORMATDESCRIPTOR descriptor;
    const int format = GetPixelFormat(dc);
    ASSERT_GT(format, 0);
    DescribePixelFormat(dc, format, sizeof(descriptor), &descriptor);
    ReleaseDC(window, dc);
    EXPECT_TRUE(descriptor.dwFlags & PFD_DOUBLEBUFFER);
    EXPECT_TRUE(descriptor.dwFlags & PFD_SUPPORT_OPENGL);
    EXPECT_EQ(PFD_TYPE_RGBA, descriptor.iPixelType);
    EXPECT_EQ(32, descriptor.cColorBits);
    EXPECT_EQ(8, descriptor.cRedBits);
    EXPECT_EQ(8, descriptor.cGreenBits);
    EXPECT_EQ(8, descriptor.cBlueBits);
    EXPECT_EQ(8, descriptor.cAlphaBits);
    EXPECT_EQ(0, descriptor.cDepthBits);
    GLint alphaBits = 0;
    glGetIntegerv(GL_ALPHA_BITS, &alphaBits);
    EXPECT_EQ(8, alphaBits);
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

// Xvfb has one display mode: the mode change fails, yet the window goes full
// screen in it (a pop-up at the screen's corner, the input mirror set) and
// comes back centred with its frame.
TEST_F(ScreenGLTest, FullScreenFailsQuietlyWhereModesCannotChange) {
    EXPECT_FALSE(screen->SetFullscreen(false)); // already windowed: nothing to do
    EXPECT_TRUE(screen->SetFullscreen(true));
    EXPECT_TRUE(screen->IsFullscreen());
    EXPECT_TRUE(KControls::s_fullscreen);
    EXPECT_TRUE(screen->SetFullscreen(true)); // already full screen
    const LONG popup = GetWindowLongA(window, GWL_STYLE);
    EXPECT_TRUE(popup & WS_POPUP);
    EXPECT_FALSE(popup & WS_CAPTION);
    RECT placed;
    GetWindowRect(window, &placed);
    EXPECT_EQ(0, placed.left);
    EXPECT_EQ(0, placed.top);
    EXPECT_EQ(kWidth, placed.right - placed.left);
    EXPECT_EQ(kHeight, placed.bottom - placed.top);

    EXPECT_FALSE(screen->SetFullscreen(false));
    EXPECT_FALSE(screen->IsFullscreen());
    EXPECT_FALSE(KControls::s_fullscreen);
    const LONG framed = GetWindowLongA(window, GWL_STYLE);
    EXPECT_TRUE(framed & WS_CAPTION);
    EXPECT_FALSE(framed & WS_POPUP);
    RECT grown = {0, 0, kWidth, kHeight};
    AdjustWindowRect(&grown, WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, FALSE);
    const int outerWidth = grown.right - grown.left, outerHeight = grown.bottom - grown.top;
    GetWindowRect(window, &placed);
    EXPECT_EQ((GetSystemMetrics(SM_CXSCREEN) - outerWidth) / 2, placed.left);
    EXPECT_EQ((GetSystemMetrics(SM_CYSCREEN) - outerHeight) / 2, placed.top);
    EXPECT_EQ(outerWidth, placed.right - placed.left);
    EXPECT_EQ(outerHeight, placed.bottom - placed.top);
    EXPECT_TRUE(IsWindow(window));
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

bool contains(GLenum name, const char* part) {
    std::string text(reinterpret_cast<const char*>(glGetString(name)));
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text.find(part) != std::string::npos;
}

// Clamping to the edge texel comes with OpenGL 1.2, or with an edge clamp
// extension of 1.1. A driver without either keeps GL_CLAMP: the edge clamp
// enum would be refused and leave a new texture repeating.
TEST(EdgeClamp, OfferedFromOpenGL12OrByAnExtension) {
    const struct {
        const char* version;
        const char* extensions;
        bool offered;
    } cases[] = {
        {"1.1.0", "GL_EXT_bgra GL_WIN_swap_hint", false},
        {"1.1.0", "GL_EXT_bgra GL_EXT_texture_edge_clamp", true},
        {"1.1 Mesa", "GL_SGIS_texture_edge_clamp", true},
        {"1.2", nullptr, true},
        {"1.10", "", true},
        {"4.5 (Compatibility Profile) Mesa 22.3.6", "", true},
        {"0.9", "", false},
        {"garbled", "", false},
        {nullptr, nullptr, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KScreenGL::OffersEdgeClamp(c.version, c.extensions), c.offered)
            << (c.version ? c.version : "(none)") << " / "
            << (c.extensions ? c.extensions : "(none)");
}

// Mesa's context offers it: a clamped picture's texture clamps to its edge
// texels, a repeating one repeats.
TEST_F(ScreenGLTest, ClampedPicturesKeepTheirEdgeTexel) {
    uint32_t pixels[4 * 4] = {};
    KGraphicGL picture;
    ASSERT_TRUE(picture.MakePictureFromArray(pixels, 4, 4, 1));
    for (bool repeat : {false, true}) {
        picture.SetTextureWrap(repeat);
        GLint s = 0, t = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &s);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &t);
        const GLint want = repeat ? GL_REPEAT : 0x812F; // GL_CLAMP_TO_EDGE
        EXPECT_EQ(s, want) << repeat;
        EXPECT_EQ(t, want) << repeat;
    }
}

// A window that has tested its driver answers from that test: Mesa's driver
// names neither Microsoft nor GDI Generic, so it counts as a hardware one.
// No probe window is made for it (a probe would clear the quit flag).
TEST_F(ScreenGLTest, HardwareQueryOfTheWindowItself) {
    ASSERT_FALSE(contains(GL_VENDOR, "microsoft corporation"));
    ASSERT_FALSE(contains(GL_RENDERER, "gdi generic"));
    screen->SetQuitRequested(true);
    EXPECT_TRUE(screen->IsHardwareAccelerated());
    EXPECT_TRUE(screen->IsQuitRequested());
}

BOOL WINAPI fakeSwapInterval(int) {
    return TRUE;
}

// The cursor's show count, read without changing it.
int cursorCount() {
    const int count = ShowCursor(TRUE) - 1;
    ShowCursor(FALSE);
    return count;
}

// A window that has not tested its driver asks a hidden probe window, which
// leaves everything outside itself as it found it.
TEST_F(ScreenGLTest, ProbeWindowPutsBackWhatItChanged) {
    // Shared state set to values the probe's creation would change.
    const uint32_t renderer = KFactory::s_renderer;
    KFactory::s_renderer = static_cast<uint32_t>(KRenderer::OpenGL); // pictures for the pointer
    screen->SetSoftwarePointer(true);
    screen->FlipBackBuffer(false, true);
    screen->SetSoftwarePointer(false);
    KGraphic* const pointer = KControls::s_pointerPicture;
    ASSERT_NE(pointer, nullptr);
    KControls::HideCursor();
    const int hidden = cursorCount();
    KControls::s_fullscreen = 1;
    KGraphicGL::s_useTextureRectangle = 1;
    const KScreenGL::SwapIntervalProc swap = KScreenGL::s_swapIntervalProc;
    KScreenGL::s_swapIntervalProc = fakeSwapInterval;
    HCURSOR cross = LoadCursorA(nullptr, IDC_CROSS);
    SetCursor(cross);
    BYTE keys[256] = {};
    keys[VK_CAPITAL] = 0x01;
    keys['Q'] = 0x80;
    SetKeyboardState(keys);
    HGLRC context = wglGetCurrentContext();

    KScreenGL unopened(false);
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    const uint32_t clockStart = KSystem::ClockNow();
    QueryPerformanceCounter(&start);
    const bool probed = unopened.IsHardwareAccelerated();
    QueryPerformanceCounter(&end);
    const uint32_t clockTaken = KSystem::ClockNow() - clockStart;
    const double wallMs =
        1000.0 * double(end.QuadPart - start.QuadPart) / double(frequency.QuadPart);

    EXPECT_EQ(screen->IsHardwareAccelerated(), probed);
    EXPECT_EQ(context, wglGetCurrentContext());
    EXPECT_EQ(window, KControls::s_window);
    EXPECT_EQ(kWidth, KGraphicGL::s_screenWidth);
    EXPECT_EQ(kHeight, KGraphicGL::s_screenHeight);
    EXPECT_EQ(window, GetForegroundWindow());
    EXPECT_FALSE(FindWindowA("ZNT probeWindow", nullptr)); // the probe window is gone
    WNDCLASSA probeClass;
    EXPECT_FALSE(GetClassInfoA(GetModuleHandleA(nullptr), "ZNT probeWindow", &probeClass));
    EXPECT_EQ(pointer, KControls::s_pointerPicture); // not freed
    EXPECT_EQ(hidden, cursorCount());                // not shown
    EXPECT_EQ(1, KControls::s_fullscreen);
    EXPECT_EQ(1, KGraphicGL::s_useTextureRectangle);
    EXPECT_EQ(fakeSwapInterval, KScreenGL::s_swapIntervalProc);
    EXPECT_EQ(cross, GetCursor());
    BYTE after[256] = {};
    GetKeyboardState(after);
    EXPECT_EQ(0x01, after[VK_CAPITAL] & 0x01);
    EXPECT_EQ(0x80, after['Q'] & 0x80);
    // The engine clock counts the probe's time like any other.
    EXPECT_GE(clockTaken + 2.0, wallMs);

    KScreenGL::s_swapIntervalProc = swap;
    KControls::s_fullscreen = 0;
    BYTE none[256] = {};
    SetKeyboardState(none);
    KControls::ShowCursor();
    screen->SetSoftwarePointer(true); // the pointer picture still draws
    screen->FlipBackBuffer(false, true);
    screen->SetSoftwarePointer(false);
    KFactory::s_renderer = renderer;
}

// ---- hook and event callback ------------------------------------------------------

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

} // namespace
