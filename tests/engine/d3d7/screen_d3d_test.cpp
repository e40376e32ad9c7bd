// The Direct3D window under Wine: creation (windowed; full screen only as
// far as its failure, Xvfb has one display mode), the rebuild of
// SetFullscreen, the frame cap, what the flip presents, the clip rectangle,
// screenshots, the window procedure's own rules, the waits that end on a
// quit message, and the full-screen screen-saver stand-in with its
// registry read.
#include "engine/d3d7/KScreenD3D.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/KFactory.h"
#include "engine/d3d7/KBatchD3D.h"
#include "engine/d3d7/KGraphicD3D.h"
#include "engine/d3d7/KMeshD3D.h"
#include "engine/system/KControls.h"
#include "engine/system/KSystem.h"
#include "imagelib/RxImage.h"
#include "tests/engine/d3d7/d3d_fixture.h"
#include "tests/engine/d3d7/frames.h"
#include "tests/engine/mesh/mesh_shapes.h"
#include "tests/engine/system/send_key.h"

namespace {

using namespace d3dtest;
using frames::Rgb;

class ScreenD3DTest : public testing::Test {
  protected:
    void SetUp() override {
        KSystem::s_messageBoxHandler = QuietMessageBox;
        screen = &D3D();
        window = screen->GetWindowHandle();
        ASSERT_TRUE(window);
    }
    void TearDown() override {
        screen->SetMessageHook(nullptr);
        screen->SetEventCallback(nullptr);
        screen->SetQuitRequested(false);
        screen->SetMaxFrameRate(0);
        screen->SetFade(1.0f);
        drain();
    }
    // Messages left queued go (a quit message among them); the others are
    // handled, so that a paint message does not come back for ever.
    static void drain() {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            if (message.message != WM_QUIT) DispatchMessageA(&message);
    }
    // A frame of known pixels: blue, a red square at (40, 100)-(50, 110).
    void drawFrame() {
        screen->SetClearColor(0, 0, 1, 1);
        screen->SetWorldView(0, 0, 0, 1, true);
        KGraphicD3D picture;
        picture.DrawFilledRect(40, 100, 50, 110, 1, 0, 0, 1);
    }
    KScreenD3D* screen = nullptr;
    HWND window = nullptr;
};

// ---- creation ------------------------------------------------------------------

TEST_F(ScreenD3DTest, WindowedCreationMakesTheWindowAndItsDirectXObjects) {
    char className[64] = "";
    GetClassNameA(window, className, sizeof(className));
    EXPECT_STREQ(KScreenD3D::kWindowClass, className);
    EXPECT_STRNE("ZNT windowTitle", className);
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(kWidth, client.right);
    EXPECT_EQ(kHeight, client.bottom);
    const LONG style = GetWindowLongA(window, GWL_STYLE);
    EXPECT_EQ((LONG)(WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX),
              style & (WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_POPUP));
    EXPECT_TRUE(screen->IsVisible());
    EXPECT_FALSE(screen->IsFullscreen());
    EXPECT_EQ(kWidth, screen->GetWidth());
    EXPECT_EQ(kHeight, screen->GetHeight());
    ASSERT_TRUE(screen->GetDevice());
    EXPECT_TRUE(screen->GetPrimarySurface());
    EXPECT_TRUE(screen->GetDepthBuffer()); // asked for by the shared window
    // The pictures draw with the window's device.
    EXPECT_EQ(screen->GetDevice(), KGraphicD3D::s_device);
    EXPECT_EQ(screen->GetBackBuffer(), KGraphicD3D::s_backBuffer);
    EXPECT_EQ(kHeight, KGraphicD3D::s_screenHeight);
    EXPECT_TRUE(screen->ApplyTextureRectangle());
    EXPECT_TRUE(screen->IsHardwareAccelerated());
}

// Xvfb has only its own display mode: a full-screen window cannot switch
// and says so; the window, asked for hidden beforehand, stays hidden.
// Going, it leaves the other window's device with the pictures.
TEST_F(ScreenD3DTest, FullScreenCreationFailsWithoutTheDisplayMode) {
    KScreen* other = KFactory::CreateScreen(KRenderer::Direct3D7, false);
    ASSERT_NE(nullptr, dynamic_cast<KScreenD3D*>(other));
    other->SetVisible(0);
    EXPECT_FALSE(other->CreateGameWindow(320, 480, 32, false, "full screen"));
    EXPECT_TRUE(other->IsFullscreen());
    ASSERT_TRUE(other->GetWindowHandle());
    EXPECT_FALSE(other->IsVisible());
    EXPECT_EQ(nullptr, static_cast<KScreenD3D*>(other)->GetDevice());
    other->FlipBackBuffer(false, true); // no device: nothing, no crash
    other->SetWorldView(0, 0, 0, 1, true);
    KFactory::DestroyScreen(other);
    EXPECT_EQ(screen->GetDevice(), KGraphicD3D::s_device);
}

// The pictures, meshes and batches draw with the device of a second window
// made after this one; when it goes, this window's device is theirs again,
// with this window's size. Hidden: destroying a shown window waits.
TEST_F(ScreenD3DTest, DeletingTheWindowInUseHandsTheEarlierDeviceOutAgain) {
    {
        KScreenD3D other(true);
        other.SetVisible(0);
        ASSERT_TRUE(other.CreateGameWindow(200, 300, 32, true, "other window"));
        EXPECT_EQ(other.GetDevice(), KGraphicD3D::s_device);
        EXPECT_EQ(200, KGraphicD3D::s_screenWidth);
    }
    EXPECT_EQ(screen->GetDevice(), KGraphicD3D::s_device);
    EXPECT_EQ(screen->GetDevice(), KMeshD3D::s_device);
    EXPECT_EQ(screen->GetDevice(), KBatchD3D::s_device);
    EXPECT_EQ(screen->GetBackBuffer(), KGraphicD3D::s_backBuffer);
    EXPECT_EQ(kWidth, KGraphicD3D::s_screenWidth);
    EXPECT_EQ(kHeight, KGraphicD3D::s_screenHeight);
    EXPECT_EQ((float)kHeight, KMeshD3D::s_height);
}

// A picture loaded while a second window's device is in use is loaded
// again for this window's device when that window goes: it draws as the
// same file loaded here does.
TEST_F(ScreenD3DTest, APictureOfTheDeletedWindowDrawsWithTheDeviceHandedOutAgain) {
    const std::string path = meshtest::ShapeFolder() + "twotone.png";
    const auto drawn = [this](KGraphicD3D& picture) {
        screen->SetClearColor(0, 0, 1, 1);
        screen->SetWorldView(0, 0, 0, 1, true);
        picture.StretchBlit(0, 0, 16, 16, 40, 100, 200, 300, 1, 0, false, false, 0, 0);
        return frames::ReadD3D(*screen);
    };
    KGraphicD3D here, there;
    ASSERT_TRUE(here.LoadPicture(path.c_str(), true, true));
    const frames::Frame want = drawn(here);
    EXPECT_GT(frames::Covered(want, {0, 0, 255}), 1000);
    {
        KScreenD3D other(true);
        other.SetVisible(0);
        ASSERT_TRUE(other.CreateGameWindow(kWidth, kHeight, 32, true, "other window"));
        ASSERT_TRUE(there.LoadPicture(path.c_str(), true, true));
    }
    const frames::Frame got = drawn(there);
    EXPECT_EQ(frames::Unmatched(want, got, 0, 0), 0)
        << "of " << frames::Covered(want, {0, 0, 255}) << " pixels drawn";
}

// ---- SetFullscreen -----------------------------------------------------------------

TEST_F(ScreenD3DTest, SetFullscreenToTheModeItIsInDoesNothing) {
    EXPECT_FALSE(screen->SetFullscreen(false));
    EXPECT_EQ(window, screen->GetWindowHandle());
}

// The full-screen rebuild fails (no such display mode): the window is torn
// down and built again windowed, with the creation title, a working device
// and its pictures rebuilt from their files; the result says windowed.
TEST_F(ScreenD3DTest, FailedFullScreenRebuildComesBackWindowed) {
    screen->SetTitle("changed title");
    KGraphicD3D picture;
    ASSERT_TRUE(picture.LoadPicture(QW_FIXTURES "/engine/rgba.png", true, true));
    bool hookSeen = false;
    static bool* s_seen = nullptr;
    s_seen = &hookSeen;
    screen->SetMessageHook([](KWindowHandle, unsigned, KWParam, KLParam) {
        *s_seen = true;
        return true;
    });

    EXPECT_FALSE(screen->SetFullscreen(true));
    EXPECT_FALSE(screen->IsFullscreen());
    EXPECT_FALSE(screen->IsQuitRequested());
    HWND rebuilt = screen->GetWindowHandle();
    ASSERT_TRUE(IsWindow(rebuilt));
    EXPECT_FALSE(IsWindow(window));
    char title[64] = "";
    GetWindowTextA(rebuilt, title, sizeof(title));
    EXPECT_STREQ("Direct3D test", title);
    ASSERT_TRUE(screen->GetDevice());
    EXPECT_EQ(screen->GetDevice(), KGraphicD3D::s_device);
    EXPECT_TRUE(picture.GetSurface()); // reloaded from its file
    SendMessageA(rebuilt, WM_NULL, 0, 0);
    EXPECT_TRUE(hookSeen); // the hook was kept

    SetForegroundWindow(rebuilt);
    drawFrame();
    const frames::Frame f = frames::ReadD3D(*screen);
    EXPECT_TRUE(frames::Near(f.At(45, 105), {255, 0, 0}, 0));
    EXPECT_TRUE(frames::Near(f.At(5, 5), {0, 0, 255}, 0));
}

// ---- frames ------------------------------------------------------------------------

struct RateCase {
    int framesPerSecond;
    int32_t delay;
};

class FrameRateTest : public ScreenD3DTest, public testing::WithParamInterface<RateCase> {};

TEST_P(FrameRateTest, Delay) {
    screen->SetMaxFrameRate(GetParam().framesPerSecond);
    EXPECT_EQ(GetParam().delay, screen->GetFrameDelay());
}

INSTANTIATE_TEST_SUITE_P(Rates, FrameRateTest,
                         testing::Values(RateCase{90, 11}, RateCase{60, 16}, RateCase{1000, 1},
                                         RateCase{2000, 0}, RateCase{0, 0}, RateCase{-5, -1}));

TEST_F(ScreenD3DTest, ConsecutiveFlipsAreAtLeastTheDelayApart) {
    screen->SetMaxFrameRate(90);
    screen->FlipBackBuffer(true, true);
    uint32_t previous = KScreenD3D::s_lastFlipTime;
    for (int i = 0; i < 20; ++i) {
        screen->FlipBackBuffer(true, true);
        EXPECT_GE(KScreenD3D::s_lastFlipTime - previous, 11u) << "flip " << i;
        previous = KScreenD3D::s_lastFlipTime;
    }
}

TEST_F(ScreenD3DTest, LateFlipDoesNotWait) {
    screen->SetMaxFrameRate(5);
    screen->FlipBackBuffer(true, true);
    KSystem::Wait(210, false);
    const uint32_t start = KSystem::ClockNow();
    screen->FlipBackBuffer(true, true);
    EXPECT_LT(KSystem::ClockNow() - start, 190u);
}

// The flip shows the back buffer in the window's client area, and the
// scene goes on: the next frame draws.
TEST_F(ScreenD3DTest, FlipShowsTheFrameInTheWindow) {
    drawFrame();
    screen->FlipBackBuffer(false, true);
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    HDC desktop = GetDC(nullptr);
    const COLORREF square = GetPixel(desktop, origin.x + 45, origin.y + 105);
    const COLORREF clear = GetPixel(desktop, origin.x + 5, origin.y + 5);
    ReleaseDC(nullptr, desktop);
    EXPECT_EQ(RGB(255, 0, 0), square);
    EXPECT_EQ(RGB(0, 0, 255), clear);
    drawFrame();
    EXPECT_TRUE(frames::Near(frames::ReadD3D(*screen).At(45, 105), {255, 0, 0}, 0));
}

struct ClearCase {
    float r, g, b, a;
    uint32_t colour;
};

class ClearColourTest : public ScreenD3DTest, public testing::WithParamInterface<ClearCase> {};

// Bytes from the top: alpha, red, green, blue, each 255 times the value,
// truncated; values outside 0..1 are clamped.
TEST_P(ClearColourTest, Bytes) {
    const ClearCase& c = GetParam();
    screen->SetClearColor(c.r, c.g, c.b, c.a);
    EXPECT_EQ(c.colour, screen->GetClearColor());
}

INSTANTIATE_TEST_SUITE_P(Colours, ClearColourTest,
                         testing::Values(ClearCase{0.5f, 0.25f, 1, 0.75f, 0xBF7F3FFFu},
                                         ClearCase{0, 0, 0, 1, 0xFF000000u},
                                         ClearCase{1.5f, -1, 0.999f, 2, 0xFFFF00FEu}));

TEST_F(ScreenD3DTest, FadeBelowZeroIsBlackAboveOneIsKept) {
    screen->SetFade(-1);
    EXPECT_EQ(0.0f, screen->GetFade());
    screen->SetFade(2);
    EXPECT_EQ(2.0f, screen->GetFade());
}

// Clipping by the depth buffer lasts until the next view is set.
TEST_F(ScreenD3DTest, ClipRectLimitsDrawingUntilTheNextView) {
    drawFrame();
    screen->SetClipRect(100, 100, 200, 150);
    KGraphicD3D picture;
    picture.DrawFilledRect(0, 0, 320, 480, 0, 1, 0, 1);
    frames::Frame f = frames::ReadD3D(*screen);
    EXPECT_TRUE(frames::Near(f.At(100, 100), {0, 255, 0}, 0));
    EXPECT_TRUE(frames::Near(f.At(199, 149), {0, 255, 0}, 0));
    EXPECT_TRUE(frames::Near(f.At(99, 120), {0, 0, 255}, 0));
    EXPECT_TRUE(frames::Near(f.At(150, 150), {0, 0, 255}, 0));
    screen->ResetView();
    picture.DrawFilledRect(0, 0, 320, 480, 1, 1, 0, 1);
    f = frames::ReadD3D(*screen);
    EXPECT_TRUE(frames::Near(f.At(5, 5), {255, 255, 0}, 0));
}

// ---- screenshots -------------------------------------------------------------------

std::string tempFile(const char* name) {
    char folder[MAX_PATH];
    GetTempPathA(sizeof(folder), folder);
    return std::string(folder) + name;
}

// Counts the pixels of the picture that differ from the frame's (the
// picture's rows count from the bottom) and those not opaque.
void compareShot(const RxImage& image, const frames::Frame& frame, int* wrong, int* translucent) {
    *wrong = *translucent = 0;
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            const RGBQUAD c = image.GetPixelColor(x, image.GetHeight() - 1 - y, true);
            const Rgb want = frame.At(x, y);
            *wrong += c.rgbRed != want.r || c.rgbGreen != want.g || c.rgbBlue != want.b;
            *translucent += c.rgbReserved != 255;
        }
    }
}

