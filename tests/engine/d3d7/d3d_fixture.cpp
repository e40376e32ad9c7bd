// The shared test windows and pictures.
#include "tests/engine/d3d7/d3d_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/system/KSystem.h"

namespace d3dtest {

namespace {
// Keeps one Direct3D screen and one OpenGL screen for the whole test run, each made on its first
// request and brought to the front on every request. D3D() builds a new screen whenever its window
// handle no longer names a window. GL() builds its screen only once and records the device context
// and rendering context that are current right after the window is made, so UseGL can make them
// current again after other code switches contexts.
KScreenD3D* g_d3d = nullptr;
KScreenGL* g_gl = nullptr;
HDC g_glDc = nullptr;
HGLRC g_glContext = nullptr;
} // namespace

void QuietMessageBox(const char*, const char*) {}

KScreenD3D& D3D() {
    if (!g_d3d || !IsWindow(g_d3d->GetWindowHandle())) {
        // The old screen is deleted before its replacement is made, so only one Direct3D screen
        // exists at a time.
        delete g_d3d;
        g_d3d = new KScreenD3D(true);
        EXPECT_TRUE(g_d3d->CreateGameWindow(kWidth, kHeight, 32, true, "Direct3D test"));
    }
    SetForegroundWindow(g_d3d->GetWindowHandle());
    return *g_d3d;
}

KScreenGL& GL() {
    if (!g_gl) {
        KSystem::s_messageBoxHandler = QuietMessageBox;
        g_gl = new KScreenGL(true);
        EXPECT_TRUE(g_gl->CreateGameWindow(kWidth, kHeight, 32, true, "OpenGL test"));
        g_glDc = wglGetCurrentDC();
        g_glContext = wglGetCurrentContext();
    }
    UseGL();
    // In front: a window in the background repaints by flipping again.
    SetForegroundWindow(g_gl->GetWindowHandle());
    return *g_gl;
}

void UseGL() {
    // Before GL() has made its window, g_glContext is null and this does nothing.
    if (g_glContext) wglMakeCurrent(g_glDc, g_glContext);
}

uint32_t Rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    const uint8_t bytes[4] = {r, g, b, a};
    uint32_t v;
    // Copying the bytes puts R, G, B, A in memory order, so the integer's value depends on the
    // host's byte order and its layout does not.
    std::memcpy(&v, bytes, 4);
    return v;
}

std::vector<uint32_t> Quadrants(int w, int h) {
    std::vector<uint32_t> px((size_t)w * h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            px[(size_t)y * w + x] =
                y < h / 2 ? (x < w / 2 ? Rgba(255, 0, 0, 255) : Rgba(0, 255, 0, 255))
                          : (x < w / 2 ? Rgba(0, 0, 255, 255) : Rgba(255, 255, 255, 255));
    return px;
}

} // namespace d3dtest
