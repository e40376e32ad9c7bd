// KFactory: makes the engine's windows, pictures, sprite batches and meshes
// for the renderer chosen by the first CreateScreen. KRenderer numbers:
// 0 Direct3D 7, any other value OpenGL (batches know only 0 and 2).
#pragma once

#include <cstdint>

class KScreen;
class KGraphic;
class KBatch;
class KMesh;

enum class KRenderer : uint32_t {
    Direct3D7 = 0,
    OpenGL = 2,
};

class KFactory {
  public:
    // Records the renderer, sets up KSystem, then makes the window.
    static KScreen* CreateScreen(KRenderer renderer, bool wantDepth);
    static KGraphic* CreateGraphic();
    // Loads the picture (true colour, alpha) whatever the load answers; null
    // for a renderer other than 0 and 2.
    static KGraphic* CreateGraphicAndLoad(const char* name);
    static KBatch* CreateBatch();
    static KMesh* CreateMesh();
    static void DestroyGraphic(KGraphic* graphic);
    static void DestroyScreen(KScreen* screen);

    // The renderer number; 0 until CreateScreen runs.
    static uint32_t s_renderer;
};
