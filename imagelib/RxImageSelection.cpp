// The selection plane (non-zero = selected, bottom row first) and its
// bounding box: rectangles, ellipses, polygons, colours and single pixels.
#include "imagelib/RxImage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Takes a 64-bit value so that sums such as xc + xr, formed in 64 bits, can be bounded to 32-bit
// limits without overflow; for example, Clamp(-5, 0, 100) gives 0 and Clamp(130, 0, 100) gives
// 100.
int32_t Clamp(int64_t v, int32_t lo, int32_t hi) {
    return static_cast<int32_t>(v < lo ? lo : (v > hi ? hi : v));
}

// The plane holds one byte per pixel and has no row padding, so a 10 × 4 picture needs 40 bytes; a
// picture with a zero or negative dimension gives 0.
size_t PlaneBytes(const RxImage& image) {
    if (image.GetWidth() <= 0 || image.GetHeight() <= 0) return 0;
    return static_cast<size_t>(image.GetWidth()) * static_cast<size_t>(image.GetHeight());
}

} // namespace

// Leaves the box inverted and empty (left at the width, right at 0, top at 0, bottom at the
// height), so the first widening by min and max replaces each side.
void RxImage::ResetSelectionBox() {
    info.selectionBox.left = header.biWidth;
    info.selectionBox.top = 0;
    info.selectionBox.right = 0;
    info.selectionBox.bottom = header.biHeight;
}

// Widens the box to a rectangle given by corners x0 <= x1, y0 <= y1.
void RxImage::WidenSelectionBox(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    RECT& box = info.selectionBox;
    const int32_t w = header.biWidth;
    const int32_t h = header.biHeight;
    // Each side only moves outward, and the stored value is clamped to [0, w] or [0, h]. A
    // rectangle reaching past the picture still gives a box inside it: x0 = -20 on a 100-wide
    // picture sets left to 0.
    if (box.top < y1) box.top = Clamp(y1, 0, h);
    if (box.left > x0) box.left = Clamp(x0, 0, w);
    if (box.right < x1) box.right = Clamp(x1, 0, w);
    if (box.bottom > y0) box.bottom = Clamp(y0, 0, h);
}

bool RxImage::SelectionCreate() {
    SelectionDelete();
    const size_t n = PlaneBytes(*this);
    // A zero-size picture still gets one byte, because calloc of zero bytes may return null and
    // that would read as failure here.
    selection = static_cast<uint8_t*>(std::calloc(n ? n : 1, 1));
    return selection != nullptr;
}

bool RxImage::SelectionDelete() {
    // A plane that is the same pointer as info.ghostSource's selection is left for that image to
    // free.
    if (!info.ghostSource || selection != info.ghostSource->selection) std::free(selection);
    selection = nullptr;
    ResetSelectionBox();
    return true;
}

bool RxImage::SelectionClear() {
    if (!selection) return false;
    // Keeps the allocation and only zeroes it, so later adds need no new plane.
    std::memset(selection, 0, PlaneBytes(*this));
    ResetSelectionBox();
    return true;
}

bool RxImage::SelectionIsInside(int32_t x, int32_t y) const {
    if (!IsInside(x, y)) return false;
    // Without a plane, every pixel inside the picture counts as selected. Rows are width bytes
    // each, bottom row first, so (3, 2) on a 10-wide picture is byte 23.
    if (!selection) return true;
    return selection[static_cast<size_t>(y) * header.biWidth + x] != 0;
}

bool RxImage::SelectionAddRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (!selection && !SelectionCreate()) return false;
    // Corners may come in either order. Right and top are exclusive: (2, 1) to (5, 3) marks
    // columns 2 to 4 of rows 1 and 2.
    const int32_t x0 = std::min(left, right), x1 = std::max(left, right);
    const int32_t y0 = std::min(top, bottom), y1 = std::max(top, bottom);
    WidenSelectionBox(x0, y0, x1, y1);
    const int32_t w = header.biWidth, h = header.biHeight;
    const int32_t cx0 = Clamp(x0, 0, w), cx1 = Clamp(x1, 0, w);
    // Rows and columns are clamped to the plane, and a span that clamps to nothing writes nothing.
    for (int32_t y = Clamp(y0, 0, h); y < Clamp(y1, 0, h); y++) {
        if (cx1 > cx0) std::memset(selection + static_cast<size_t>(y) * w + cx0, 255, cx1 - cx0);
    }
    return true;
}

