// KScreenD3D's DirectX objects: DirectDraw and Direct3D, the primary surface
// with a back buffer (windowed: an off-screen buffer presented by a blit;
// full screen: a flipping chain in an exclusive display mode), the depth
// buffer, the device, and the waits for the cooperative level. Every
// (re)creation hands the device to the picture class.
#include "engine/d3d7/KScreenD3D.h"

#include <cstring>
#include <vector>

#include "engine/d3d7/KBatchD3D.h"
#include "engine/d3d7/KGraphicD3D.h"
#include "engine/d3d7/KMeshD3D.h"
#include "engine/picture/KLiveList.h"
#include "engine/win32/KWin32.h"

namespace {

DDSURFACEDESC2 surfaceDesc(DWORD flags, DWORD caps) {
    DDSURFACEDESC2 desc;
    std::memset(&desc, 0, sizeof(desc));
    desc.dwSize = sizeof(desc);
    desc.dwFlags = flags;
    desc.ddsCaps.dwCaps = caps;
    return desc;
}

// The first depth format whose flags are exactly DDPF_ZBUFFER.
HRESULT CALLBACK takeZBufferFormat(DDPIXELFORMAT* format, void* found) {
    if (format->dwFlags != DDPF_ZBUFFER) return D3DENUMRET_OK;
    *static_cast<DDPIXELFORMAT*>(found) = *format;
    return D3DENUMRET_CANCEL;
}

template <class T> void release(T*& object) {
    if (object) object->Release();
    object = nullptr;
}

} // namespace

// The device hands itself out as it is made, with its viewport set.
bool KScreenD3D::InitDirectX() {
    if (!(_fullscreen ? InitFullscreen() : InitWindowed())) return false;
    return CreateDevice();
}

// The windows holding a device, in the order they handed it out: the last
// one's is in use.
namespace {
using Holders = KLiveList<KScreenD3D>;
} // namespace

// The pictures (with their default states), meshes and batches draw with
// this window's device from now on, under this window's 2D state: a new
// device has none, and one given back may hold another's clip.
void KScreenD3D::HandOutDevice() {
    KGraphicD3D::SetDevice(_directDraw, _device, _backBuffer, _width, _height, _depth);
    KMeshD3D::SetDevice(_width, _height, _device);
    KBatchD3D::SetDevice(_direct3D, _device);
    Holders::Remove(this);
    Holders::Add(this);
    Apply2DState();
}

// Before this window's objects go, the pictures stop using them (those of
// another window stay); when this window's device was in use, the window
// that handed its device out before hands it out again, and the pictures
// are made again for it: those made with this window's device would go
// with it.
void KScreenD3D::TakeBackDevice() {
    const std::vector<KScreenD3D*>& holders = Holders::Items();
    const bool inUse = !holders.empty() && holders.back() == this;
    if (KGraphicD3D::s_directDraw == _directDraw || KGraphicD3D::s_device == _device)
        KGraphicD3D::SetDevice(nullptr, nullptr, nullptr, _width, _height, _depth);
    if (KMeshD3D::s_device == _device) KMeshD3D::SetDevice(_width, _height, nullptr);
    if (KBatchD3D::s_device == _device) KBatchD3D::SetDevice(nullptr, nullptr);
    Holders::Remove(this);
    if (!inUse || holders.empty()) return;
    holders.back()->HandOutDevice();
    KGraphicD3D::RestoreAll();
}

bool KScreenD3D::Restore2DState(IDirect3DDevice7* device) {
    if (!device) return false;
    for (KScreenD3D* window : Holders::Items())
        if (window->_device == device) {
            window->Apply2DState();
            return true;
        }
    return false;
}

bool KScreenD3D::SetViewport() {
    D3DVIEWPORT7 viewport = {0, 0, (DWORD)_width, (DWORD)_height, 0.0f, 1.0f};
    return SUCCEEDED(_device->SetViewport(&viewport));
}

bool KScreenD3D::CreateDirectDraw() {
    if (_directDraw) return true;
    if (FAILED(DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&_directDraw), IID_IDirectDraw7,
                                  nullptr)))
        return false;
    return SUCCEEDED(
        _directDraw->QueryInterface(IID_IDirect3D7, reinterpret_cast<void**>(&_direct3D)));
}

bool KScreenD3D::CooperativeLevelOk() const {
    return _directDraw && _directDraw->TestCooperativeLevel() == DD_OK;
}

// Waits (sleeping and handling messages) until DirectDraw may draw; false
// when the program quits or the window goes meanwhile.
bool KScreenD3D::WaitUntilCooperative() {
    while (!CooperativeLevelOk()) {
        Sleep(100);
        ProcessEvents();
        if (_quitRequested || !IsWindow(_window)) return false;
    }
    return true;
}

bool KScreenD3D::InitWindowed() {
    if (!CreateDirectDraw()) return false;
    ReleaseSurfaces();
    _directDraw->SetCooperativeLevel(_window, DDSCL_NORMAL);
    if (!WaitUntilCooperative()) return false;
    DDSURFACEDESC2 primary = surfaceDesc(DDSD_CAPS, DDSCAPS_PRIMARYSURFACE | DDSCAPS_VIDEOMEMORY);
    if (FAILED(_directDraw->CreateSurface(&primary, &_primary, nullptr))) return false;
    DDSURFACEDESC2 back =
        surfaceDesc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT,
                    DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE | DDSCAPS_VIDEOMEMORY);
    back.dwWidth = (DWORD)_width;
    back.dwHeight = (DWORD)_height;
    if (FAILED(_directDraw->CreateSurface(&back, &_backBuffer, nullptr))) return false;
    if (_wantDepth && !CreateZBuffer()) return false;
    IDirectDrawClipper* clipper = nullptr;
    if (SUCCEEDED(_directDraw->CreateClipper(0, &clipper, nullptr))) {
        clipper->SetHWnd(0, _window);
        _primary->SetClipper(clipper);
        clipper->Release();
    }
    ClearSurface(_primary);
    ClearSurface(_backBuffer);
    return true;
}