TEST_F(ScreenD3DTest, ShotOfTheWholeWindowIsOpaqueAndLeavesTheFrame) {
    drawFrame();
    const frames::Frame before = frames::ReadD3D(*screen);
    for (KScreenshotFormat format : {KScreenshotFormat::Png, KScreenshotFormat::Tga}) {
        const std::string path = tempFile("qw_d3d_shot.img");
        ASSERT_TRUE(screen->SaveBackBuffer(path.c_str(), format, 0, 0));
        RxImage image(path.c_str(),
                      format == KScreenshotFormat::Png ? ImageFormat::PNG : ImageFormat::TGA);
        ASSERT_EQ(kWidth, image.GetWidth());
        ASSERT_EQ(kHeight, image.GetHeight());
        EXPECT_EQ(4, image.GetColorType()); // an alpha layer, all of it opaque
        int wrong = 0, translucent = 0;
        compareShot(image, before, &wrong, &translucent);
        EXPECT_EQ(0, wrong);
        EXPECT_EQ(0, translucent);
        DeleteFileA(path.c_str());
    }
    EXPECT_TRUE(before.pixels == frames::ReadD3D(*screen).pixels);
}

// Scaled: the frame drawn halved into the top-left corner is saved whole
// (its top row included), then the frame is put back as it was.
TEST_F(ScreenD3DTest, ScaledShotPutsTheFrameBackWhereItWas) {
    drawFrame();
    KGraphicD3D marker;
    marker.DrawFilledRect(0, 0, 320, 2, 1, 1, 0, 1); // yellow top rows
    const frames::Frame before = frames::ReadD3D(*screen);
    const std::string path = tempFile("qw_d3d_half.png");
    ASSERT_TRUE(screen->SaveBackBuffer(path.c_str(), KScreenshotFormat::Png, 160, 240));
    RxImage image(path.c_str(), ImageFormat::PNG);
    ASSERT_EQ(160, image.GetWidth());
    ASSERT_EQ(240, image.GetHeight());
    const RGBQUAD top = image.GetPixelColor(80, 239, true);
    EXPECT_EQ(255, top.rgbRed);
    EXPECT_EQ(255, top.rgbGreen);
    EXPECT_EQ(0, top.rgbBlue); // the scaled frame's top row, not the old one
    const RGBQUAD square = image.GetPixelColor(22, 239 - 52, true);
    EXPECT_EQ(255, square.rgbRed);
    EXPECT_EQ(0, square.rgbBlue);
    EXPECT_EQ(255, image.GetPixelColor(5, 100, true).rgbBlue);
    EXPECT_EQ(255, image.GetPixelColor(5, 100, true).rgbReserved);
    EXPECT_TRUE(before.pixels == frames::ReadD3D(*screen).pixels);
    DeleteFileA(path.c_str());
}

