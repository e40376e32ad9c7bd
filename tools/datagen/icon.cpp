// Program icon: a bullseye behind a gold sight, painted at 16, 32 and 48 px
// and stored as 32-bit images (with an AND mask) in one .ico file.
#include "tools/datagen/icon.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "tools/datagen/canvas.h"
#include "tools/datagen/style.h"

namespace datagen {
namespace {

// Paints in a 48-unit space scaled to `size`, so all three sizes share one geometry. Five discs
// alternate red and cream, with radii stepping down by 4.2 from 21 (21, 16.8, 12.6, 8.4, 4.2).
// Only the outer disc is outlined, and new_path clears the path before the next disc.
Image paintIcon(int size) {
    Canvas c(size, size);
    cairo_t* cr = c.cr();
    double s = size / 48.0;
    cairo_scale(cr, s, s);
    const Rgb rings[] = {pal::red, pal::cream, pal::red, pal::cream, pal::red};
    for (int i = 0; i < 5; ++i) {
        ellipse(cr, 24, 24, 21 - i * 4.2, 21 - i * 4.2);
        fillBall(cr, 24, 24, 21 - i * 4.2, shade(rings[i], 1.3), rings[i], shade(rings[i], 0.7));
        if (i == 0) outline(cr, 2.5);
        cairo_new_path(cr);
    }
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The first pass strokes wide in ink and the second strokes narrower in gold over it, which
    // leaves a dark border around the gold ring and the four ticks. Each tick runs from near the
    // edge across the radius-13 ring and stops 9 units from the centre.
    for (int pass = 0; pass < 2; ++pass) {
        setColor(cr, pass ? pal::gold : pal::ink);
        cairo_set_line_width(cr, pass ? 2.6 : 5.0);
        cairo_arc(cr, 24, 24, 13, 0, 2 * M_PI);
        cairo_stroke(cr);
        const double d[4][4] = {
            {24, 1.5, 24, 15}, {24, 33, 24, 46.5}, {1.5, 24, 15, 24}, {33, 24, 46.5, 24}};
        for (auto& l : d) {
            cairo_move_to(cr, l[0], l[1]);
            cairo_line_to(cr, l[2], l[3]);
            cairo_stroke(cr);
        }
    }
    return c.toImage(true);
}

// Appends v low byte first, because the ICO and bitmap headers are little-endian.
void put16(std::vector<unsigned char>& b, unsigned v) {
    b.push_back(v & 255);
    b.push_back((v >> 8) & 255);
}
void put32(std::vector<unsigned char>& b, unsigned v) {
    put16(b, v & 0xffff);
    put16(b, v >> 16);
}

// Builds one icon image: a 40-byte header, bottom-up BGRA rows, then a 1-bit AND mask. The height
// field is 2n because it counts the colour rows plus the mask rows. Mask rows are padded to whole
// 4-byte words: n=16 gives ((16+31)/32)*4 = 4 bytes, and n=48 gives 8. The data size for 48 is
// 9216 + 384 = 9600.
std::vector<unsigned char> dibOf(const Image& img) {
    std::vector<unsigned char> b;
    int n = img.width;
    put32(b, 40);
    put32(b, n);
    put32(b, n * 2); // colour rows and mask rows
    put16(b, 1);
    put16(b, 32);
    // Compression 0 means uncompressed pixels. The four zero words after the size field fill the
    // header's remaining count fields.
    put32(b, 0);
    int maskStride = ((n + 31) / 32) * 4;
    put32(b, n * n * 4 + maskStride * n);
    for (int i = 0; i < 4; ++i)
        put32(b, 0);
    for (int y = n - 1; y >= 0; --y)
        for (int x = 0; x < n; ++x) {
            const std::uint8_t* p = img.at(x, y);
            b.push_back(p[2]);
            b.push_back(p[1]);
            b.push_back(p[0]);
            b.push_back(p[3]);
        }
    for (int y = n - 1; y >= 0; --y) {
        std::vector<unsigned char> row(maskStride, 0);
        for (int x = 0; x < n; ++x)
            if (img.at(x, y)[3] == 0) row[x / 8] |= 0x80 >> (x % 8);
        b.insert(b.end(), row.begin(), row.end());
    }
    return b;
}

} // namespace

// Writes a 6-byte header (reserved 0, type 1, three images), three 16-byte directory entries, then
// the three images. The first offset is 6 + 48 = 54, just past the directory, and each later
// offset adds the previous image's size. Returns false if the file cannot be opened, fully written
// or closed.
bool writeIcon(const std::string& path) {
    const int sizes[] = {16, 32, 48};
    std::vector<std::vector<unsigned char>> dibs;
    for (int s : sizes)
        dibs.push_back(dibOf(paintIcon(s)));
    std::vector<unsigned char> out;
    put16(out, 0);
    put16(out, 1);
    put16(out, 3);
    unsigned offset = 6 + 16 * 3;
    for (int i = 0; i < 3; ++i) {
        // The width and height bytes hold the sizes directly, since 16, 32 and 48 each fit in a
        // byte. The colour count and reserved bytes are 0, followed by 1 plane and 32 bits per
        // pixel.
        out.push_back(static_cast<unsigned char>(sizes[i]));
        out.push_back(static_cast<unsigned char>(sizes[i]));
        out.push_back(0);
        out.push_back(0);
        put16(out, 1);
        put16(out, 32);
        put32(out, unsigned(dibs[i].size()));
        put32(out, offset);
        offset += unsigned(dibs[i].size());
    }
    for (auto& d : dibs)
        out.insert(out.end(), d.begin(), d.end());
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    return (std::fclose(f) == 0) && ok;
}

} // namespace datagen
