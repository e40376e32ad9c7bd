// KMeshD3D: the Direct3D 7 mesh. Draws the shared mesh data (KMeshBase)
// from two vertex arrays built after every load: each face's corners with
// the face normal (flat) or the vertices' own normals (smooth), lit by one
// point light. Begin3D keeps nothing: End3D, however the bracket began,
// has the window that owns the device set its whole 2D state again for its
// view in force (the window keeps it, with its clip rectangle), and so does
// any view change of the window, which closes a bracket left open. 2D
// drawing after End3D lands where it did before Begin3D, or where a view
// set inside the bracket puts it.
//
// Meshes are placed as the OpenGL mesh places them: in perspective mode a
// mesh at (x, y, z) is seen from the origin looking down -z through a
// 45-degree frustum (the view mirrors z into Direct3D's left-handed space);
// in orthographic mode one unit is one pixel and y counts from the top.
//
// The device and the window's size are class-wide, handed over by the
// Direct3D window (SetDevice).
#pragma once

#include <windows.h>

#include <ddraw.h>

#include <d3d.h>

#include <cstdint>
#include <vector>

#include "engine/math/VectorMath.h"
#include "engine/mesh/KMeshBase.h"

class KMeshD3D : public KMeshBase {
  public:
    KMeshD3D();

    // Builds the projection matrix (Begin3D hands it to the device).
    void SetPerspective(double fieldOfViewDegrees, double aspect, double nearZ,
                        double farZ) override;
    void Begin3D(uint8_t clearDepth, uint8_t orthographic) override;
    void End3D() override;
    void RenderFlat(float x, float y, float z, float angleX, float angleY, float angleZ) override;
    void RenderSmooth(float x, float y, float z, float angleX, float angleY, float angleZ) override;
    void SetBlendMode(bool normal) override;
    void Free() override;

    static void SetDevice(int width, int height, IDirect3DDevice7* device);

    static IDirect3DDevice7* s_device;
    static float s_width, s_height; // 640 x 480 until a window says
    static uint8_t s_orthographic;

  protected:
    // A Direct3D picture loaded in true colour with alpha.
    KGraphic* LoadTexturePicture(const char* path, bool fromBinary) override;
    void MeshLoaded() override;

  private:
    void render(float x, float y, float z, float angleX, float angleY, float angleZ, bool smooth);
    void world(float x, float y, float z, float angleX, float angleY, float angleZ, Matrix* out);

    std::vector<RenderVertex> _flatVertices, _smoothVertices;
    uint32_t _blendSrc = D3DBLEND_SRCALPHA, _blendDst = D3DBLEND_INVSRCALPHA;
    Matrix _projection = {};
};
