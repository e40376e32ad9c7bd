// Canvas changes: crops (also of a turned rectangle), expansion with
// margins, and thumbnails that fit a picture into a box.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "imagelib/transform/RxTransformWork.h"

using rxwork::Percent;

namespace {

// Bounds are inclusive, so an edge may end up at w or h, one past the last pixel; Crop reads right
// and bottom as exclusive edges.
int32_t Clamp(int32_t v, int32_t lo, int32_t hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

// Swaps so that a <= b afterwards, letting callers give opposite edges in either order.
void Order(int32_t& a, int32_t& b) {
    if (a > b) {
        const int32_t t = a;
        a = b;
        b = t;
    }
}

} // namespace

// Left and top are inclusive, right and bottom exclusive, all counted from the top-left corner.
// Edges are clamped to the picture before they are ordered. Edges that clamp to the same value
// give an empty area and the call fails.
bool RxImage::Crop(int32_t left, int32_t top, int32_t right, int32_t bottom, RxImage* into) {
    if (!dib) return false;
    const int32_t w = GetWidth(), h = GetHeight();
    left = Clamp(left, 0, w), right = Clamp(right, 0, w);
    top = Clamp(top, 0, h), bottom = Clamp(bottom, 0, h);
    if (left == right || top == bottom) return false;
    Order(left, right);
    Order(top, bottom);
    // Edges count from the top; rows are stored from the bottom.
    const int32_t firstRow = h - bottom, rows = bottom - top, cols = right - left;
    RxImage work;
    if (!rxwork::MakeWorking(work, *this, cols, rows, GetBpp())) return false;
    // The copy gets an alpha plane only when the source has one, and the crop fails if that plane
    // cannot be made.
    if (alpha && !rxwork::WithAlpha(work)) return false;
    const int bpp = GetBpp();
    for (int32_t y = 0; y < rows; y++) {
        // With a single row, Percent gets a total of 0 and reports 100.
        info.progress = Percent(y, rows - 1);
        if (info.escape) break;
        // At 8 and 24 bits each pixel starts on a byte boundary, so a row slice is one memcpy. For
        // 24 bits and left = 5, the slice starts 15 bytes in. Packed depths go pixel by pixel
        // through palette indexes.
        if (bpp == 8 || bpp == 24) {
            const size_t n = bpp / 8;
            std::memcpy(work.GetBits(y), GetBits(firstRow + y) + left * n, cols * n);
        } else {
            for (int32_t x = 0; x < cols; x++)
                work.SetPixelIndex(x, y, GetPixelIndex(left + x, firstRow + y));
        }
        // The condition is checked on every pass, so nothing is copied when work has no plane.
        for (int32_t x = 0; work.alpha && x < cols; x++)
            work.AlphaSet(x, y, AlphaGet(left + x, firstRow + y));
    }
    return rxwork::Deliver(*this, into, work);
}

bool RxImage::CropRotatedRectangle(int32_t topX, int32_t topY, int32_t width, int32_t height,
                                   float angle, RxImage* into) {
    if (!dib) return false;
    // Below about 0.0002 radians the rectangle is treated as level and cut out directly.
    if (std::fabs(angle) < 0.0002f) return Crop(topX, topY, topX + width, topY + height, into);
    const double cs = std::cos(angle), sn = std::sin(angle);
    // These are the corners of the rectangle turned about (topX, topY): startX moves left by
    // height·sin for positive angles, and endY takes the extent of both sides.
    const int32_t startX = std::min(topX, topX - static_cast<int32_t>(height * sn));
    const int32_t endX = topX + static_cast<int32_t>(width * cs);
    const int32_t endY = topY + static_cast<int32_t>(width * sn + height * cs);
    // Both bounding corners must lie in the picture, otherwise nothing is cut.
    if (!IsInside(startX, topY) || !IsInside(endX, endY)) return false;
    RxImage work;
    if (!rxwork::MakeCopy(work, *this, true, false, true)) return false;
    // The bounding box is cut from an owned copy, then turned back by the angle so the rectangle
    // lies level. The angle is converted from radians to the degrees Rotate is given.
    if (!work.Crop(startX, topY, endX, endY) ||
        !work.Rotate(static_cast<float>(-angle * 57.29577951308232)))
        return false;
    const int32_t W = work.GetWidth(), H = work.GetHeight();
    // This keeps a width × height block centred in the turned picture. With W = 200, H = 150,
    // width = 100 and height = 60, the edges are left 50, top 105, right 150 and bottom 45. Crop
    // orders them into rows 45..105.
    if (!work.Crop((W - width) / 2, (height + H) / 2, (W + width) / 2, (H - height) / 2))
        return false;
    return rxwork::Deliver(*this, into, work);
}

bool RxImage::Expand(int32_t left, int32_t top, int32_t right, int32_t bottom, RGBQUAD canvas,
                     RxImage* into) {
    if (!dib) return false;
    // Margins cannot be negative; this overload only grows the canvas.
    if (left < 0 || top < 0 || right < 0 || bottom < 0) return false;
    // Sizes are summed in 64 bits so that margins pushing past INT32_MAX are refused instead of
    // wrapping.
    const int64_t nw = static_cast<int64_t>(GetWidth()) + left + right;
    const int64_t nh = static_cast<int64_t>(GetHeight()) + top + bottom;
    if (nw > INT32_MAX || nh > INT32_MAX) return false;
    RxImage work;
    if (!rxwork::MakeWorking(work, *this, static_cast<int32_t>(nw), static_cast<int32_t>(nh),
                             GetBpp()))
        return false;
    const int bpp = GetBpp();
    const int32_t w = GetWidth();
    // At 8 and 24 bits the whole canvas is first painted with the background, so the row copies
    // below only need to place the picture. An 8-bit canvas takes the palette index nearest to
    // canvas.
    if (bpp == 8) {
        std::memset(work.GetBits(0), work.GetNearestIndex(canvas), work.header.biSizeImage);
    } else if (bpp == 24) {
        for (int32_t y = 0; y < work.GetHeight(); y++) {
            uint8_t* p = work.GetBits(y);
            for (int64_t x = 0; x < nw; x++, p += 3)
                p[0] = canvas.rgbBlue, p[1] = canvas.rgbGreen, p[2] = canvas.rgbRed;
        }
    }
    const uint8_t fill = work.GetNearestIndex(canvas);
    for (int32_t y = 0; y < work.GetHeight(); y++) {
        info.progress = Percent(y, work.GetHeight());
        // Stored rows count from the bottom, so the bottom margin takes the first stored rows.
        // With bottom = 2, work row 2 receives source row 0.
        const int32_t sy = y - bottom;
        const bool inRow = sy >= 0 && sy < GetHeight();
        if (bpp == 8 || bpp == 24) {
            const size_t n = bpp / 8;
            // Each source row lands left·n bytes in; the bytes around it keep the fill painted
            // above.
            if (inRow) std::memcpy(work.GetBits(y) + left * n, GetBits(sy), w * n);
            continue;
        }
        // Packed depths set every pixel, taking the nearest-index fill outside the picture.
        for (int32_t x = 0; x < work.GetWidth(); x++) {
            const bool inside = inRow && x >= left && x - left < w;
            work.SetPixelIndex(x, y, inside ? GetPixelIndex(x - left, sy) : fill);
        }
    }
    info.progress = 100;
    return rxwork::Deliver(*this, into, work);
}

// The extra space is split evenly, and an odd pixel goes to the right and bottom: dx = 5 gives
// left 2 and right 3. A size smaller than the picture fails.
bool RxImage::Expand(int32_t newWidth, int32_t newHeight, RGBQUAD canvas, RxImage* into) {
    if (!dib || newWidth < GetWidth() || newHeight < GetHeight()) return false;
    const int32_t dx = newWidth - GetWidth(), dy = newHeight - GetHeight();
    return Expand(dx / 2, dy / 2, dx - dx / 2, dy - dy / 2, canvas, into);
}

bool RxImage::Thumbnail(int32_t newWidth, int32_t newHeight, RGBQUAD canvas, RxImage* into) {
    if (!dib || newWidth <= 0 || newHeight <= 0) return false;
    RxImage work;
    if (!rxwork::MakeCopy(work, *this, true, true, true)) return false;
    const int32_t w = GetWidth(), h = GetHeight();
    // Only pictures larger than the box are scaled, and only down; smaller ones are just framed.
    if (w > newWidth || h > newHeight) {
        const float boxRatio = static_cast<float>(newWidth) / newHeight;
        // The side that limits the fit sets the factor. For 400 × 100 into 100 × 100, boxRatio is
        // 1 and 100 ≤ 400, so factor is 0.25 and the result is 100 × 25.
        const float factor = h * boxRatio <= w ? static_cast<float>(newWidth) / w
                                               : static_cast<float>(newHeight) / h;
        const int32_t rw = static_cast<int32_t>(w * factor), rh = static_cast<int32_t>(h * factor);
        // Each side is kept at least one pixel. The resample error is copied to this picture
        // because work is discarded.
        if (!work.Resample(rw > 0 ? rw : 1, rh > 0 ? rh : 1, 0)) {
            SetError(work.info.lastError);
            return false;
        }
    }
    // Expand centres the scaled copy in the box and fills the margins with canvas.
    if (!work.Expand(newWidth, newHeight, canvas)) return false;
    return rxwork::Deliver(*this, into, work);
}
