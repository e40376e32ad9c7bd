// KScreenD3D's per-frame operations: the 2D projection and view, the
// depth-buffer clip rectangle, the flip (fade, presenting, the scene kept
// open between flips, pacing, the wait while the window is in the
// background), message processing with the screenshot keys, the rebuild
// after a surface loss, and the full-screen screen-saver stand-in.
#include "engine/d3d7/KScreenD3D.h"

#include <cstring>

#include "engine/d3d7/KGraphicD3D.h"
#include "engine/math/KMatrix.h"
#include "engine/system/KControls.h"
#include "engine/system/KSystem.h"
#include "engine/win32/KWin32.h"

uint32_t KScreenD3D::s_lastFlipTime = 0;
uint32_t KScreenD3D::s_screenshotCounter = 0;
char KScreenD3D::s_screenshotName[64];

namespace {

D3DMATRIX toD3D(const Matrix& m) {
    D3DMATRIX d;
    static_assert(sizeof(d) == sizeof(m), "a matrix copies into a D3DMATRIX");
    std::memcpy(&d, &m, sizeof(d));
    return d;
}

void setTransform(IDirect3DDevice7* device, D3DTRANSFORMSTATETYPE which, const Matrix& m) {
    D3DMATRIX d = toD3D(m);
    device->SetTransform(which, &d);
}

} // namespace

void KScreenD3D::ResetView() {
    SetWorldView(0, 0, 0, 1.0f, false);
}

// The view in force is kept: a mesh's End3D sets it again. The clip
// rectangle lasts until the view is set.
void KScreenD3D::SetWorldView(float x, float y, float angle, float zoom, bool clear) {
    if (!_device || !_directDraw) return;
    if (!CooperativeLevelOk()) {
        while (!CooperativeLevelOk() && PumpOneMessage()) {
        }
        return;
    }
    _view = {x, y, angle, zoom};
    _clipOn = 0;
    _device->SetRenderTarget(_backBuffer, 0);
    if (clear) ClearBackBuffer();
    Apply2DState();
}

void KScreenD3D::ClearBackBuffer() {
    SetViewport(); // the clears' rectangle lies in it
    D3DRECT whole = {0, 0, _width, _height};
    if (_wantDepth) {
        Matrix flipZ;
        KMatrix::Identity(&flipZ);
        for (int i = 8; i < 12; i++)
            flipZ.m[i] = -flipZ.m[i];
        setTransform(_device, D3DTRANSFORMSTATE_VIEW, flipZ);
        setTransform(_device, D3DTRANSFORMSTATE_PROJECTION, flipZ);
        setTransform(_device, D3DTRANSFORMSTATE_WORLD, flipZ);
        _device->Clear(1, &whole, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        _device->Clear(1, &whole, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    }
    _device->Clear(1, &whole, D3DCLEAR_TARGET, _clearColor, 1.0f, 0);
}

// The whole 2D state, whatever a mesh's bracket left: flat shading, the
// window's viewport, no lighting or culling, vertex colours, the clip
// rectangle in force or no depth test, and the transforms. The window's
// centre is the origin of the projection; the view turns and zooms the
// world about it, then moves it right by x and up by y pixels; the world
// is the identity (a mesh's Render sets its own).
void KScreenD3D::apply2D(const View& view) {
    if (!_device) return;
    _device->SetRenderState(D3DRENDERSTATE_SHADEMODE, D3DSHADE_FLAT);
    SetViewport();
    _device->SetRenderState(D3DRENDERSTATE_LIGHTING, FALSE);
    _device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
    _device->SetRenderState(D3DRENDERSTATE_COLORVERTEX, TRUE);
    if (_clipOn)
        applyClip();
    else
        _device->SetRenderState(D3DRENDERSTATE_ZENABLE, FALSE);
    Matrix projection, toCentre, turn, scale, offset, world;
    KMatrix::Ortho(&projection, _width, _height, -100.0f, 100.0f);
    KMatrix::Translation(&toCentre, (float)(-(_width / 2)), (float)(_height / 2), 0);
    KMatrix::RotationZ(&turn, view.angle);
    KMatrix::Scaling(&scale, view.zoom, view.zoom, 0);
    KMatrix::Translation(&offset, view.x, view.y, 0);
    KMatrix::Identity(&world);
    setTransform(_device, D3DTRANSFORMSTATE_PROJECTION, projection);
    setTransform(
        _device, D3DTRANSFORMSTATE_VIEW,
        KMatrix::Product(KMatrix::Product(toCentre, turn), KMatrix::Product(scale, offset)));
    setTransform(_device, D3DTRANSFORMSTATE_WORLD, world);
}

// Clipping by the depth buffer: 1.0 inside the rectangle, 0.0 elsewhere,
// and drawing at depth 0 passes only where the buffer holds more. Without
// a depth buffer the clears fail and nothing is clipped. The window keeps
// the rectangle: a mesh's bracket uses the depth buffer for itself, and a
// device made again has a new one.
void KScreenD3D::SetClipRect(int x1, int y1, int x2, int y2) {
    if (!_device) return;
    _clip[0] = x1;
    _clip[1] = y1;
    _clip[2] = x2;
    _clip[3] = y2;
    _clipOn = 1;
    applyClip();
}

void KScreenD3D::applyClip() {
    D3DRECT whole = {0, 0, _width, _height};
    D3DRECT inside = {_clip[0], _clip[1], _clip[2], _clip[3]};
    _device->Clear(1, &whole, D3DCLEAR_ZBUFFER, 0, 0.0f, 0);
    _device->Clear(1, &inside, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    _device->SetRenderState(D3DRENDERSTATE_ZENABLE, TRUE);
    _device->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, FALSE);
    _device->SetRenderState(D3DRENDERSTATE_ZFUNC, D3DCMP_LESS);
}

void KScreenD3D::FlipBackBuffer(bool waitWhileInactive, bool resetViewAfter) {
    ProcessEvents();
    WaitForCooperativeLevel();
    if (!_device || !_primary) return;
    const bool ok = CooperativeLevelOk();
    if (ok) {
        if (_softwarePointer) {
            ResetView();
            KControls::DrawPointer();
        }
        if (_fade < 1.0f) DrawFade();
        _device->EndScene();
        if (_fullscreen) StandInForScreenSaver();
    }
    const uint32_t start = KSystem::ClockNow();
    if (ok && _primary) Present();
    if (resetViewAfter) {
        WaitForCooperativeLevel();
        ResetView();
    }
    if (CooperativeLevelOk()) _device->BeginScene();
    KWin32::PaceFrame(start, _frameDelay, &s_lastFlipTime);
    if (waitWhileInactive && _window) KWin32::WaitWhileInBackground(_window, &_quitRequested);
}

// Windowed: the back buffer is blitted to the window's client area, after
// the vertical blank unless the cap is -1. Full screen: a flip, skipped
// while the primary surface is lost (the next ProcessEvents rebuilds).
void KScreenD3D::Present() {
    if (!_fullscreen) {
        RECT source = {0, 0, _width, _height};
        POINT origin = {0, 0};
        ClientToScreen(_window, &origin);
        RECT target = {origin.x, origin.y, origin.x + _width, origin.y + _height};
        if (_frameDelay >= 0) {
            WaitForCooperativeLevel();
            _directDraw->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr);
        }
        _primary->Blt(&target, _backBuffer, &source, DDBLT_WAIT, nullptr);
        return;
    }
    WaitForCooperativeLevel();
    if (_primary->IsLost() == DDERR_SURFACELOST) return;
    _primary->Flip(nullptr, _frameDelay >= 0 ? DDFLIP_WAIT : 0);
}

// Black over the whole window with alpha 1 - fade, blended normally
// whatever a picture set last.
void KScreenD3D::DrawFade() {
    ResetView();
    float alpha = 1.0f - _fade;
    if (alpha < 0) alpha = 0;
    const DWORD colour = (DWORD)(alpha * 255.0f) << 24;
    const float w = _width, h = -(float)_height;
    const float corners[6][2] = {{0, 0}, {w, 0}, {w, h}, {w, h}, {0, h}, {0, 0}};
    D3DLVERTEX v[6];
    std::memset(v, 0, sizeof(v));
    for (int i = 0; i < 6; i++) {
        v[i].x = corners[i][0];
        v[i].y = corners[i][1];
        v[i].color = colour;
    }
    _device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
    // Its own factors, not a picture's last: it darkens as the OpenGL fade does.
    _device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
    _device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
    _device->SetTexture(0, nullptr);
    _device->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_LVERTEX, v, 6, D3DDP_WAIT);
    KGraphicD3D::s_boundTexture = nullptr;
}

