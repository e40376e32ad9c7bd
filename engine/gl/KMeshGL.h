// KMeshGL: the OpenGL mesh. Draws the shared mesh data (KMeshBase) as one
// immediate-mode triangle list, flat with face normals or smooth with
// vertex normals, lit by one light, depth-tested, textured through its
// picture's BindTextureRepeat. The first Begin3D of a bracket keeps the
// window's 2D projection and view, and the End3D that closes the bracket,
// whichever mesh's it is, puts them back, so 2D drawing after End3D lands
// where it did before Begin3D. A Begin3D within an open bracket keeps
// nothing; the window's view reset closes an open bracket (the window sets
// the whole 2D state). Viewports and orthographic projections take the
// window's size.
#pragma once

#include <cstdint>

#include "engine/mesh/KMeshBase.h"

class KMeshGL : public KMeshBase {
  public:
    KMeshGL();

    // glFrustum on the current matrix: the field of view is vertical.
    void SetPerspective(double fieldOfViewDegrees, double aspect, double nearZ,
                        double farZ) override;
    void Begin3D(uint8_t clearDepth, uint8_t orthographic) override;
    void End3D() override;
    void RenderFlat(float x, float y, float z, float angleX, float angleY, float angleZ) override;
    void RenderSmooth(float x, float y, float z, float angleX, float angleY, float angleZ) override;
    void SetBlendMode(bool normal) override;

    // The orthographic flag of the last Begin3D (shared by every mesh).
    static uint8_t s_orthographic;
    // The window set its 2D state anew: an open bracket has nothing left
    // to put back.
    static void ForgetOpenBracket();

  protected:
    // A KGraphicGL loaded with alpha; true colour for binary mesh files.
    KGraphic* LoadTexturePicture(const char* path, bool fromBinary) override;

  private:
    // The window's 2D matrices that the open bracket's Begin3D found, for
    // the End3D that closes it.
    struct Saved2D {
        bool held = false;
        float projection[16];
        float modelView[16];
    };

    void render(float x, float y, float z, float angleX, float angleY, float angleZ, bool smooth);
    void place(float x, float y, float z, float angleX, float angleY, float angleZ);

    uint32_t _blendSrc = 0, _blendDst = 0;
    static Saved2D s_saved2D;
};
