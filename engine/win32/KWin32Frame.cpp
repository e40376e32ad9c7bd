// The frame's message loops: one queued message, the frame-rate cap, the
// wait while the window is in the background, and the screenshot keys.
#include "engine/win32/KWin32.h"

#include <cstdio>

#include "engine/system/KControls.h"
#include "engine/system/KSystem.h"

bool KWin32::ProcessOneMessage() {
    MSG message;
    if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) return false;
    if (message.message == WM_QUIT) return true;
    TranslateMessage(&message);
    DispatchMessageA(&message);
    return false;
}

bool KWin32::DispatchNextMessage(uint8_t* quit) {
    MSG message;
    const BOOL got = GetMessageA(&message, nullptr, 0, 0);
    if (got == 0) {
        if (quit)
            *quit = 1;
        else
            PostQuitMessage(static_cast<int>(message.wParam));
        return false;
    }
    if (got == -1) return false;
    TranslateMessage(&message);
    DispatchMessageA(&message);
    return true;
}

// A busy wait, to the millisecond; a frame that took longer does not wait.
void KWin32::PaceFrame(uint32_t start, int32_t delay, uint32_t* lastFlipTime) {
    const uint32_t wanted = static_cast<uint32_t>(delay);
    if (delay >= 1 && start - *lastFlipTime <= wanted) {
        while (KSystem::ClockNow() - *lastFlipTime < wanted) {
        }
    }
    *lastFlipTime = KSystem::ClockNow();
}

void KWin32::WaitWhileInBackground(HWND window, uint8_t* quit) {
    if (GetForegroundWindow() == window) return;
    while (IsWindow(window) && GetForegroundWindow() != window && !*quit) {
        // The program's own loop never sees the quit message: the flag
        // carries it.
        if (!DispatchNextMessage(quit)) break;
    }
    // The time away is not counted by the engine clock.
    KSystem::ClockResync();
}

bool KWin32::TakeScreenshotOnKeys(KScreen* screen, bool withF12, uint32_t* counter, char* name,
                                  size_t nameSize) {
    if (!KControls::IsKeyDown(KKeyId::LeftShift)) return false;
    if (!KControls::IsKeyDown(KKeyId::PrintScreen) &&
        !(withF12 && KControls::IsKeyDown(KKeyId::F12)))
        return false;
    ++*counter;
    std::snprintf(name, nameSize, "screenshot%u.tga", static_cast<unsigned>(*counter));
    char path[KSystem::kPathSize];
    std::snprintf(path, sizeof(path), "%s", KSystem::MakeFilePath(name));
    screen->SaveBackBuffer(path, KScreenshotFormat::Tga, 0, 0);
    KControls::WaitKeyUp(KKeyId::PrintScreen);
    KControls::WaitKeyUp(KKeyId::LeftShift);
    return true;
}