TEST_F(ScreenD3DTest, ShotThatCannotBeWrittenIsReported) {
    drawFrame();
    EXPECT_FALSE(
        screen->SaveBackBuffer("C:\\no such folder\\shot.png", KScreenshotFormat::Png, 0, 0));
    EXPECT_FALSE(screen->SaveBackBuffer(nullptr, KScreenshotFormat::Png, 0, 0));
    const std::string path = tempFile("qw_d3d_unknown.img");
    EXPECT_FALSE(screen->SaveBackBuffer(path.c_str(), static_cast<KScreenshotFormat>(7), 0, 0));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(path.c_str()));
}

// Holds `key` and Left Shift while the window processes its events; lets
// both go from another thread (the screenshot waits for them).
void pressDuring(WORD key, KScreen* screen) {
    sendKey(key, true);
    sendKey(VK_LSHIFT, true);
    std::thread releaser([key] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        sendKey(key, false);
        sendKey(VK_LSHIFT, false);
    });
    screen->ProcessEvents();
    releaser.join();
}

// Left Shift with Print Screen writes the next numbered TGA of the whole
// window into the program's folder, opaque; F12 plays no part here.
TEST_F(ScreenD3DTest, ShiftWithPrintScreenSavesAnOpaqueTga) {
    drawFrame();
    KScreenD3D::s_screenshotCounter = 0;
    pressDuring(VK_F12, screen);
    EXPECT_EQ(0u, KScreenD3D::s_screenshotCounter);
    pressDuring(VK_SNAPSHOT, screen);
    ASSERT_EQ(1u, KScreenD3D::s_screenshotCounter);
    EXPECT_STREQ("screenshot1.tga", KScreenD3D::s_screenshotName);
    const std::string path = KSystem::MakeFilePath("screenshot1.tga");
    RxImage image(path.c_str(), ImageFormat::TGA);
    ASSERT_EQ(kWidth, image.GetWidth());
    const RGBQUAD square = image.GetPixelColor(45, kHeight - 1 - 105, true);
    EXPECT_EQ(255, square.rgbRed);
    EXPECT_EQ(255, square.rgbReserved);
    DeleteFileA(path.c_str());
}

