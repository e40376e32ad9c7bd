// The window of the mesh and sprite batch tests (OpenGL, 320 x 480, with a
// depth buffer), made once for the executable: under Wine without a window
// manager, destroying a shown window waits two seconds. Its pixels are read
// through gl_pixels.h.
#pragma once

#include <gtest/gtest.h>

#include "engine/gl/KScreenGL.h"
#include "tests/engine/gl/gl_pixels.h"

namespace rendergl {

using namespace glpixels;

class RenderTest : public testing::Test {
  protected:
    static KScreenGL& Screen();
    // Clears to the colour with the 2D view at rest.
    static void Clear(float r, float g, float b);
};

} // namespace rendergl
