// Palette helpers, the fonts (loaded from Debian's DejaVu files directly so no
// font configuration can change the output) and text-as-path drawing.
#include "tools/datagen/style.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace datagen {

// Linear interpolation per channel: t = 0 gives a, t = 1 gives b, and t outside 0..1 extrapolates
// without clamping.
Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Factors up to 1 scale every channel towards black; above 1 the excess becomes a blend towards
// white, so shade(c, 1.5) is halfway to white and any f of 2 or more gives pure white.
Rgb shade(Rgb c, double f) {
    if (f <= 1) return {c.r * f, c.g * f, c.b * f};
    return mix(c, pal::white, std::min(1.0, f - 1));
}

namespace {

// The faces in the order of the Font enum, with the Debian package that
// holds each (the condensed face is not in the core package).
const struct {
    // Absolute path opened directly by FreeType in fontFace.
    const char* file;
    // Only printed in the missing-font message, to tell which package to install.
    const char* package;
} kFontFiles[] = {
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "fonts-dejavu-core"},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf", "fonts-dejavu-extra"},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf", "fonts-dejavu-core"},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "fonts-dejavu-core"},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf", "fonts-dejavu-core"},
};
// Must match both the kFontFiles rows and the Font enum values, since the enum is used as a direct
// index.
constexpr int kFontCount = 5;

// Library handle, created on the first fontFace call and never freed here.
FT_Library g_ft = nullptr;
FT_Face g_faces[kFontCount] = {};
// Cache of Cairo faces by Font index; a null entry means the face has not been loaded yet.
cairo_font_face_t* g_cairoFaces[kFontCount] = {};

} // namespace

// Loads each face lazily on first use and returns the cached one after that; any FreeType failure
// ends the whole process with status 2 instead of returning null.
cairo_font_face_t* fontFace(Font f) {
    int i = static_cast<int>(f);
    if (g_cairoFaces[i]) return g_cairoFaces[i];
    if (!g_ft && FT_Init_FreeType(&g_ft) != 0) {
        std::fprintf(stderr, "datagen: cannot start FreeType\n");
        std::exit(2);
    }
    if (FT_New_Face(g_ft, kFontFiles[i].file, 0, &g_faces[i]) != 0) {
        std::fprintf(stderr, "datagen: missing font %s (package %s)\n", kFontFiles[i].file,
                     kFontFiles[i].package);
        std::exit(2);
    }
    // Load flags 0 keep FreeType's default loading; hinting is switched off separately in
    // textPath.
    g_cairoFaces[i] = cairo_ft_font_face_create_for_ft_face(g_faces[i], 0);
    return g_cairoFaces[i];
}

// Clears the cache, so a later fontFace call opens the font file again and creates a new Cairo
// face.
void releaseFonts() {
    for (int i = 0; i < kFontCount; ++i) {
        if (g_cairoFaces[i]) cairo_font_face_destroy(g_cairoFaces[i]);
        g_cairoFaces[i] = nullptr;
    }
    // The FreeType faces stay with Cairo's font cache until exit.
}

void setColor(cairo_t* cr, Rgb c, double a) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, a);
}

// Adds a closed rounded-rectangle sub-path without stroking or filling it.
void roundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // The radius is capped at half the shorter side: w = 40, h = 10, r = 8 gives r = 5, turning
    // the short ends into full semicircles.
    r = std::min(r, std::min(w, h) / 2);
    cairo_new_sub_path(cr);
    // The corners are traced clockwise on screen, starting at the top-right; each arc joins the
    // previous one with a straight edge.
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    // The scale only shapes the unit circle; Cairo keeps paths in device space, so after the
    // restore the path stays elliptical while later strokes use the caller's unscaled line width.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr);
    cairo_restore(cr);
}

// The caller owns the returned pattern and must destroy it.
cairo_pattern_t* gradient(double x0, double y0, double x1, double y1,
                          std::initializer_list<std::pair<double, Rgb>> stops) {
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
    for (auto& s : stops)
        cairo_pattern_add_color_stop_rgb(p, s.first, s.second.r, s.second.g, s.second.b);
    return p;
}

void fillV(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom) {
    cairo_pattern_t* p = gradient(0, y0, 0, y1, {{0, top}, {1, bottom}});
    cairo_set_source(cr, p);
    // Keeps the path, so the caller can outline the same shape afterwards.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
}

void fillBall(cairo_t* cr, double cx, double cy, double r, Rgb light, Rgb base, Rgb dark) {
    // The inner circle sits up and to the left of the centre to form the highlight; the outer
    // radius of 1.05r pushes the darkest stop just past the ball's edge.
    cairo_pattern_t* p =
        cairo_pattern_create_radial(cx - r * 0.35, cy - r * 0.4, r * 0.05, cx, cy, r * 1.05);
    cairo_pattern_add_color_stop_rgb(p, 0, light.r, light.g, light.b);
    cairo_pattern_add_color_stop_rgb(p, 0.45, base.r, base.g, base.b);
    cairo_pattern_add_color_stop_rgb(p, 1, dark.r, dark.g, dark.b);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
}

