// Metafile decoding through GDI: a placeable WMF is turned into an enhanced
// metafile (SetWinMetaFileBits), an EMF is taken as it is, its records' work
// is counted, and it is played into a screen-compatible bitmap filled with
// the window colour. Every handle made here is released on every path;
// nothing is thrown through GDI's callbacks.
#include "imagelib/codecs/RxImageWMF.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

const char kTooCostly[] = "WMF: the metafile's records would take too long to draw";
// The length in pixels of the short lines a Bézier curve is drawn as, at
// the least.
constexpr double kCurveStep = 8;

// Lines as a pen draws them: how many, the rows they cross (inside the
// picture or not) and their length inside the picture, in pixels.
struct Strokes {
    double count = 0, spans = 0, length = 0;
};

// The edges of an area to be filled, in the picture's pixels: the box
// around its points across, and the rows whose edge counters they use.
struct Edges {
    int64_t left = INT64_MAX, right = INT64_MIN;
    int32_t firstRow = INT32_MAX, lastRow = -1;
};

// The picture the records are played into, the DC that keeps their state
// (transforms, pen, current position) while they are counted, and their
// work so far. Between the start and end of a path the lines are not drawn
// but kept, all of them together, to be filled, stroked or clipped to
// later: their edges hold the rows' counters until the path is ended, and
// then what filling it costs is kept.
struct Work {
    HDC dc = nullptr;
    int32_t width = 0, height = 0;
    double area = 0;
    double total = 0;
    int64_t* rowEdges = nullptr; // height + 1 counters: edges that begin or end past each row
    bool inPath = false;
    Strokes path;
    Edges pathEdges;
    double pathFill = 0;     // the ended path filled
    bool figureOpen = false; // the path's last figure is not closed yet
    POINT figureStart = {}, figureEnd = {};
};

// How a drawing record's work is counted (see RxImageWMF::kMaxPlayWork).
enum class Cost { Cover, Raster, Text, Points, PathFill, PathStroke, Box, Pixel };
// How the points of a point-list record lie.
enum : uint8_t {
    kClosed = 1,      // each figure is filled and its outline closed
    kFigures = 2,     // a count of figures, then each figure's point count
    kFromCurrent = 4, // the first line starts at the current position
    kCurves = 8,      // Bézier curves, drawn as many short lines
    // Box: how the outline of a shape drawn in a box lies.
    kRound = 16,   // along the ellipse the box holds
    kCorners = 32, // rounded corners: along the ellipse of the corner's size
    kArc = 64,     // along part of the ellipse
    kSingle = 128, // Points: one point at byte 8, with no count
};
struct RecordCost {
    DWORD type;
    Cost cost;
    uint32_t countAt;   // Text, Points: byte offset of the count in the record
    uint32_t unitBytes; // the bytes each counted unit takes at the least
    uint8_t shape;      // Points, Box: how they lie
};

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
    {EMR_EXTTEXTOUTA, Cost::Text, 44, 1, 0},
    {EMR_EXTTEXTOUTW, Cost::Text, 44, 2, 0},
    {EMR_POLYTEXTOUTA, Cost::Text, 0, 1, 0},
    {EMR_POLYTEXTOUTW, Cost::Text, 0, 2, 0},
    {EMR_BITBLT, Cost::Raster, 0, 0, 0},
    {EMR_STRETCHBLT, Cost::Raster, 0, 0, 0},
    {EMR_MASKBLT, Cost::Raster, 0, 0, 0},
    {EMR_PLGBLT, Cost::Raster, 0, 0, 0},
    {EMR_SETDIBITSTODEVICE, Cost::Raster, 0, 0, 0},
    {EMR_STRETCHDIBITS, Cost::Raster, 0, 0, 0},
    {EMR_ALPHABLEND, Cost::Raster, 0, 0, 0},
    {EMR_TRANSPARENTBLT, Cost::Raster, 0, 0, 0},
    {EMR_GRADIENTFILL, Cost::Raster, 0, 0, 0},
    {EMR_SETPIXELV, Cost::Pixel, 0, 0, 0},
    {EMR_ANGLEARC, Cost::Cover, 0, 0, 0},
    {EMR_ELLIPSE, Cost::Box, 0, 0, kRound},
    {EMR_RECTANGLE, Cost::Box, 0, 0, 0},
    {EMR_ROUNDRECT, Cost::Box, 0, 0, kRound | kCorners},
    {EMR_ARC, Cost::Box, 0, 0, kRound | kArc},
    {EMR_CHORD, Cost::Box, 0, 0, kRound | kArc},
    {EMR_PIE, Cost::Box, 0, 0, kRound | kArc},
    {EMR_EXTFLOODFILL, Cost::Cover, 0, 0, 0},
    {EMR_LINETO, Cost::Points, 0, 8, kFromCurrent | kSingle},
    {EMR_ARCTO, Cost::Cover, 0, 0, 0},
    {EMR_FILLPATH, Cost::PathFill, 0, 0, 0},
    {EMR_SELECTCLIPPATH, Cost::PathFill, 0, 0, 0},
    {EMR_STROKEANDFILLPATH, Cost::PathStroke, 0, 0, kClosed},
    {EMR_STROKEPATH, Cost::PathStroke, 0, 0, 0},
    {EMR_WIDENPATH, Cost::PathStroke, 0, 0, 0},
    {EMR_FILLRGN, Cost::Cover, 0, 0, 0},
    {EMR_FRAMERGN, Cost::Cover, 0, 0, 0},
    {EMR_INVERTRGN, Cost::Cover, 0, 0, 0},
    {EMR_PAINTRGN, Cost::Cover, 0, 0, 0},
};

