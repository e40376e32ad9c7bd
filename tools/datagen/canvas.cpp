// Cairo canvas, premultiplied-to-straight conversion, colour bleeding and PNG
// files through libpng.
#include "tools/datagen/canvas.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <utility>

namespace datagen {

Canvas::Canvas(int width, int height) : width_(width), height_(height) {
    // ARGB32 stores each pixel as one native-endian 32-bit word with premultiplied colour, which
    // toImage has to undo.
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cr_ = cairo_create(surface_);
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_GRAY);
}

Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

void Canvas::begin(int x1, int y1, int x2, int y2, int margin) {
    cairo_save(cr_);
    cairo_translate(cr_, x1, y1);
    // With the default margin of 1, a box from (0, 115) to (92, 218) is clipped to local (1, 1)
    // size 90 by 101, so painting never touches the box's outer ring of texels.
    cairo_rectangle(cr_, margin, margin, x2 - x1 - 2 * margin, y2 - y1 - 2 * margin);
    cairo_clip(cr_);
    cairo_new_path(cr_);
}

// Must pair with begin: it undoes both the translation and the clip.
void Canvas::end() {
    cairo_restore(cr_);
}

Image Canvas::toImage(bool bleed) const {
    // Flushing is needed before the pixel data is read directly.
    cairo_surface_flush(surface_);
    Image img;
    img.width = width_;
    img.height = height_;
    img.rgba.resize(std::size_t(width_) * height_ * 4);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    // Rows are addressed through the stride, which can be wider than width * 4.
    int stride = cairo_image_surface_get_stride(surface_);
    for (int y = 0; y < height_; ++y) {
        const std::uint32_t* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = 0; x < width_; ++x) {
            std::uint32_t p = row[x];
            // Reading each pixel as a 32-bit word and shifting gets the channels right on any byte
            // order.
            unsigned a = p >> 24, r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
            std::uint8_t* o = img.at(x, y);
            if (a == 0) {
                o[0] = o[1] = o[2] = o[3] = 0;
                continue;
            }
            // Undoes premultiplication with rounding: r = 64, a = 128 gives (16320 + 64) / 128 =
            // 128.
            o[0] = std::uint8_t((r * 255 + a / 2) / a);
            o[1] = std::uint8_t((g * 255 + a / 2) / a);
            o[2] = std::uint8_t((b * 255 + a / 2) / a);
            o[3] = std::uint8_t(a);
        }
    }
    if (bleed) bleedTransparent(img);
    return img;
}

void padBox(Image& img, int x1, int y1, int x2, int y2) {
    // Visits the box plus a one-texel ring around it; interior texels and those outside the
    // picture are skipped, and each ring texel copies the nearest edge texel, so corners take the
    // box's corner texel.
    for (int y = y1 - 1; y <= y2; ++y)
        for (int x = x1 - 1; x <= x2; ++x) {
            const bool inside = x >= x1 && x < x2 && y >= y1 && y < y2;
            if (inside || x < 0 || y < 0 || x >= img.width || y >= img.height) continue;
            const std::uint8_t* edge = img.at(std::clamp(x, x1, x2 - 1), std::clamp(y, y1, y2 - 1));
            std::copy(edge, edge + 4, img.at(x, y));
        }
}

void bleedTransparent(Image& img) {
    const int w = img.width, h = img.height;
    std::vector<std::uint8_t> done(std::size_t(w) * h, 0);
    std::deque<std::pair<int, int>> queue;
    // Seeds the search with every texel that has any alpha, so the fill spreads from all painted
    // texels at once and each transparent texel gets the colour of the first that reaches it.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (img.at(x, y)[3] != 0) {
                done[std::size_t(y) * w + x] = 1;
                queue.emplace_back(x, y);
            }
    while (!queue.empty()) {
        auto [x, y] = queue.front();
        queue.pop_front();
        const std::uint8_t* src = img.at(x, y);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                int nx = x + dx, ny = y + dy;
                if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                std::uint8_t& d = done[std::size_t(ny) * w + nx];
                if (d) continue;
                d = 1;
                std::uint8_t* dst = img.at(nx, ny);
                // Only RGB is copied; alpha stays 0, so the picture still looks the same when
                // blended.
                dst[0] = src[0];
                dst[1] = src[1];
                dst[2] = src[2];
                queue.emplace_back(nx, ny);
            }
    }
}

bool writePng(const std::string& path, const Image& img, bool alpha) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng jumps back here on any later error, and the structures and file are released before
    // failing.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, img.width, img.height, 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    std::vector<std::uint8_t> row(std::size_t(img.width) * 4);
    for (int y = 0; y < img.height; ++y) {
        const std::uint8_t* src = img.at(0, y);
        if (alpha) {
            // Image rows are already packed RGBA, matching the PNG row layout, so they are written
            // directly.
            png_write_row(png, src);
            continue;
        }
        for (int x = 0; x < img.width; ++x)
            for (int c = 0; c < 3; ++c)
                row[x * 3 + c] = src[x * 4 + c];
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}

bool readPng(const std::string& path, Image& img) {
    png_image pi{};
    pi.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&pi, path.c_str())) return false;
    // Asking for RGBA makes libpng convert any input format to 8-bit RGBA, the layout Image
    // expects; stride 0 in the finish call means rows packed back to back.
    pi.format = PNG_FORMAT_RGBA;
    img.width = int(pi.width);
    img.height = int(pi.height);
    img.rgba.assign(PNG_IMAGE_SIZE(pi), 0);
    bool ok = png_image_finish_read(&pi, nullptr, img.rgba.data(), 0, nullptr) != 0;
    png_image_free(&pi);
    return ok;
}

} // namespace datagen