// The back buffer of the flipping chain goes with the primary surface: the
// reference GetAttachedSurface adds is given back at once.
bool KScreenD3D::InitFullscreen() {
    if (!CreateDirectDraw()) return false;
    ReleaseSurfaces();
    _directDraw->SetCooperativeLevel(_window, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE);
    if (_depth < 1) _depth = 16;
    // A mode the display cannot take is reported by the result alone.
    if (FAILED(_directDraw->SetDisplayMode(_width, _height, _depth, 0, 0))) return false;
    if (!WaitUntilCooperative()) return false;
    DDSURFACEDESC2 primary = surfaceDesc(DDSD_CAPS | DDSD_BACKBUFFERCOUNT,
                                         DDSCAPS_COMPLEX | DDSCAPS_FLIP | DDSCAPS_PRIMARYSURFACE |
                                             DDSCAPS_3DDEVICE | DDSCAPS_VIDEOMEMORY);
    primary.dwBackBufferCount = 1;
    if (FAILED(_directDraw->CreateSurface(&primary, &_primary, nullptr))) return false;
    DDSCAPS2 caps;
    std::memset(&caps, 0, sizeof(caps));
    caps.dwCaps = DDSCAPS_BACKBUFFER;
    if (FAILED(_primary->GetAttachedSurface(&caps, &_backBuffer))) return false;
    _backBuffer->Release();
    ClearSurface(_primary);
    ClearSurface(_backBuffer);
    return true;
}

bool KScreenD3D::CreateDevice() {
    if (_device) {
        _device->EndScene();
        release(_device);
    }
    const GUID* const kDevices[3] = {&IID_IDirect3DTnLHalDevice, &IID_IDirect3DHALDevice,
                                     &IID_IDirect3DRGBDevice};
    for (const GUID* kind : kDevices)
        if (SUCCEEDED(_direct3D->CreateDevice(*kind, _backBuffer, &_device))) break;
    if (!_device) return false;
    if (!SetViewport()) return false;
    HandOutDevice();
    if (CooperativeLevelOk()) _device->BeginScene();
    return true;
}

// A depth buffer of the first device kind that offers a plain depth
// format, in video memory for the hardware kinds, attached to the back
// buffer.
bool KScreenD3D::CreateZBuffer() {
    const GUID* const kDevices[4] = {&IID_IDirect3DTnLHalDevice, &IID_IDirect3DHALDevice,
                                     &IID_IDirect3DMMXDevice, &IID_IDirect3DRGBDevice};
    DDPIXELFORMAT format;
    int kind = 0;
    for (; kind < 4; kind++) {
        std::memset(&format, 0, sizeof(format));
        _direct3D->EnumZBufferFormats(*kDevices[kind], takeZBufferFormat, &format);
        if (format.dwSize != 0) break;
    }
    if (kind == 4) return false;
    const DWORD memory = kind < 2 ? DDSCAPS_VIDEOMEMORY : DDSCAPS_SYSTEMMEMORY;
    DDSURFACEDESC2 desc = surfaceDesc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT,
                                      DDSCAPS_ZBUFFER | memory);
    desc.dwWidth = (DWORD)_width;
    desc.dwHeight = (DWORD)_height;
    desc.ddpfPixelFormat = format;
    if (FAILED(_directDraw->CreateSurface(&desc, &_depthBuffer, nullptr))) return false;
    return SUCCEEDED(_backBuffer->AddAttachedSurface(_depthBuffer));
}

void KScreenD3D::ClearSurface(IDirectDrawSurface7* surface) {
    DDBLTFX fx;
    std::memset(&fx, 0, sizeof(fx));
    fx.dwSize = sizeof(fx);
    fx.dwFillColor = 0;
    surface->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
}

// The surfaces this window owns: the windowed back buffer and the depth
// buffer are its own, the full-screen back buffer goes with the primary.
void KScreenD3D::ReleaseSurfaces() {
    if (_backBuffer && _depthBuffer) _backBuffer->DeleteAttachedSurface(0, _depthBuffer);
    release(_depthBuffer);
    if (_fullscreen)
        _backBuffer = nullptr;
    else
        release(_backBuffer);
    release(_primary);
}

void KScreenD3D::ReleaseDirectX() {
    TakeBackDevice();
    if (_device) _device->EndScene();
    release(_device);
    release(_direct3D);
    ReleaseSurfaces();
    release(_directDraw);
}

// One message of the blocking loops, which end on the quit message (left
// queued for the program's own loop), a failed GetMessage, a closed window
// or a quit request.
bool KScreenD3D::PumpOneMessage() {
    if (_quitRequested || !_window || !IsWindow(_window)) return false;
    return KWin32::DispatchNextMessage();
}

void KScreenD3D::WaitForCooperativeLevel() {
    if (!_directDraw || _quitRequested) return;
    while (!CooperativeLevelOk() && PumpOneMessage()) {
    }
}

// After a lost primary surface: the device and every surface are made
// again, then every picture's texture.
void KScreenD3D::RebuildAfterSurfaceLoss() {
    TakeBackDevice();
    if (_device) _device->EndScene();
    release(_device);
    ReleaseSurfaces();
    InitDirectX();
    KGraphicD3D::RestoreAll();
}
