// KFactory: objects of the renderer in use.
#include "engine/KFactory.h"

#include "engine/d3d7/KBatchD3D.h"
#include "engine/d3d7/KGraphicD3D.h"
#include "engine/d3d7/KMeshD3D.h"
#include "engine/d3d7/KScreenD3D.h"
#include "engine/gl/KBatchGL.h"
#include "engine/gl/KGraphicGL.h"
#include "engine/gl/KMeshGL.h"
#include "engine/gl/KScreenGL.h"
#include "engine/system/KControls.h"
#include "engine/system/KSystem.h"

uint32_t KFactory::s_renderer = 0;

namespace {
const uint32_t kDirect3D = (uint32_t)KRenderer::Direct3D7;
const uint32_t kOpenGL = (uint32_t)KRenderer::OpenGL;

// The software pointer's picture follows the renderer through this factory;
// the input layer below the renderers holds only the function. Installed
// before the program's entry point, wherever the factory is linked in.
const bool kPointerPicturesFromTheFactory =
    (KControls::s_pictureMaker = &KFactory::CreateGraphic, true);
} // namespace

KScreen* KFactory::CreateScreen(KRenderer renderer, bool wantDepth) {
    s_renderer = (uint32_t)renderer;
    KSystem::Init();
    if (s_renderer == kDirect3D) return new KScreenD3D(wantDepth);
    return new KScreenGL(wantDepth);
}

KGraphic* KFactory::CreateGraphic() {
    if (s_renderer == kDirect3D) return new KGraphicD3D();
    return new KGraphicGL();
}

KGraphic* KFactory::CreateGraphicAndLoad(const char* name) {
    KGraphic* graphic = nullptr;
    if (s_renderer == kDirect3D)
        graphic = new KGraphicD3D();
    else if (s_renderer == kOpenGL)
        graphic = new KGraphicGL();
    else
        return nullptr;
    graphic->LoadPicture(name, true, true);
    return graphic;
}

KBatch* KFactory::CreateBatch() {
    if (s_renderer == kDirect3D) return new KBatchD3D();
    if (s_renderer == kOpenGL) return new KBatchGL();
    return nullptr;
}

KMesh* KFactory::CreateMesh() {
    if (s_renderer == kDirect3D) return new KMeshD3D();
    return new KMeshGL();
}

void KFactory::DestroyGraphic(KGraphic* graphic) {
    delete graphic;
}

void KFactory::DestroyScreen(KScreen* screen) {
    delete screen;
}