// ---- the window procedure -------------------------------------------------------------

std::vector<uint32_t> g_types;
bool g_allow = true;
bool recordType(KEvent* event) {
    g_types.push_back(event->type);
    return g_allow;
}
int g_hookCalls = 0;
bool countingHook(KWindowHandle, unsigned, KWParam, KLParam) {
    ++g_hookCalls;
    return true;
}

// WM_ACTIVATE counts as activated only for WA_ACTIVE and WA_CLICKACTIVE.
TEST_F(ScreenD3DTest, ActivationOnlyForActiveOrClick) {
    const struct {
        WPARAM wParam;
        KEventType type;
    } cases[] = {{WA_ACTIVE, KEventType::Activated},
                 {WA_CLICKACTIVE, KEventType::Activated},
                 {WA_INACTIVE, KEventType::Deactivated},
                 {MAKEWPARAM(WA_ACTIVE, 1), KEventType::None}};
    screen->SetEventCallback(recordType);
    for (const auto& c : cases) {
        g_types.clear();
        SendMessageA(window, WM_ACTIVATE, c.wParam, 0);
        ASSERT_FALSE(g_types.empty());
        EXPECT_EQ((uint32_t)c.type, g_types.front()) << "wParam " << c.wParam;
    }
}

// The monitor power-off command reaches the callback first as its own
// event; refused there, not even the hook sees it.
TEST_F(ScreenD3DTest, MonitorPowerCommandAsksTheCallbackFirst) {
    screen->SetEventCallback(recordType);
    screen->SetMessageHook(countingHook);
    g_types.clear();
    g_hookCalls = 0;
    g_allow = false;
    SendMessageA(window, WM_SYSCOMMAND, SC_MONITORPOWER, 2);
    g_allow = true;
    ASSERT_EQ(1u, g_types.size());
    EXPECT_EQ((uint32_t)KEventType::MonitorPower, g_types[0]);
    EXPECT_EQ(0, g_hookCalls);
}