bool RxImage::SelectionAddEllipse(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (!selection && !SelectionCreate()) return false;
    const int64_t xr = std::llabs(static_cast<int64_t>(right) - left) / 2;
    const int64_t yr = std::llabs(static_cast<int64_t>(top) - bottom) / 2;
    // A radius of zero returns false and marks nothing. For left 0, right 10, top 8, bottom 0: xr
    // = 5, yr = 4 and the centre is (5, 4).
    if (xr == 0 || yr == 0) return false;
    const int64_t xc = (static_cast<int64_t>(left) + right) / 2;
    const int64_t yc = (static_cast<int64_t>(top) + bottom) / 2;
    const int32_t w = header.biWidth, h = header.biHeight;
    WidenSelectionBox(Clamp(xc - xr, INT32_MIN, INT32_MAX), Clamp(yc - yr, INT32_MIN, INT32_MAX),
                      Clamp(xc + xr, INT32_MIN, INT32_MAX), Clamp(yc + yr, INT32_MIN, INT32_MAX));
    const int32_t yLow = Clamp(yc - yr, 0, h), yHigh = Clamp(yc + yr, 0, h);
    for (int32_t x = Clamp(xc - xr, 0, w); x < Clamp(xc + xr, 0, w); x++) {
        // t is the column's offset from the centre in radii, and k · yr is the ellipse's
        // half-height there. At x = 1: t = -0.8, k = 0.6 and the half-height is 2.4.
        const double t = static_cast<double>(x - xc) / static_cast<double>(xr);
        const double k = std::sqrt(1.0 - t * t);
        for (int32_t y = yLow; y < yHigh; y++) {
            // Below the centre, a row is inside when it lies above the truncated lower edge;
            // otherwise it must lie below the truncated upper edge. Continuing at x = 1: 4 - 2.4 =
            // 1.6 truncates to 1, and 6.4 truncates to 6, so rows 2 to 5 are marked.
            const bool in = y < yc ? static_cast<int64_t>(yc - k * yr) < y
                                   : static_cast<int64_t>(k * yr + yc) > y;
            if (in) selection[static_cast<size_t>(y) * w + x] = 255;
        }
    }
    return true;
}

namespace {

// Draws one polygon edge into the working plane, in two passes (by column
// and by row) so steep and flat edges leave no gaps; outside pixels skipped.
void DrawEdge(uint8_t* plane, int32_t w, int32_t h, RxPoint a, RxPoint b) {
    // Coordinates arrive as floating point so far-off edges cannot overflow.
    auto plot = [&](double x, double y) {
        // Values in (-1, 0) pass the test and truncate to 0, so they land on the first row or
        // column.
        if (x > -1.0 && y > -1.0 && x < w && y < h) {
            plane[static_cast<int64_t>(y) * w + static_cast<int64_t>(x)] = 255;
        }
    };
    // The column pass plots one point per x over the edge's x span, clipped to the picture. It is
    // skipped for vertical edges, which the row pass covers.
    if (a.x != b.x) {
        const float s = static_cast<float>(static_cast<int64_t>(b.y) - a.y) /
                        static_cast<float>(static_cast<int64_t>(b.x) - a.x);
        const int64_t lo = std::max<int64_t>(std::min(a.x, b.x), 0);
        const int64_t hi = std::min<int64_t>(std::max(a.x, b.x), w - 1);
        for (int64_t x = lo; x <= hi; x++)
            plot(static_cast<double>(x), (x - a.x) * s + a.y);
    }
    // The row pass plots one point per y, so a steep edge stays connected where the column pass
    // would leave gaps.
    if (a.y != b.y) {
        const float t = static_cast<float>(static_cast<int64_t>(b.x) - a.x) /
                        static_cast<float>(static_cast<int64_t>(b.y) - a.y);
        const int64_t lo = std::max<int64_t>(std::min(a.y, b.y), 0);
        const int64_t hi = std::min<int64_t>(std::max(a.y, b.y), h - 1);
        for (int64_t y = lo; y <= hi; y++)
            plot((y - a.y) * t + a.x, static_cast<double>(y));
    }
}

// Marks (value 1) every unmarked pixel of the box reachable from its border.
void FillOutside(uint8_t* plane, int32_t w, const RECT& box) {
    // The pixels still to expand sit on a heap vector, so the call depth stays fixed however large
    // the region is.
    std::vector<size_t> stack;
    auto push = [&](int32_t x, int32_t y) {
        // Only zero pixels become 1, so edge pixels (255) stop the fill and no pixel is pushed
        // twice.
        if (x < box.left || x > box.right || y < box.bottom || y > box.top) return;
        const size_t i = static_cast<size_t>(y) * w + x;
        if (plane[i] == 0) {
            plane[i] = 1;
            stack.push_back(i);
        }
    };
    for (int32_t x = box.left; x <= box.right; x++)
        push(x, box.bottom), push(x, box.top);
    for (int32_t y = box.bottom; y <= box.top; y++)
        push(box.left, y), push(box.right, y);
    while (!stack.empty()) {
        const size_t i = stack.back();
        stack.pop_back();
        // A stored index is split back into x and y using the width.
        const int32_t x = static_cast<int32_t>(i % w), y = static_cast<int32_t>(i / w);
        push(x - 1, y), push(x + 1, y), push(x, y - 1), push(x, y + 1);
    }
}

} // namespace

