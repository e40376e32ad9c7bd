// Resizing: nearest neighbour, bicubic B-spline, and for 24-bit reductions
// an area average in fixed point (bilinear otherwise).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "imagelib/transform/RxTransformWork.h"

using rxwork::Percent;

namespace {

// Running weighted totals of the three colour channels for one destination pixel; alpha and the
// reserved byte are not summed.
struct Sums {
    double red = 0, green = 0, blue = 0;
};

// Each channel is truncated toward zero and held to 0..255, so kernel overshoot below 0 or past
// 255 saturates instead of wrapping; the reserved byte is always 0.
RGBQUAD FromSums(double red, double green, double blue) {
    const auto cut = [](double v) {
        return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : static_cast<int>(v)));
    };
    RGBQUAD c;
    c.rgbRed = cut(red), c.rgbGreen = cut(green), c.rgbBlue = cut(blue), c.rgbReserved = 0;
    return c;
}

// Repeats edge pixels: -1 reads index 0 and size reads size - 1; size must be positive.
int32_t ClampTo(int32_t v, int32_t size) {
    return v < 0 ? 0 : (v >= size ? size - 1 : v);
}

// The source point is centre-aligned, fy = y * yScale - 0.5. Example yScale 2, y 3: fy 5.5, iy 5,
// dy 0.5, so the 4 x 4 taps come from rows 4 to 7 and the matching columns, edge-clamped, and
// their B-spline weights add to 1.
RGBQUAD Bicubic(const RxImage& src, int32_t x, int32_t y, float xScale, float yScale) {
    const float fy = y * yScale - 0.5f, fx = x * xScale - 0.5f;
    const int32_t iy = static_cast<int32_t>(std::floor(fy)),
                  ix = static_cast<int32_t>(std::floor(fx));
    const float dy = fy - iy, dx = fx - ix;
    Sums s;
    for (int m = -1; m <= 2; m++) {
        for (int n = -1; n <= 2; n++) {
            // Kernel arguments lie in (-2, 2], where the kernel is even, so the order of each
            // difference does not change the weight.
            const float weight = RxImage::KernelBSpline(m - dy) * RxImage::KernelBSpline(dx - n);
            const RGBQUAD p = src.GetPixelColor(ClampTo(ix + n, src.GetWidth()),
                                                ClampTo(iy + m, src.GetHeight()), false);
            s.red += weight * p.rgbRed, s.green += weight * p.rgbGreen,
                s.blue += weight * p.rgbBlue;
        }
    }
    return FromSums(s.red, s.green, s.blue);
}

// No half-pixel shift here, unlike Bicubic. Example fx 2.25: dx 0.25, giving 0.75 of column 2 and
// 0.25 of column 3; on the last row or column both taps are the same pixel.
RGBQUAD Bilinear(const RxImage& src, int32_t x, int32_t y, float xScale, float yScale) {
    const float fy = y * yScale, fx = x * xScale;
    const int32_t iy = std::min(static_cast<int32_t>(fy), src.GetHeight() - 1);
    const int32_t ix = std::min(static_cast<int32_t>(fx), src.GetWidth() - 1);
    const int32_t iy2 = std::min(iy + 1, src.GetHeight() - 1);
    const int32_t ix2 = std::min(ix + 1, src.GetWidth() - 1);
    const float dy = fy - static_cast<int32_t>(fy), dx = fx - static_cast<int32_t>(fx);
    const RGBQUAD a = src.GetPixelColor(ix, iy, false), b = src.GetPixelColor(ix, iy2, false);
    const RGBQUAD c = src.GetPixelColor(ix2, iy, false), d = src.GetPixelColor(ix2, iy2, false);
    const auto mix = [dx, dy](uint8_t pa, uint8_t pb, uint8_t pc, uint8_t pd) {
        return (1 - dx) * ((1 - dy) * pa + dy * pb) + dx * ((1 - dy) * pc + dy * pd);
    };
    return FromSums(mix(a.rgbRed, b.rgbRed, c.rgbRed, d.rgbRed),
                    mix(a.rgbGreen, b.rgbGreen, c.rgbGreen, d.rgbGreen),
                    mix(a.rgbBlue, b.rgbBlue, c.rgbBlue, d.rgbBlue));
}

