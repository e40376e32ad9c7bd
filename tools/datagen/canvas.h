// A picture being painted with Cairo, and how it is turned into the straight-
// alpha RGBA bytes the game loads (transparent texels take the colour of the
// nearest painted texel so linear filtering shows no dark fringe).
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace datagen {

struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba; // straight alpha, row after row
    std::uint8_t* at(int x, int y) { return &rgba[(std::size_t(y) * width + x) * 4]; }
    const std::uint8_t* at(int x, int y) const { return &rgba[(std::size_t(y) * width + x) * 4]; }
};

class Canvas {
  public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return cr_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // Starts painting a box: the origin moves to (x1, y1) and painting is
    // clipped to the box less `margin` pixels on every side.
    void begin(int x1, int y1, int x2, int y2, int margin = 1);
    void end();

    // Straight alpha; with `bleed` the RGB of transparent texels is filled.
    Image toImage(bool bleed) const;

  private:
    int width_, height_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

// Copies the box's outermost texels one texel outwards (corners too), as
// far as the picture goes: a filter reaching past the box finds its edge.
void padBox(Image& img, int x1, int y1, int x2, int y2);

// Fills the colour of every fully transparent texel with the colour of the
// nearest texel that has any alpha (breadth-first, 8-neighbourhood).
void bleedTransparent(Image& img);

// 8-bit RGBA (or RGB when `alpha` is false), non-interlaced, no time stamp.
bool writePng(const std::string& path, const Image& img, bool alpha = true);
bool readPng(const std::string& path, Image& img);

} // namespace datagen