bool RxImage::SelectionAddPolygon(const RxPoint* points, int32_t count) {
    // Points whose x is -1 separate rings, and each ring is closed back to its own first point.
    if (!points || count < 3) return false;
    if (!selection && !SelectionCreate()) return false;
    const int32_t w = header.biWidth, h = header.biHeight;
    const size_t n = PlaneBytes(*this);
    if (n == 0) return true;
    // Edges go into a scratch plane, so pixels already selected neither act as edges nor block the
    // fill.
    uint8_t* plane = static_cast<uint8_t*>(std::calloc(n, 1));
    if (!plane) return false;
    RECT box = {w, 0, 0, h}; // left = xmin, top = ymax, right = xmax, bottom = ymin
    int32_t ringStart = 0;
    RxPoint next = points[0];
    for (int32_t i = 0; i < count; i++) {
        const RxPoint p = points[i];
        if (p.x != -1) {
            if (i == 0 || points[i - 1].x == -1) ringStart = i;
            // The test on i == count - 1 comes first, so points[i + 1] is never read past the end.
            const bool closes = i == count - 1 || points[i + 1].x == -1;
            next = closes ? points[ringStart] : points[i + 1];
            DrawEdge(plane, w, h, p, next);
        }
        // Each edge widens the box by one pixel on every side, clamped to the picture, so the fill
        // can start from unmarked pixels that go around the polygon.
        box.top = std::max<int32_t>(box.top, Clamp(std::max<int64_t>(p.y, next.y) + 1, 0, h - 1));
        box.left = std::min<int32_t>(box.left, Clamp(std::min<int64_t>(p.x, next.x) - 1, 0, w - 1));
        box.right =
            std::max<int32_t>(box.right, Clamp(std::max<int64_t>(p.x, next.x) + 1, 0, w - 1));
        box.bottom =
            std::min<int32_t>(box.bottom, Clamp(std::min<int64_t>(p.y, next.y) - 1, 0, h - 1));
    }
    if (box.left <= box.right && box.bottom <= box.top) {
        // After the fill, interior pixels (still 0) and edge pixels (255) are selected, and only
        // pixels marked 1 stay out. A square with corners (2, 2) and (6, 6) gets the box 1 to 7,
        // and pixels 2 to 6 are selected.
        FillOutside(plane, w, box);
        for (int32_t y = box.bottom; y <= box.top; y++) {
            for (int32_t x = box.left; x <= box.right; x++) {
                const size_t i = static_cast<size_t>(y) * w + x;
                if (plane[i] != 1) selection[i] = 255;
            }
        }
    }
    std::free(plane);
    RECT& sel = info.selectionBox;
    // The box here is inclusive; right and top are stored one past it, matching the exclusive
    // edges used for rectangles.
    if (sel.top < box.top) sel.top = box.top + 1;
    if (sel.left > box.left) sel.left = box.left;
    if (sel.right < box.right) sel.right = box.right + 1;
    if (sel.bottom > box.bottom) sel.bottom = box.bottom;
    return true;
}

bool RxImage::SelectionAddColor(RGBQUAD c) {
    if (!selection && !SelectionCreate()) return false;
    RECT& box = info.selectionBox;
    for (int32_t y = 0; y < header.biHeight; y++) {
        for (int32_t x = 0; x < header.biWidth; x++) {
            // Red, green and blue are compared and alpha is ignored. Matches are added to the
            // existing selection, and each of the width × height pixels costs one GetPixelColor
            // call.
            const RGBQUAD p = GetPixelColor(x, y, true);
            if (p.rgbRed != c.rgbRed || p.rgbGreen != c.rgbGreen || p.rgbBlue != c.rgbBlue)
                continue;
            selection[static_cast<size_t>(y) * header.biWidth + x] = 255;
            box.left = std::min<int32_t>(box.left, x);
            box.right = std::max<int32_t>(box.right, x);
            box.top = std::max<int32_t>(box.top, y);
            box.bottom = std::min<int32_t>(box.bottom, y);
        }
    }
    return true;
}

bool RxImage::SelectionAddPixel(int32_t x, int32_t y) {
    if (!selection && !SelectionCreate()) return false;
    // The plane may already have been created before this returns false. The box is not widened.
    if (!IsInside(x, y)) return false;
    selection[static_cast<size_t>(y) * header.biWidth + x] = 255;
    return true;
}

bool RxImage::SelectionInvert() {
    if (!selection) return false;
    const size_t n = PlaneBytes(*this);
    for (size_t i = 0; i < n; i++)
        selection[i] = static_cast<uint8_t>(255 - selection[i]);
    return true;
}

bool RxImage::SelectionCopy(const RxImage& from) {
    if (!from.selection || from.GetWidth() != GetWidth() || from.GetHeight() != GetHeight())
        return false;
    // Copying onto itself would make memcpy's source and destination overlap, so it returns at
    // once.
    if (&from == this) return true;
    const size_t n = PlaneBytes(*this);
    // Equal sizes mean an existing plane is reused as it is. A new plane is left unzeroed, since
    // all n bytes are copied next.
    if (!selection) selection = static_cast<uint8_t*>(std::malloc(n ? n : 1));
    if (!selection) return false;
    std::memcpy(selection, from.selection, n);
    info.selectionBox = from.info.selectionBox;
    return true;
}
