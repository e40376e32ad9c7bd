// The shared window of the OpenGL window's tests and their pixel helpers.
// Under Wine without a window manager, hiding or destroying a shown window
// waits two seconds: one window (and one rival window) serves every test of
// the executable.
#pragma once

#include "engine/gl/KScreenGL.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/system/KSystem.h"

namespace screengl {

const int kWidth = 320;
const int kHeight = 480;
const uint32_t kFrameDelay = 11;

void quietMessageBox(const char*, const char*);
HWND makeOtherWindow();

struct Rgb {
    int r, g, b;
};

Rgb backPixel(int x, int y);
bool isRed(int x, int y);
// An untextured red square in view units, origin at the bottom left.
void drawRedSquare(float x, float y, float side);
int countRed();

struct SharedWindows {
    KScreenGL* screen = nullptr;
    HWND other = nullptr;
};
extern SharedWindows g_shared;
extern HWND g_target; // the window the timers act on

void CALLBACK destroyTarget(HWND, UINT, UINT_PTR id, DWORD);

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

} // namespace screengl