// Closing sets the quit flag and posts the quit message; a hook that
// refuses the close keeps the program running.
TEST_F(ScreenD3DTest, CloseQuitsUnlessTheHookRefuses) {
    screen->SetMessageHook(
        [](KWindowHandle, unsigned message, KWParam, KLParam) { return message != WM_CLOSE; });
    SendMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_FALSE(screen->IsQuitRequested());
    screen->SetMessageHook(nullptr);
    SendMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(screen->IsQuitRequested());
    MSG message;
    EXPECT_TRUE(PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_TRUE(IsWindow(window)); // closing only asks
}

// Input restarts the idle count of the screen-saver stand-in.
TEST_F(ScreenD3DTest, InputRestartsTheIdleCount) {
    KScreenD3D::IdleWatch& idle = const_cast<KScreenD3D::IdleWatch&>(screen->GetIdleWatch());
    for (UINT message : {WM_KEYDOWN, WM_CHAR, WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_MOUSEWHEEL}) {
        idle.idleSeconds = 7;
        SendMessageA(window, message, 0, 0);
        EXPECT_EQ(0u, idle.idleSeconds) << "message " << message;
    }
}

// ---- waits ------------------------------------------------------------------------------

void CALLBACK postQuit(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    PostQuitMessage(3);
}

HWND g_closeTarget = nullptr;
void CALLBACK postClose(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    PostMessageA(g_closeTarget, WM_CLOSE, 0, 0);
}

// While minimised, the window waits in the message loop; the wait ends on
// the quit message (left queued for the program) or on a close.
TEST_F(ScreenD3DTest, MinimisedWaitEndsOnQuitMessageOrClose) {
    for (TIMERPROC ender : {postQuit, postClose}) {
        ShowWindow(window, SW_MINIMIZE);
        ASSERT_TRUE(IsIconic(window));
        g_closeTarget = window;
        SetTimer(nullptr, 0, 100, ender);
        const uint32_t start = KSystem::GetMilliseconds();
        screen->ProcessEvents();
        EXPECT_LT(KSystem::GetMilliseconds() - start, 3000u);
        if (ender == postQuit) {
            MSG message;
            ASSERT_TRUE(PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
            EXPECT_EQ(3u, message.wParam);
        } else {
            EXPECT_TRUE(screen->IsQuitRequested());
        }
        screen->SetQuitRequested(false);
        drain();
        ShowWindow(window, SW_RESTORE);
        SetForegroundWindow(window);
    }
}

// ---- the screen-saver stand-in -------------------------------------------------------------

struct IdleCase {
    const char* what;
    bool saverActive;
    int32_t saverTimeout;
    bool powerActive;
    int32_t powerTimeout;
    uint32_t dueAtSecond; // 0: never within 100 seconds
    KScreenD3D::IdleAction action;
};

class IdleWatchTest : public testing::TestWithParam<IdleCase> {};

// One step per frame, ten frames a second of ticks: the action is due when
// the counted seconds pass the time-out, and the count starts again.
TEST_P(IdleWatchTest, DueAfterTheTimeOut) {
    const IdleCase& c = GetParam();
    KScreenD3D::IdleWatch watch = {1000,          0, c.saverActive, c.saverTimeout, c.powerActive,
                                   c.powerTimeout};
    uint32_t dueAt = 0;
    KScreenD3D::IdleAction action = KScreenD3D::IdleAction::None;
    for (uint32_t tick = 1000; tick <= 101000 && dueAt == 0; tick += 100) {
        action = watch.Step(tick);
        if (action != KScreenD3D::IdleAction::None) dueAt = (tick - 1000) / 1000;
    }
    EXPECT_EQ(c.dueAtSecond, dueAt) << c.what;
    if (c.dueAtSecond != 0) {
        EXPECT_EQ(c.action, action) << c.what;
        EXPECT_EQ(0u, watch.idleSeconds) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(Settings, IdleWatchTest,
                         testing::Values(IdleCase{"screen saver after 60 s", true, 60, false, 0, 61,
                                                  KScreenD3D::IdleAction::ScreenSaver},
                                         IdleCase{"screen saver inactive", false, 60, false, 0, 0,
                                                  KScreenD3D::IdleAction::None},
                                         IdleCase{"power-off after 10 s", false, 60, true, 10, 11,
                                                  KScreenD3D::IdleAction::PowerOff},
                                         IdleCase{"screen saver first", true, 5, true, 5, 6,
                                                  KScreenD3D::IdleAction::ScreenSaver},
                                         IdleCase{"power-off time-out below zero", false, 0, true,
                                                  -5, 0, KScreenD3D::IdleAction::None}));

// The registry's "Control Panel\Desktop" value "SCRNSAVE.EXE" of the test's
// own Wine prefix, put back afterwards.
class ScreenSaverValueTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(ERROR_SUCCESS,
                  RegCreateKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, nullptr, 0,
                                  KEY_READ | KEY_WRITE, nullptr, &_key, nullptr));
        _savedSize = sizeof(_saved);
        _hadValue = RegQueryValueExA(_key, "SCRNSAVE.EXE", nullptr, &_savedType, _saved,
                                     &_savedSize) == ERROR_SUCCESS;
    }
    void TearDown() override {
        if (_hadValue)
            RegSetValueExA(_key, "SCRNSAVE.EXE", 0, _savedType, _saved, _savedSize);
        else
            RegDeleteValueA(_key, "SCRNSAVE.EXE");
        RegCloseKey(_key);
    }
    void set(DWORD type, const void* bytes, DWORD size) {
        ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(_key, "SCRNSAVE.EXE", 0, type,
                                                static_cast<const BYTE*>(bytes), size));
    }
    static std::string read() {
        char out[512];
        std::memset(out, 'x', sizeof(out));
        KScreenD3D::ReadScreenSaverProgram(out, sizeof(out));
        return out;
    }
    HKEY _key = nullptr;
    bool _hadValue = false;
    DWORD _savedType = 0, _savedSize = 0;
    BYTE _saved[1024];
};

