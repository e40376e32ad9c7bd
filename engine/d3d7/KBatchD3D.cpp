// KBatchD3D: gathering sprites into the vertex block and drawing it.
#include "engine/d3d7/KBatchD3D.h"

#include <new>

#include "engine/d3d7/KGraphicD3D.h"
#include "engine/picture/KLiveList.h"

IDirect3D7* KBatchD3D::s_direct3D = nullptr;
IDirect3DDevice7* KBatchD3D::s_device = nullptr;
KBatchOffsets KBatchD3D::s_offsets;

namespace {
// Room past the capacity: the sprite that fills the block is still written.
const int32_t kSpare = 12;
} // namespace

KBatchD3D::KBatchD3D() {
    KLiveList<KBatchD3D>::Add(this);
}

KBatchD3D::~KBatchD3D() {
    KLiveList<KBatchD3D>::Remove(this);
    Free();
}

// The block stays: only the picture and what was gathered for it go.
void KBatchD3D::ForgetPicture(const KGraphic* picture) {
    for (KBatchD3D* batch : KLiveList<KBatchD3D>::Items()) {
        if (batch->_picture != picture) continue;
        batch->_picture = nullptr;
        batch->_begun = false;
        batch->_count = 0;
    }
}

void KBatchD3D::SetDevice(IDirect3D7* direct3D, IDirect3DDevice7* device) {
    s_direct3D = direct3D;
    s_device = device;
}

void KBatchD3D::SetTexelOffsets(float u, float v, float x, float y) {
    s_offsets.u = u;
    s_offsets.v = v;
    s_offsets.x = x;
    s_offsets.y = y;
}

void KBatchD3D::SetPictureOffsets(float u, float v, float x, float y) {
    s_offsets.textureU = u;
    s_offsets.textureV = v;
    s_offsets.x = x;
    s_offsets.y = y;
}

bool KBatchD3D::Allocate(int32_t n) {
    if (n < 1 || n > kMaxAllocate) return false;
    Free();
    try {
        _vertices.resize((size_t)n * 12 + kSpare);
    } catch (const std::bad_alloc&) {
        return false;
    }
    _capacity = n * 12;
    return true;
}

void KBatchD3D::Free() {
    std::vector<D3DTLVERTEX>().swap(_vertices);
    _capacity = _count = 0;
    _begun = false;
    _picture = nullptr;
}

// A picture of another renderer counts as none.
void KBatchD3D::Begin(KGraphic* picture) {
    if (_vertices.empty() && !Allocate(kFirstAllocate)) return;
    _picture = dynamic_cast<KGraphicD3D*>(picture);
    _count = 0;
    _begun = true;
}

// Draws what is gathered; the count stays until the next Begin. A picture
// without a texture to bind (freed since Begin, or colour-keyed) draws
// nothing, as its own blits do: the texture bound now is another's. The
// vertices are placed already, so no transform is read or set: the
// window's 2D state, or a mesh's bracket, stays as it is.
void KBatchD3D::End() {
    if (!_begun || !s_device) return;
    if (_count > 0 && (!_picture || _picture->BindTexture())) {
        if (_picture) {
            _picture->ApplyTextureStates();
        } else {
            s_device->SetTexture(0, nullptr);
            KGraphicD3D::s_boundTexture = nullptr;
        }
        s_device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
        s_device->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX, _vertices.data(),
                                (DWORD)_count, 0);
    }
}

// Without a picture: a 1 x 1 texture size (texture points are not used)
// and white.
KBatchPicture KBatchD3D::pictureInfo() const {
    KBatchPicture info = {1, 1, false, {1, 1, 1, 1}};
    if (_picture) {
        info.textureWidth = _picture->GetTextureWidth();
        info.textureHeight = _picture->GetTextureHeight();
        info.tinted = _picture->GetBlitColor(info.tint);
    }
    return info;
}

void KBatchD3D::append(const KBatchVertex* sprite) {
    for (int i = 0; i < KBatchSprites::kVerticesPerSprite; i++) {
        D3DTLVERTEX& v = _vertices[(size_t)_count + i];
        v.sx = sprite[i].x;
        v.sy = sprite[i].y;
        v.sz = 0;
        v.rhw = 0;
        v.color = sprite[i].colour;
        v.specular = 0;
        v.tu = sprite[i].u;
        v.tv = sprite[i].v;
    }
    _count += KBatchSprites::kVerticesPerSprite;
    if (_count >= _capacity) {
        End();
        Begin(_picture);
    }
}

void KBatchD3D::BlitAlphaRect(int32_t sx1, int32_t sy1, int32_t sx2, int32_t sy2, float dx,
                              float dy, bool flipX, bool flipY) {
    if (!_begun) return;
    KBatchVertex sprite[KBatchSprites::kVerticesPerSprite];
    KBatchSprites::Rect(pictureInfo(), s_offsets, sx1, sy1, sx2, sy2, dx, dy, flipX, flipY, sprite);
    append(sprite);
}

void KBatchD3D::BlitAlphaRectFx(float sx1, float sy1, float sx2, float sy2, float dx, float dy,
                                float angle, float zoom, float alpha, bool flipX, bool flipY,
                                float cx, float cy) {
    if (!_begun) return;
    KBatchVertex sprite[KBatchSprites::kVerticesPerSprite];
    if (KBatchSprites::Fx(pictureInfo(), s_offsets, sx1, sy1, sx2, sy2, dx, dy, angle, zoom, alpha,
                          flipX, flipY, cx, cy, sprite))
        append(sprite);
}
