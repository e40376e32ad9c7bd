// KScreenGL: construction, window and context creation, display modes, the
// window procedure's own handling, the hidden probe and the small accessors.
// The window class, the hook and event callback, the message translation
// and the display-mode calls are the window layer's (KWin32); the per-frame
// operations live in KScreenGLFrame.cpp.
#include "engine/gl/KScreenGL.h"

#include <GL/gl.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/gl/KGraphicGL.h"
#include "engine/gl/KQuadListGL.h"
#include "engine/picture/KLiveList.h"
#include "engine/system/KControls.h"
#include "engine/system/KSystem.h"
#include "engine/win32/KWin32.h"

#ifndef GL_TEXTURE_RECTANGLE_ARB
#define GL_TEXTURE_RECTANGLE_ARB 0x84F5
#endif

KDisplayMode KScreenGL::s_displayMode;

namespace {

// The OpenGL window is always created visible.
const DWORD kWindowedStyle = KWin32::kWindowedStyle | WS_VISIBLE;
const DWORD kFullscreenStyle = KWin32::kFullscreenStyle | WS_VISIBLE;
const int kProbeSide = 256;
const int kProbeOffset = 30;
const size_t kDriverTextSize = 2048;

// A driver string in lower case; no string (no current context) reads as empty.
void lowerDriverString(GLenum name, char* out) {
    const char* text = reinterpret_cast<const char*>(glGetString(name));
    size_t i = 0;
    for (; text && text[i] != '\0' && i + 1 < kDriverTextSize; ++i)
        out[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
    out[i] = '\0';
}

} // namespace

KScreenGL::KScreenGL(bool wantDepth) : _wantDepth(wantDepth ? 1 : 0) {
    std::memset(&_savedMode, 0, sizeof(_savedMode));
    KSystem::ClockInit();
}

KScreenGL::KScreenGL() : KScreenGL(false) {}

// A window whose context was in use gives way to the window whose context
// the engine made current before it (the hidden probe puts back what it
// found itself).
KScreenGL::~KScreenGL() {
    // The pointer picture and the cursor belong to the game's window, not to
    // the hidden probe.
    if (!_probeMode) KControls::FreePointer();
    _messageHook = nullptr;
    _eventCallback = nullptr;
    if (!_probeMode) KControls::ShowCursor();
    const bool inUse = _glContext && wglGetCurrentContext() == _glContext;
    if (_glContext) {
        if (inUse) {
            KQuadListGL::Flush();
            wglMakeCurrent(nullptr, nullptr);
        }
        wglDeleteContext(_glContext);
        _glContext = nullptr;
    }
    if (_deviceContext && _window) ReleaseDC(_window, _deviceContext);
    _deviceContext = nullptr;
    if (_window && IsWindow(_window)) DestroyWindow(_window);
    if (!_probeMode) RestoreMode(); // the probe never changes the desktop's mode
    KLiveList<KScreenGL>::Remove(this);
    const std::vector<KScreenGL*>& windows = KLiveList<KScreenGL>::Items();
    if (inUse && !_probeMode && !windows.empty()) windows.back()->MakeCurrentAgain();
    _quitRequested = 1;
}

// --- creation -------------------------------------------------------------

bool KScreenGL::CreateGameWindow(int width, int height, int depth, bool windowed,
                                 const char* title) {
    KQuadListGL::Flush(); // into the context current until now
    _quitRequested = 0;
    if (_probeMode) {
        width = height = kProbeSide;
        depth = -1;
        windowed = true;
    }
    _width = static_cast<int16_t>(width);
    _height = static_cast<int16_t>(height);
    _depth = static_cast<int16_t>(depth);
    KGraphicGL::SetScreenSize(width, height, depth);

    const DWORD style = ChooseStyleAndMode(width, height, depth, windowed);
    KWin32::RegisterWindowClass(_probeMode ? kProbeWindowClass : kWindowClass,
                                &KScreenGL::WindowProc, _probeMode ? NULL_BRUSH : BLACK_BRUSH);
    _window = MakeWindow(style, width, height, title ? title : "");
    if (!_window) return false;

    KWin32::Attach(_window, this);
    if (!_probeMode) {
        SetTitle(title ? title : "");
        UpdateWindow(_window);
    }
    KControls::InitKeyboard(_window);
    const bool contextMade = CreateContext(depth);
    ReadExtensions();
    ApplyTextureRectangle();
    if (_hasSwapControl)
        s_swapIntervalProc = reinterpret_cast<SwapIntervalProc>(
            reinterpret_cast<void (*)()>(wglGetProcAddress("wglSwapIntervalEXT")));
    KGraphicGL::SetScreenSize(width, height, depth);
    KControls::InitKeyboard(_window);
    KSystem::Init();
    if (!_probeMode) ShowFirstFrame();
    TestDriver();
    ResetView();
    glViewport(0, 0, width, height);
    return contextMade;
}

DWORD KScreenGL::ChooseStyleAndMode(int width, int height, int depth, bool windowed) {
    _fullscreen = windowed ? 0 : 1;
    KControls::s_fullscreen = _fullscreen;
    // Mode changes that fail leave the window in the desktop's mode.
    if (!windowed) {
        ChangeMode(width, height, depth);
        return kFullscreenStyle;
    }
    if (depth != -1) ChangeMode(-1, -1, depth);
    return kWindowedStyle;
}

HWND KScreenGL::MakeWindow(DWORD style, int width, int height, const char* title) {
    if (_probeMode)
        return CreateWindowExA(0, kProbeWindowClass, title, WS_POPUP, kProbeOffset, kProbeOffset,
                               kProbeSide, kProbeSide, nullptr, nullptr, GetModuleHandleA(nullptr),
                               nullptr);
    if (!_parentWindow)
        return KWin32::CreateCentredWindow(kWindowClass, title, style, width, height);
    // A child takes the whole client area of its parent.
    RECT client = {0, 0, 0, 0};
    GetClientRect(_parentWindow, &client);
    return KWin32::CreateChildWindow(kWindowClass, title, _parentWindow, client.right - client.left,
                                     client.bottom - client.top);
}

// The windows with a context, in the order the engine made their contexts
// current, the one made current last at the end (the probe's is not one).
bool KScreenGL::CreateContext(int depth) {
    _deviceContext = GetDC(_window);
    PIXELFORMATDESCRIPTOR descriptor;
    SetupPixelFormat(_deviceContext, &descriptor, depth);
    _glContext = wglCreateContext(_deviceContext);
    if (!_glContext || !wglMakeCurrent(_deviceContext, _glContext)) return false;
    KLiveList<KScreenGL>::Remove(this);
    if (!_probeMode) KLiveList<KScreenGL>::Add(this);
    return true;
}

KScreenGL* KScreenGL::Current() {
    const HGLRC current = wglGetCurrentContext();
    if (!current) return nullptr;
    for (KScreenGL* window : KLiveList<KScreenGL>::Items())
        if (window->_glContext == current) return window;
    return nullptr;
}

// The binding memory named a texture of the context that went.
void KScreenGL::MakeCurrentAgain() {
    if (!wglMakeCurrent(_deviceContext, _glContext)) return;
    KLiveList<KScreenGL>::Remove(this);
    KLiveList<KScreenGL>::Add(this);
    KGraphicGL::SetScreenSize(_width, _height, _depth);
    KGraphicGL::s_boundTexture = -1;
    Apply2DState();
}

int KScreenGL::SetupPixelFormat(HDC deviceContext, PIXELFORMATDESCRIPTOR* descriptor, int depth) {
    std::memset(descriptor, 0, sizeof(*descriptor));
    descriptor->nSize = sizeof(*descriptor);
    descriptor->nVersion = 1;
    descriptor->dwFlags = PFD_DOUBLEBUFFER;
    descriptor->iPixelType = PFD_TYPE_RGBA;
    descriptor->cColorBits = static_cast<BYTE>(depth & 0xFF);
    descriptor->cDepthBits = _wantDepth ? 16 : 0;
    descriptor->iLayerType = PFD_MAIN_PLANE;
    _accelerated = 1;
    int format = ChoosePixelFormat(deviceContext, descriptor);
    if (!format) {
        descriptor->cDepthBits = 0;
        format = ChoosePixelFormat(deviceContext, descriptor);
    }
    if (format) SetPixelFormat(deviceContext, format, descriptor);
    return format;
}

bool KScreenGL::OffersEdgeClamp(const char* version, const char* extensions) {
    int major = 0, minor = 0;
    if (version && std::sscanf(version, "%d.%d", &major, &minor) == 2 &&
        (major > 1 || (major == 1 && minor >= 2)))
        return true;
    return extensions && (std::strstr(extensions, "GL_EXT_texture_edge_clamp") ||
                          std::strstr(extensions, "GL_SGIS_texture_edge_clamp"));
}

void KScreenGL::ReadExtensions() {
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    KGraphicGL::SetClampToEdge(
        OffersEdgeClamp(reinterpret_cast<const char*>(glGetString(GL_VERSION)), extensions));
    if (!extensions) return;
    if (std::strstr(extensions, "GL_EXT_swap_control")) _hasSwapControl = 1;
    if (std::strstr(extensions, "GL_EXT_texture_rectangle") ||
        std::strstr(extensions, "GL_NV_texture_rectangle"))
        _textureRectangle = 1;
}

// The first frame is black; waiting for the window to be in front.
void KScreenGL::ShowFirstFrame() {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_LIGHTING);
    FlipBackBuffer(true, true);
}

