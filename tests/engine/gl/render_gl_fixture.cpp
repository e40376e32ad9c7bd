// The window of the mesh and sprite batch tests.
#include "tests/engine/gl/render_gl_fixture.h"

#include <cstdlib>

#include "engine/gl/KQuadListGL.h"
#include "engine/system/KSystem.h"

namespace rendergl {

namespace {
KScreenGL* g_screen = nullptr;

void quiet(const char* caption, const char* text) {
    std::fprintf(stderr, "message box: %s: %s\n", caption ? caption : "", text ? text : "");
}

} // namespace

std::ostream& operator<<(std::ostream& o, const Rgba& p) {
    return o << "(" << p.r << "," << p.g << "," << p.b << "," << p.a << ")";
}

Rgba Pixel(int x, int y) {
    unsigned char p[4] = {0, 0, 0, 0};
    KQuadListGL::Flush();
    glReadBuffer(GL_BACK);
    glReadPixels(x, kHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2], p[3]};
}

std::vector<uint8_t> Frame() {
    std::vector<uint8_t> pixels((size_t)kWidth * kHeight * 4);
    KQuadListGL::Flush();
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

testing::AssertionResult Near(const Rgba& got, int r, int g, int b, int tolerance) {
    if (std::abs(got.r - r) <= tolerance && std::abs(got.g - g) <= tolerance &&
        std::abs(got.b - b) <= tolerance)
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "got " << got << ", want (" << r << "," << g << "," << b << ") within " << tolerance;
}

int Brightness(const Rgba& p) {
    return p.r + p.g + p.b;
}

KScreenGL& RenderTest::Screen() {
    if (!g_screen) {
        KSystem::s_messageBoxHandler = quiet;
        g_screen = new KScreenGL(true);
        EXPECT_TRUE(g_screen->CreateGameWindow(kWidth, kHeight, 32, true, "meshes and batches"));
    }
    return *g_screen;
}

void RenderTest::Clear(float r, float g, float b) {
    Screen().SetClearColor(r, g, b, 1);
    Screen().SetWorldView(0, 0, 0, 1, true);
}

} // namespace rendergl