TEST_F(ScreenSaverValueTest, OnlyStringsThatFitAreRead) {
    const std::string path = "C:\\windows\\system32\\mystify.scr";
    set(REG_SZ, path.c_str(), (DWORD)path.size() + 1);
    EXPECT_EQ(path, read());
    // Stored without its end: ended all the same.
    set(REG_SZ, path.c_str(), (DWORD)path.size());
    EXPECT_EQ(path, read());
    // At most 511 bytes are read: 510 characters with their end fit, 511
    // do not, and a cut path would start another program.
    const std::string fits(510, 'a'), tooLong(511, 'b');
    set(REG_SZ, fits.c_str(), (DWORD)fits.size() + 1);
    EXPECT_EQ(fits, read());
    set(REG_SZ, tooLong.c_str(), (DWORD)tooLong.size() + 1);
    EXPECT_EQ("", read());
    const unsigned char binary[4] = {'a', 'b', 'c', 'd'};
    set(REG_BINARY, binary, sizeof(binary));
    EXPECT_EQ("", read());
    const DWORD number = 42;
    set(REG_DWORD, &number, sizeof(number));
    EXPECT_EQ("", read());
    const char expandable[] = "%SystemRoot%\\saver.scr";
    set(REG_EXPAND_SZ, expandable, sizeof(expandable));
    char expanded[512];
    ExpandEnvironmentStringsA(expandable, expanded, sizeof(expanded));
    EXPECT_EQ(expanded, read());
    EXPECT_EQ(std::string::npos, read().find('%'));
    RegDeleteValueA(_key, "SCRNSAVE.EXE");
    EXPECT_EQ("", read());
}

} // namespace
