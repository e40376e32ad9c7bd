// The window of the mesh and sprite batch tests.
#include "tests/engine/gl/render_gl_fixture.h"

#include <cstdio>

#include "engine/system/KSystem.h"

namespace rendergl {

namespace {
// Made on first use and never deleted, so every test shares one window.
KScreenGL* g_screen = nullptr;

void quiet(const char* caption, const char* text) {
    std::fprintf(stderr, "message box: %s: %s\n", caption ? caption : "", text ? text : "");
}

} // namespace

KScreenGL& RenderTest::Screen() {
    if (!g_screen) {
        KSystem::s_messageBoxHandler = quiet;
        g_screen = new KScreenGL(true);
        // A failed creation is reported, yet the screen is still returned and later calls do not
        // try again.
        EXPECT_TRUE(g_screen->CreateGameWindow(kWidth, kHeight, 32, true, "meshes and batches"));
    }
    return *g_screen;
}

void RenderTest::Clear(float r, float g, float b) {
    Screen().SetClearColor(r, g, b, 1);
    // With the clear flag set, resetting the view also fills the frame with the colour.
    Screen().SetWorldView(0, 0, 0, 1, true);
}

} // namespace rendergl
