// KGraphicD3D's state: the class-wide device with its default states, the
// live list and the rebuilding of its pictures after a surface loss, texture
// binding, and the per-picture drawing state (filter, wrap, blend factors,
// tint, scale, colour key).
#include "engine/d3d7/KGraphicD3D.h"

#include "engine/d3d7/KBatchD3D.h"
#include "engine/picture/KLiveList.h"

#include <cstring>

IDirectDraw7* KGraphicD3D::s_directDraw = nullptr;
IDirect3DDevice7* KGraphicD3D::s_device = nullptr;
IDirectDrawSurface7* KGraphicD3D::s_backBuffer = nullptr;
IDirectDrawSurface7* KGraphicD3D::s_boundTexture = nullptr;
int32_t KGraphicD3D::s_screenWidth = 0;
int32_t KGraphicD3D::s_screenHeight = 0;
int32_t KGraphicD3D::s_screenDepth = 0;
float KGraphicD3D::s_offsetU = 0.0f;
float KGraphicD3D::s_offsetV = 0.0f;
float KGraphicD3D::s_offsetX = -0.5f;
float KGraphicD3D::s_offsetY = -0.5f;

const std::vector<KGraphicD3D*>& KGraphicD3D::LivePictures() {
    return KLiveList<KGraphicD3D>::Items();
}

KGraphicD3D::KGraphicD3D() {
    SetAlphaMode(KBlendMode::Normal);
    SetTextureWrap(false);
    SetBlitColor(1, 1, 1, 1);
    KLiveList<KGraphicD3D>::Add(this);
}

// No batch may draw through the picture once it is gone.
KGraphicD3D::~KGraphicD3D() {
    KBatchD3D::ForgetPicture(this);
    KLiveList<KGraphicD3D>::Remove(this);
    FreePicture();
}

void KGraphicD3D::SetDevice(IDirectDraw7* directDraw, IDirect3DDevice7* device,
                            IDirectDrawSurface7* backBuffer, int width, int height, int depth) {
    s_directDraw = directDraw;
    s_device = device;
    s_backBuffer = backBuffer;
    s_screenWidth = width;
    s_screenHeight = height;
    s_screenDepth = depth;
    s_boundTexture = nullptr;
    if (!device) return;
    static const struct {
        D3DRENDERSTATETYPE state;
        DWORD value;
    } kStates[] = {{D3DRENDERSTATE_LIGHTING, FALSE},
                   {D3DRENDERSTATE_ZENABLE, FALSE},
                   {D3DRENDERSTATE_CULLMODE, D3DCULL_NONE},
                   {D3DRENDERSTATE_COLORVERTEX, TRUE},
                   {D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA},
                   {D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA},
                   {D3DRENDERSTATE_TEXTUREPERSPECTIVE, FALSE},
                   {D3DRENDERSTATE_ALPHATESTENABLE, FALSE},
                   {D3DRENDERSTATE_DITHERENABLE, FALSE},
                   {D3DRENDERSTATE_CLIPPING, TRUE},
                   {D3DRENDERSTATE_ANTIALIAS, FALSE},
                   {D3DRENDERSTATE_EDGEANTIALIAS, FALSE}};
    for (const auto& s : kStates)
        device->SetRenderState(s.state, s.value);
    // The colour operation keeps the device's default: texture times diffuse.
    static const struct {
        D3DTEXTURESTAGESTATETYPE state;
        DWORD value;
    } kStageStates[] = {{D3DTSS_ALPHAARG1, D3DTA_TEXTURE},    {D3DTSS_ALPHAARG2, D3DTA_DIFFUSE},
                        {D3DTSS_ALPHAOP, D3DTOP_MODULATE},    {D3DTSS_ADDRESS, D3DTADDRESS_CLAMP},
                        {D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP}, {D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP},
                        {D3DTSS_MAGFILTER, D3DTFG_POINT},     {D3DTSS_MINFILTER, D3DTFN_POINT}};
    for (const auto& s : kStageStates)
        device->SetTextureStageState(0, s.state, s.value);
}

// The sprite batch takes the same offsets in its own units, so that its
// sprites keep lying and sampling where the pictures' own blits do: u and
// v are texture coordinates for both; positions here are picture-local in
// a world whose y runs up from the blits' top, there window pixels with y
// down, so a picture's y offset moves its blits the other way.
void KGraphicD3D::SetTexelOffsets(float u, float v, float x, float y) {
    s_offsetU = u;
    s_offsetV = v;
    s_offsetX = x;
    s_offsetY = y;
    KBatchD3D::SetPictureOffsets(u, v, x, -kWorldTop - y);
}

// By index, the count read again at each step: a rebuild may make or drop
// pictures.
void KGraphicD3D::RestoreAll() {
    const std::vector<KGraphicD3D*>& live = LivePictures();
    for (size_t i = 0; i < live.size(); i++)
        live[i]->RestoreSurface();
}

namespace {

// The surface still works and belongs to the DirectDraw object in use.
bool survived(IDirectDrawSurface7* surface) {
    if (!surface || surface->IsLost() != DD_OK) return false;
    IUnknown* owner = nullptr;
    if (FAILED(surface->GetDDInterface(reinterpret_cast<void**>(&owner))) || !owner) return false;
    IUnknown* current = nullptr;
    KGraphicD3D::s_directDraw->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&current));
    const bool same = current == owner;
    if (current) current->Release();
    owner->Release();
    return same;
}

} // namespace

