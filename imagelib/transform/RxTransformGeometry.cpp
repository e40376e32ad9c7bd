// Geometric changes: mirror, flip, quarter and half turns, free rotation,
// skew and the polar distortions.
#include <cmath>
#include <cstring>

#include "imagelib/transform/RxTransformWork.h"

using rxwork::MovePixel;
using rxwork::Percent;

namespace {

// Quarter and half turns: new(x, y) = old(map(x, y)).
enum class Turn { Left, Right, Half };

void SourceOf(Turn turn, const RxImage& old, int32_t x, int32_t y, int32_t& sx, int32_t& sy) {
    switch (turn) {
    case Turn::Left:
        sx = y, sy = old.GetHeight() - 1 - x;
        break;
    case Turn::Right:
        sx = old.GetWidth() - 1 - y, sy = x;
        break;
    case Turn::Half:
        sx = old.GetWidth() - 1 - x, sy = old.GetHeight() - 1 - y;
        break;
    }
}

// Byte-wise move for 8- and 24-bit rows, the general pixel move otherwise.
void TurnPixel(RxImage& work, int32_t x, int32_t y, const RxImage& old, int32_t sx, int32_t sy) {
    const int bpp = old.GetBpp();
    if (bpp == 8 || bpp == 24) {
        const int n = bpp / 8;
        std::memcpy(work.GetBits(y) + static_cast<size_t>(x) * n,
                    old.GetBits(sy) + static_cast<size_t>(sx) * n, n);
        if (work.alpha) work.AlphaSet(x, y, old.AlphaGet(sx, sy));
        return;
    }
    MovePixel(work, x, y, old, sx, sy);
}

bool TurnInto(RxImage& image, RxImage* into, Turn turn) {
    if (!image.dib) return false;
    const int32_t w = image.GetWidth(), h = image.GetHeight();
    const bool quarter = turn != Turn::Half;
    RxImage work;
    if (!rxwork::MakeWorking(work, image, quarter ? h : w, quarter ? w : h, image.GetBpp()))
        return false;
    if (image.alpha && !rxwork::WithAlpha(work)) return false;
    // A left turn counts progress over the new columns, the others over the
    // new rows; either way the count is the old side they run along.
    const bool byColumn = turn == Turn::Left;
    const int32_t outer = byColumn ? work.GetWidth() : work.GetHeight();
    const int32_t inner = byColumn ? work.GetHeight() : work.GetWidth();
    for (int32_t o = 0; o < outer; o++) {
        image.info.progress = Percent(o, outer);
        if (image.info.escape) break;
        for (int32_t i = 0; i < inner; i++) {
            const int32_t x = byColumn ? o : i, y = byColumn ? i : o;
            int32_t sx, sy;
            SourceOf(turn, image, x, y, sx, sy);
            TurnPixel(work, x, y, image, sx, sy);
        }
    }
    if (!image.info.escape) image.info.progress = 100;
    return rxwork::Deliver(image, into, work);
}

} // namespace

bool RxImage::Mirror() {
    if (!dib) return false;
    RxImage work;
    if (!rxwork::MakeCopy(work, *this, false, false, true)) return false;
    const int32_t w = GetWidth();
    const int bpp = GetBpp();
    for (int32_t y = 0; y < GetHeight(); y++) {
        const uint8_t* src = GetBits(y);
        uint8_t* dst = work.GetBits(y);
        if (bpp == 8 || bpp == 24) {
            const int n = bpp / 8;
            for (int32_t x = 0; x < w; x++)
                std::memcpy(dst + static_cast<size_t>(x) * n,
                            src + static_cast<size_t>(w - 1 - x) * n, n);
        } else {
            for (int32_t x = 0; x < w; x++)
                work.SetPixelIndex(x, y, GetPixelIndex(w - 1 - x, y));
        }
    }
    if (work.alpha && !work.AlphaMirror()) return false;
    return rxwork::Deliver(*this, nullptr, work);
}

bool RxImage::Flip() {
    if (!dib) return false;
    RxImage work;
    if (!rxwork::MakeCopy(work, *this, false, false, true)) return false;
    const int32_t h = GetHeight();
    for (int32_t y = 0; y < h; y++)
        std::memcpy(work.GetBits(y), GetBits(h - 1 - y), info.effWidth);
    if (work.alpha && !work.AlphaFlip()) return false;
    return rxwork::Deliver(*this, nullptr, work);
}

bool RxImage::RotateLeft(RxImage* into) {
    return TurnInto(*this, into, Turn::Left);
}

bool RxImage::RotateRight(RxImage* into) {
    return TurnInto(*this, into, Turn::Right);
}

bool RxImage::Rotate180(RxImage* into) {
    return TurnInto(*this, into, Turn::Half);
}

