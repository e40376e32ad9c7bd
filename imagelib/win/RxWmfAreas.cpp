// The metafile count's areas: shapes drawn in a box, regions, flood fills,
// bitmaps and gradients, each costed by the part of the picture it touches
// and, for a bitmap, by the pixels it brings.
#include <algorithm>
#include <cmath>

#include "imagelib/win/RxWmfWork.h"

namespace RxWmf {

void DeviceLengths(HDC dc, LONG across, LONG down, double& x, double& y) {
    POINT p[3] = {{0, 0}, {across, 0}, {0, down}};
    LPtoDP(dc, p, 3);
    x = std::hypot(double(p[1].x) - p[0].x, double(p[1].y) - p[0].y);
    y = std::hypot(double(p[2].x) - p[0].x, double(p[2].y) - p[0].y);
}

void DeviceBox(HDC dc, POINT* points, int count, double box[4]) {
    LPtoDP(dc, points, count);
    box[0] = box[2] = points[0].x;
    box[1] = box[3] = points[0].y;
    for (int i = 1; i < count; i++) {
        box[0] = std::min<double>(box[0], points[i].x);
        box[1] = std::min<double>(box[1], points[i].y);
        box[2] = std::max<double>(box[2], points[i].x);
        box[3] = std::max<double>(box[3], points[i].y);
    }
}

double AreaInside(const Work& work, const double box[4]) {
    const double w = std::min<double>(box[2] + 1, work.width) - std::max(box[0], 0.0);
    const double h = std::min<double>(box[3] + 1, work.height) - std::max(box[1], 0.0);
    return w > 0 && h > 0 ? w * h : 0;
}

namespace {

int32_t ReadInt(const ENHMETARECORD* record, uint64_t at) {
    return static_cast<int32_t>(Read32(record, at));
}

// The box given by the logical rectangle at byte `at` (left, top, right,
// bottom), in the picture's pixels. False when the record is too short.
bool RectangleBox(const ENHMETARECORD* record, HDC dc, uint64_t at, double box[4]) {
    if (record->nSize < at + 16) return false;
    const int32_t left = ReadInt(record, at), top = ReadInt(record, at + 4);
    const int32_t right = ReadInt(record, at + 8), bottom = ReadInt(record, at + 12);
    POINT p[4] = {{left, top}, {right, top}, {left, bottom}, {right, bottom}};
    DeviceBox(dc, p, 4, box);
    return true;
}

// The box a shape record gives: from byte 8, or around an arc's centre
// and radius.
bool ShapeBox(const ENHMETARECORD* record, HDC dc, double box[4]) {
    if (record->iType != EMR_ANGLEARC) return RectangleBox(record, dc, 8, box);
    if (record->nSize < 20) return false;
    const int64_t x = ReadInt(record, 8), y = ReadInt(record, 12), r = Read32(record, 16);
    const auto clamp = [](int64_t v) {
        return static_cast<LONG>(std::min<int64_t>(std::max<int64_t>(v, INT32_MIN), INT32_MAX));
    };
    POINT p[4] = {{clamp(x - r), clamp(y - r)},
                  {clamp(x + r), clamp(y - r)},
                  {clamp(x - r), clamp(y + r)},
                  {clamp(x + r), clamp(y + r)}};
    DeviceBox(dc, p, 4, box);
    return true;
}

// The width and height in pixels of a rounded rectangle's corner (its
// size at byte 24), at most those of its box.
void CornerSize(const ENHMETARECORD* record, HDC dc, double& width, double& height) {
    if (record->nSize < 32) return;
    double across, down;
    DeviceLengths(dc, ReadInt(record, 24), ReadInt(record, 28), across, down);
    width = std::min(width, across);
    height = std::min(height, down);
}

// The work of a box's outline drawn with a pen `pen` pixels wide, the box
// w × h pixels inside the picture.
double OutlineWork(const ENHMETARECORD* record, const RecordCost& cost, const Work& work,
                   double pen, double w, double h) {
    if (!(cost.shape & kRound)) return 2 * (w + h) * pen * kFillNs + 4 * kShapeNs + 2 * h * kRowNs;
    if (cost.shape & kCorners) CornerSize(record, work.dc, w, h);
    const bool arc = (cost.shape & kArc) != 0;
    const double penNs = arc ? kArcPenNs : kRoundPenNs;
    const double rowNs = arc ? kArcRowNs : kRoundRowNs;
    return (w + h) * (penNs * (4 * pen + kOutlineRows) + rowNs * std::min(w, h));
}

} // namespace

// The work of a shape drawn in a box: the box filled inside the picture,
// row by row; a curved shape's edge, followed along its whole ellipse
// wherever it lies; and the outline a wide pen builds inside the picture.
// Inside a path nothing is drawn, but the shape may be filled or stroked
// later with the rest: it keeps the whole picture's cost.
double BoxWork(const ENHMETARECORD* record, const RecordCost& cost, Work& work) {
    double box[4];
    if (work.inPath || !ShapeBox(record, work.dc, box))
        return work.area * kFillNs + work.height * kRowNs + kShapeNs;
    const double pen = PenWidth(work.dc);
    const double wide = std::max(pen, 1.0) / 2;
    const double w = std::min<double>(box[2] + wide, work.width) - std::max(box[0] - wide, 0.0);
    const double h = std::min<double>(box[3] + wide, work.height) - std::max(box[1] - wide, 0.0);
    double total = kShapeNs;
    if (w > 0 && h > 0) {
        total += w * h * kFillNs + h * kRowNs;
        work.Mark(box[1] - wide, box[3] + wide, 4);
    }
    if (cost.shape & kRound) total += (box[2] - box[0] + box[3] - box[1] + 2) * kRoundEdgeNs;
    if (pen < 1.5 || w <= 0 || h <= 0) return total;
    return total + OutlineWork(record, cost, work, pen, w, h);
}

// A region filled, framed, inverted or painted: its box filled, row by row,
// and each of its rectangles; a frame the box again for each side.
double RegionWork(const ENHMETARECORD* record, const RecordCost& cost, Work& work) {
    const uint64_t at = cost.countAt; // the region's header: size, type, count, bytes, box
    double box[4];
    if (record->nSize < at + 32 || !RectangleBox(record, work.dc, at + 16, box))
        return work.area * kFillNs;
    const double rects =
        std::min<double>(Read32(record, at + 8), double(record->nSize - at - 32) / 16);
    const double area = AreaInside(work, box);
    const double rows = std::min<double>(box[3] - box[1] + 1, work.height);
    work.Mark(box[1], box[3], 2 * rects);
    const double times = (cost.shape & kRound) ? 5 : 1;
    return times * (area * kFillNs + rows * kRowNs + rects * kShapeNs);
}

// A flood fill may cover the whole picture, and each of its rows may be
// broken into as many runs as things drawn before cross the row; GDI
// gathers them run by run.
double FloodWork(Work& work) {
    double runs = 0, squares = 0;
    int64_t marks = 0;
    for (int32_t row = 0; row < work.height; row++) {
        marks += work.rowMarks[row];
        const double n = std::min(double(marks) + 1, double(work.width) / 2 + 1);
        runs += n;
        squares += n * n;
    }
    return work.area * kFloodNs + runs * kFloodRunNs + squares * kFloodSquareNs;
}

namespace {

// Where a raster record keeps what it draws: its destination's corner and
// size (or, with no size of its own, its source's), and where the offset of
// its bitmap's header is written.
struct Blit {
    DWORD type;
    uint32_t destAt, sizeAt, sourceSizeAt, bitmapAt;
};
const Blit kBlits[] = {
    {EMR_BITBLT, 24, 32, 0, 84},
    {EMR_STRETCHBLT, 24, 32, 100, 84},
    {EMR_MASKBLT, 24, 32, 0, 84},
    {EMR_ALPHABLEND, 24, 32, 100, 84},
    {EMR_TRANSPARENTBLT, 24, 32, 100, 84},
    {EMR_STRETCHDIBITS, 24, 72, 40, 48},
    {EMR_SETDIBITSTODEVICE, 24, 40, 40, 48},
    {EMR_PLGBLT, 24, 0, 56, 96},
};

// The destination's box in the picture's pixels; a parallelogram's (three
// corners from byte 24) around all four corners.
bool BlitBox(const ENHMETARECORD* record, const Blit& blit, HDC dc, double box[4]) {
    if (blit.type == EMR_PLGBLT) {
        if (record->nSize < 48) return false;
        POINT p[4];
        for (int i = 0; i < 3; i++)
            p[i] = {ReadInt(record, 24 + 8 * i), ReadInt(record, 28 + 8 * i)};
        p[3] = {static_cast<LONG>(int64_t(p[1].x) + p[2].x - p[0].x),
                static_cast<LONG>(int64_t(p[1].y) + p[2].y - p[0].y)};
        DeviceBox(dc, p, 4, box);
        return true;
    }
    if (record->nSize < uint64_t(std::max(blit.destAt, blit.sizeAt)) + 8) return false;
    const int64_t x = ReadInt(record, blit.destAt), y = ReadInt(record, blit.destAt + 4);
    const int64_t cx = ReadInt(record, blit.sizeAt), cy = ReadInt(record, blit.sizeAt + 4);
    const auto clamp = [](int64_t v) {
        return static_cast<LONG>(std::min<int64_t>(std::max<int64_t>(v, INT32_MIN), INT32_MAX));
    };
    POINT p[4] = {{clamp(x), clamp(y)},
                  {clamp(x + cx), clamp(y)},
                  {clamp(x), clamp(y + cy)},
                  {clamp(x + cx), clamp(y + cy)}};
    DeviceBox(dc, p, 4, box);
    return true;
}

// The pixels of the bitmap a raster record brings (none for a pattern).
double SourcePixels(const ENHMETARECORD* record, const Blit& blit) {
    if (record->nSize < uint64_t(blit.bitmapAt) + 4) return 0;
    const uint64_t header = Read32(record, blit.bitmapAt);
    if (header == 0 || header + 12 > record->nSize) return 0;
    const double w = std::abs(double(ReadInt(record, header + 4)));
    const double h = std::abs(double(ReadInt(record, header + 8)));
    return w * h;
}

} // namespace

// A bitmap drawn: each pixel of its destination inside the picture, and
// each pixel of the bitmap it brings, held while it is drawn (a compressed
// one may unpack to far more than its bytes).
double RasterWork(const ENHMETARECORD* record, Work& work) {
    const Blit* blit = nullptr;
    for (const Blit& b : kBlits)
        if (b.type == record->iType) blit = &b;
    double box[4];
    if (!blit || !BlitBox(record, *blit, work.dc, box)) return work.area * kBlitNs;
    const double area = AreaInside(work, box);
    const double source = SourcePixels(record, *blit);
    work.Hold(4 * source);
    // Every pixel drawn may differ from the next: a row of runs.
    if (area > 0) work.Mark(box[1], box[3], box[2] - box[0] + 1);
    return kShapeNs + area * kBlitNs + source * kSourceNs;
}

// A gradient: its vertices' box, each pixel a colour of its own.
double GradientWork(const ENHMETARECORD* record, Work& work) {
    if (record->nSize < 36) return work.area * kBlitNs;
    const uint64_t vertices = std::min<uint64_t>(Read32(record, 24), (record->nSize - 36) / 16);
    if (vertices == 0) return kShapeNs;
    double box[4] = {double(INT32_MAX), double(INT32_MAX), double(INT32_MIN), double(INT32_MIN)};
    for (uint64_t i = 0; i < vertices; i++) {
        POINT p = {ReadInt(record, 36 + 16 * i), ReadInt(record, 40 + 16 * i)};
        double one[4];
        DeviceBox(work.dc, &p, 1, one);
        box[0] = std::min(box[0], one[0]);
        box[1] = std::min(box[1], one[1]);
        box[2] = std::max(box[2], one[2]);
        box[3] = std::max(box[3], one[3]);
    }
    const double area = AreaInside(work, box);
    if (area > 0) work.Mark(box[1], box[3], box[2] - box[0] + 1);
    return kShapeNs + vertices * kPointNs + area * kBlitNs;
}

} // namespace RxWmf
