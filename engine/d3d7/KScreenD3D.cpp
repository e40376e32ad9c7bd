// KScreenD3D: construction, window creation with its screen-saver settings,
// the switch between window and full screen, display modes, the window
// procedure's own handling and the small operations. DirectX objects are
// in KScreenD3DDirectX.cpp, the frame in KScreenD3DFrame.cpp.
#include "engine/d3d7/KScreenD3D.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/d3d7/KGraphicD3D.h"
#include "engine/system/KControls.h"
#include "engine/system/KSystem.h"
#include "engine/win32/KWin32.h"

KDisplayMode KScreenD3D::s_displayMode;

KScreenD3D::KScreenD3D() : KScreenD3D(false) {}

KScreenD3D::KScreenD3D(bool wantDepth) : _wantDepth(wantDepth ? 1 : 0) {
    std::memset(&_savedMode, 0, sizeof(_savedMode));
}

// The window is let go of before it is destroyed: its destruction then
// posts no quit message into the program's queue.
KScreenD3D::~KScreenD3D() {
    _softwarePointer = 0;
    ReleaseDirectX();
    _clearColor = 0;
    _messageHook = nullptr;
    _eventCallback = nullptr;
    _frameDelay = 0;
    _fade = 1.0f;
    if (_window && IsWindow(_window)) {
        KWin32::Attach(_window, nullptr);
        DestroyWindow(_window);
    }
    _window = nullptr;
}

// --- creation -------------------------------------------------------------------

void KScreenD3D::ReadScreenSaverProgram(char* out, size_t size) {
    if (size == 0) return;
    out[0] = '\0';
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return;
    std::vector<char> raw(size);
    DWORD type = 0;
    DWORD length = (DWORD)size - 1; // room for an end the value may lack
    const LONG read = RegQueryValueExA(key, "SCRNSAVE.EXE", nullptr, &type,
                                       reinterpret_cast<BYTE*>(raw.data()), &length);
    RegCloseKey(key);
    if (read != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return;
    raw[length] = '\0';
    if (type == REG_SZ) {
        std::memcpy(out, raw.data(), length + 1);
        return;
    }
    const DWORD needed = ExpandEnvironmentStringsA(raw.data(), out, (DWORD)size);
    if (needed == 0 || needed > size) out[0] = '\0';
}

// The system's screen-saver and monitor power-off settings, with the second
// counter started now.
void KScreenD3D::ReadIdleSettings() {
    int powerOff = 0;
    BOOL powerOffActive = FALSE, saverActive = FALSE;
    int saverTimeout = 0;
    SystemParametersInfoA(SPI_GETPOWEROFFTIMEOUT, 0, &powerOff, 0);
    SystemParametersInfoA(SPI_GETPOWEROFFACTIVE, 0, &powerOffActive, 0);
    SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &saverActive, 0);
    SystemParametersInfoA(SPI_GETSCREENSAVETIMEOUT, 0, &saverTimeout, 0);
    _idle.secondStart = GetTickCount();
    _idle.idleSeconds = 0;
    _idle.powerOffTimeout = powerOff - 5;
    _idle.powerOffActive = powerOffActive != FALSE;
    _idle.screenSaverActive = saverActive != FALSE;
    _idle.screenSaverTimeout = saverTimeout;
}

bool KScreenD3D::CreateGameWindow(int width, int height, int depth, bool windowed,
                                  const char* title) {
    _quitRequested = 0;
    ReadScreenSaverProgram(_screenSaverProgram, sizeof(_screenSaverProgram));
    ReadIdleSettings();
    _width = (int16_t)width;
    _height = (int16_t)height;
    _depth = (int16_t)depth;
    _fullscreen = windowed ? 0 : 1;
    return CreateMainWindow(width, height, depth, title);
}

// The window (its depth asked of the desktop first), then DirectX on it.
// A window asked for hidden (SetVisible before creation) stays hidden.
bool KScreenD3D::CreateMainWindow(int width, int height, int depth, const char* title) {
    if ((uint16_t)depth != 0xFFFF) ChangeMode(-1, -1, depth);
    std::snprintf(_title, sizeof(_title), "%s", title ? title : "");
    KWin32::RegisterWindowClass(kWindowClass, &KScreenD3D::WindowProc, BLACK_BRUSH);
    if (_parentWindow) {
        _window = KWin32::CreateChildWindow(kWindowClass, _title, _parentWindow, width, height);
    } else {
        const DWORD style = (_fullscreen ? KWin32::kFullscreenStyle : KWin32::kWindowedStyle) |
                            (_visible ? WS_VISIBLE : 0);
        _window = KWin32::CreateCentredWindow(kWindowClass, _title, style, width, height);
    }
    if (!_window) return false;
    KWin32::Attach(_window, this);
    if (_visible) ShowWindow(_window, SW_SHOW);
    UpdateWindow(_window);
    KControls::InitKeyboard(_window);
    return InitDirectX();
}

// Through a copy: CreateMainWindow keeps the title it is given in _title,
// and a copy onto itself is undefined.
bool KScreenD3D::RecreateWindow() {
    char title[sizeof(_title)];
    std::memcpy(title, _title, sizeof(title));
    return CreateMainWindow(_width, _height, _depth, title);
}

