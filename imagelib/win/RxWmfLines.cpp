// The metafile count's lines and fills: point lists (lines, polygons,
// Bézier curves) and paths, costed by where their points land in the
// picture and how GDI draws them. A filled polygon costs its box and, on
// each row, the square of the edges that cross it; a one-pixel line its
// length; a wider line its outline, which GDI builds stroke by stroke,
// merging each into the bands of all before it, so that a line whose
// strokes keep crossing rows far apart costs the square of its strokes.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "imagelib/win/RxWmfWork.h"

namespace RxWmf {
namespace {

// The length in pixels of the short lines a Bézier curve is drawn as, at
// the least.
constexpr double kCurveStep = 8;

// The outline a wide pen builds for one record's lines, one bit a pixel:
// its runs on each row are the bands each new stroke is merged into. Rows
// of the outline outside the picture are counted as bands of their own.
class Outline {
  public:
    Outline(Work& work, double pen)
        : work_(work), half_(pen / 2), most_(double(work.limits.workNs) / kWideLineNs) {
        words_ = (size_t(work.width) + 63) / 64;
        if (work.outlineBits.size() < words_ * size_t(work.height))
            work.outlineBits.assign(words_ * size_t(work.height), 0);
    }
    ~Outline() {
        for (uint32_t word : touched_)
            work_.outlineBits[word] = 0;
    }
    // A line from a to b, drawn as `times` strokes (a curve's short ones).
    void Stroke(POINT a, POINT b, double times);
    double Merged() const { return merged_; }

  private:
    bool Bit(size_t row, int64_t x) const {
        return (work_.outlineBits[row * words_ + size_t(x) / 64] >> (x % 64)) & 1;
    }
    void Fill(size_t row, int64_t from, int64_t to);