const RecordCost* FindCost(DWORD type) {
    for (const RecordCost& cost : kCosts)
        if (cost.type == type) return &cost;
    return nullptr;
}

uint32_t Read32(const ENHMETARECORD* record, uint64_t at) {
    uint32_t value;
    std::memcpy(&value, reinterpret_cast<const uint8_t*>(record) + at, 4);
    return value;
}

// The units a record counts (points, characters): the count it gives, but
// never more than its bytes can hold; without a count, as many as they can.
double Units(const ENHMETARECORD* record, const RecordCost& cost) {
    const double most = double(record->nSize) / cost.unitBytes;
    if (!cost.countAt || uint64_t(cost.countAt) + 4 > record->nSize) return most;
    return std::min<double>(Read32(record, cost.countAt), most);
}

// What the lines and edges of one point-list record come to in the
// picture's pixels; the edges are counted in `edges` when it is filled.
struct Shape {
    const Work& work;
    Edges* edges;
    bool curves;
    double points = 0;
    Strokes strokes;

    void Point(POINT p) {
        points++;
        if (!edges) return;
        edges->left = std::min<int64_t>(edges->left, p.x);
        edges->right = std::max<int64_t>(edges->right, p.x);
    }
    void Stroke(POINT a, POINT b);
};

void Shape::Stroke(POINT a, POINT b) {
    const int64_t x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
    const int64_t y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
    const double length = std::hypot(double(x1 - x0), double(y1 - y0));
    strokes.count += curves ? std::max(1.0, length / kCurveStep) : 1;
    strokes.spans += double(y1 - y0);
    if (x1 < 0 || y1 < 0 || x0 >= work.width || y0 >= work.height) return;
    // Inside the picture a stroke is never longer than its two sides.
    strokes.length += std::min(length, double(work.width) + work.height) + 1;
    if (!edges) return;
    const int32_t from = static_cast<int32_t>(std::max<int64_t>(y0, 0));
    const int32_t to = static_cast<int32_t>(std::min<int64_t>(y1, work.height - 1));
    work.rowEdges[from]++;
    work.rowEdges[to + 1]--;
    edges->firstRow = std::min(edges->firstRow, from);
    edges->lastRow = std::max(edges->lastRow, to);
}

// The edges' box filled inside the picture, and every pair of edges on
// each row; with `clear`, leaves the rows' counters at zero and the edges
// empty.
double FillWork(const Work& work, Edges& edges, bool clear = true) {
    double pairs = 0;
    int64_t count = 0;
    for (int32_t row = edges.firstRow; row <= edges.lastRow; row++) {
        count += work.rowEdges[row];
        if (clear) work.rowEdges[row] = 0;
        pairs += double(count) * double(count);
    }
    if (clear && edges.lastRow >= 0) work.rowEdges[edges.lastRow + 1] = 0;
    const double w = double(std::min<int64_t>(edges.right, work.width - 1)) -
                     double(std::max<int64_t>(edges.left, 0)) + 1;
    const double h = double(edges.lastRow) - edges.firstRow + 1;
    edges = Edges();
    return (w > 0 && h > 0 ? w * h : 0) + pairs * RxImageWMF::kEdgeWork;
}