// Software drivers (Microsoft's generic one) are not accelerated.
void KScreenGL::TestDriver() {
    char vendor[kDriverTextSize];
    char renderer[kDriverTextSize];
    lowerDriverString(GL_VENDOR, vendor);
    lowerDriverString(GL_RENDERER, renderer);
    _driverTested = 1;
    if (std::strstr(vendor, "microsoft corporation") || std::strstr(renderer, "gdi generic"))
        _accelerated = 0;
}

// --- display modes ----------------------------------------------------------

bool KScreenGL::ChangeMode(int width, int height, int depth) {
    return KWin32::ChangeMode(&_savedMode, width, height, depth, 0);
}

void KScreenGL::RestoreMode() {
    KWin32::RestoreMode(&_savedMode);
}

bool KScreenGL::SetFullscreen(bool on) {
    const bool alive = _window && IsWindow(_window);
    if (_fullscreen && on) return true;
    if (!_fullscreen && !on) return false;
    if (!alive) {
        KControls::s_fullscreen = _fullscreen;
        return _fullscreen != 0;
    }
    if (_fullscreen) {
        RestoreMode();
        RECT grown = {0, 0, _width, _height};
        AdjustWindowRect(&grown, kWindowedStyle, FALSE);
        const int w = grown.right - grown.left;
        const int h = grown.bottom - grown.top;
        // Done twice: the frame size settles only after the style change.
        for (int pass = 0; pass < 2; ++pass) {
            SetWindowLongA(_window, GWL_STYLE, kWindowedStyle);
            const POINT at = KWin32::CentredPosition(w, h);
            MoveWindow(_window, at.x, at.y, w, h, TRUE);
            UpdateWindow(_window);
        }
        _fullscreen = KControls::s_fullscreen = 0;
        return false;
    }
    ChangeMode(_width, _height, _depth);
    SetWindowLongA(_window, GWL_STYLE, kFullscreenStyle);
    MoveWindow(_window, 0, 0, _width, _height, TRUE);
    UpdateWindow(_window);
    _fullscreen = KControls::s_fullscreen = 1;
    return true;
}