// Area average of a 24-bit reduction. Weights are thousandths of a source
// pixel; sums are 64-bit, since a large reduction adds tens of thousands of
// pixels of weight 1000 into one destination pixel. The per-column rows
// carry two spare entries for where the float column boundary drifts past
// the last destination column.
class AreaAverage {
  public:
    // divisor_ is the weight one destination pixel collects: at scales 4 and 4, sixteen source
    // pixels of 1000 give 16000; zero or less becomes 1. current_ sums the destination row being
    // built and next_ the one after, three entries a column.
    AreaAverage(const RxImage& src, RxImage& dst, float xScale, float yScale)
        : src_(src), dst_(dst), xScale_(xScale), yScale_(yScale),
          divisor_(static_cast<int64_t>(xScale * yScale * 1000)),
          current_(3 * (static_cast<size_t>(dst.GetWidth()) + 2)), next_(current_.size()) {
        if (divisor_ <= 0) divisor_ = 1;
    }

    void Run(RxImage& progressOf) {
        // ly is the source row where the current destination row ends: for yScale 2.5 it starts at
        // 1.5, so rows 0 and 1 fall wholly in destination row 0 and row 2 gives 500 thousandths to
        // each of rows 0 and 1.
        float ly = yScale_ - 1;
        int32_t row = 0;
        bool rowWritten = false;
        for (int32_t y = 0; y < src_.GetHeight(); y++) {
            progressOf.info.progress = Percent(y, src_.GetHeight());
            if (progressOf.info.escape) return;
            const uint8_t* p = src_.GetBits(y);
            if (y >= ly) {
                const int64_t fy = static_cast<int64_t>((y - ly) * 1000);
                StraddlingRow(p, row, fy);
                // The swap makes the next row's sums current; clearing the other buffer readies it
                // as the new next_.
                std::swap(current_, next_);
                std::fill(next_.begin(), next_.end(), 0);
                row++;
                ly += yScale_;
                rowWritten = true;
            } else {
                InsideRow(p);
                rowWritten = false;
            }
        }
        // The source ended between boundaries, so the last row is written from what it gathered,
        // still divided by the full divisor.
        if (!rowWritten) Finish(row);
    }

  private:
    void InsideRow(const uint8_t* p) {
        // Column boundaries work like row boundaries: with xScale 2.5, x 0 and 1 go wholly to
        // column 0, and x 2 splits 500/500 between columns 0 and 1.
        float lx = xScale_ - 1;
        size_t col = 0;
        for (int32_t x = 0; x < src_.GetWidth(); x++, p += 3) {
            for (int c = 0; c < 3; c++) {
                if (x >= lx) {
                    const int64_t fx = static_cast<int64_t>((x - lx) * 1000);
                    At(current_, col, c) += p[c] * (1000 - fx);
                    At(current_, col + 1, c) += p[c] * fx;
                } else {
                    At(current_, col, c) += p[c] * 1000;
                }
            }
            if (x >= lx) col++, lx += xScale_;
        }
    }

    // On a row boundary every pixel splits between current_ and next_ by fy; a pixel also on a
    // column boundary closes destination pixel (col, row), its four shares products of both
    // fractions divided by 1000 to stay in thousandths.
    void StraddlingRow(const uint8_t* p, int32_t row, int64_t fy) {
        float lx = xScale_ - 1;
        size_t col = 0;
        bool finished = false;
        for (int32_t x = 0; x < src_.GetWidth(); x++, p += 3) {
            finished = x >= lx;
            if (!finished) {
                for (int c = 0; c < 3; c++) {
                    At(current_, col, c) += p[c] * (1000 - fy);
                    At(next_, col, c) += p[c] * fy;
                }
                continue;
            }
            const int64_t fx = static_cast<int64_t>((x - lx) * 1000);
            uint8_t out[3];
            for (int c = 0; c < 3; c++) {
                const int64_t v = p[c];
                out[c] =
                    Cut((At(current_, col, c) + v * (1000 - fy) * (1000 - fx) / 1000) / divisor_);
                At(current_, col + 1, c) += v * (1000 - fy) * fx / 1000;
                At(next_, col, c) += v * fy * (1000 - fx) / 1000;
                At(next_, col + 1, c) += v * fy * fx / 1000;
            }
            Put(col, row, out);
            col++;
            lx += xScale_;
        }
        // When the row did not end on a column boundary, the last column's partial sums are
        // written as they stand.
        if (!finished) PutSums(col, row);
    }

