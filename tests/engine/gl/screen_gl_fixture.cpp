// The shared window of the OpenGL window's tests and their pixel helpers.
#include "tests/engine/gl/screen_gl_fixture.h"

#include <vector>

namespace screengl {

// Swallows every engine message box so that no dialog waits for input during a test.
void quietMessageBox(const char*, const char*) {}

// ---- a second window that can take the focus --------------------------------

static LRESULT CALLBACK plainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND makeOtherWindow() {
    // The class is registered once per process; later calls only create another visible 200 x 200
    // window.
    static bool registered = false;
    if (!registered) {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = plainWindowProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "other test window";
        RegisterClassA(&windowClass);
        registered = true;
    }
    return CreateWindowExA(0, "other test window", "other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                           200, 200, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
}

// ---- pixels -------------------------------------------------------------------

Rgb backPixel(int x, int y) {
    unsigned char rgba[4] = {0, 0, 0, 0};
    // Reads the back buffer, the frame being drawn, at window coordinates counted from the bottom.
    glReadBuffer(GL_BACK);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2]};
}

bool isRed(int x, int y) {
    const Rgb p = backPixel(x, y);
    // Some drift is allowed: (255, 0, 0) counts as red, a half-blended (128, 0, 0) does not.
    return p.r > 200 && p.g < 50 && p.b < 50;
}

void drawRedSquare(float x, float y, float side) {
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glColor4f(1, 0, 0, 1);
    glBegin(GL_QUADS);
    glVertex2f(x, y);
    glVertex2f(x + side, y);
    glVertex2f(x + side, y + side);
    glVertex2f(x, y + side);
    glEnd();
    // Leaves the current colour white so that later untextured drawing is not tinted red.
    glColor4f(1, 1, 1, 1);
}

int countRed() {
    std::vector<unsigned char> rgba(kWidth * kHeight * 4);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    int count = 0;
    for (size_t i = 0; i < rgba.size(); i += 4)
        count += rgba[i] > 200 && rgba[i + 1] < 50;
    return count;
}

// ---- the shared windows ---------------------------------------------------------

SharedWindows g_shared;

class WindowEnvironment : public ::testing::Environment {
  public:
    // Runs once, after every test has ended.
    void TearDown() override {
        delete g_shared.screen;
        if (g_shared.other) DestroyWindow(g_shared.other);
    }
};
namespace {
// Registration during static initialization hands the environment to gtest, which owns it from
// then on.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new WindowEnvironment);
} // namespace

HWND g_target = nullptr;

// Kills its own timer so it fires only once, then destroys whichever window g_target names at that
// moment.
void CALLBACK destroyTarget(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    DestroyWindow(g_target);
}

} // namespace screengl