void KScreenGL::EnumerateDisplayModes(KDisplayModeCallback callback) {
    KWin32::EnumerateDisplayModes(callback, &s_displayMode);
}

// --- the window procedure ---------------------------------------------------

LRESULT CALLBACK KScreenGL::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    KScreenGL* screen = static_cast<KScreenGL*>(KWin32::Attached(window));
    if (screen) return screen->HandleMessage(window, message, wParam, lParam);
    // Messages of the window's creation, before the object is attached.
    switch (message) {
    case WM_CLOSE:
    case WM_DESTROY:
    case WM_PAINT:
    case WM_ACTIVATEAPP:
        return 0;
    case WM_MOUSEWHEEL:
        KControls::SetWheelDelta(static_cast<int16_t>(HIWORD(wParam)));
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

LRESULT KScreenGL::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!KWin32::OfferToGame(_messageHook, _eventCallback, window, message, wParam, lParam,
                             KWin32::Activation::AnyNonZero))
        return 0;
    switch (message) {
    case WM_CLOSE:
    case WM_DESTROY:
        _quitRequested = 1; // the window stays until the object is destroyed
        return 0;
    case WM_PAINT:
        if (!IsActive()) {
            PAINTSTRUCT paint;
            BeginPaint(window, &paint);
            FlipBackBuffer(false, true);
            EndPaint(window, &paint);
        }
        return 0;
    case WM_MOUSEWHEEL:
        KControls::SetWheelDelta(static_cast<int16_t>(HIWORD(wParam)));
        return 0;
    case WM_ACTIVATEAPP:
        if (!_probeMode) {
            FollowActivation(wParam != 0);
            return 0;
        }
        break;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Full screen: the desktop gets its mode back while the game is away.
void KScreenGL::FollowActivation(bool active) {
    if (!_fullscreen || !_window || !IsWindow(_window)) return;
    if (active) {
        ChangeMode(_width, _height, _depth);
    } else {
        RestoreMode();
        ShowWindow(_window, SW_MINIMIZE);
    }
}

// --- hidden probe -----------------------------------------------------------

namespace {

// What the probe window's creation changes outside its own object: the
// engine's shared statics (picture screen size and texture rectangles, the
// swap entry point, the input window, the full-screen mirror), the thread's
// cursor and keyboard state, the current rendering context, and the time the
// engine clock would drop when the probe restarts it.
struct SharedState {
    int16_t screenWidth = KGraphicGL::s_screenWidth;
    int16_t screenHeight = KGraphicGL::s_screenHeight;
    int16_t screenDepth = KGraphicGL::s_screenDepth;
    uint8_t textureRectangle = KGraphicGL::s_useTextureRectangle;
    KScreenGL::SwapIntervalProc swapInterval = KScreenGL::s_swapIntervalProc;
    HWND inputWindow = KControls::s_window;
    uint8_t fullscreen = KControls::s_fullscreen;
    HCURSOR cursor = GetCursor();
    BYTE keys[256] = {};
    HDC currentDc = wglGetCurrentDC();
    HGLRC currentContext = wglGetCurrentContext();
    uint32_t lastClockReading = 0;

    SharedState() {
        KSystem::ClockNow(); // counts the time up to now
        lastClockReading = KSystem::s_lastRaw;
        GetKeyboardState(keys);
    }
    void Restore() {
        wglMakeCurrent(currentDc, currentContext);
        KSystem::ClockResyncTo(lastClockReading); // the probe's time counts
        SetKeyboardState(keys);
        SetCursor(cursor);
        KControls::s_fullscreen = fullscreen;
        KControls::s_window = inputWindow;
        KScreenGL::s_swapIntervalProc = swapInterval;
        KGraphicGL::s_useTextureRectangle = textureRectangle;
        KGraphicGL::s_screenWidth = screenWidth;
        KGraphicGL::s_screenHeight = screenHeight;
        KGraphicGL::s_screenDepth = screenDepth;
    }
};

} // namespace

// Whether the OpenGL driver is a hardware one. Before the window has tested
// its driver, a hidden window of its own answers; everything that window
// changes outside itself is put back, and its window class is taken away.
bool KScreenGL::IsHardwareAccelerated() {
    if (_driverTested) return _accelerated != 0;
    SharedState before;
    KScreenGL* probe = new KScreenGL();
    probe->_probeMode = 1;
    probe->CreateGameWindow(640, 480, 16, true, "");
    _accelerated = probe->_accelerated;
    delete probe;
    UnregisterClassA(kProbeWindowClass, GetModuleHandleA(nullptr));
    before.Restore();
    _quitRequested = 0;
    return _accelerated != 0;
}

// --- small operations -------------------------------------------------------

void KScreenGL::SetClearColor(float r, float g, float b, float a) {
    _clearColor[0] = r;
    _clearColor[1] = g;
    _clearColor[2] = b;
    _clearColor[3] = a;
}

void KScreenGL::SetParentWindow(KWindowHandle parent) {
    _parentWindow = parent;
}

void KScreenGL::Terminate() {
    _quitRequested = 1;
    PostQuitMessage(0);
}

bool KScreenGL::IsActive() {
    return KWin32::IsActive(_window);
}

void KScreenGL::SetTitle(const char* title) {
    SetWindowTextA(_window, title);
}
bool KScreenGL::IsQuitRequested() {
    return _quitRequested != 0;
}
void KScreenGL::SetQuitRequested(bool quit) {
    _quitRequested = quit ? 1 : 0;
}
KWindowHandle KScreenGL::GetWindowHandle() {
    return _window;
}

bool KScreenGL::ApplyTextureRectangle() {
    KGraphicGL::SetUseTextureRectangle(_textureRectangle != 0);
    return _textureRectangle != 0;
}

void KScreenGL::SetTextureRectangle(bool on) {
    _textureRectangle = on ? 1 : 0;
}
void KScreenGL::SetFade(float fade) {
    _fade = fade;
}
int KScreenGL::GetWidth() {
    return _width;
}
int KScreenGL::GetHeight() {
    return _height;
}
void KScreenGL::Restore() {
    ShowWindow(_window, SW_SHOWNORMAL);
}
void KScreenGL::Minimize() {
    ShowWindow(_window, SW_MINIMIZE);
}
void KScreenGL::SetSoftwarePointer(bool on) {
    _softwarePointer = on ? 1 : 0;
}

void KScreenGL::SetClipRect(int x1, int y1, int x2, int y2) {
    KQuadListGL::Flush();
    glScissor(x1, _height - y2, x2 - x1, y2 - y1);
    glEnable(GL_SCISSOR_TEST);
}

void KScreenGL::SetMessageHook(KMessageHook hook) {
    _messageHook = hook;
}
void KScreenGL::SetEventCallback(KEventCallback callback) {
    _eventCallback = callback;
}

// Shown only for exactly 1: any other value hides the window.
void KScreenGL::SetVisible(int visible) {
    ShowWindow(_window, visible == 1 ? SW_SHOW : SW_HIDE);
}

bool KScreenGL::IsVisible() {
    return IsWindowVisible(_window) != 0;
}
bool KScreenGL::IsFullscreen() {
    return _fullscreen != 0;
}

void KScreenGL::DrawLine(float x1, float y1, float x2, float y2, float r, float g, float b, float a,
                         float screenHeight) {
    KQuadListGL::Flush();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_RECTANGLE_ARB);
    KGraphicGL::s_boundTexture = -1; // texturing is off: no texture is bound any more
    glColor4f(r, g, b, a);
    glBegin(GL_LINES);
    glVertex2f(x1, screenHeight - y1);
    glVertex2f(x2, screenHeight - y2);
    glEnd();
    glDisable(GL_BLEND);
    glColor4f(1, 1, 1, 1);
}
