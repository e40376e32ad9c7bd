// KMeshD3D: the 3D bracket and the drawing of the Direct3D mesh.
#include "engine/d3d7/KMeshD3D.h"

#include <cmath>
#include <cstring>

#include "engine/d3d7/KGraphicD3D.h"
#include "engine/d3d7/KScreenD3D.h"
#include "engine/math/KMatrix.h"
#include "engine/mesh/KMeshGeometry.h"

// Null until SetDevice hands the window's device over; Begin3D, End3D and render return at once
// while it is null.
IDirect3DDevice7* KMeshD3D::s_device = nullptr;
// The window's size, 640 x 480 until SetDevice, gives the viewport, the aspect of the perspective
// and the pixel space of orthographic mode.
float KMeshD3D::s_width = 640;
float KMeshD3D::s_height = 480;
// Set by each Begin3D; only the value 1 switches render and world to pixel placement.
uint8_t KMeshD3D::s_orthographic = 0;

namespace {

// Reads the Matrix in place as Direct3D's matrix, so the two layouts must match.
D3DMATRIX* d3d(Matrix* m) {
    return reinterpret_cast<D3DMATRIX*>(m);
}

// The identity with its third row negated: z mirrored.
void mirrorZ(Matrix* m) {
    KMatrix::Identity(m);
    m->m[10] = -1;
}

// Takes the matrix by value and uses s_device unchecked, so each caller checks the device first.
void setTransform(D3DTRANSFORMSTATETYPE type, Matrix m) {
    KMeshD3D::s_device->SetTransform(type, d3d(&m));
}

// One white point light at z = 1100; attenuation 1 with no other terms keeps its strength the same
// at any distance, and its range is the square root of the float maximum.
void light(IDirect3DDevice7* device) {
    D3DLIGHT7 l;
    std::memset(&l, 0, sizeof l);
    l.dltType = D3DLIGHT_POINT;
    l.dcvDiffuse = {{1}, {1}, {1}, {1}};
    l.dcvSpecular = {{1}, {1}, {1}, {1}};
    l.dcvAmbient = {{0}, {0}, {0}, {1}};
    l.dvPosition = {{0}, {0}, {1100}};
    l.dvDirection = {{0}, {0}, {1}};
    l.dvRange = std::sqrt(3.402823466e38f);
    l.dvFalloff = 1;
    l.dvAttenuation0 = 1;
    device->SetLight(0, &l);
    device->LightEnable(0, TRUE);
    // Every colour source is the material, so lighting ignores vertex colours even though
    // COLORVERTEX is on.
    for (D3DRENDERSTATETYPE source :
         {D3DRENDERSTATE_DIFFUSEMATERIALSOURCE, D3DRENDERSTATE_SPECULARMATERIALSOURCE,
          D3DRENDERSTATE_AMBIENTMATERIALSOURCE, D3DRENDERSTATE_EMISSIVEMATERIALSOURCE})
        device->SetRenderState(source, D3DMCS_MATERIAL);
    D3DMATERIAL7 material;
    std::memset(&material, 0, sizeof material);
    material.dcvDiffuse = {{1}, {1}, {1}, {1}};
    material.dcvAmbient = {{0.5f}, {0.5f}, {0.5f}, {0.5f}};
    material.dcvSpecular = {{1}, {1}, {1}, {1}};
    material.dvPower = 50;
    device->SetMaterial(&material);
    device->SetRenderState(D3DRENDERSTATE_LIGHTING, TRUE);
    // Full white ambient light, times the material's 0.5 ambient, lights unlit sides at half
    // strength.
    device->SetRenderState(D3DRENDERSTATE_AMBIENT, 0xFFFFFF);
}

} // namespace

// Starts with ordinary alpha blending.
KMeshD3D::KMeshD3D() {
    SetBlendMode(true);
}

void KMeshD3D::SetDevice(int width, int height, IDirect3DDevice7* device) {
    s_device = device;
    s_width = (float)width;
    s_height = (float)height;
}

// Only the destination factor changes between the two modes; the source is always the source
// alpha.
void KMeshD3D::SetBlendMode(bool normal) {
    _blendSrc = D3DBLEND_SRCALPHA;
    _blendDst = normal ? D3DBLEND_INVSRCALPHA : D3DBLEND_DESTALPHA;
}

// Swapping with empty vectors gives their memory back instead of only emptying them.
void KMeshD3D::Free() {
    std::vector<RenderVertex>().swap(_flatVertices);
    std::vector<RenderVertex>().swap(_smoothVertices);
    KMeshBase::Free();
}

// Both arrays are built on every load so that RenderFlat and RenderSmooth need no work when
// drawing.
void KMeshD3D::MeshLoaded() {
    _flatVertices = KMeshGeometry::RenderVertices(_vertices, _faces, false);
    _smoothVertices = KMeshGeometry::RenderVertices(_vertices, _faces, true);
}

// Made directly: the factory sits above the renderers, and it makes a
// Direct3D picture for the Direct3D renderer all the same.
KGraphic* KMeshD3D::LoadTexturePicture(const char* path, bool) {
    KGraphicD3D* picture = new KGraphicD3D();
    if (picture->LoadPicture(path, true, true)) return picture;
    // A picture that fails to load is deleted here and null is returned.
    delete picture;
    return nullptr;
}

// The frustum's half width is the half height times the aspect: at 640 x 480 that is 1.333 times.
void KMeshD3D::SetPerspective(double fieldOfViewDegrees, double aspect, double nearZ, double farZ) {
    const double h = FrustumHalfHeight(fieldOfViewDegrees, nearZ);
    KMatrix::Frustum(&_projection, (float)(h * aspect), (float)h, (float)nearZ, (float)farZ);
}