KScreenD3D::IdleAction KScreenD3D::IdleWatch::Step(uint32_t nowTicks) {
    if (nowTicks - secondStart >= 1000) {
        secondStart = nowTicks;
        idleSeconds++;
    }
    if (screenSaverActive && screenSaverTimeout >= 0 &&
        idleSeconds > (uint32_t)screenSaverTimeout) {
        idleSeconds = 0;
        return IdleAction::ScreenSaver;
    }
    if (powerOffActive && powerOffTimeout >= 0 && idleSeconds > (uint32_t)powerOffTimeout) {
        idleSeconds = 0;
        return IdleAction::PowerOff;
    }
    return IdleAction::None;
}

// An exclusive full-screen window keeps the system's screen saver from
// starting: after the idle time, switch away and start it ourselves, or
// minimise and switch the monitor off.
void KScreenD3D::StandInForScreenSaver() {
    switch (_idle.Step(GetTickCount())) {
    case IdleAction::ScreenSaver:
        keybd_event(VK_MENU, 0, 0, 0);
        keybd_event(VK_TAB, 0, 0, 0);
        Sleep(100);
        keybd_event(VK_MENU, 0, KEYEVENTF_KEYUP, 0);
        keybd_event(VK_TAB, 0, KEYEVENTF_KEYUP, 0);
        if (_screenSaverProgram[0] != '\0') KSystem::OpenUrl(_screenSaverProgram, true);
        break;
    case IdleAction::PowerOff:
        Minimize();
        Sleep(100);
        SendMessageA(HWND_BROADCAST, WM_SYSCOMMAND, SC_MONITORPOWER, 2);
        break;
    case IdleAction::None:
        break;
    }
}

void KScreenD3D::ProcessEvents() {
    KWin32::TakeScreenshotOnKeys(this, false, &s_screenshotCounter, s_screenshotName,
                                 sizeof(s_screenshotName));
    // A quit message ends the program like a closed window.
    if (KWin32::ProcessOneMessage()) _quitRequested = 1;
    if (_window && IsIconic(_window)) {
        while (IsIconic(_window) && PumpOneMessage()) {
        }
        KSystem::ClockResync();
    }
    if (!_quitRequested && _directDraw) {
        while (!CooperativeLevelOk() && PumpOneMessage()) {
        }
    }
    if (_primary && _primary->IsLost() == DDERR_SURFACELOST && !_quitRequested)
        RebuildAfterSurfaceLoss();
}
