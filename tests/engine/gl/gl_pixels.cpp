// Pixels read back from the back buffer of the OpenGL test windows.
#include "tests/engine/gl/gl_pixels.h"

#include <windows.h>

#include <GL/gl.h>

#include <cstdlib>

#include "engine/gl/KGraphicGL.h"
#include "engine/gl/KQuadListGL.h"

namespace glpixels {

std::ostream& operator<<(std::ostream& o, const Rgba& p) {
    return o << "(" << p.r << "," << p.g << "," << p.b << "," << p.a << ")";
}

Rgba Pixel(int x, int y) {
    unsigned char p[4] = {0, 0, 0, 0};
    // Draws the gathered quads first, so the read sees them.
    KQuadListGL::Flush();
    glReadBuffer(GL_BACK);
    // GL counts rows from the bottom, so window y 0 reads row kHeight - 1, which is 479.
    glReadPixels(x, kHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2], p[3]};
}

std::vector<uint8_t> Frame() {
    std::vector<uint8_t> pixels((size_t)kWidth * kHeight * 4);
    KQuadListGL::Flush();
    glReadBuffer(GL_BACK);
    // Rows are packed with no padding, matching the size of the vector.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// Alpha is not compared.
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

std::vector<uint8_t> Texels(const KGraphicGL& picture) {
    // The texture is read as a square GetTextureWidth() texels on each side.
    const size_t side = (size_t)picture.GetTextureWidth();
    std::vector<uint8_t> texels(side * side * 4);
    KQuadListGL::Flush(); // before binding behind the pictures' back
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, picture.GetTextureName());
    // Records the new binding in KGraphicGL::s_boundTexture so that it matches what GL now has
    // bound.
    KGraphicGL::s_boundTexture = (int32_t)picture.GetTextureName();
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    return texels;
}

Rgba Texel(const std::vector<uint8_t>& texels, size_t side, size_t x, size_t y) {
    // Four bytes per texel, row by row: with side 256, texel (2, 1) starts at byte (256 + 2) * 4 =
    // 1032.
    const uint8_t* p = &texels[(y * side + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

} // namespace glpixels
