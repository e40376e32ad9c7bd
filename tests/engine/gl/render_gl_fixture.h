// The window of the mesh and sprite batch tests (OpenGL, 320 x 480, with a
// depth buffer), made once for the executable: under Wine without a window
// manager, destroying a shown window waits two seconds. Pixels are read
// back from the back buffer in window coordinates (y down).
#pragma once

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/gl/KScreenGL.h"

namespace rendergl {

const int kWidth = 320;
const int kHeight = 480;

struct Rgba {
    int r, g, b, a;
};
std::ostream& operator<<(std::ostream& o, const Rgba& p);

Rgba Pixel(int x, int y);
// The whole back buffer, rows from the bottom, RGBA.
std::vector<uint8_t> Frame();
// Each of r, g, b within tolerance of the wanted value.
testing::AssertionResult Near(const Rgba& got, int r, int g, int b, int tolerance);
int Brightness(const Rgba& p);

class RenderTest : public testing::Test {
  protected:
    static KScreenGL& Screen();
    // Clears to the colour with the 2D view at rest.
    static void Clear(float r, float g, float b);
};

} // namespace rendergl