void KMeshD3D::Begin3D(uint8_t clearDepth, uint8_t orthographic) {
    if (!s_device) return;
    s_device->SetRenderState(D3DRENDERSTATE_ZENABLE, TRUE);
    s_device->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, TRUE);
    s_device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
    s_device->SetRenderState(D3DRENDERSTATE_COLORVERTEX, TRUE);
    // The viewport covers the whole window with depth 0 to 1.
    D3DVIEWPORT7 viewport = {0, 0, (DWORD)s_width, (DWORD)s_height, 0.0f, 1.0f};
    s_device->SetViewport(&viewport);
    // Replaces any projection built earlier by SetPerspective: 45 degrees, near 0.1, far 500.
    SetPerspective(45, s_width / s_height, 0.1, 500);
    setTransform(D3DTRANSFORMSTATE_PROJECTION, _projection);
    // Only exactly 1 clears depth, to 1.0, the far end.
    if (clearDepth == 1) {
        D3DRECT whole = {{0}, {0}, {(LONG)s_width}, {(LONG)s_height}};
        s_device->Clear(1, &whole, D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    }
    light(s_device);
    s_orthographic = orthographic;
    Matrix view;
    mirrorZ(&view);
    setTransform(D3DTRANSFORMSTATE_VIEW, view);
}

// Back to the 2D state of the window that owns the device, for its view in
// force, however the bracket began and whatever changed the view inside
// it; the light goes off.
void KMeshD3D::End3D() {
    if (!s_device) return;
    s_device->LightEnable(0, FALSE);
    // When the window restores its 2D state it does everything; only otherwise are lighting and
    // the depth test turned off here.
    if (KScreenD3D::Restore2DState(s_device)) return;
    s_device->SetRenderState(D3DRENDERSTATE_LIGHTING, FALSE);
    s_device->SetRenderState(D3DRENDERSTATE_ZENABLE, FALSE);
}

// A vertex turns about z, then y, then x, is scaled, then moved (row
// vectors: the leftmost factor applies first).
void KMeshD3D::world(float x, float y, float z, float angleX, float angleY, float angleZ,
                     Matrix* out) {
    // Example at 640 x 480: (0, 0) becomes (-320, 240), the top left corner of a projection
    // centred on the origin.
    if (s_orthographic == 1)
        KMatrix::Translation(out, x - s_width * 0.5f, (s_height - y) - s_height * 0.5f, z);
    else
        KMatrix::Translation(out, x, y, z);
    Matrix step;
    // Each factor goes on the left of what is built so far, so the one added last applies first;
    // factors of 1 and angles of 0 are skipped.
    if (_scaleX != 1 || _scaleY != 1 || _scaleZ != 1) {
        KMatrix::ScalingDiagonal(&step, _scaleX, _scaleY, _scaleZ);
        *out = KMatrix::Product(step, *out);
    }
    if (angleX != 0) {
        KMatrix::RotationX(&step, angleX);
        *out = KMatrix::Product(step, *out);
    }
    if (angleY != 0) {
        KMatrix::RotationY(&step, angleY);
        *out = KMatrix::Product(step, *out);
    }
    if (angleZ != 0) {
        KMatrix::RotationZ(&step, angleZ);
        *out = KMatrix::Product(step, *out);
    }
}

void KMeshD3D::render(float x, float y, float z, float angleX, float angleY, float angleZ,
                      bool smooth) {
    // Both arrays stay empty until a mesh is loaded, so nothing is drawn before then.
    std::vector<RenderVertex>& corners = smooth ? _smoothVertices : _flatVertices;
    if (!s_device || corners.empty()) return;
    Matrix m;
    // Orthographic drawing sets its pixel projection (z from -500 to 500) and the mirrored view
    // again on every draw, reusing m for both.
    if (s_orthographic == 1) {
        KMatrix::Ortho(&m, s_width, s_height, -500, 500);
        setTransform(D3DTRANSFORMSTATE_PROJECTION, m);
        mirrorZ(&m);
        setTransform(D3DTRANSFORMSTATE_VIEW, m);
    }
    world(x, y, z, angleX, angleY, angleZ, &m);
    setTransform(D3DTRANSFORMSTATE_WORLD, m);
    // The blend states are set on each draw, since other drawing between meshes may change them.
    s_device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, _blending ? TRUE : FALSE);
    s_device->SetRenderState(D3DRENDERSTATE_SRCBLEND, _blendSrc);
    s_device->SetRenderState(D3DRENDERSTATE_DESTBLEND, _blendDst);
    // Without a texture the device's stage 0 is emptied and the picture class's record of the
    // bound texture cleared with it, so the two keep agreeing.
    if (_texture) {
        _texture->BindTextureRepeat();
    } else {
        s_device->SetTexture(0, nullptr);
        KGraphicD3D::s_boundTexture = nullptr;
    }
    s_device->SetRenderState(D3DRENDERSTATE_SHADEMODE, smooth ? D3DSHADE_GOURAUD : D3DSHADE_FLAT);
    // Each three vertices make one triangle, with position, normal and one texture coordinate per
    // vertex.
    s_device->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1,
                            corners.data(), (DWORD)corners.size(), 0);
}

// Draws the face-normal vertices with flat shading.
void KMeshD3D::RenderFlat(float x, float y, float z, float angleX, float angleY, float angleZ) {
    render(x, y, z, angleX, angleY, angleZ, false);
}

// Draws the vertex-normal vertices with Gouraud shading.
void KMeshD3D::RenderSmooth(float x, float y, float z, float angleX, float angleY, float angleZ) {
    render(x, y, z, angleX, angleY, angleZ, true);
}