// A pen of one pixel draws the strokes pixel by pixel; a wider one builds
// their outline stroke by stroke, each merged into the outline so far.
double StrokeWork(const Strokes& s, double penWidth) {
    if (penWidth <= 0) return 0;
    if (penWidth < 1.5) return s.length * RxImageWMF::kLineWork;
    return s.length * penWidth +
           s.count * (s.spans + s.count * penWidth) * RxImageWMF::kWideLineWork;
}

// The lengths in pixels that `across` and `down` logical units come to in
// dc, however its transforms scale or turn them.
void DeviceLengths(HDC dc, LONG across, LONG down, double& x, double& y) {
    POINT p[3] = {{0, 0}, {across, 0}, {0, down}};
    LPtoDP(dc, p, 3);
    x = std::hypot(double(p[1].x) - p[0].x, double(p[1].y) - p[0].y);
    y = std::hypot(double(p[2].x) - p[0].x, double(p[2].y) - p[0].y);
}

// The width in pixels of the pen selected in dc: 0 for none.
double PenWidth(HDC dc) {
    HGDIOBJ pen = GetCurrentObject(dc, OBJ_PEN);
    DWORD style = PS_SOLID;
    LONG width = 1;
    if (GetObjectType(pen) == OBJ_EXTPEN) {
        union {
            EXTLOGPEN pen;
            uint8_t bytes[sizeof(EXTLOGPEN) + 64 * sizeof(DWORD)];
        } ext;
        if (!GetObjectW(pen, sizeof(ext), &ext)) return 2; // unknown: counted as wide
        style = ext.pen.elpPenStyle;
        if ((style & PS_TYPE_MASK) == PS_GEOMETRIC) width = static_cast<LONG>(ext.pen.elpWidth);
    } else {
        LOGPEN logical;
        if (!GetObjectW(pen, sizeof(logical), &logical)) return 2;
        style = logical.lopnStyle;
        width = logical.lopnWidth.x;
    }
    if ((style & PS_STYLE_MASK) == PS_NULL) return 0;
    double across, down;
    DeviceLengths(dc, width, width, across, down);
    return std::max({across, down, 1.0});
}

// The box a shape record gives (left, top, right, bottom from byte 8), in
// the picture's pixels: the box around its corners placed as the picture
// places them. False when the record is too short to hold one.
bool ShapeBox(const ENHMETARECORD* record, HDC dc, double box[4]) {
    if (record->nSize < 24) return false;
    const int32_t left = static_cast<int32_t>(Read32(record, 8));
    const int32_t top = static_cast<int32_t>(Read32(record, 12));
    const int32_t right = static_cast<int32_t>(Read32(record, 16));
    const int32_t bottom = static_cast<int32_t>(Read32(record, 20));
    POINT p[4] = {{left, top}, {right, top}, {left, bottom}, {right, bottom}};
    LPtoDP(dc, p, 4);
    box[0] = box[2] = p[0].x;
    box[1] = box[3] = p[0].y;
    for (const POINT& q : p) {
        box[0] = std::min<double>(box[0], q.x);
        box[1] = std::min<double>(box[1], q.y);
        box[2] = std::max<double>(box[2], q.x);
        box[3] = std::max<double>(box[3], q.y);
    }
    return true;
}

// The width and height in pixels of a rounded rectangle's corner (its
// size at byte 24), at most those of its box.
void CornerSize(const ENHMETARECORD* record, HDC dc, double& width, double& height) {
    if (record->nSize < 32) return;
    const int32_t cx = static_cast<int32_t>(Read32(record, 24));
    const int32_t cy = static_cast<int32_t>(Read32(record, 28));
    double across, down;
    DeviceLengths(dc, cx, cy, across, down);
    width = std::min(width, across);
    height = std::min(height, down);
}