bool RxImage::Rotate(float angle, RxImage* into) {
    if (!dib) return false;
    const double a = -angle * std::acos(0.0) / 90.0;
    const double cs = std::cos(a), sn = std::sin(a);
    const double w = GetWidth(), h = GetHeight();
    const double corners[4][2] = {{0, 0}, {w, 0}, {0, h}, {w - 1, h}};
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (int i = 0; i < 4; i++) {
        const double x = std::floor(corners[i][0] * cs - corners[i][1] * sn);
        const double y = std::floor(corners[i][0] * sn + corners[i][1] * cs);
        if (i == 0 || x < minX) minX = x;
        if (i == 0 || x > maxX) maxX = x;
        if (i == 0 || y < minY) minY = y;
        if (i == 0 || y > maxY) maxY = y;
    }
    const int32_t left = static_cast<int32_t>(minX), bottom = static_cast<int32_t>(minY);
    const int32_t right = static_cast<int32_t>(maxX) + 2, top = static_cast<int32_t>(maxY) + 2;
    RxImage work;
    if (!rxwork::MakeWorking(work, *this, right - left, top - bottom, GetBpp())) return false;
    if (alpha) {
        if (!rxwork::WithAlpha(work)) return false;
        work.AlphaClear();
    }
    for (int32_t y = bottom, ny = 0; y <= top; y++, ny++) {
        info.progress = Percent(ny, work.GetHeight());
        if (info.escape) break;
        for (int32_t x = left, nx = 0; x <= right; x++, nx++) {
            const int32_t ox = static_cast<int32_t>(x * cs + y * sn - 0.5);
            const int32_t oy = static_cast<int32_t>(y * cs - x * sn - 0.5);
            if (work.IsInside(nx, ny)) MovePixel(work, nx, ny, *this, ox, oy);
        }
    }
    if (!info.escape) info.progress = 100;
    return rxwork::Deliver(*this, into, work);
}

namespace {

// The pixels an in-place distortion visits: the selection box, or the
// whole picture without a selection.
void VisitBox(const RxImage& image, int32_t& x0, int32_t& y0, int32_t& x1, int32_t& y1) {
    x0 = 0, y0 = 0, x1 = image.GetWidth(), y1 = image.GetHeight();
    if (!image.selection) return;
    const RECT& box = image.info.selectionBox;
    x0 = box.left > 0 ? box.left : 0;
    y0 = box.bottom > 0 ? box.bottom : 0;
    x1 = box.right + 1 < x1 ? box.right + 1 : x1;
    y1 = box.top + 1 < y1 ? box.top + 1 : y1;
}

} // namespace

bool RxImage::Skew(float xGain, float yGain, int32_t xPivot, int32_t yPivot) {
    if (!dib) return false;
    RxImage work;
    if (!rxwork::MakeCopy(work, *this, selection != nullptr, true, true)) return false;
    int32_t x0, y0, x1, y1;
    VisitBox(*this, x0, y0, x1, y1);
    for (int32_t y = y0; y < y1; y++) {
        info.progress = Percent(y, GetHeight());
        if (info.escape) break;
        for (int32_t x = x0; x < x1; x++) {
            if (!SelectionIsInside(x, y)) continue;
            const int32_t sx = x + static_cast<int32_t>((y - yPivot) * xGain);
            const int32_t sy = y + static_cast<int32_t>((x - xPivot) * yGain);
            MovePixel(work, x, y, *this, sx, sy);
        }
    }
    if (!info.escape) info.progress = 100;
    return rxwork::Deliver(*this, nullptr, work);
}

namespace {

// Where pixel (x, y) takes its colour from; (-1, -1) is outside.
void PolarSource(int32_t type, double radius, double coefficient, const RECT& box, int32_t xm,
                 int32_t ym, int32_t x, int32_t y, int32_t& sx, int32_t& sy) {
    const double nx = xm - x, ny = ym - y;
    const double r = std::sqrt(nx * nx + ny * ny);
    sx = -1, sy = -1;
    if (r >= radius) return;
    double a = std::atan2(ny, nx);
    double rr = r;
    if (type == 0) {
        rr = r * r / radius;
    } else if (type == 1) {
        rr = std::sqrt(radius * r);
    } else if (type == 2) {
        a += r / coefficient;
    } else if (type == 3) {
        sx = static_cast<int32_t>(std::fabs(box.right * a / 6.2831853));
        sy = static_cast<int32_t>(std::fabs(box.top * r / radius));
        return;
    } else {
        sx = x + (x % 32) - 16, sy = y;
        return;
    }
    sx = xm + static_cast<int32_t>(rr * std::cos(a));
    sy = ym - static_cast<int32_t>(rr * std::sin(a));
}

} // namespace

bool RxImage::PolarDistort(int32_t type, int32_t radius, float coefficient) {
    if (!dib) return false;
    RxImage work;
    if (!rxwork::MakeCopy(work, *this, selection != nullptr, true, true)) return false;
    RECT box = {0, GetHeight(), GetWidth(), 0};
    if (selection) box = info.selectionBox;
    const int32_t xm = work.GetWidth() >> 1, ym = work.GetHeight() >> 1;
    double r = radius;
    if (radius == 0) {
        const double dx = xm - box.left, dy = ym - box.bottom;
        r = std::trunc(std::sqrt(dx * dx + dy * dy));
    }
    const double k = coefficient == 0.0f ? 1.0 : coefficient;
    int32_t x0, y0, x1, y1;
    VisitBox(*this, x0, y0, x1, y1);
    for (int32_t y = y0; y < y1; y++) {
        info.progress = Percent(y, GetHeight());
        if (info.escape) break;
        for (int32_t x = x0; x < x1; x++) {
            if (!SelectionIsInside(x, y)) continue;
            int32_t sx, sy;
            PolarSource(type, r, k, box, xm, ym, x, y, sx, sy);
            MovePixel(work, x, y, *this, sx, sy);
        }
    }
    if (!info.escape) info.progress = 100;
    return rxwork::Deliver(*this, nullptr, work);
}
