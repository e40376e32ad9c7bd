// Contact sheet writer: one tile per layout cell.
#include "tools/datagen/contact.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/datagen/layout.h"
#include "tools/datagen/style.h"

namespace datagen {
namespace {

// Each tile is kTileW by kTileH pixels: the art sits in a kArt-pixel band that starts 6 pixels
// below the tile's top, and the two caption lines sit under that band. Ten tiles make one row of
// the output image.
constexpr int kTileW = 260, kTileH = 300, kColumns = 10, kArt = 236;

// Copies an RGBA image into a new Cairo ARGB32 surface. Cairo keeps that format premultiplied, so
// each colour is scaled by alpha with rounding, then packed with alpha in the top byte. Example:
// (200,100,0,128) gives r = (25600+127)/255 = 100, g = (12800+127)/255 = 50, b = 0. The caller
// owns the returned surface and must destroy it.
cairo_surface_t* toSurface(const Image& img) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, img.width, img.height);
    unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < img.height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        for (int x = 0; x < img.width; ++x) {
            const std::uint8_t* p = img.at(x, y);
            unsigned a = p[3];
            unsigned r = (p[0] * a + 127) / 255, g = (p[1] * a + 127) / 255,
                     b = (p[2] * a + 127) / 255;
            row[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    // The pixels were written straight into the surface's memory, so Cairo has to be told before
    // the surface is used as a source.
    cairo_surface_mark_dirty(s);
    return s;
}

// White or light art that the game tints (glyphs, glows, particles) shows
// on a dark board; everything else on a light one.
bool tintedArt(const Cell& cell) {
    return cell.group == Group::Font || cell.group == Group::Particle || cell.id == 28 ||
           cell.id == 188;
}

// Fills the rectangle with 8-pixel squares in two alternating greys, using light greys by default
// and dark ones when `dark` is set. The clip trims the last squares when w or h is not a multiple
// of 8, and save/restore removes the clip again afterwards.
void checkerboard(cairo_t* cr, double x, double y, double w, double h, bool dark) {
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    for (int j = 0; j * 8 < h; ++j)
        for (int i = 0; i * 8 < w; ++i) {
            double v = ((i + j) & 1) ? 0.62 : 0.78;
            if (dark) v = ((i + j) & 1) ? 0.10 : 0.18;
            cairo_set_source_rgb(cr, v, v, v);
            cairo_rectangle(cr, x + i * 8, y + j * 8, 8, 8);
            cairo_fill(cr);
        }
    cairo_restore(cr);
}

// Draws one line of near-black sans text with its baseline starting at (x, y).
void caption(cairo_t* cr, double x, double y, const char* text, double size) {
    cairo_set_font_face(cr, fontFace(Font::Sans));
    cairo_set_font_size(cr, size);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, text);
}

// Fits the cell's longer side into kArt, caps the scale at 8x and rounds any scale above 2 down to
// a whole number, so pixels grow evenly. Example: a 20x30 cell gives min(11.8, 7.87) = 7.87, which
// becomes 7 and draws 140x210; a 200x100 cell keeps its fractional 1.18. The art is centred in the
// tile's width and in the art band.
void tile(cairo_t* cr, cairo_surface_t* sheet, const Cell& cell, double tx, double ty) {
    double scale = std::min(kArt / double(cell.w()), kArt / double(cell.h()));
    scale = std::min(scale, 8.0);
    if (scale > 2) scale = std::floor(scale);
    double w = cell.w() * scale, h = cell.h() * scale;
    double ax = tx + (kTileW - w) / 2, ay = ty + 6 + (kArt - h) / 2;
    checkerboard(cr, ax, ay, w, h, tintedArt(cell));
    cairo_save(cr);
    cairo_rectangle(cr, ax, ay, w, h);
    cairo_clip(cr);
    cairo_translate(cr, ax, ay);
    cairo_scale(cr, scale, scale);
    // The scale is already set, so the offset is in sheet pixels and puts the cell's top-left
    // corner at the clip's corner. The clip keeps neighbouring cells out of the tile.
    cairo_set_source_surface(cr, sheet, -cell.x1, -cell.y1);
    // From 3x upward, nearest filtering keeps each texel a hard square; smaller scales, including
    // fractional ones, are smoothed.
    cairo_pattern_set_filter(cairo_get_source(cr),
                             scale >= 3 ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
    char line[160];
    std::snprintf(line, sizeof line, "#%d (%d,%d)-(%d,%d) x%g", cell.id, cell.x1, cell.y1, cell.x2,
                  cell.y2, scale);
    caption(cr, tx + 6, ty + kArt + 26, line, 12);
    // The name is cut to at most 42 characters so it stays inside the tile's width at 11 px.
    std::snprintf(line, sizeof line, "%.42s", cell.name);
    caption(cr, tx + 6, ty + kArt + 42, line, 11);
}

} // namespace

// Places cells in kCells order, ten per row, each drawn from the surface of its own sheet, then
// saves the result as a PNG. The row count rounds up: 95 cells make 10 rows. The sheet surfaces
// are freed before the write, and the result is whether the PNG write reported success.
bool writeContactSheet(const std::string& path, const Image* sheets) {
    int rows = int((kCellCount + kColumns - 1) / kColumns);
    cairo_surface_t* out =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, kColumns * kTileW, rows * kTileH);
    cairo_t* cr = cairo_create(out);
    // The output is RGB24, with no alpha, and this light fill shows between tiles and in any empty
    // tiles of the last row.
    cairo_set_source_rgb(cr, 0.95, 0.95, 0.93);
    cairo_paint(cr);
    cairo_surface_t* surfaces[4];
    for (int i = 0; i < 4; ++i)
        surfaces[i] = toSurface(sheets[i]);
    for (std::size_t i = 0; i < kCellCount; ++i) {
        const Cell& cell = kCells[i];
        tile(cr, surfaces[static_cast<int>(cell.sheet)], cell, double(i % kColumns) * kTileW,
             double(i / kColumns) * kTileH);
    }
    for (auto* s : surfaces)
        cairo_surface_destroy(s);
    cairo_destroy(cr);
    bool ok = cairo_surface_write_to_png(out, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(out);
    return ok;
}

} // namespace datagen
