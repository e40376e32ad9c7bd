// KMeshGL: the OpenGL mesh. Draws the shared mesh data (KMeshBase) as one
// immediate-mode triangle list, flat with face normals or smooth with
// vertex normals, lit by one light, depth-tested, textured through its
// picture's BindTextureRepeat. A bracket belongs to the window whose
// context is current. Begin3D keeps nothing: End3D, however the bracket
// began, has that window set its whole 2D state again for its view in force
// (the window keeps it), and so does any view change of the window, which
// closes a bracket left open. 2D drawing after End3D lands where it did
// before Begin3D, or where a view set inside the bracket puts it.
// SetPerspective outside a bracket leaves the 2D state alone. Viewports and
// orthographic projections take the window's size.
#pragma once

#include <cstdint>

#include "engine/mesh/KMeshBase.h"

class KMeshGL : public KMeshBase {
  public:
    KMeshGL();

    // glFrustum on the current matrix inside a bracket (Begin3D's own
    // projection); the field of view is vertical.
    void SetPerspective(double fieldOfViewDegrees, double aspect, double nearZ,
                        double farZ) override;
    void Begin3D(uint8_t clearDepth, uint8_t orthographic) override;
    void End3D() override;
    void RenderFlat(float x, float y, float z, float angleX, float angleY, float angleZ) override;
    void RenderSmooth(float x, float y, float z, float angleX, float angleY, float angleZ) override;
    void SetBlendMode(bool normal) override;

    // The orthographic flag of the last Begin3D (shared by every mesh).
    static uint8_t s_orthographic;

  protected:
    // A KGraphicGL loaded with alpha; true colour for binary mesh files.
    KGraphic* LoadTexturePicture(const char* path, bool fromBinary) override;

  private:
    void render(float x, float y, float z, float angleX, float angleY, float angleZ, bool smooth);
    void place(float x, float y, float z, float angleX, float angleY, float angleZ);

    uint32_t _blendSrc = 0, _blendDst = 0;
};
