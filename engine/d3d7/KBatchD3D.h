// KBatchD3D: the Direct3D 7 sprite batch. Gathers each sprite as six
// ready-placed vertices (window pixels, untouched by the world, view and
// projection transforms) in a block of memory and draws the block as one
// triangle list at End, or whenever it holds 12 x n vertices (Allocate (n);
// Begin allocates 512 when no block exists). Sprites turn clockwise on
// screen for positive angles, the opposite sense to the pictures' own
// turning blits, and take no account of the picture's scale. A batch begun
// without a picture draws untextured white triangles; one whose picture has
// no texture at End (freed, or colour-keyed) draws nothing. A batch reads
// and sets no transform.
//
// The device is class-wide, handed over by the Direct3D window (SetDevice).
#pragma once

#include <windows.h>

#include <ddraw.h>

#include <d3d.h>

#include <cstdint>
#include <vector>

#include "engine/KBatch.h"
#include "engine/picture/KBatchSprites.h"

class KGraphicD3D;

class KBatchD3D : public KBatch {
  public:
    KBatchD3D();
    ~KBatchD3D() override;
    KBatchD3D(const KBatchD3D&) = delete;
    KBatchD3D& operator=(const KBatchD3D&) = delete;

    bool Allocate(int32_t n) override;
    void Begin(KGraphic* picture) override;
    void End() override;
    void BlitAlphaRect(int32_t sx1, int32_t sy1, int32_t sx2, int32_t sy2, float dx, float dy,
                       bool flipX, bool flipY) override;
    void BlitAlphaRectFx(float sx1, float sy1, float sx2, float sy2, float dx, float dy,
                         float angle, float zoom, float alpha, bool flipX, bool flipY, float cx,
                         float cy) override;
    // Draws nothing on this renderer.
    void DrawFilledRect(float, float, float, float, float, float, float, float) override {}
    void Free() override;

    // The window's Direct3D object and device (null: batches draw nothing).
    static void SetDevice(IDirect3D7* direct3D, IDirect3DDevice7* device);
    // Added to source pixels (u, v) and window positions (x, y).
    static void SetTexelOffsets(float u, float v, float x, float y);
    // The pictures' texel offsets in the batch's units: u, v added to
    // texture coordinates (after the batch's own source-pixel offsets,
    // which stay), x, y to window positions.
    static void SetPictureOffsets(float u, float v, float x, float y);
    // A picture is going: every batch that holds it forgets it and ends
    // the batch in progress, dropping what it gathered (called by the
    // picture's destructor).
    static void ForgetPicture(const KGraphic* picture);

    // Largest n Allocate takes: 12 million vertices.
    static const int32_t kMaxAllocate = 1000000;
    static const int32_t kFirstAllocate = 512;

    static IDirect3D7* s_direct3D;
    static IDirect3DDevice7* s_device;
    static KBatchOffsets s_offsets;

    int32_t GetCapacity() const { return _capacity; }
    int32_t GetCount() const { return _count; }

  private:
    // Appends a sprite's six vertices; draws and begins again when full.
    void append(const KBatchVertex* sprite);
    KBatchPicture pictureInfo() const;

    KGraphicD3D* _picture = nullptr;
    bool _begun = false;
    int32_t _capacity = 0; // vertices after which the batch draws itself
    int32_t _count = 0;
    std::vector<D3DTLVERTEX> _vertices; // capacity + 12
};
