// KEvent: the record the window procedure hands to the event callback, its
// event types, and the two callback shapes a window accepts.
#pragma once

#include <cstdint>

struct HWND__;
using KWindowHandle = HWND__*;

// The message parameters with the widths the Windows ABI gives them, so this
// header stays free of <windows.h> (checked against WPARAM/LPARAM where the
// window procedure is built).
#if defined(_WIN64)
using KWParam = unsigned long long;
using KLParam = long long;
#else
using KWParam = unsigned int;
using KLParam = long;
#endif

enum class KEventType : uint32_t {
    None = 0,
    MouseMove = 1,
    ButtonUp = 2,
    ButtonDown = 3,
    Character = 5,
    KeyDown = 6,
    KeyUp = 7,
    DoubleClick = 8,
    Wheel = 11,
    ContextMenu = 12,
    Activated = 13,
    Deactivated = 14,
    MonitorPower = 15, // the Direct3D window's monitor power-off command
};

struct KEvent {
    uint32_t type;  // a KEventType value
    int32_t mouseX; // cursor position when the message is handled
    int32_t mouseY;
    uint32_t button;     // 0 none, 1 left, 2 right, 3 middle
    int16_t wheelDelta;  // wheel events
    uint8_t character;   // character code, key-down scan code, key-up virtual key low byte
    uint32_t virtualKey; // key down and key up
    uint32_t message;    // the Windows message number
    uint32_t keyId;      // KKeyId of virtualKey; 100 when none
    uint32_t lParam;
};

// false swallows the message: the window procedure returns 0 at once.
using KMessageHook = bool (*)(KWindowHandle window, unsigned int message, KWParam wParam,
                              KLParam lParam);
using KEventCallback = bool (*)(KEvent* event);
