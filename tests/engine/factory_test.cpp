// The factories under Wine: the renderer number picks the implementation.
#include "engine/KFactory.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/KBatch.h"
#include "engine/KMesh.h"
#include "engine/d3d7/KBatchD3D.h"
#include "engine/d3d7/KGraphicD3D.h"
#include "engine/d3d7/KMeshD3D.h"
#include "engine/gl/KBatchGL.h"
#include "engine/gl/KGraphicGL.h"
#include "engine/gl/KMeshGL.h"
#include "engine/gl/KScreenGL.h"
#include "engine/system/KSystem.h"

namespace {
int g_messageBoxes = 0;
void countMessageBox(const char*, const char*) {
    g_messageBoxes++;
}
} // namespace

TEST(Factory, RendererChoosesTheImplementation) {
    const uint32_t savedRenderer = KFactory::s_renderer;
    const KMessageBoxHandler savedHandler = KSystem::s_messageBoxHandler;
    KSystem::s_messageBoxHandler = countMessageBox;

    KScreen* screen = KFactory::CreateScreen(KRenderer::OpenGL, false);
    EXPECT_EQ(KFactory::s_renderer, 2u);
    ASSERT_NE(dynamic_cast<KScreenGL*>(screen), nullptr);
    ASSERT_TRUE(screen->CreateGameWindow(320, 480, 32, true, "factory"));

    KGraphic* graphic = KFactory::CreateGraphic();
    EXPECT_NE(dynamic_cast<KGraphicGL*>(graphic), nullptr);
    KFactory::DestroyGraphic(graphic);
    KFactory::DestroyGraphic(nullptr);

    const std::string name = std::string(QW_FIXTURES) + "/engine/rgba.png";
    graphic = KFactory::CreateGraphicAndLoad(name.c_str());
    ASSERT_NE(dynamic_cast<KGraphicGL*>(graphic), nullptr);
    EXPECT_EQ(graphic->GetWidth(), 5);
    KFactory::DestroyGraphic(graphic);
    graphic = KFactory::CreateGraphicAndLoad("missing.png"); // made whatever the load says
    ASSERT_NE(graphic, nullptr);
    EXPECT_EQ(graphic->GetWidth(), 0);
    KFactory::DestroyGraphic(graphic);

    KMesh* mesh = KFactory::CreateMesh();
    EXPECT_NE(dynamic_cast<KMeshGL*>(mesh), nullptr);
    delete mesh;
    KBatch* batch = KFactory::CreateBatch();
    EXPECT_NE(dynamic_cast<KBatchGL*>(batch), nullptr);
    delete batch;

    // Any renderer other than 0 is OpenGL for pictures and meshes, but only
    // 0 and 2 for CreateGraphicAndLoad and batches.
    KFactory::s_renderer = 1;
    graphic = KFactory::CreateGraphic();
    EXPECT_NE(dynamic_cast<KGraphicGL*>(graphic), nullptr);
    KFactory::DestroyGraphic(graphic);
    EXPECT_EQ(KFactory::CreateGraphicAndLoad(name.c_str()), nullptr);
    EXPECT_EQ(KFactory::CreateBatch(), nullptr);
    mesh = KFactory::CreateMesh();
    EXPECT_NE(dynamic_cast<KMeshGL*>(mesh), nullptr);
    delete mesh;

    // Renderer 0 makes Direct3D 7 pictures (loading needs its window's
    // device, which this test does not make: the load fails, the picture is
    // made all the same).
    KFactory::s_renderer = 0;
    graphic = KFactory::CreateGraphic();
    EXPECT_NE(dynamic_cast<KGraphicD3D*>(graphic), nullptr);
    KFactory::DestroyGraphic(graphic);
    graphic = KFactory::CreateGraphicAndLoad(name.c_str());
    ASSERT_NE(dynamic_cast<KGraphicD3D*>(graphic), nullptr);
    EXPECT_EQ(graphic->GetWidth(), 0);
    KFactory::DestroyGraphic(graphic);
    mesh = KFactory::CreateMesh();
    EXPECT_NE(dynamic_cast<KMeshD3D*>(mesh), nullptr);
    delete mesh;
    batch = KFactory::CreateBatch();
    EXPECT_NE(dynamic_cast<KBatchD3D*>(batch), nullptr);
    delete batch;
    EXPECT_EQ(g_messageBoxes, 0); // the window set the screen size first

    screen->Terminate();
    KFactory::DestroyScreen(screen);
    KFactory::DestroyScreen(nullptr);
    KFactory::s_renderer = savedRenderer;
    KSystem::s_messageBoxHandler = savedHandler;
}
