// KMesh: the engine's textured 3D triangle mesh, one implementation per
// renderer (make meshes through KFactory::CreateMesh). A mesh is read from a
// file (an ASCII scene export, a MilkShape 3D ASCII file or the engine's own
// binary mesh file), optionally textured with a picture, and drawn at a
// position with three turns inside a Begin3D / End3D bracket, which switches
// the renderer from its 2D state to a lit, depth-tested 3D state and back:
// End3D, and any view change of the window, give back the whole 2D state of
// the window drawn in (OpenGL: the one whose context is current; Direct3D:
// the one whose device is in use) for its view in force (a view change
// closes a bracket left open).
// The operations keep a fixed order.
#pragma once

#include <cstdint>

class KGraphic;

class KMesh {
  public:
    virtual ~KMesh() {}
    // Perspective projection on the renderer's current matrix.
    virtual void SetPerspective(double fieldOfViewDegrees, double aspect, double nearZ,
                                double farZ) = 0;
    virtual void Begin3D(uint8_t clearDepth, uint8_t orthographic) = 0;
    virtual void End3D() = 0;
    virtual void SetScale(float x, float y, float z) = 0;
    // 0 flat (face normals), 1 smooth (vertex normals); others draw nothing.
    virtual void SetShadingMode(int32_t mode) = 0;
    // Angles in degrees; a vertex turns about z, then y, then x, is scaled,
    // then moved to (x, y, z). In orthographic mode y counts from the top.
    virtual void Render(float x, float y, float z, float angleX, float angleY, float angleZ) = 0;
    virtual void RenderFlat(float x, float y, float z, float angleX, float angleY,
                            float angleZ) = 0;
    virtual void RenderSmooth(float x, float y, float z, float angleX, float angleY,
                              float angleZ) = 0;
    // Source alpha over one minus source alpha (normal), or over destination
    // alpha.
    virtual void SetBlendMode(bool normal) = 0;
    // The caller keeps the picture; a texture the mesh loaded itself goes.
    virtual void SetTexture(KGraphic* picture) = 0;
    virtual void SetBlending(uint8_t on, float alpha) = 0;
    virtual bool LoadASE(const char* fileName, float scale, uint8_t loadTexture) = 0;
    virtual bool LoadMilkShapeASCII(const char* fileName, float scale, uint8_t loadTexture) = 0;
    virtual bool LoadMeshBinary(const char* fileName, uint8_t loadTexture) = 0;
    virtual bool SaveMeshBinary(const char* fileName) = 0;
    virtual void Free() = 0;
};
