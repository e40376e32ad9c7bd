// KControls, the Windows half: keyboard, mouse, cursor and joystick reads.
// Every read is of the device's state now; nothing is queued.
#include "engine/system/KControls.h"

#include <windows.h>
#include <mmsystem.h>

namespace {

const uint32_t kLastRow = static_cast<uint32_t>(KKeyId::None);
const uint32_t kStickLow = 10; // a stick position at most this far counts as pushed

// Only ids 0 and 1 have a capture flag, so this is checked before s_joystickCaptured is indexed.
bool isJoystickId(int8_t id) {
    return id == 0 || id == 1;
}

bool isCaptured(int8_t id) {
    return isJoystickId(id) && KControls::s_joystickCaptured[id];
}

UINT joystickOf(int8_t id) {
    return JOYSTICKID1 + static_cast<UINT>(id);
}

// The extended position of a captured stick; false when it cannot be read.
bool readStick(int8_t id, DWORD flags, JOYINFOEX* info) {
    if (!isCaptured(id)) return false;
    // joyGetPosEx needs dwSize set; flags choose which fields it fills.
    info->dwSize = sizeof(*info);
    info->dwFlags = flags;
    return joyGetPosEx(joystickOf(id), info) == JOYERR_NOERROR;
}

bool readPlainStick(int8_t id, JOYINFO* info) {
    return isCaptured(id) && joyGetPos(joystickOf(id), info) == JOYERR_NOERROR;
}

bool isNtFamily() {
    OSVERSIONINFOA version = {};
    version.dwOSVersionInfoSize = sizeof(version);
    return GetVersionExA(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

bool hasLiveWindow() {
    return KControls::s_window && IsWindow(KControls::s_window);
}

POINT cursorPoint() {
    POINT point = {0, 0};
    // If GetCursorPos fails the point stays at 0, 0.
    GetCursorPos(&point);
    // Before the window exists (and while full screen) positions stay on the screen.
    if (!KControls::s_fullscreen && hasLiveWindow()) ScreenToClient(KControls::s_window, &point);
    return point;
}

} // namespace

void KControls::InitKeyboard(HWND__* window) {
    s_window = window;
    BYTE state[256] = {};
    // An all-zero state marks every key up in the thread's key state table.
    SetKeyboardState(state);
    // Older systems know no left/right shift and control keys.
    if (!isNtFamily()) {
        // Rows 5 and 6 (shift) and 8 and 9 (control) then test the shared keys for the rest of the
        // run.
        s_keyTable[5].virtualKey = s_keyTable[6].virtualKey = VK_SHIFT;
        s_keyTable[8].virtualKey = s_keyTable[9].virtualKey = VK_CONTROL;
    }
}

bool KControls::IsKeyDown(KKeyId id) {
    const uint32_t row = static_cast<uint32_t>(id);
    // An id past None, or a code above 0xFF such as the end row's, is never down; the top bit
    // means the key is down now.
    if (row > kLastRow || s_keyTable[row].virtualKey > 0xFF) return false;
    return (GetAsyncKeyState(s_keyTable[row].virtualKey) & 0x8000) != 0;
}

void KControls::WaitKeyUp(KKeyId id) {
    // Spins without handling window messages until the key is up.
    while (IsKeyDown(id)) {
    }
}

int16_t KControls::GetMouseX() {
    // Each call reads the cursor afresh, so x and y from two calls may be from different moments;
    // values are cut to 16 bits.
    return static_cast<int16_t>(cursorPoint().x);
}

int16_t KControls::GetMouseY() {
    return static_cast<int16_t>(cursorPoint().y);
}

void KControls::SetMousePosition(int x, int y) {
    POINT point = {x, y};
    // Unlike cursorPoint, this converts whenever the window lives, full screen or not.
    if (hasLiveWindow()) ClientToScreen(s_window, &point);
    SetCursorPos(point.x, point.y);
}

bool KControls::IsLeftButtonDown() {
    return (GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0;
}

void KControls::ShowCursor() {
    // The cursor shows at a display counter of 0 or more, so from -3 this loop calls ShowCursor
    // three times.
    while (::ShowCursor(TRUE) < 0) {
    }
}

void KControls::HideCursor() {
    // From a counter of 0, one call brings it to -1 and hides the cursor.
    while (::ShowCursor(FALSE) >= 0) {
    }
}

void KControls::ReleaseCursorClip(bool keep) {
    if (!keep) ClipCursor(nullptr);
}

bool KControls::CaptureJoystick(int8_t id) {
    if (!isJoystickId(id)) return false;
    // A capture already held is released first, so a second capture replaces it.
    ReleaseJoystick(id);
    s_joystickCaptured[id] = joySetCapture(s_window, joystickOf(id), 0, FALSE) == JOYERR_NOERROR;
    return s_joystickCaptured[id] != 0;
}

void KControls::ReleaseJoystick(int8_t id) {
    if (!isJoystickId(id)) return;
    if (s_joystickCaptured[id]) joyReleaseCapture(joystickOf(id));
    s_joystickCaptured[id] = 0;
}

bool KControls::IsJoystickLeft(int8_t id) {
    JOYINFO info;
    return readPlainStick(id, &info) && info.wXpos <= kStickLow;
}

bool KControls::IsJoystickUp(int8_t id) {
    JOYINFO info;
    return readPlainStick(id, &info) && info.wYpos <= kStickLow;
}

uint32_t KControls::GetJoystickHorizontal(int8_t id, bool second) {
    JOYINFOEX info;
    // An uncaptured stick or a failed read reports the centre, so callers see the stick at rest;
    // second selects the Z axis here and R in GetJoystickVertical.
    if (!readStick(id, JOY_RETURNALL, &info)) return kJoystickCentre;
    return second ? info.dwZpos : info.dwXpos;
}

uint32_t KControls::GetJoystickVertical(int8_t id, bool second) {
    JOYINFOEX info;
    if (!readStick(id, JOY_RETURNALL, &info)) return kJoystickCentre;
    return second ? info.dwRpos : info.dwYpos;
}

uint32_t KControls::GetJoystickPov(int8_t id) {
    JOYINFOEX info;
    if (!readStick(id, JOY_RETURNALL, &info)) return kJoystickCentre;
    return info.dwPOV;
}

bool KControls::IsJoystickButtonDown(int8_t id, uint32_t mask) {
    JOYINFOEX info;
    return readStick(id, JOY_RETURNBUTTONS, &info) && (info.dwButtons & mask) != 0;
}

void KControls::WaitJoystickButtonUp(int8_t id, uint32_t mask) {
    while (IsJoystickButtonDown(id, mask)) {
        MSG message;
        // At most one message is handled per poll, so the window keeps answering while the button
        // is held.
        if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
}
