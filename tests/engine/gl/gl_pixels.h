// Pixels read back from the back buffer of the OpenGL test windows
// (320 x 480), for the tests that look at what was drawn, and texels read
// back from a picture's texture. Blits still gathered are drawn before a
// read.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

class KGraphicGL;

namespace glpixels {

const int kWidth = 320;
const int kHeight = 480;

struct Rgba {
    int r, g, b, a;
};
std::ostream& operator<<(std::ostream& o, const Rgba& p);

// The pixel at (x, y) in window coordinates (y down).
Rgba Pixel(int x, int y);
// The whole back buffer, rows from the bottom, RGBA.
std::vector<uint8_t> Frame();
// Each of r, g, b within tolerance of the wanted value.
testing::AssertionResult Near(const Rgba& got, int r, int g, int b, int tolerance);
int Brightness(const Rgba& p);
// The texels of the picture's texture, GetTextureWidth() square, rows as
// uploaded, RGBA.
std::vector<uint8_t> Texels(const KGraphicGL& picture);
// Texel (x, y) of texels `side` wide.
Rgba Texel(const std::vector<uint8_t>& texels, size_t side, size_t x, size_t y);

} // namespace glpixels