    // The last destination row when the source ran out before its boundary.
    void Finish(int32_t row) {
        for (size_t col = 0; col < static_cast<size_t>(dst_.GetWidth()); col++)
            PutSums(col, row);
    }

    void PutSums(size_t col, int32_t row) {
        uint8_t out[3];
        for (int c = 0; c < 3; c++)
            out[c] = Cut(At(current_, col, c) / divisor_);
        Put(col, row, out);
    }

    // Columns and rows past the destination's size, from float drift, are dropped.
    void Put(size_t col, int32_t row, const uint8_t out[3]) {
        if (col >= static_cast<size_t>(dst_.GetWidth()) || row >= dst_.GetHeight()) return;
        std::memcpy(dst_.GetBits(row) + 3 * col, out, 3);
    }

    static uint8_t Cut(int64_t v) { return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }
    // Columns past the last entry (width + 1) fold into it, so drift never indexes beyond the
    // buffer.
    int64_t& At(std::vector<int64_t>& sums, size_t col, int c) {
        const size_t last = sums.size() / 3 - 1;
        return sums[3 * (col < last ? col : last) + c];
    }

    const RxImage& src_;
    RxImage& dst_;
    float xScale_, yScale_;
    int64_t divisor_;
    std::vector<int64_t> current_, next_;
};

} // namespace

// Cubic B-spline built from truncated cubes: at 0 it gives (8 - 4) / 6 = 2/3, at 1 it gives (27 -
// 32 + 6) / 6 = 1/6, and at 2 it gives (64 - 108 + 48 - 4) / 6 = 0.
float RxImage::KernelBSpline(float x) {
    const auto f = [](float t) { return t > 0 ? t * t * t : 0.0f; };
    return (f(x + 2) - 4 * f(x + 1) + 6 * f(x) - 4 * f(x - 1)) * 0.16666667f;
}

// Non-positive sizes or no image fail; an unchanged size only copies into `into` when that is
// another image. Scales are source pixels per new pixel: 800 to 200 gives 4.
bool RxImage::Resample(int32_t newWidth, int32_t newHeight, int mode, RxImage* into) {
    if (!dib || newWidth <= 0 || newHeight <= 0) return false;
    if (newWidth == GetWidth() && newHeight == GetHeight()) {
        if (into && into != this) into->Copy(*this, true, true, true);
        return true;
    }
    const float xScale = static_cast<float>(GetWidth()) / newWidth;
    const float yScale = static_cast<float>(GetHeight()) / newHeight;
    RxImage work;
    if (!rxwork::MakeWorking(work, *this, newWidth, newHeight, GetBpp())) return false;
    // The area average is used only for 24-bit pictures shrunk in both directions with a mode
    // other than 1 (truncated nearest sample) or 2 (bicubic); any other mode otherwise falls to
    // bilinear.
    const bool area = mode != 1 && mode != 2 && GetBpp() == 24 && GetWidth() > newWidth &&
                      GetHeight() > newHeight;
    if (area) {
        AreaAverage(*this, work, xScale, yScale).Run(*this);
    } else {
        for (int32_t y = 0; y < newHeight; y++) {
            info.progress = Percent(y, newHeight);
            if (info.escape) break;
            for (int32_t x = 0; x < newWidth; x++) {
                RGBQUAD c;
                if (mode == 1)
                    c = GetPixelColor(static_cast<int32_t>(x * xScale),
                                      static_cast<int32_t>(y * yScale), true);
                else if (mode == 2)
                    c = Bicubic(*this, x, y, xScale, yScale);
                else
                    c = Bilinear(*this, x, y, xScale, yScale);
                work.SetPixelColor(x, y, c, false);
            }
        }
    }
    // Alpha always takes the nearest source value by truncated scaling, whatever the mode, and
    // this loop does not check the escape flag.
    if (alpha) {
        if (!rxwork::WithAlpha(work)) return false;
        for (int32_t y = 0; y < newHeight; y++)
            for (int32_t x = 0; x < newWidth; x++)
                work.AlphaSet(
                    x, y,
                    AlphaGet(static_cast<int32_t>(x * xScale), static_cast<int32_t>(y * yScale)));
    }
    // After an escape the partial picture is still delivered, with progress left where it stopped.
    if (!info.escape) info.progress = 100;
    return rxwork::Deliver(*this, into, work);
}
