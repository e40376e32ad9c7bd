// KScreenD3D: the Direct3D 7 window. Owns the DirectDraw object, the
// Direct3D object and device, the primary surface, the back buffer and the
// optional depth buffer, and hands the device to the picture class. Frames
// are drawn inside a scene that stays open between flips; the flip presents
// by a blit (windowed) or a flip (full screen), paces like the OpenGL
// window and rebuilds every DirectX object and picture after a surface
// loss. In full screen it also stands in for the system's screen saver and
// monitor power-off, which an exclusive window keeps from starting.
//
// What every renderer's window shares (window class, hook and event
// callback, message translation, display modes, message loops) is the
// window layer's (KWin32). Files: creation, the window procedure and the
// small operations (KScreenD3D.cpp); DirectX objects and their waits
// (KScreenD3DDirectX.cpp); the frame (KScreenD3DFrame.cpp); screenshots
// (KScreenD3DScreenshot.cpp).
//
// The pictures, meshes and sprite batches draw with the device of one
// window at a time, the one that handed its device out last; when that
// window's objects go, the window that handed its device out before it
// hands it out again, and every picture is made again for it. Each window
// owns its 2D state (the view, the clip rectangle, which lasts until the
// next view is set, and the states 2D drawing needs) and applies it whole
// to its own device: whenever it hands the device out (made, rebuilt or
// given back), at every view change, at the End3D of a mesh's bracket
// drawn with its device, and after its own screenshot, which draws at
// rest.
#pragma once

#include <windows.h>

#include <ddraw.h>

#include <d3d.h>

#include <cstddef>
#include <cstdint>

#include "engine/KScreen.h"

class KScreenD3D : public KScreen {
  public:
    KScreenD3D();
    explicit KScreenD3D(bool wantDepth);
    ~KScreenD3D() override;
    KScreenD3D(const KScreenD3D&) = delete;
    KScreenD3D& operator=(const KScreenD3D&) = delete;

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
    bool ApplyTextureRectangle() override { return true; }
    bool IsHardwareAccelerated() override { return true; }
    void SetTextureRectangle(bool) override {}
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

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    // The window that owns the device sets its whole 2D state again for its
    // view in force, without clearing (a mesh's End3D); false when no window
    // owns it.
    static bool Restore2DState(IDirect3DDevice7* device);

    // The user's screen-saver program ("SCRNSAVE.EXE" of "Control Panel\Desktop"):
    // a string value of at most size - 1 bytes, ended here whether or not it
    // was stored with its end, and expanded when it holds environment
    // variables; empty otherwise (a cut path would start another program).
    static void ReadScreenSaverProgram(char* out, size_t size);

    // The screen-saver and power-off stand-in, one step per full-screen flip:
    // counts a second of idleness when 1000 ms of ticks have passed since the
    // last counted one and says what is due.
    enum class IdleAction { None, ScreenSaver, PowerOff };
    struct IdleWatch {
        uint32_t secondStart;
        uint32_t idleSeconds;
        bool screenSaverActive;
        int32_t screenSaverTimeout;
        bool powerOffActive;
        int32_t powerOffTimeout;
        IdleAction Step(uint32_t nowTicks);
    };

    // Milliseconds between flips: 0 no cap, -1 no cap and no vertical-blank wait.
    int32_t GetFrameDelay() const { return _frameDelay; }
    uint32_t GetClearColor() const { return _clearColor; }
    float GetFade() const { return _fade; }
    const char* GetScreenSaverProgram() const { return _screenSaverProgram; }
    const IdleWatch& GetIdleWatch() const { return _idle; }
    IDirectDraw7* GetDirectDraw() const { return _directDraw; }
    IDirect3DDevice7* GetDevice() const { return _device; }
    IDirectDrawSurface7* GetBackBuffer() const { return _backBuffer; }
    IDirectDrawSurface7* GetPrimarySurface() const { return _primary; }
    IDirectDrawSurface7* GetDepthBuffer() const { return _depthBuffer; }

    static constexpr const char* kWindowClass = "KScreenD3D window";
    static constexpr DWORD kSizedFrequency = 75; // Hz, for a sized mode change
    static uint32_t s_lastFlipTime;
    static uint32_t s_screenshotCounter;
    static char s_screenshotName[64];
    static KDisplayMode s_displayMode;

  private:
    // Creation (KScreenD3D.cpp).
    bool CreateMainWindow(int width, int height, int depth, const char* title);
    bool RecreateWindow();
    bool ChangeMode(int width, int height, int depth);
    void RestoreMode();
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void ReadIdleSettings();

    // DirectX objects (KScreenD3DDirectX.cpp).
    bool InitDirectX();
    bool CreateDirectDraw();
    bool InitWindowed();
    bool InitFullscreen();
    bool CreateDevice();
    bool CreateZBuffer();
    bool SetViewport();
    void HandOutDevice();
    void TakeBackDevice();
    static void ClearSurface(IDirectDrawSurface7* surface);
    void ReleaseSurfaces();
    void ReleaseDirectX();
    bool CooperativeLevelOk() const;
    bool WaitUntilCooperative();
    void WaitForCooperativeLevel();
    void RebuildAfterSurfaceLoss();

    // The frame (KScreenD3DFrame.cpp).
    // The view of a window: offset in pixels (y up), turn in degrees, zoom.
    struct View {
        float x, y, angle, zoom;
    };
    void ClearBackBuffer();
    void Apply2DState() { apply2D(_view); }
    void apply2D(const View& view);
    void applyClip();
    void DrawFade();
    void StandInForScreenSaver();
    void Present();
    bool PumpOneMessage();

    DEVMODEA _savedMode;
    uint8_t _visible = 1;
    IdleWatch _idle = {0, 0, false, 0, false, 0};
    char _screenSaverProgram[512] = {};
    uint8_t _softwarePointer = 0;
    char _title[256] = {};
    HWND _parentWindow = nullptr;
    HWND _window = nullptr;
    IDirectDraw7* _directDraw = nullptr;
    IDirectDrawSurface7* _primary = nullptr;
    IDirectDrawSurface7* _backBuffer = nullptr;
    IDirectDrawSurface7* _depthBuffer = nullptr;
    IDirect3D7* _direct3D = nullptr;
    IDirect3DDevice7* _device = nullptr;
    uint32_t _clearColor = 0;
    KMessageHook _messageHook = nullptr;
    KEventCallback _eventCallback = nullptr;
    int32_t _frameDelay = 0;
    uint8_t _wantDepth = 0;
    float _fade = 1.0f;
    uint8_t _fullscreen = 0;
    int16_t _width = 0, _height = 0, _depth = 0;
    uint8_t _quitRequested = 0;
    // The view in force, as SetWorldView last set it.
    View _view = {0, 0, 0, 1};
    // The clip rectangle (x1, y1, x2, y2) while it is in force.
    uint8_t _clipOn = 0;
    int _clip[4] = {0, 0, 0, 0};
};
