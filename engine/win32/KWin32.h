// The Windows window layer that every renderer's window (KScreen) is built
// on: the window class and the window itself (centred top-level, child),
// the game's message hook and event callback in front of a window's own
// message handling, the translation of window messages into KEvents, the
// desktop's display modes, and the frame's message loops: one queued
// message per call, the frame-rate cap, the wait while the window is in the
// background, and the engine's own screenshot keys. What a renderer does
// with the messages and with its frames stays in its window class.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "engine/KEvent.h"
#include "engine/KScreen.h"

class KWin32 {
  public:
    // --- the window class and the window --------------------------------------
    static constexpr DWORD kWindowedStyle = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    static constexpr DWORD kFullscreenStyle = WS_POPUP;
    static constexpr DWORD kChildStyle = WS_POPUP | WS_CHILD | WS_VISIBLE;
    static constexpr int kIconResource = 160;

    // Sets the arrow cursor and registers a window class: double clicks, the
    // program's icon resource 160 (none when the program has none), no class
    // cursor, the given stock brush as background. A second registration
    // fails because the class exists; that is not an error.
    static bool RegisterWindowClass(const char* className, WNDPROC procedure, int stockBrush);
    // Where a window of this outer size stands centred on the screen.
    static POINT CentredPosition(int outerWidth, int outerHeight);
    // A top-level window whose client area is width x height for `style`
    // (grown by its frame), centred on the screen.
    static HWND CreateCentredWindow(const char* className, const char* title, DWORD style,
                                    int width, int height);
    // A child window at (0, 0) of the parent, width x height.
    static HWND CreateChildWindow(const char* className, const char* title, HWND parent, int width,
                                  int height);
    // The window object a window procedure serves, kept in the window's user data.
    static void Attach(HWND window, void* object);
    static void* Attached(HWND window);
    // Not minimised and the foreground window.
    static bool IsActive(HWND window);

    // --- messages into events ---------------------------------------------------
    // Which activation messages count as "activated": any non-zero WPARAM,
    // or only WA_ACTIVE and WA_CLICKACTIVE for WM_ACTIVATE (other values,
    // such as the minimised flag alone, then give type 0).
    enum class Activation { AnyNonZero, ActiveOrClick };

    // The event of a message: type 0, button 0, key id 100, the message, its
    // LPARAM and the cursor position, then what the message adds (a wheel
    // message also stores its delta with KControls::SetWheelDelta).
    static void DescribeMessage(KEvent* event, UINT message, WPARAM wParam, LPARAM lParam,
                                Activation activation);
    // The hook first, then the callback with the message's event; false when
    // either returned false: the window procedure then returns 0 at once.
    static bool OfferToGame(KMessageHook hook, KEventCallback callback, HWND window, UINT message,
                            WPARAM wParam, LPARAM lParam, Activation activation);

    // --- display modes ------------------------------------------------------------
    // The desktop's current mode, read into `mode`.
    static void ReadDesktopMode(DEVMODEA* mode);
    // Changes the desktop's mode after reading the current one into `saved`:
    // depth (0 or less: 16) and, when width and height are both above 0,
    // the size (with `sizedFrequency` when it is not 0); otherwise the depth
    // at the current frequency. A refused change is tried once more with
    // depth and size alone. True when a change was accepted.
    static bool ChangeMode(DEVMODEA* saved, int width, int height, int depth, DWORD sizedFrequency);
    static void RestoreMode(DEVMODEA* saved);
    // Every mode of the primary display in the system's order, filled into
    // `record`, until the callback returns false; nothing without a callback.
    static void EnumerateDisplayModes(KDisplayModeCallback callback, KDisplayMode* record);

    // --- the frame's message loops ------------------------------------------------
    // At most one queued message, translated and dispatched; true when it
    // was the quit message (which nothing dispatches).
    static bool ProcessOneMessage();
    // Waits for the next message and dispatches it; false when GetMessage
    // fails or brings the quit message: a blocking loop then ends. The quit
    // message sets *quit when a flag is given; without one it is posted
    // again, left for the program's own loop.
    static bool DispatchNextMessage(uint8_t* quit = nullptr);
    // The frame-rate cap: a busy wait on the engine clock until `delay`
    // milliseconds have passed since the last flip, when the flip that
    // started at `start` was in time (delay 1 or more); then the last flip
    // time is now.
    static void PaceFrame(uint32_t start, int32_t delay, uint32_t* lastFlipTime);
    // When `window` is not in front: blocks in the message loop (no processor
    // time) until it is, is gone, or *quit is set or the quit message comes
    // (which sets *quit), then drops the time away from the engine clock.
    // Nothing when the window is in front.
    static void WaitWhileInBackground(HWND window, uint8_t* quit);
    // Left Shift with Print Screen (or with F12 when `withF12`): saves the
    // next numbered "screenshot%d.tga" in the program folder through the
    // window (TGA, window size), then waits until Print Screen and Left
    // Shift are up. True when a screenshot was taken.
    static bool TakeScreenshotOnKeys(KScreen* screen, bool withF12, uint32_t* counter, char* name,
                                     size_t nameSize);
};