// A picture with a file is loaded again from it, as it was loaded. One
// without (a pixel array, a screen grab) cannot be rebuilt: it keeps its
// surface when that survived the loss (a managed texture of the same
// DirectDraw object does), and is left without one otherwise.
bool KGraphicD3D::RestoreSurface() {
    if (!s_directDraw || s_directDraw->TestCooperativeLevel() != DD_OK) return false;
    if (_fileName[0] == '\0' && survived(_surface)) return true;
    releaseSurface();
    if (_fileName[0] == '\0') return false;
    char name[kNameSize], alphaName[kNameSize];
    std::memcpy(name, _fileName, sizeof(name));
    std::memcpy(alphaName, _alphaFileName, sizeof(alphaName));
    bool loaded;
    if (_colorKeyed)
        loaded = LoadPictureColorKeyAt(name, (int16_t)_keySampleX, (int16_t)_keySampleY);
    else if (alphaName[0] == '\0')
        loaded = LoadPicture(name, _trueColor != 0, _alpha != 0);
    else
        loaded = LoadPictureWithAlpha(name, alphaName, _trueColor != 0);
    s_boundTexture = nullptr;
    return loaded;
}

// Detaches whatever is attached to the surface and releases it.
void KGraphicD3D::releaseSurface() {
    if (!_surface) return;
    if (s_boundTexture == _surface) {
        if (s_device) s_device->SetTexture(0, nullptr);
        s_boundTexture = nullptr;
    }
    _surface->DeleteAttachedSurface(0, nullptr);
    _surface->Release();
    _surface = nullptr;
}

void KGraphicD3D::FreePicture() {
    releaseSurface();
    _width = _height = 0;
}

// A colour-keyed picture's surface is no texture: whatever a driver makes
// of it, the textured draws leave it alone.
bool KGraphicD3D::BindTexture() {
    if (!_surface || !s_device || _colorKeyed) return false;
    if (s_boundTexture == _surface) return true;
    if (FAILED(s_device->SetTexture(0, _surface))) return false;
    s_boundTexture = _surface;
    if (_surface->IsLost() == DDERR_SURFACELOST) RestoreSurface();
    return true;
}

void KGraphicD3D::BindTextureRepeat() {
    BindTexture();
}

void KGraphicD3D::ApplyTextureStates() {
    if (!s_device) return;
    s_device->SetTextureStageState(0, D3DTSS_ADDRESS, _addressMode);
    s_device->SetTextureStageState(0, D3DTSS_ADDRESSU, _addressMode);
    s_device->SetTextureStageState(0, D3DTSS_ADDRESSV, _addressMode);
    s_device->SetTextureStageState(0, D3DTSS_MAGFILTER, _filter);
    s_device->SetTextureStageState(0, D3DTSS_MINFILTER, _filter);
    s_device->SetRenderState(D3DRENDERSTATE_SRCBLEND, _blendSource);
    s_device->SetRenderState(D3DRENDERSTATE_DESTBLEND, _blendDest);
}

bool KGraphicD3D::GetBlitColor(float* rgba) const {
    if (!_blitColorOn) return false;
    rgba[0] = _blitRed;
    rgba[1] = _blitGreen;
    rgba[2] = _blitBlue;
    rgba[3] = _blitAlpha;
    return true;
}

void KGraphicD3D::SetTextureQuality(bool linear) {
    _quality = linear;
    _filter = linear ? D3DTFG_LINEAR : D3DTFG_POINT;
}

void KGraphicD3D::SetTextureWrap(bool repeat) {
    _wrap = repeat;
    _addressMode = repeat ? D3DTADDRESS_WRAP : D3DTADDRESS_CLAMP;
}

void KGraphicD3D::SetBlendFactors(uint16_t source, uint16_t destination) {
    _blendSource = source;
    _blendDest = destination;
}

void KGraphicD3D::SetAlphaMode(KBlendMode mode) {
    static const uint32_t kFactors[7][2] = {
        {D3DBLEND_SRCALPHA, D3DBLEND_DESTALPHA}, {D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
        {D3DBLEND_ONE, D3DBLEND_INVSRCALPHA},    {D3DBLEND_ZERO, D3DBLEND_INVSRCALPHA},
        {D3DBLEND_SRCALPHA, D3DBLEND_ONE},       {D3DBLEND_ONE, D3DBLEND_ZERO},
        {D3DBLEND_INVSRCALPHA, D3DBLEND_ONE}};
    const int32_t index = (int32_t)mode;
    if (index < 0 || index > 6) return;
    _blendSource = kFactors[index][0];
    _blendDest = kFactors[index][1];
}

void KGraphicD3D::SetColorKey(bool on, uint8_t r, uint8_t g, uint8_t b) {
    _colorKeyOn = on;
    _keyRed = r;
    _keyGreen = g;
    _keyBlue = b;
}

void KGraphicD3D::SetBlitColor(float r, float g, float b, float a) {
    if (r == 1 && g == 1 && b == 1 && a == 1) {
        _blitColorOn = 0;
        return;
    }
    float* const fields[4] = {&_blitRed, &_blitGreen, &_blitBlue, &_blitAlpha};
    const float values[4] = {r, g, b, a};
    for (int i = 0; i < 4; i++)
        *fields[i] = values[i] < 0 ? 0 : values[i] > 1 ? 1 : values[i];
    _blitColorOn = 1;
}

void KGraphicD3D::SetScale(float sx, float sy) {
    _scaleX = sx;
    _scaleY = sy;
}

// Locking the back buffer waits until the device has drawn everything.
void KGraphicD3D::Finish() {
    if (!s_backBuffer) return;
    DDSURFACEDESC2 desc;
    std::memset(&desc, 0, sizeof(desc));
    desc.dwSize = sizeof(desc);
    if (SUCCEEDED(s_backBuffer->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr)))
        s_backBuffer->Unlock(nullptr);
}