// The work of a shape drawn in a box: the box filled inside the picture,
// row by row; a curved shape's edge, followed along its whole ellipse
// wherever it lies; and the outline a wide pen builds inside the picture.
// Inside a path nothing is drawn, but the shape may be filled or stroked
// later with the rest: it keeps the whole picture's cost.
double BoxWork(const ENHMETARECORD* record, const RecordCost& cost, const Work& work) {
    double box[4];
    if (work.inPath || !ShapeBox(record, work.dc, box)) return work.area;
    const double pen = PenWidth(work.dc);
    const double wide = std::max(pen, 1.0) / 2;
    double w = std::min<double>(box[2] + wide, work.width) - std::max(box[0] - wide, 0.0);
    double h = std::min<double>(box[3] + wide, work.height) - std::max(box[1] - wide, 0.0);
    double total = RxImageWMF::kShapeWork;
    if (w > 0 && h > 0) total += w * h + h * RxImageWMF::kRowWork;
    if (cost.shape & kRound)
        total += (box[2] - box[0] + box[3] - box[1] + 2) * RxImageWMF::kRoundEdgeWork;
    if (pen < 1.5 || w <= 0 || h <= 0) return total;
    if (!(cost.shape & kRound)) {
        Strokes sides;
        sides.count = 4;
        sides.spans = 2 * h;
        sides.length = 2 * (w + h);
        return total + StrokeWork(sides, pen);
    }
    if (cost.shape & kCorners) CornerSize(record, work.dc, w, h);
    const bool arc = (cost.shape & kArc) != 0;
    const double penWork = arc ? RxImageWMF::kArcPenWork : RxImageWMF::kRoundPenWork;
    const double rowWork = arc ? RxImageWMF::kArcRowWork : RxImageWMF::kRoundRowWork;
    return total +
           (w + h) * (penWork * (4 * pen + RxImageWMF::kOutlineRows) + rowWork * std::min(w, h));
}

// A figure's first and last points in the picture's pixels, and its last
// point as the record has it.
struct Figure {
    POINT first, last, lastGiven;
};

// Walks `count` (at least one) points of the record from byte `at`, in the
// picture's pixels, as one figure; `start` (when given) is where its first
// stroke begins.
Figure WalkFigure(Shape& shape, const ENHMETARECORD* record, uint64_t at, uint64_t count,
                  uint32_t unitBytes, const POINT* start) {
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(record) + at;
    POINT chunk[256];
    Figure figure = {};
    bool any = false;
    if (start) {
        figure.first = figure.last = *start;
        any = true;
    }
    for (uint64_t done = 0; done < count;) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(count - done, 256));
        for (size_t i = 0; i < n; i++, bytes += unitBytes) {
            int32_t x, y;
            if (unitBytes == 8) {
                std::memcpy(&x, bytes, 4);
                std::memcpy(&y, bytes + 4, 4);
            } else {
                int16_t x16, y16;
                std::memcpy(&x16, bytes, 2);
                std::memcpy(&y16, bytes + 2, 2);
                x = x16;
                y = y16;
            }
            chunk[i] = {x, y};
        }
        figure.lastGiven = chunk[n - 1];
        LPtoDP(shape.work.dc, chunk, static_cast<int>(n));
        for (size_t i = 0; i < n; i++) {
            shape.Point(chunk[i]);
            if (any)
                shape.Stroke(figure.last, chunk[i]);
            else
                figure.first = chunk[i];
            any = true;
            figure.last = chunk[i];
        }
        done += n;
    }
    return figure;
}

void AddStrokes(Strokes& to, const Strokes& more) {
    to.count += more.count;
    to.spans += more.spans;
    to.length += more.length;
}

// Closes the path's open figure with an edge back to where it began, as
// filling the path does; `stroked` when the line is drawn too.
void CloseFigure(Work& work, bool stroked) {
    if (!work.figureOpen) return;
    work.figureOpen = false;
    Shape shape{work, &work.pathEdges, false, 0, {}};
    shape.Stroke(work.figureEnd, work.figureStart);
    if (stroked) AddStrokes(work.path, shape.strokes);
}

// Ends the path's edges, its open figure closed: what filling them costs,
// with the rows' counters left at zero. Walking their rows is charged.
double EndPathEdges(Work& work) {
    CloseFigure(work, false);
    const Edges& edges = work.pathEdges;
    work.total += double(std::max<int64_t>(int64_t(edges.lastRow) - edges.firstRow + 1, 0));
    return FillWork(work, work.pathEdges);
}

// What filling the path costs: once it is ended, what its edges came to;
// before, what they come to so far (filling fails then, but may not).
double PathFillWork(Work& work) {
    if (!work.inPath) return work.pathFill;
    Edges edges = work.pathEdges;
    return FillWork(work, edges, false);
}

