// Frames read back from the two renderers' back buffers, for tests that
// look at pixels: the Direct3D window's through a lock of its back buffer,
// the OpenGL window's through glReadPixels. Both as 0xRRGGBB, row 0 at the
// top, and writable to PNG files for a look.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

class KScreenD3D;

namespace frames {

struct Rgb {
    int r, g, b;
};

inline std::ostream& operator<<(std::ostream& o, const Rgb& c) {
    return o << "(" << c.r << "," << c.g << "," << c.b << ")";
}

struct Frame {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels; // 0xRRGGBB, row 0 at the top
    Rgb At(int x, int y) const;
};

// The back buffer of the Direct3D window (the scene is ended for the read
// and begun again) or of the OpenGL context current.
Frame ReadD3D(KScreenD3D& screen);
Frame ReadGL(int width, int height);

// Channels within `tolerance` of each other.
bool Near(const Rgb& a, const Rgb& b, int tolerance);

// Pixels of `b` that have no pixel of `a` at the same place (or, with reach
// 1, next to it) for which same(b's pixel, a's pixel) holds.
int Unmatched(const Frame& a, const Frame& b, int reach,
              const std::function<bool(const Rgb&, const Rgb&)>& same);
// Pixels of `b` with no pixel of `a` within the colour tolerance.
int Unmatched(const Frame& a, const Frame& b, int reach, int tolerance);

// Pixels that are not the background (within 2).
int Covered(const Frame& f, const Rgb& background);

// The two frames beside each other with a grey gap between.
Frame SideBySide(const Frame& left, const Frame& right);

// Writes the frame as a PNG (through the image library), for looking at.
bool SavePng(const Frame& frame, const std::string& path);

// Where test pictures go: the build folder's "frames" directory.
std::string OutputPath(const std::string& name);

} // namespace frames
