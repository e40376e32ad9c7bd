// Walking a metafile's records to count what playing them would cost: the
// table of the records that draw and how each is costed, the paths they
// build, and the walk itself, which stops as soon as the count passes the
// decode's limits. Nothing is thrown through GDI's callbacks.
#include <algorithm>
#include <memory>
#include <new>

#include "imagelib/win/RxWmfWork.h"

namespace RxWmf {
namespace {

// Every record that draws; the others (state, objects, comments) cost nothing.
// A Bézier curve stays within the lines between its points, so they stand
// for it, each line as many short ones.
const RecordCost kCosts[] = {
    {EMR_POLYBEZIER, Cost::Points, 24, 8, kCurves},
    {EMR_POLYGON, Cost::Points, 24, 8, kClosed},
    {EMR_POLYLINE, Cost::Points, 24, 8, 0},
    {EMR_POLYBEZIERTO, Cost::Points, 24, 8, kFromCurrent | kCurves},
    {EMR_POLYLINETO, Cost::Points, 24, 8, kFromCurrent},
    {EMR_POLYDRAW, Cost::Points, 24, 8, kFromCurrent | kCurves},
    {EMR_POLYBEZIER16, Cost::Points, 24, 4, kCurves},
    {EMR_POLYGON16, Cost::Points, 24, 4, kClosed},
    {EMR_POLYLINE16, Cost::Points, 24, 4, 0},
    {EMR_POLYBEZIERTO16, Cost::Points, 24, 4, kFromCurrent | kCurves},
    {EMR_POLYLINETO16, Cost::Points, 24, 4, kFromCurrent},
    {EMR_POLYDRAW16, Cost::Points, 24, 4, kFromCurrent | kCurves},
    {EMR_POLYPOLYLINE, Cost::Points, 28, 8, kFigures},
    {EMR_POLYPOLYGON, Cost::Points, 28, 8, kFigures | kClosed},
    {EMR_POLYPOLYLINE16, Cost::Points, 28, 4, kFigures},
    {EMR_POLYPOLYGON16, Cost::Points, 28, 4, kFigures | kClosed},
    {EMR_LINETO, Cost::Points, 0, 8, kFromCurrent | kSingle},
    {EMR_EXTTEXTOUTA, Cost::Text, 0, 1, 0},
    {EMR_EXTTEXTOUTW, Cost::Text, 0, 2, 0},
    {EMR_POLYTEXTOUTA, Cost::Text, 0, 1, 0},
    {EMR_POLYTEXTOUTW, Cost::Text, 0, 2, 0},
    {kSmallTextOut, Cost::Text, 0, 2, 0},
    {EMR_BITBLT, Cost::Raster, 0, 0, 0},
    {EMR_STRETCHBLT, Cost::Raster, 0, 0, 0},
    {EMR_MASKBLT, Cost::Raster, 0, 0, 0},
    {EMR_PLGBLT, Cost::Raster, 0, 0, 0},
    {EMR_SETDIBITSTODEVICE, Cost::Raster, 0, 0, 0},
    {EMR_STRETCHDIBITS, Cost::Raster, 0, 0, 0},
    {EMR_ALPHABLEND, Cost::Raster, 0, 0, 0},
    {EMR_TRANSPARENTBLT, Cost::Raster, 0, 0, 0},
    {EMR_GRADIENTFILL, Cost::Gradient, 0, 0, 0},
    {EMR_SETPIXELV, Cost::Pixel, 0, 0, 0},
    {EMR_ANGLEARC, Cost::Box, 0, 0, kRound | kArc},
    {EMR_ARCTO, Cost::Box, 0, 0, kRound | kArc},
    {EMR_ELLIPSE, Cost::Box, 0, 0, kRound},
    {EMR_RECTANGLE, Cost::Box, 0, 0, 0},
    {EMR_ROUNDRECT, Cost::Box, 0, 0, kRound | kCorners},
    {EMR_ARC, Cost::Box, 0, 0, kRound | kArc},
    {EMR_CHORD, Cost::Box, 0, 0, kRound | kArc},
    {EMR_PIE, Cost::Box, 0, 0, kRound | kArc},
    {EMR_EXTFLOODFILL, Cost::Flood, 0, 0, 0},
    {EMR_FILLPATH, Cost::PathFill, 0, 0, 0},
    {EMR_SELECTCLIPPATH, Cost::PathFill, 0, 0, 0},
    {EMR_STROKEANDFILLPATH, Cost::PathStroke, 0, 0, kClosed},
    {EMR_STROKEPATH, Cost::PathStroke, 0, 0, 0},
    {EMR_WIDENPATH, Cost::PathStroke, 0, 0, 0},
    {EMR_FILLRGN, Cost::Region, 32, 0, 0},
    {EMR_FRAMERGN, Cost::Region, 40, 0, kRound},
    {EMR_INVERTRGN, Cost::Region, 28, 0, 0},
    {EMR_PAINTRGN, Cost::Region, 28, 0, 0},
};

const RecordCost* FindCost(DWORD type) {
    for (const RecordCost& cost : kCosts)
        if (cost.type == type) return &cost;
    return nullptr;
}

// The most work one drawing record may cost.
double RecordWork(const ENHMETARECORD* record, const RecordCost& cost, Work& work) {
    switch (cost.cost) {
    case Cost::Raster:
        return RasterWork(record, work);
    case Cost::Gradient:
        return GradientWork(record, work);
    case Cost::Text:
        return TextWork(record, cost, work);
    case Cost::Points:
        return PointsWork(record, cost, work);
    case Cost::PathFill:
        return PathFillWork(work);
    case Cost::PathStroke:
        return PathStrokeWork(work, (cost.shape & kClosed) != 0);
    case Cost::Box:
        return BoxWork(record, cost, work);
    case Cost::Pixel:
        return kShapeNs;
    case Cost::Region:
        return RegionWork(record, cost, work);
    case Cost::Flood:
        return FloodWork(work);
    }
    return 0;
}

// Follows a path's start, figures and end; what is filled, stroked or
// clipped to of an ended path is gone afterwards.
void TrackPath(Work& work, DWORD type) {
    switch (type) {
    case EMR_BEGINPATH:
        if (work.inPath) EndPathEdges(work);
        work.inPath = true;
        work.path = Strokes();
        work.pathFill = 0;
        return;
    case EMR_ENDPATH:
        if (work.inPath) work.pathFill = EndPathEdges(work);
        work.inPath = false;
        return;
    case EMR_ABORTPATH:
        if (work.inPath) EndPathEdges(work);
        work.inPath = false;
        work.path = Strokes();
        work.pathFill = 0;
        return;
    case EMR_MOVETOEX:
        if (work.inPath) CloseFigure(work, false);
        return;
    case EMR_CLOSEFIGURE:
        if (work.inPath) CloseFigure(work, true);
        return;
    case EMR_FILLPATH:
    case EMR_STROKEANDFILLPATH:
    case EMR_STROKEPATH:
    case EMR_SELECTCLIPPATH:
        if (work.inPath) return;
        work.path = Strokes();
        work.pathFill = 0;
        return;
    }
}

bool WithinLimits(const Work& work) {
    return !work.noMemory && work.ns <= double(work.limits.workNs) &&
           work.peak <= double(work.limits.workingBytes);
}

// Adds up the drawing records' work, and stops as soon as it is too much;
// every other record is played into the counting DC, so that the points
// are placed as the picture will place them. Called from GDI: nothing here
// throws (a count that cannot have the memory it needs stops).
int CALLBACK CountRecord(HDC dc, HANDLETABLE* table, const ENHMETARECORD* record, int handles,
                         LPARAM data) noexcept {
    Work& work = *reinterpret_cast<Work*>(data);
    const RecordCost* cost = FindCost(record->iType);
    try {
        if (cost)
            work.ns += RecordWork(record, *cost, work);
        else
            PlayEnhMetaFileRecord(dc, table, record, static_cast<UINT>(handles));
    } catch (...) {
        work.noMemory = true;
    }
    TrackPath(work, record->iType);
    return WithinLimits(work);
}

} // namespace

void Work::Mark(double from, double to, double n) {
    if (to < 0 || from >= height || n <= 0) return;
    const int32_t first = static_cast<int32_t>(std::max(from, 0.0));
    const int32_t last = static_cast<int32_t>(std::min(to, double(height - 1)));
    const int64_t times = static_cast<int64_t>(std::min(n, double(width) + 1));
    rowMarks[first] += times;
    rowMarks[last + 1] -= times;
}

Count CountPlay(HDC screen, HENHMETAFILE metafile, int32_t width, int32_t height,
                const RxLimits& limits) {
    Count count;
    const size_t rows = size_t(height) + 1;
    std::unique_ptr<int64_t[]> edges(new (std::nothrow) int64_t[rows]());
    std::unique_ptr<int64_t[]> marks(new (std::nothrow) int64_t[rows]());
    HDC dc = CreateCompatibleDC(screen);
    if (!edges || !marks || !dc) {
        if (dc) DeleteDC(dc);
        count.verdict = Verdict::NoMemory;
        return count;
    }
    Work work;
    work.dc = dc;
    work.width = width;
    work.height = height;
    work.area = double(width) * height;
    work.limits = limits;
    work.rowEdges = edges.get();
    work.rowMarks = marks.get();
    work.ns = work.area * kPictureNs;
    RECT area = {0, 0, width, height};
    EnumEnhMetaFile(dc, metafile, CountRecord, &work, &area);
    DeleteDC(dc);
    count.ns = work.ns;
    count.bytes = work.peak;
    if (work.noMemory)
        count.verdict = Verdict::NoMemory;
    else if (work.peak > double(limits.workingBytes))
        count.verdict = Verdict::TooMuchMemory;
    else if (work.ns > double(limits.workNs))
        count.verdict = Verdict::TooLong;
    return count;
}

} // namespace RxWmf