void outline(cairo_t* cr, double width, Rgb c) {
    setColor(cr, c);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke_preserve(cr);
}

// Draws and fills its own unit circle, scaled to rx by ry; this replaces any current path and
// fades from alpha at the centre to fully clear at the rim.
void gloss(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
    cairo_set_source(cr, p);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

namespace {

// Lays text out one byte at a time with extra tracking; it always reports the ink extent, and it
// adds glyph outlines to the path only when emit is set.
void glyphRun(cairo_t* cr, const char* text, double size, double tracking, double* width,
              double* top, double* bottom, bool emit, double ox, double oy) {
    cairo_set_font_size(cr, size);
    // minY and maxY start at sentinels and are updated only by glyphs that have ink, so spaces
    // leave them untouched.
    double pen = 0, minY = 1e9, maxY = -1e9, right = 0;
    char one[2] = {0, 0};
    for (const char* c = text; *c; ++c) {
        one[0] = *c;
        cairo_text_extents_t e;
        cairo_text_extents(cr, one, &e);
        if (e.width > 0) {
            minY = std::min(minY, e.y_bearing);
            maxY = std::max(maxY, e.y_bearing + e.height);
            // The width ends at the last inked glyph's right edge, so trailing spaces and tracking
            // never widen the measured text.
            right = pen + e.x_bearing + e.width;
        }
        if (emit) {
            cairo_move_to(cr, ox + pen, oy);
            cairo_text_path(cr, one);
        }
        // Tracking is scaled by the font size, so 0.1 adds a tenth of an em after each character.
        pen += e.x_advance + tracking * size;
    }
    *width = right;
    *top = minY;
    *bottom = maxY;
}

} // namespace

double textPath(cairo_t* cr, const char* text, Font font, double x, double y, double w, double h,
                double maxSize, double tracking) {
    cairo_set_font_face(cr, fontFace(font));
    // Hinting is turned off so the glyph outlines scale linearly, which the fitting below relies
    // on.
    cairo_font_options_t* fo = cairo_font_options_create();
    cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, fo);
    cairo_font_options_destroy(fo);
    double tw, top, bottom;
    // Measures at size 100 so the fitted size can be found by simple proportion.
    glyphRun(cr, text, 100, tracking, &tw, &top, &bottom, false, 0, 0);
    double th = bottom - top;
    // Example: measured at 100 as tw = 400 and th = 70, in a 200 by 50 box with maxSize 200, the
    // size is min(200, 50, 71.4) = 50.
    double size = std::min({maxSize, 100 * w / std::max(tw, 1.0), 100 * h / std::max(th, 1.0)});
    double k = size / 100;
    double ox = x + (w - tw * k) / 2;
    // top is the negative height above the baseline, so subtracting top times k moves the baseline
    // down until the ink is centred vertically.
    double oy = y + (h - th * k) / 2 - top * k;
    glyphRun(cr, text, size, tracking, &tw, &top, &bottom, true, ox, oy);
    return size;
}

void fancyText(cairo_t* cr, const char* text, double x, double y, double w, double h,
               const TextStyle& st, double maxSize) {
    // The padding keeps the outer half of the stroke and the shadow offset inside the box.
    double pad = st.lineWidth / 2 + st.shadow;
    cairo_new_path(cr);
    // The box is raised by half the shadow, because the shadow is drawn below and to the right of
    // the text.
    textPath(cr, text, st.font, x + pad, y + pad - st.shadow / 2, w - 2 * pad, h - 2 * pad, maxSize,
             st.tracking);
    // The copy lets the path be rebuilt after the shadow's fill has consumed it.
    cairo_path_t* path = cairo_copy_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (st.shadow > 0) {
        cairo_save(cr);
        // The shadow is the same glyphs stroked and filled at 60% ink, shifted right by 0.6 times
        // the offset and down by the full offset.
        cairo_translate(cr, st.shadow * 0.6, st.shadow);
        setColor(cr, pal::ink, 0.6);
        cairo_set_line_width(cr, st.lineWidth);
        cairo_stroke_preserve(cr);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    cairo_new_path(cr);
    cairo_append_path(cr, path);
    setColor(cr, st.line);
    cairo_set_line_width(cr, st.lineWidth);
    // The outline is stroked before the fill, so the gradient covers the inner half of the stroke
    // and only lineWidth / 2 of the outline shows outside the letters.
    cairo_stroke_preserve(cr);
    double x1, y1, x2, y2;
    // These extents include the stroke width, so the gradient runs from the outline's top edge to
    // its bottom edge.
    cairo_path_extents(cr, &x1, &y1, &x2, &y2);
    fillV(cr, y1, y2, st.top, st.bottom);
    cairo_new_path(cr);
    cairo_path_destroy(path);
}

} // namespace datagen
