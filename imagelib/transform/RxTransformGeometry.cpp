// Geometric changes: mirror, flip, quarter and half turns, free rotation,
// skew and the polar distortions.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "imagelib/transform/RxTransformWork.h"

using rxwork::MovePixel;
using rxwork::Percent;

namespace {

// Quarter and half turns: new(x, y) = old(map(x, y)).
enum class Turn { Left, Right, Half };

// Pixels of 1 and 4 bits, packed from the high bits of each byte: a row's
// bytes are moved a byte or a band of rows at a time, never through the
// general pixel calls, so that turning or mirroring a large scanned page
// costs little more than reading its bytes.
bool Packed(int bpp) {
    return bpp == 1 || bpp == 4;
}

// Each byte with the order of the pixels it holds reversed: its bits (1 bit
// a pixel) or its halves (4 bits).
uint8_t Reversed(uint8_t b, int bpp) {
    static const struct Table {
        uint8_t bits[256];
        Table() {
            for (int v = 0; v < 256; v++) {
                int r = 0;
                for (int i = 0; i < 8; i++)
                    r |= ((v >> i) & 1) << (7 - i);
                bits[v] = static_cast<uint8_t>(r);
            }
        }
    } table;
    return bpp == 1 ? table.bits[b] : static_cast<uint8_t>(b << 4 | b >> 4);
}

// dst = src's width pixels from right to left: the bytes that hold pixels
// in reverse order, each reversed, then the whole moved left over the
// unused bits that ended the last byte.
void MirrorPackedRow(const uint8_t* src, uint8_t* dst, int64_t width, int bpp) {
    const int64_t used = (width * bpp + 7) / 8;
    const int pad = static_cast<int>(used * 8 - width * bpp);
    for (int64_t i = 0; i < used; i++)
        dst[i] = Reversed(src[used - 1 - i], bpp);
    if (pad == 0) return;
    for (int64_t i = 0; i < used; i++)
        dst[i] = static_cast<uint8_t>(dst[i] << pad | (i + 1 < used ? dst[i + 1] >> (8 - pad) : 0));
}

} // namespace

// dst = src's width pixels from right to left, at any depth.
void rxwork::MirrorRow(const uint8_t* src, uint8_t* dst, int64_t width, int bpp) {
    if (Packed(bpp)) {
        MirrorPackedRow(src, dst, width, bpp);
        return;
    }
    const int n = bpp / 8;
    if (n == 1) {
        std::reverse_copy(src, src + width, dst);
        return;
    }
    for (int64_t x = 0; x < width; x++) {
        const uint8_t* from = src + (width - 1 - x) * n;
        for (int i = 0; i < n; i++)
            dst[x * n + i] = from[i];
    }
}

