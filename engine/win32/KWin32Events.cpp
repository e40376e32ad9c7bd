// Window messages into KEvents, and the game's hook and callback that see
// every message before the window's own handling.
#include "engine/win32/KWin32.h"

#include <cstring>

#include "engine/system/KControls.h"

// Message parameters travel through the K types, so their sizes must equal the Windows types on
// both 32-bit and 64-bit builds.
static_assert(sizeof(KWParam) == sizeof(WPARAM), "KWParam must match WPARAM");
static_assert(sizeof(KLParam) == sizeof(LPARAM), "KLParam must match LPARAM");

namespace {

// Button number for a mouse message: 1 left, 2 right, 3 middle, 0 for anything else. No middle
// double-click is listed.
uint32_t buttonOf(UINT message) {
    switch (message) {
    case WM_LBUTTONUP:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        return 1;
    case WM_RBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
        return 2;
    case WM_MBUTTONUP:
    case WM_MBUTTONDOWN:
        return 3;
    default:
        return 0;
    }
}

void setType(KEvent* event, KEventType type) {
    event->type = static_cast<uint32_t>(type);
}

// For WM_KEYDOWN the character is bits 16-23 of lParam, the scan code; for example, lParam
// 0x001E0001 gives 0x1E. For WM_KEYUP it is the low byte of the virtual key.
void describeKey(KEvent* event, UINT message, WPARAM wParam, LPARAM lParam) {
    setType(event, message == WM_KEYDOWN ? KEventType::KeyDown : KEventType::KeyUp);
    event->virtualKey = static_cast<uint32_t>(wParam);
    event->keyId = static_cast<uint32_t>(KControls::KeyIdFromVirtualKey(event->virtualKey));
    event->character = static_cast<uint8_t>(
        message == WM_KEYDOWN ? (static_cast<uint32_t>(lParam) >> 16) & 0xFF : wParam & 0xFF);
}

// A wParam of 0 means deactivation for both messages. In ActiveOrClick mode, a WM_ACTIVATE whose
// wParam is neither WA_ACTIVE nor WA_CLICKACTIVE sets no type, so the type stays as the memset
// left it.
void describeActivation(KEvent* event, UINT message, WPARAM wParam, KWin32::Activation activation) {
    if (wParam == 0) {
        setType(event, KEventType::Deactivated);
        return;
    }
    const bool activeOrClick = wParam == WA_ACTIVE || wParam == WA_CLICKACTIVE;
    if (message == WM_ACTIVATE && activation == KWin32::Activation::ActiveOrClick && !activeOrClick)
        return;
    setType(event, KEventType::Activated);
}

} // namespace

// Clears the event first, so fields a message does not use stay zero. keyId is then set to None
// explicitly. The mouse position comes from KControls rather than from lParam, and lParam is kept
// cut to 32 bits.
void KWin32::DescribeMessage(KEvent* event, UINT message, WPARAM wParam, LPARAM lParam,
                             Activation activation) {
    std::memset(event, 0, sizeof(*event));
    event->keyId = static_cast<uint32_t>(KKeyId::None);
    event->message = message;
    event->lParam = static_cast<uint32_t>(lParam);
    event->mouseX = KControls::GetMouseX();
    event->mouseY = KControls::GetMouseY();
    switch (message) {
    case WM_MOUSEMOVE:
        setType(event, KEventType::MouseMove);
        break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        setType(event, KEventType::ButtonUp);
        event->button = buttonOf(message);
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        setType(event, KEventType::ButtonDown);
        event->button = buttonOf(message);
        break;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
        setType(event, KEventType::DoubleClick);
        event->button = buttonOf(message);
        break;
    case WM_CHAR:
        setType(event, KEventType::Character);
        event->character = static_cast<uint8_t>(wParam & 0xFF);
        break;
    case WM_KEYDOWN:
    case WM_KEYUP:
        describeKey(event, message, wParam, lParam);
        break;
    case WM_MOUSEWHEEL:
        setType(event, KEventType::Wheel);
        // The delta is the signed high word of wParam, so 0xFF880000 gives -120. It is also handed
        // to KControls.
        event->wheelDelta = static_cast<int16_t>(HIWORD(wParam));
        KControls::SetWheelDelta(event->wheelDelta);
        break;
    case WM_CONTEXTMENU:
        setType(event, KEventType::ContextMenu);
        break;
    case WM_ACTIVATE:
    case WM_ACTIVATEAPP:
        describeActivation(event, message, wParam, activation);
        break;
    default:
        break;
    }
}

// The hook sees the raw message first, and a false from it stops the message there with false.
// With no callback the result is true. Otherwise the callback gets the event DescribeMessage
// builds, and its answer is returned.
bool KWin32::OfferToGame(KMessageHook hook, KEventCallback callback, HWND window, UINT message,
                         WPARAM wParam, LPARAM lParam, Activation activation) {
    if (hook && !hook(window, message, wParam, lParam)) return false;
    if (!callback) return true;
    KEvent event;
    DescribeMessage(&event, message, wParam, lParam, activation);
    return callback(&event);
}
