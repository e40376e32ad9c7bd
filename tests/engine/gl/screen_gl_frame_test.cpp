// The OpenGL window's frames under Wine: the frame cap, the wait while the
// window is in the background, screenshots, and what the flip draws (fade,
// software pointer).
#include "engine/gl/KScreenGL.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/KFactory.h"
#include "engine/d3d7/KGraphicD3D.h"
#include "engine/gl/KGraphicGL.h"
#include "engine/system/KControls.h"
#include "engine/system/KSystem.h"
#include "imagelib/RxImage.h"
#include "tests/engine/gl/screen_gl_fixture.h"
#include "tests/engine/system/send_key.h"

using namespace screengl;

namespace {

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

// The quit message ends the program like a closed window: the wait ends and
// the quit flag says so, wherever the message is taken.
TEST_F(ScreenGLTest, BackgroundWaitEndsOnTheQuitMessageAndSetsTheQuitFlag) {
    sendToBack();
    armSafetyTimer();
    SetTimer(nullptr, 0, 100, postQuit);
    screen->FlipBackBuffer(true, true);
    EXPECT_TRUE(IsWindow(window)); // ended by the quit message, not by the safety timer
    EXPECT_NE(window, GetForegroundWindow());
    EXPECT_TRUE(screen->IsQuitRequested());
}

TEST_F(ScreenGLTest, ProcessEventsTakingTheQuitMessageSetsTheQuitFlag) {
    PostQuitMessage(0);
    screen->ProcessEvents();
    EXPECT_TRUE(screen->IsQuitRequested());
    MSG message;
    EXPECT_FALSE(PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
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

TEST_F(ScreenshotTest, JpegShotHoldsTheWindowsPixels) {
    drawScene();
    const std::vector<unsigned char> before = backBuffer();
    const std::string path = tempFile("qw_shot_whole.jpg");
    ASSERT_TRUE(screen->SaveBackBuffer(path.c_str(), KScreenshotFormat::Jpg, 0, 0));

    RxImage image(path.c_str(), ImageFormat::JPG);
    ASSERT_EQ(kWidth, image.GetWidth()) << image.info.lastError;
    ASSERT_EQ(kHeight, image.GetHeight());
    EXPECT_EQ(24, image.GetBpp());
    // Lossy: every pixel within a few levels of the frame, outside the
    // 16 x 16 blocks the square's edges cross (480 rows: blocks line up
    // from the bottom as from the top).
    int off = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            if (x >= 32 && x < 64 && y >= 96 && y < 128) continue;
            const RGBQUAD c = image.GetPixelColor(x, y, false);
            const unsigned char* p = &before[(y * kWidth + x) * 4];
            off += std::abs(c.rgbRed - p[0]) > 8 || std::abs(c.rgbGreen - p[1]) > 8 ||
                   std::abs(c.rgbBlue - p[2]) > 8;
        }
    EXPECT_EQ(0, off);
    const RGBQUAD square = image.GetPixelColor(50, 110, false); // rows bottom first
    EXPECT_GT(square.rgbRed, 240);
    EXPECT_LT(square.rgbBlue, 16);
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

    // Both shots are whole TGA files of the window's pixels, opaque.
    for (const char* name : {"screenshot1.tga", "screenshot2.tga"}) {
        const std::string path = KSystem::MakeFilePath(name);
        RxImage image(path.c_str(), ImageFormat::TGA);
        ASSERT_NE(nullptr, image.dib) << name << ": " << image.info.lastError;
        EXPECT_EQ(ImageFormat::TGA, image.info.format);
        ASSERT_EQ(kWidth, image.GetWidth());
        ASSERT_EQ(kHeight, image.GetHeight());
        const RGBQUAD square = image.GetPixelColor(45, 105, true);
        const RGBQUAD clear = image.GetPixelColor(5, 5, true);
        EXPECT_EQ(255, square.rgbRed) << name;
        EXPECT_EQ(0, square.rgbBlue) << name;
        EXPECT_EQ(255, clear.rgbBlue) << name;
        EXPECT_EQ(0, clear.rgbRed) << name;
        EXPECT_TRUE(image.alpha == nullptr || clear.rgbReserved == 255) << name;
        DeleteFileA(path.c_str());
    }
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
    // Renderer 0 makes a Direct3D picture for the pointer, which draws
    // nothing in an OpenGL window (and does not crash).
    KFactory::s_renderer = 0;
    screen->FlipBackBuffer(false, false);
    EXPECT_NE(nullptr, dynamic_cast<KGraphicD3D*>(KControls::s_pointerPicture));
    KControls::FreePointer();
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