    Work& work_;
    double half_;
    double most_; // bands past which the record is refused: no need to go on
    size_t words_ = 0;
    std::vector<uint32_t> touched_;
    double runs_ = 0, outside_ = 0, merged_ = 0;
};

// Sets pixels from..to of a row, and counts the runs they join into one.
void Outline::Fill(size_t row, int64_t from, int64_t to) {
    int64_t joined = 0;
    const int64_t first = std::max<int64_t>(from - 1, 0);
    const int64_t last = std::min<int64_t>(to + 1, work_.width - 1);
    for (int64_t x = first; x <= last; x++)
        if (Bit(row, x) && (x == first || !Bit(row, x - 1))) joined++;
    runs_ += 1 - joined;
    for (int64_t x = from; x <= to; x++) {
        const size_t word = row * words_ + size_t(x) / 64;
        if (!work_.outlineBits[word]) touched_.push_back(static_cast<uint32_t>(word));
        work_.outlineBits[word] |= uint64_t(1) << (x % 64);
    }
}

void Outline::Stroke(POINT a, POINT b, double times) {
    if (a.y > b.y) std::swap(a, b);
    const double top = std::floor(a.y - half_), bottom = std::floor(b.y + half_);
    merged_ += times * (runs_ + outside_);
    if (merged_ > most_) return;
    // Rows outside the picture are only counted.
    const double first = std::max(top, 0.0), last = std::min(bottom, double(work_.height - 1));
    outside_ += (bottom - top + 1) - std::max(last - first + 1, 0.0);
    for (double y = first; y <= last; y++) {
        // The stroke's pixels on this row: its line between the row's
        // edges (within its ends), widened by half the pen each way.
        double x0 = a.x, x1 = b.x;
        if (b.y != a.y) {
            const double from = std::max<double>(y - half_ - 0.5, a.y);
            const double to = std::min<double>(y + half_ + 0.5, b.y);
            x0 = a.x + (b.x - a.x) * (from - a.y) / (double(b.y) - a.y);
            x1 = a.x + (b.x - a.x) * (to - a.y) / (double(b.y) - a.y);
        }
        const double left = std::min(x0, x1) - half_, right = std::max(x0, x1) + half_;
        if (right < 0 || left >= work_.width) {
            outside_++;
            continue;
        }
        Fill(size_t(y), static_cast<int64_t>(std::max(left, 0.0)),
             static_cast<int64_t>(std::min(right, double(work_.width - 1))));
    }
}

// What the lines and edges of one point-list record come to in the
// picture's pixels; the edges are counted in `edges` when it is filled,
// and the outline a wide pen builds in `outline`.
struct Shape {
    Shape(Work& w, Edges* e, bool c, Outline* o = nullptr)
        : work(w), edges(e), curves(c), outline(o) {}
    Work& work;
    Edges* edges;
    bool curves;
    Outline* outline;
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
    const double count = curves ? std::max(1.0, length / kCurveStep) : 1;
    // Strokes merged into the outline of those before them.
    strokes.merged += count * strokes.spans;
    strokes.count += count;
    strokes.spans += double(y1 - y0) + 1;
    if (outline) outline->Stroke(a, b, count);
    if (x1 < 0 || y1 < 0 || x0 >= work.width || y0 >= work.height) return;
    // Inside the picture a stroke is never longer than its two sides.
    strokes.length += std::min(length, double(work.width) + work.height) + 1;
    work.Mark(double(y0), double(y1), 2);
    if (!edges) return;
    const int32_t from = static_cast<int32_t>(std::max<int64_t>(y0, 0));
    const int32_t to = static_cast<int32_t>(std::min<int64_t>(y1, work.height - 1));
    work.rowEdges[from]++;
    work.rowEdges[to + 1]--;
    edges->firstRow = std::min(edges->firstRow, from);
    edges->lastRow = std::max(edges->lastRow, to);
}

} // namespace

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

namespace {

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
    return (w > 0 && h > 0 ? w * h * kFillNs + h * kRowNs : 0) + pairs * kEdgeNs;
}

// A pen of one pixel draws the strokes pixel by pixel; a wider one builds
// their outline stroke by stroke, each merged into the outline so far
// (`merged` bands, or, not known, as many as the strokes' rows before it).
double StrokeWork(const Strokes& s, double penWidth, double merged = -1) {
    if (penWidth <= 0) return 0;
    if (penWidth < 1.5) return s.length * kLineNs;
    if (merged < 0) merged = s.merged + s.count * s.count * penWidth / 2;
    return s.length * penWidth * kFillNs + s.spans * kWideRowNs + merged * kWideLineNs;
}

void AddStrokes(Strokes& to, const Strokes& more) {
    to.merged += more.merged + more.count * to.spans;
    to.count += more.count;
    to.spans += more.spans;
    to.length += more.length;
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

} // namespace

// Closes the path's open figure with an edge back to where it began, as
// filling the path does; `stroked` when the line is drawn too.
void CloseFigure(Work& work, bool stroked) {
    if (!work.figureOpen) return;
    work.figureOpen = false;
    Shape shape{work, &work.pathEdges, false};
    shape.Stroke(work.figureEnd, work.figureStart);
    if (stroked) AddStrokes(work.path, shape.strokes);
}

// Ends the path's edges, its open figure closed: what filling them costs,
// with the rows' counters left at zero. Walking their rows is charged.
double EndPathEdges(Work& work) {
    CloseFigure(work, false);
    const Edges& edges = work.pathEdges;
    work.ns += double(std::max<int64_t>(int64_t(edges.lastRow) - edges.firstRow + 1, 0)) * kEdgeNs;
    return FillWork(work, work.pathEdges);
}

// What filling the path costs: once it is ended, what its edges came to;
// before, what they come to so far (filling fails then, but may not).
double PathFillWork(Work& work) {
    if (!work.inPath) return work.pathFill;
    Edges edges = work.pathEdges;
    return FillWork(work, edges, false);
}

// Stroking the path, with its fill when `closed`; outside a path GDI may
// stroke whatever the picture holds.
double PathStrokeWork(Work& work, bool closed) {
    const double fill = closed ? PathFillWork(work) : work.area * kFillNs;
    return fill + StrokeWork(work.path, PenWidth(work.dc));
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
    const double pen = work.inPath ? 0 : PenWidth(work.dc);
    Edges own;
    std::unique_ptr<Outline> outline;
    if (pen >= 1.5) outline.reset(new Outline(work, pen));
    Shape shape{work,
                work.inPath ? &work.pathEdges
                : closed    ? &own
                            : nullptr,
                (cost.shape & kCurves) != 0, outline.get()};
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
    const double points = shape.points * kPointNs;
    if (work.inPath) {
        AddStrokes(work.path, shape.strokes);
        return points;
    }
    const double fill = closed ? FillWork(work, own) : 0;
    return points + fill + StrokeWork(shape.strokes, pen, outline ? outline->Merged() : -1);
}

} // namespace RxWmf
