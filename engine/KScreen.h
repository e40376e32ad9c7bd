// KScreen: the engine's window interface (one implementation per renderer):
// creation, view, clear colour, flip and pacing, message processing,
// screenshots, hook and event callback. The operations keep a fixed order.
#pragma once

#include <cstdint>

#include "engine/KEvent.h"

// The record EnumerateDisplayModes passes, by pointer, to the KDisplayModeCallback it is given.
struct KDisplayMode {
    uint32_t width;
    uint32_t height;
    uint32_t bitsPerPixel;
    uint32_t frequency;
};

using KDisplayModeCallback = bool (*)(KDisplayMode* mode);

// File format of SaveBackBuffer.
enum class KScreenshotFormat : int32_t {
    Bmp = 0,
    Jpg = 1,
    Tga = 2,
    Png = 3,
};

class KScreen {
  public:
    // A view change, made here or by SetWorldView, gives back the window's whole 2D state for the
    // new view and closes any mesh Begin3D / End3D bracket left open, as KMesh relies on.
    virtual void ResetView() = 0;
    virtual void SetWorldView(float x, float y, float angle, float zoom, bool clear) = 0;
    virtual void SetClearColor(float r, float g, float b, float a) = 0;
    // KFactory::DestroyScreen deletes screens through a KScreen pointer, so each renderer's window
    // is torn down through this virtual destructor.
    virtual ~KScreen() {}
    virtual bool CreateGameWindow(int width, int height, int depth, bool windowed,
                                  const char* title) = 0;
    virtual void SetParentWindow(KWindowHandle parent) = 0;
    virtual void Terminate() = 0;
    virtual bool SetFullscreen(bool on) = 0;
    virtual bool IsActive() = 0;
    virtual void SetTitle(const char* title) = 0;
    virtual void FlipBackBuffer(bool waitWhileInactive, bool resetViewAfter) = 0;
    virtual void ProcessEvents() = 0;
    virtual bool IsQuitRequested() = 0;
    virtual void SetQuitRequested(bool quit) = 0;
    virtual KWindowHandle GetWindowHandle() = 0;
    virtual void SetMaxFrameRate(int framesPerSecond) = 0;
    virtual bool ApplyTextureRectangle() = 0;
    virtual bool IsHardwareAccelerated() = 0;
    virtual void SetTextureRectangle(bool on) = 0;
    virtual void SetFade(float fade) = 0;
    virtual int GetWidth() = 0;
    virtual int GetHeight() = 0;
    virtual void Restore() = 0;
    virtual void Minimize() = 0;
    virtual void SetSoftwarePointer(bool on) = 0;
    // The format takes a KScreenshotFormat, numbered from Bmp 0 to Png 3.
    virtual bool SaveBackBuffer(const char* path, KScreenshotFormat format, int width,
                                int height) = 0;
    virtual void SetClipRect(int x1, int y1, int x2, int y2) = 0;
    virtual void SetMessageHook(KMessageHook hook) = 0;
    virtual void SetEventCallback(KEventCallback callback) = 0;
    virtual void EnumerateDisplayModes(KDisplayModeCallback callback) = 0;
    virtual void SetVisible(int visible) = 0; // shown only for exactly 1
    virtual bool IsVisible() = 0;
    virtual bool IsFullscreen() = 0;
};