// Where a point-list record's points lie: their count, where they start
// and, for several figures, where their counts start. False when the
// record is too short to say.
struct PointList {
    uint64_t figures = 1, countsAt = 0, pointsAt = 8, left = 0;
};
bool ReadPointList(const ENHMETARECORD* record, const RecordCost& cost, PointList& list) {
    const uint64_t size = record->nSize;
    if (cost.shape & kSingle) {
        list.left = size >= list.pointsAt + cost.unitBytes ? 1 : 0;
        return true;
    }
    if (uint64_t(cost.countAt) + 4 > size) return false;
    list.pointsAt = cost.countAt + 4;
    if (cost.shape & kFigures) {
        list.figures = Read32(record, 24);
        list.countsAt = 32;
        list.pointsAt = list.countsAt + 4 * list.figures;
        if (list.pointsAt > size) return false;
    }
    list.left =
        std::min<uint64_t>(Read32(record, cost.countAt), (size - list.pointsAt) / cost.unitBytes);
    return true;
}

// The work of a point-list record: where its points land, what its pen
// strokes and, when it is closed, what it fills. Inside a path its lines
// are kept to be stroked later, and its edges with the path's, to be
// filled: a figure goes on from the current position, or a new one
// begins and the last is closed. A record that starts at the current
// position moves it to its last point, as drawing it would.
double PointsWork(const ENHMETARECORD* record, const RecordCost& cost, Work& work) {
    PointList list;
    if (!ReadPointList(record, cost, list)) return 0;
    const bool closed = (cost.shape & kClosed) != 0;
    Edges own;
    Shape shape{work,
                work.inPath ? &work.pathEdges
                : closed    ? &own
                            : nullptr,
                (cost.shape & kCurves) != 0,
                0,
                {}};
    POINT current, *start = nullptr;
    if ((cost.shape & kFromCurrent) && GetCurrentPositionEx(work.dc, &current)) {
        LPtoDP(work.dc, &current, 1);
        start = &current;
    }
    POINT last = {};
    for (uint64_t figure = 0; figure < list.figures && list.left > 0; figure++) {
        const uint64_t count =
            (cost.shape & kFigures)
                ? std::min<uint64_t>(Read32(record, list.countsAt + 4 * figure), list.left)
                : list.left;
        if (!count) continue;
        if (work.inPath && !(start && work.figureOpen)) CloseFigure(work, false);
        const Figure drawn = WalkFigure(shape, record, list.pointsAt, count, cost.unitBytes, start);
        if (closed) {
            shape.Stroke(drawn.last, drawn.first);
        } else if (work.inPath) {
            if (!work.figureOpen) work.figureStart = drawn.first;
            work.figureOpen = true;
            work.figureEnd = drawn.last;
        }
        last = drawn.lastGiven;
        list.pointsAt += count * cost.unitBytes;
        list.left -= count;
        start = nullptr;
    }
    if ((cost.shape & kFromCurrent) && shape.points > 0) MoveToEx(work.dc, last.x, last.y, nullptr);
    const double points = shape.points * RxImageWMF::kPointWork;
    if (work.inPath) {
        AddStrokes(work.path, shape.strokes);
        return points;
    }
    const double fill = closed ? FillWork(work, own) : 0;
    return points + fill + StrokeWork(shape.strokes, PenWidth(work.dc));
}