namespace {

using rxwork::MirrorRow;

// 64 bits of a packed row from bit `first` on, the first in the most
// significant place; bits outside the row's bytes read 0.
uint64_t BitsAt(const uint8_t* row, int64_t rowBytes, int64_t first) {
    const int64_t at = first >= 0 ? first / 8 : -((7 - first) / 8); // rounded down
    const int skip = static_cast<int>(first - at * 8);
    uint8_t p[9];
    if (at >= 0 && at + 9 <= rowBytes) {
        std::memcpy(p, row + at, sizeof(p));
    } else {
        for (int i = 0; i < 9; i++)
            p[i] = at + i >= 0 && at + i < rowBytes ? row[at + i] : 0;
    }
    uint64_t bits = 0;
    for (int i = 0; i < 8; i++)
        bits = bits << 8 | p[i];
    return skip ? bits << skip | p[8] >> (8 - skip) : bits;
}

// The bytes of a band of new rows from the 64-bit windows of the old rows
// that give them, one old row for each pixel of a new byte (8 at 1 bit, 2
// at 4 bits): byte j holds window place j of each old row in turn, the
// first in the high bits. At 1 bit, eight 8 x 8 bit transpositions.
void GatherBytes(const uint64_t columns[8], int bpp, uint8_t bytes[64]) {
    if (bpp == 4) {
        for (int j = 0; j < 16; j++) {
            const int shift = 60 - 4 * j;
            bytes[j] =
                static_cast<uint8_t>((columns[0] >> shift & 15) << 4 | (columns[1] >> shift & 15));
        }
        return;
    }
    for (int b = 0; b < 8; b++) {
        // Rows of the 8 x 8 block: byte b of each window, the first row in
        // the high byte.
        uint64_t m = 0;
        for (int k = 0; k < 8; k++)
            m = m << 8 | (columns[k] >> (56 - 8 * b) & 0xFF);
        // Transposed: the high byte becomes the first column.
        uint64_t t = (m ^ (m >> 7)) & 0x00AA00AA00AA00AAull;
        m = m ^ t ^ (t << 7);
        t = (m ^ (m >> 14)) & 0x0000CCCC0000CCCCull;
        m = m ^ t ^ (t << 14);
        t = (m ^ (m >> 28)) & 0x00000000F0F0F0F0ull;
        m = m ^ t ^ (t << 28);
        for (int c = 0; c < 8; c++)
            bytes[8 * b + c] = static_cast<uint8_t>(m >> (56 - 8 * c));
    }
}

// Where a quarter turn takes its pixels from: new row y is old column
// Column(y), new column x is old row Row(x).
struct Quarter {
    bool right;
    int64_t oldWidth, oldHeight;
    Quarter(const RxImage& old, Turn turn)
        : right(turn == Turn::Right), oldWidth(old.GetWidth()), oldHeight(old.GetHeight()) {}
    int64_t Column(int64_t y) const { return right ? oldWidth - 1 - y : y; }
    int64_t Row(int64_t x) const { return right ? x : oldHeight - 1 - x; }
};

// A quarter turn of a 1- or 4-bit picture, a band of new rows at a time:
// the 512 bits of old columns they are, a cache line of each old row. The
// old rows are swept once per band, each read as eight 64-bit windows, and
// each new row is written a byte at a time. Alpha moves with its pixel.
// Returns false when the escape flag stopped it.
bool TurnPacked(RxImage& work, RxImage& old, Turn turn) {
    constexpr int kWindows = 8;
    const int bpp = old.GetBpp(), perByte = 8 / bpp, perWindow = 64 / bpp;
    const int band = kWindows * perWindow;
    const Quarter q(old, turn);
    const bool right = q.right;
    const int64_t width = work.GetWidth(), height = work.GetHeight();
    const int64_t stride = old.info.effWidth;
    const uint8_t* oldBits = old.GetBits(0);
    for (int64_t y0 = 0; y0 < height; y0 += band) {
        old.info.progress = Percent(y0, height);
        if (old.info.escape) return false;
        const int rows = static_cast<int>(height - y0 < band ? height - y0 : band);
        // The band's first old column, counted from the left.
        const int64_t first = right ? q.Column(y0 + band - 1) : y0;
        // The new row that old column first + c becomes, or null past the
        // end; windows that give no new row are not read.
        uint8_t* out[kWindows * 64];
        bool used[kWindows] = {};
        for (int c = 0; c < band; c++) {
            const int i = right ? band - 1 - c : c;
            out[c] = i < rows ? work.GetBits(static_cast<int32_t>(y0 + i)) : nullptr;
            used[c / perWindow] = used[c / perWindow] || out[c];
        }
        for (int64_t x0 = 0; x0 < width; x0 += perByte) {
            const int n = static_cast<int>(width - x0 < perByte ? width - x0 : perByte);
            const int64_t at = x0 / perByte;
            const uint8_t* in[8];
            for (int k = 0; k < n; k++)
                in[k] = oldBits + q.Row(x0 + k) * stride;
            for (int w = 0; w < kWindows; w++) {
                if (!used[w]) continue;
                uint64_t columns[8] = {};
                for (int k = 0; k < n; k++)
                    columns[k] = BitsAt(in[k], stride, (first + w * perWindow) * bpp);
                uint8_t bytes[64];
                GatherBytes(columns, bpp, bytes);
                uint8_t* const* to = out + w * perWindow;
                for (int j = 0; j < perWindow; j++)
                    if (to[j]) to[j][at] = bytes[j];
            }
        }
        if (!work.alpha) continue;
        for (int i = 0; i < rows; i++) {
            const int64_t column = q.Column(y0 + i);
            for (int64_t x = 0; x < width; x++)
                work.alpha[(y0 + i) * width + x] = old.alpha[q.Row(x) * q.oldWidth + column];
        }
    }
    return true;
}

// A quarter turn of an 8- or 24-bit picture, in tiles of 64 × 64 new
// pixels, so that the old rows a tile reads stay in the cache while it is
// written. Alpha moves with its pixel. Returns false when the escape flag
// stopped it.
bool TurnBytes(RxImage& work, RxImage& old, Turn turn) {
    constexpr int64_t kTile = 64;
    const int n = old.GetBpp() / 8;
    const Quarter q(old, turn);
    const int64_t width = work.GetWidth(), height = work.GetHeight();
    const int64_t stride = old.info.effWidth, newStride = work.info.effWidth;
    const uint8_t* oldBits = old.GetBits(0);
    uint8_t* newBits = work.GetBits(0);
    for (int64_t y0 = 0; y0 < height; y0 += kTile) {
        old.info.progress = Percent(y0, height);
        if (old.info.escape) return false;
        const int64_t y1 = y0 + kTile < height ? y0 + kTile : height;
        for (int64_t x0 = 0; x0 < width; x0 += kTile) {
            const int64_t x1 = x0 + kTile < width ? x0 + kTile : width;
            for (int64_t y = y0; y < y1; y++) {
                const int64_t column = q.Column(y);
                for (int64_t x = x0; x < x1; x++) {
                    const int64_t row = q.Row(x);
                    // A pixel's bytes one by one: no call for every pixel.
                    uint8_t* to = newBits + y * newStride + x * n;
                    const uint8_t* from = oldBits + row * stride + column * n;
                    for (int i = 0; i < n; i++)
                        to[i] = from[i];
                    if (work.alpha)
                        work.alpha[y * width + x] = old.alpha[row * q.oldWidth + column];
                }
            }
        }
    }
    return true;
}

// A half turn: each new row is an old row, from the top down, mirrored.
// Returns false when the escape flag stopped it.
bool HalfTurn(RxImage& work, RxImage& old) {
    const int32_t height = old.GetHeight();
    const int64_t width = old.GetWidth();
    for (int32_t y = 0; y < height; y++) {
        old.info.progress = Percent(y, height);
        if (old.info.escape) return false;
        MirrorRow(old.GetBits(height - 1 - y), work.GetBits(y), width, old.GetBpp());
        // An alpha row is a row of 8-bit values.
        if (work.alpha)
            MirrorRow(old.alpha + (height - 1 - y) * width, work.alpha + y * width, width, 8);
    }
    return true;
}

// new(x, y) = old(y, height - 1 - x) (left), old(width - 1 - y, x) (right)
// or old(width - 1 - x, height - 1 - y) (half), at every depth straight on
// the rows' bytes.
bool TurnInto(RxImage& image, RxImage* into, Turn turn) {
    if (!image.dib) return false;
    const int32_t w = image.GetWidth(), h = image.GetHeight();
    const bool quarter = turn != Turn::Half;
    RxImage work;
    if (!rxwork::MakeWorking(work, image, quarter ? h : w, quarter ? w : h, image.GetBpp()))
        return false;
    if (image.alpha && !rxwork::WithAlpha(work)) return false;
    const bool done = !quarter                 ? HalfTurn(work, image)
                      : Packed(image.GetBpp()) ? TurnPacked(work, image, turn)
                                               : TurnBytes(work, image, turn);
    if (done) image.info.progress = 100;
    return rxwork::Deliver(image, into, work);
}

} // namespace

bool RxImage::Mirror() {
    if (!dib) return false;
    RxImage work;
    if (!rxwork::MakeCopy(work, *this, false, false, true)) return false;
    for (int32_t y = 0; y < GetHeight(); y++)
        MirrorRow(GetBits(y), work.GetBits(y), GetWidth(), GetBpp());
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