// Tears everything down and builds it again in the other mode. When the
// asked mode cannot be had, the window is built again in the mode it had;
// the result is whether the window is full screen afterwards.
bool KScreenD3D::SetFullscreen(bool on) {
    WaitForCooperativeLevel();
    const KMessageHook hook = _messageHook;
    const KEventCallback callback = _eventCallback;
    if (_fullscreen && on) return true;
    if (!_fullscreen && !on) return false;
    const uint8_t was = _fullscreen;
    for (int attempt = 0; attempt < 2; attempt++) {
        ReleaseDirectX();
        _fade = 1.0f;
        if (_window && IsWindow(_window)) {
            KWin32::Attach(_window, nullptr);
            DestroyWindow(_window);
        }
        _window = nullptr;
        _fullscreen = attempt == 0 ? (on ? 1 : 0) : was;
        std::memset(&_savedMode, 0, sizeof(_savedMode));
        if (RecreateWindow()) break;
    }
    WaitForCooperativeLevel();
    if (CooperativeLevelOk()) KGraphicD3D::RestoreAll();
    _quitRequested = 0;
    _messageHook = hook;
    _eventCallback = callback;
    // Not always true: a caller sees a switch that could not be had.
    return _fullscreen != 0;
}

// --- display modes ----------------------------------------------------------------

bool KScreenD3D::ChangeMode(int width, int height, int depth) {
    return KWin32::ChangeMode(&_savedMode, width, height, depth, kSizedFrequency);
}

void KScreenD3D::RestoreMode() {
    KWin32::RestoreMode(&_savedMode);
}

void KScreenD3D::EnumerateDisplayModes(KDisplayModeCallback callback) {
    KWin32::EnumerateDisplayModes(callback, &s_displayMode);
}

// --- the window procedure -----------------------------------------------------------

LRESULT CALLBACK KScreenD3D::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    KScreenD3D* screen = static_cast<KScreenD3D*>(KWin32::Attached(window));
    if (!screen) return DefWindowProcA(window, message, wParam, lParam);
    return screen->HandleMessage(window, message, wParam, lParam);
}

LRESULT KScreenD3D::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_MONITORPOWER && _eventCallback) {
        KEvent event;
        std::memset(&event, 0, sizeof(event));
        event.type = (uint32_t)KEventType::MonitorPower;
        if (!_eventCallback(&event)) return 0;
    }
    if (!KWin32::OfferToGame(_messageHook, _eventCallback, window, message, wParam, lParam,
                             KWin32::Activation::ActiveOrClick))
        return 0;
    switch (message) {
    case WM_CLOSE:
    case WM_DESTROY:
        _quitRequested = 1;
        PostQuitMessage(0);
        return 0;
    case WM_MOUSEWHEEL:
        KControls::SetWheelDelta((int16_t)HIWORD(wParam));
        _idle.idleSeconds = 0;
        return 0;
    case WM_KEYDOWN:
    case WM_CHAR:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
        _idle.idleSeconds = 0;
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

// --- small operations ---------------------------------------------------------------

// Bytes from the top: alpha, red, green, blue, each channel times 255
// (clamped to 0..255, then truncated).
void KScreenD3D::SetClearColor(float r, float g, float b, float a) {
    const float c[4] = {a, r, g, b};
    uint32_t colour = 0;
    for (float v : c) {
        const float scaled = v * 255.0f;
        const uint32_t byte = !(scaled > 0) ? 0 : scaled >= 255 ? 255 : (uint32_t)scaled;
        colour = colour << 8 | byte;
    }
    _clearColor = colour;
}

void KScreenD3D::SetParentWindow(KWindowHandle parent) {
    _parentWindow = parent;
}

void KScreenD3D::Terminate() {
    _quitRequested = 1;
}

bool KScreenD3D::IsActive() {
    return _window && KWin32::IsActive(_window);
}

// The kept title stays: a rebuilt window gets the creation title.
void KScreenD3D::SetTitle(const char* title) {
    if (_window) SetWindowTextA(_window, title);
}

bool KScreenD3D::IsQuitRequested() {
    return _quitRequested != 0;
}

void KScreenD3D::SetQuitRequested(bool quit) {
    _quitRequested = quit ? 1 : 0;
}

KWindowHandle KScreenD3D::GetWindowHandle() {
    return _window;
}

void KScreenD3D::SetMaxFrameRate(int framesPerSecond) {
    _frameDelay = framesPerSecond > 0 ? 1000 / framesPerSecond : framesPerSecond == 0 ? 0 : -1;
}

void KScreenD3D::SetFade(float fade) {
    _fade = fade >= 0 ? fade : 0.0f;
}

int KScreenD3D::GetWidth() {
    return _width;
}

int KScreenD3D::GetHeight() {
    return _height;
}

void KScreenD3D::Restore() {
    if (_window) ShowWindow(_window, SW_SHOWNORMAL);
}

void KScreenD3D::Minimize() {
    if (_window) ShowWindow(_window, SW_MINIMIZE);
}

void KScreenD3D::SetSoftwarePointer(bool on) {
    _softwarePointer = on ? 1 : 0;
}

void KScreenD3D::SetMessageHook(KMessageHook hook) {
    _messageHook = hook;
}

void KScreenD3D::SetEventCallback(KEventCallback callback) {
    _eventCallback = callback;
}

// Shown only for exactly 1; before the window exists the choice is kept
// for its creation.
void KScreenD3D::SetVisible(int visible) {
    if (!_window) {
        _visible = visible == 1 ? 1 : 0;
        return;
    }
    ShowWindow(_window, visible == 1 ? SW_SHOW : SW_HIDE);
}

bool KScreenD3D::IsVisible() {
    return _window && IsWindowVisible(_window);
}

bool KScreenD3D::IsFullscreen() {
    return _fullscreen != 0;
}