// The most work one drawing record may cost.
double RecordWork(const ENHMETARECORD* record, const RecordCost& cost, Work& work) {
    switch (cost.cost) {
    case Cost::Cover:
        return work.area;
    case Cost::Raster:
        return work.area * RxImageWMF::kRasterWork;
    case Cost::Text:
        return work.area * (1 + Units(record, cost) / RxImageWMF::kCharsPerCover);
    case Cost::Points:
        return PointsWork(record, cost, work);
    case Cost::PathFill:
        return PathFillWork(work);
    case Cost::PathStroke:
        return ((cost.shape & kClosed) ? PathFillWork(work) : work.area) +
               StrokeWork(work.path, PenWidth(work.dc));
    case Cost::Box:
        return BoxWork(record, cost, work);
    case Cost::Pixel:
        return RxImageWMF::kShapeWork;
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

// Adds up the drawing records' work, and stops as soon as it is too much;
// every other record is played into the counting DC, so that the points
// are placed as the picture will place them. Called from GDI: nothing here
// throws.
int CALLBACK CountRecord(HDC dc, HANDLETABLE* table, const ENHMETARECORD* record, int handles,
                         LPARAM data) noexcept {
    Work& work = *reinterpret_cast<Work*>(data);
    const RecordCost* cost = FindCost(record->iType);
    if (cost)
        work.total += RecordWork(record, *cost, work);
    else
        PlayEnhMetaFileRecord(dc, table, record, static_cast<UINT>(handles));
    TrackPath(work, record->iType);
    return work.total <= RxImageWMF::kMaxPlayWork;
}

enum class Verdict { Within, TooCostly, NoMemory };

// Whether playing the metafile into a width × height picture stays within
// the work a decode may cost. The records are counted in a DC of their
// own, set up for the picture as playing it will be.
Verdict WithinWork(HDC screen, HENHMETAFILE metafile, int32_t width, int32_t height) {
    std::unique_ptr<int64_t[]> rows(new (std::nothrow) int64_t[size_t(height) + 1]());
    HDC dc = CreateCompatibleDC(screen);
    if (!rows || !dc) {
        if (dc) DeleteDC(dc);
        return Verdict::NoMemory;
    }
    Work work;
    work.dc = dc;
    work.width = width;
    work.height = height;
    work.area = double(width) * height;
    work.rowEdges = rows.get();
    RECT area = {0, 0, width, height};
    EnumEnhMetaFile(dc, metafile, CountRecord, &work, &area);
    DeleteDC(dc);
    return work.total <= RxImageWMF::kMaxPlayWork ? Verdict::Within : Verdict::TooCostly;
}

// Releases the GDI objects of one decode, whatever path it ends on.
struct Gdi {
    HDC screen = nullptr, memory = nullptr;
    HBITMAP bitmap = nullptr;
    HENHMETAFILE metafile = nullptr;
    HPALETTE palette = nullptr;
    ~Gdi() {
        if (metafile) DeleteEnhMetaFile(metafile);
        if (memory) DeleteDC(memory);
        if (bitmap) DeleteObject(bitmap);
        if (palette) DeleteObject(palette);
        if (screen) ReleaseDC(nullptr, screen);
    }
};

// The metafile's own palette, realised in the memory DC; false when its
// memory cannot be had.
bool SelectMetafilePalette(Gdi& gdi) {
    UINT entries = GetEnhMetaFilePaletteEntries(gdi.metafile, 0, nullptr);
    if (entries == 0 || entries == GDI_ERROR) return true;
    entries = std::min<UINT>(entries, 0xFFFF); // what a logical palette holds
    std::unique_ptr<uint8_t[]> block(
        new (std::nothrow) uint8_t[sizeof(LOGPALETTE) + size_t(entries) * sizeof(PALETTEENTRY)]);
    if (!block) return false;
    LOGPALETTE* lp = reinterpret_cast<LOGPALETTE*>(block.get());
    lp->palVersion = 0x300;
    lp->palNumEntries = static_cast<WORD>(entries);
    GetEnhMetaFilePaletteEntries(gdi.metafile, entries, lp->palPalEntry);
    gdi.palette = CreatePalette(lp);
    if (!gdi.palette) return false;
    SelectPalette(gdi.memory, gdi.palette, FALSE);
    RealizePalette(gdi.memory);
    return true;
}

// Plays the metafile into a w × h bitmap on the window colour and takes
// its pixels into image.
bool Play(RxImage& image, Gdi& gdi, int32_t w, int32_t h) {
    gdi.bitmap = CreateCompatibleBitmap(gdi.screen, w, h);
    gdi.memory = CreateCompatibleDC(gdi.screen);
    if (!gdi.bitmap || !gdi.memory) return false;
    HGDIOBJ old = SelectObject(gdi.memory, gdi.bitmap);
    RECT area = {0, 0, w, h};
    const COLORREF oldBack = SetBkColor(gdi.memory, GetSysColor(COLOR_WINDOW));
    ExtTextOutA(gdi.memory, 0, 0, ETO_OPAQUE, &area, nullptr, 0, nullptr);
    SetBkColor(gdi.memory, oldBack);
    if (!SelectMetafilePalette(gdi)) {
        SelectObject(gdi.memory, old);
        image.SetError("Cancelled");
        return false;
    }
    PlayEnhMetaFile(gdi.memory, gdi.metafile, &area);
    SelectObject(gdi.memory, old);
    DeleteEnhMetaFile(gdi.metafile);
    gdi.metafile = nullptr;
    if (image.info.escape) {
        image.SetError("Cancelled");
        return false;
    }
    if (!image.Create(w, h, GetDeviceCaps(gdi.memory, BITSPIXEL), ImageFormat::WMF)) return false;
    return GetDIBits(gdi.memory, gdi.bitmap, 0, static_cast<UINT>(h), image.GetBits(0),
                     static_cast<BITMAPINFO*>(image.dib), DIB_RGB_COLORS) > 0;
}

} // namespace

HENHMETAFILE RxImageWMF::ConvertWmfFileToEmf(RxStream* stream, RxPlaceableHeader* header) {
    if (!stream || !header) return nullptr;
    std::vector<uint8_t> bits;
    if (ReadPlaceable(stream, *header, bits) == Placeable::NotWmf) return nullptr;
    HDC screen = GetDC(nullptr);
    if (!screen) return nullptr;
    // The suggested size in the screen's pixels, scaled up by tens while
    // both sides stay small; none (0) for a box without area.
    const RxPlaceableHeader& h = *header;
    int64_t x = (int64_t(h.right) - h.left) * GetDeviceCaps(screen, LOGPIXELSX) / h.unitsPerInch;
    int64_t y = (int64_t(h.bottom) - h.top) * GetDeviceCaps(screen, LOGPIXELSY) / h.unitsPerInch;
    if (x <= 0 || y <= 0) x = y = 0;
    while (x > 0 && y > 0 && x < 6554 && y < 6554) {
        x *= 10;
        y *= 10;
    }
    METAFILEPICT picture = {};
    picture.mm = MM_ANISOTROPIC;
    picture.xExt = static_cast<LONG>(x);
    picture.yExt = static_cast<LONG>(y);
    HENHMETAFILE emf =
        SetWinMetaFileBits(static_cast<UINT>(bits.size()), bits.data(), screen, &picture);
    ReleaseDC(nullptr, screen);
    return emf;
}

HENHMETAFILE RxImageWMF::ConvertEmfFileToEmf(RxStream* stream, ENHMETAHEADER* header) {
    if (!stream || !header) return nullptr;
    const int64_t bytes = static_cast<int64_t>(stream->Size()) - stream->Tell();
    if (bytes < static_cast<int64_t>(sizeof(ENHMETAHEADER))) return nullptr;
    std::vector<uint8_t> data(static_cast<size_t>(bytes));
    if (stream->Read(data.data(), 1, data.size()) != data.size()) return nullptr;
    HENHMETAFILE emf = SetEnhMetaFileBits(static_cast<UINT>(data.size()), data.data());
    if (emf && GetEnhMetaFileHeader(emf, sizeof(*header), header) == 0) {
        DeleteEnhMetaFile(emf);
        return nullptr;
    }
    return emf;
}

bool RxImageWMF::Decode(RxStream* stream, int32_t width, int32_t height) {
    if (!stream) return false;
    const int32_t start = stream->Tell();
    Gdi gdi;
    gdi.screen = GetDC(nullptr);
    if (!gdi.screen) return false;
    RxPlaceableHeader placeable;
    int32_t w = 0, h = 0;
    if ((gdi.metafile = ConvertWmfFileToEmf(stream, &placeable))) {
        if (!PlaceableSize(placeable, GetDeviceCaps(gdi.screen, LOGPIXELSX),
                           GetDeviceCaps(gdi.screen, LOGPIXELSY), w, h)) {
            SetError("empty WMF");
            return false;
        }
    } else {
        ENHMETAHEADER emf;
        if (!stream->Seek(start, 0) || !(gdi.metafile = ConvertEmfFileToEmf(stream, &emf))) {
            SetError("corrupted WMF");
            return false;
        }
        w = emf.rclBounds.right - emf.rclBounds.left;
        h = emf.rclBounds.bottom - emf.rclBounds.top;
    }
    if (info.escape) {
        SetError("Cancelled");
        return false;
    }
    if (w <= 0 || h <= 0) {
        SetError("empty WMF");
        return false;
    }
    if (width) w = width;
    if (height) h = height;
    ShrinkMetafile(w, h);
    switch (WithinWork(gdi.screen, gdi.metafile, w, h)) {
    case Verdict::Within:
        break;
    case Verdict::TooCostly:
        SetError(kTooCostly);
        return false;
    case Verdict::NoMemory:
        SetError("Cancelled");
        return false;
    }
    return Play(*this, gdi, w, h);
}
