// KScreenGL: the OpenGL window: creation with its display mode and rendering
// context, the window procedure's own handling of messages, and the frame
// operations: view, flip with fade and pacing, the wait while the window is
// in the background, message processing and screenshots. What any
// renderer's window shares (window class, hook and event callback, message
// translation, display modes, message loops) comes from the window layer,
// KWin32.
//
// Each window owns its 2D state (the view, and the projection, viewport and
// switches 2D drawing needs; the clip rectangle is its context's own
// scissor, which nothing else changes) and applies it whole into its own
// context: when the context is made, and made current again after the
// window in use goes; at every view change; at the End3D of a mesh's
// bracket drawn in it; and after its own screenshot, which draws at rest.
// The screen size the pictures flip against follows the window whose
// context the engine makes current.
#pragma once

#include <windows.h>

#include "engine/KScreen.h"

class KScreenGL : public KScreen {
  public:
    explicit KScreenGL(bool wantDepth);
    KScreenGL(); // the hidden probe window of IsHardwareAccelerated
    ~KScreenGL() override;

    void ResetView() override;
    void SetWorldView(float x, float y, float angle, float zoom, bool clear) override;
    void SetClearColor(float r, float g, float b, float a) override;
    bool CreateGameWindow(int width, int height, int depth, bool windowed,
                          const char* title) override;
    void SetParentWindow(KWindowHandle parent) override;
    void Terminate() override;
    bool SetFullscreen(bool on) override;
    bool IsActive() override;
    void SetTitle(const char* title) override;
    void FlipBackBuffer(bool waitWhileInactive, bool resetViewAfter) override;
    void ProcessEvents() override;
    bool IsQuitRequested() override;
    void SetQuitRequested(bool quit) override;
    KWindowHandle GetWindowHandle() override;
    void SetMaxFrameRate(int framesPerSecond) override;
    bool ApplyTextureRectangle() override;
    bool IsHardwareAccelerated() override;
    void SetTextureRectangle(bool on) override;
    void SetFade(float fade) override;
    int GetWidth() override;
    int GetHeight() override;
    void Restore() override;
    void Minimize() override;
    void SetSoftwarePointer(bool on) override;
    bool SaveBackBuffer(const char* path, KScreenshotFormat format, int width, int height) override;
    void SetClipRect(int x1, int y1, int x2, int y2) override;
    void SetMessageHook(KMessageHook hook) override;
    void SetEventCallback(KEventCallback callback) override;
    void EnumerateDisplayModes(KDisplayModeCallback callback) override;
    void SetVisible(int visible) override;
    bool IsVisible() override;
    bool IsFullscreen() override;

    static void DrawLine(float x1, float y1, float x2, float y2, float r, float g, float b, float a,
                         float screenHeight);
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // Whether a driver of this version text ("major.minor ...") and
    // extension list clamps textures to their edge texels: OpenGL 1.2 and
    // later, or 1.1 with an edge clamp extension. Null texts offer nothing.
    static bool OffersEdgeClamp(const char* version, const char* extensions);

    // The window whose context is current (the hidden probe's excepted);
    // null when no window's context is.
    static KScreenGL* Current();
    // A mesh's 3D bracket in this window: Begin3D opens it; End3D closes it
    // and has the window give back its whole 2D state, without clearing;
    // any view change closes it too.
    void Open3DBracket() { _bracketOpen = 1; }
    bool Is3DBracketOpen() const { return _bracketOpen != 0; }
    void Give2DStateBack();

    // Milliseconds between flips: 0 no cap, negative no cap and no vsync.
    int32_t GetFrameDelay() const { return _frameDelay; }

    using SwapIntervalProc = BOOL(WINAPI*)(int interval);
    static SwapIntervalProc s_swapIntervalProc;
    static KDisplayMode s_displayMode;
    static uint32_t s_lastFlipTime;
    static uint32_t s_screenshotCounter;
    static char s_screenshotName[64];
    static constexpr const char* kWindowClass = "ZNT windowTitle";
    static constexpr const char* kProbeWindowClass = "ZNT probeWindow";

  private:
    DWORD ChooseStyleAndMode(int width, int height, int depth, bool windowed);
    HWND MakeWindow(DWORD style, int width, int height, const char* title);
    bool CreateContext(int depth);
    int SetupPixelFormat(HDC deviceContext, PIXELFORMATDESCRIPTOR* descriptor, int depth);
    void ReadExtensions();
    void ShowFirstFrame();
    void TestDriver();
    bool ChangeMode(int width, int height, int depth);
    void RestoreMode();
    void FollowActivation(bool active);
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void DrawFade();
    // The view of a window: offset in pixels (y up), turn in degrees, zoom.
    struct View {
        float x, y, angle, zoom;
    };
    void Apply2DState() { apply2D(_view); }
    void apply2D(const View& view);
    // Made current again after the window in use went: the pictures' screen
    // size and binding memory become this context's, then its 2D state.
    void MakeCurrentAgain();

    HWND _parentWindow = nullptr;
    float _clearColor[4] = {0, 0, 0, 0};
    DEVMODEA _savedMode;
    HGLRC _glContext = nullptr;
    HDC _deviceContext = nullptr;
    HWND _window = nullptr;
    KMessageHook _messageHook = nullptr;
    KEventCallback _eventCallback = nullptr;
    uint8_t _probeMode = 0;
    uint8_t _driverTested = 0;
    uint8_t _hasSwapControl = 0;
    uint8_t _fullscreen = 0;
    int16_t _width = 0;
    int16_t _height = 0;
    int16_t _depth = 0;
    int32_t _frameDelay = 0;
    uint8_t _textureRectangle = 0;
    uint8_t _accelerated = 0;
    uint8_t _wantDepth = 0;
    float _fade = 1.0f;
    uint8_t _quitRequested = 0;
    uint8_t _softwarePointer = 0;
    // The view in force, as SetWorldView last set it.
    View _view = {0, 0, 0, 1};
    uint8_t _bracketOpen = 0;
};
