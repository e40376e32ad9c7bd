// KScreenGL: the OpenGL window: creation with its display mode and rendering
// context, the window procedure's own handling of messages, and the frame
// operations: view, flip with fade and pacing, the wait while the window is
// in the background, message processing and screenshots. What any
// renderer's window shares (window class, hook and event callback, message
// translation, display modes, message loops) comes from the window layer,
// KWin32.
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

    // The window that set a view last (the hidden probe excepted) sets its
    // whole 2D state again for that view, without clearing (a mesh's
    // End3D); false when no window has set one.
    static bool Restore2DState();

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
    void Apply2DState();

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
    float _viewX = 0, _viewY = 0, _viewAngle = 0, _viewZoom = 1;
    static KScreenGL* s_viewWindow;
};
