// The state the metafile count keeps while it walks the records, shared by
// the parts that cost lines and fills, shapes and bitmaps, and text.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "imagelib/win/RxWmfCount.h"

namespace RxWmf {

// Lines as a pen draws them: how many, the rows they cross (inside the
// picture or not) and their length inside the picture, in pixels.
struct Strokes {
    double count = 0, spans = 0, length = 0;
    double merged = 0; // bands of the outline built so far, each stroke merged into
};

// The edges of an area to be filled, in the picture's pixels: the box
// around its points across, and the rows whose edge counters they use.
struct Edges {
    int64_t left = INT64_MAX, right = INT64_MIN;
    int32_t firstRow = INT32_MAX, lastRow = -1;
};

// The font letters were last drawn in, as GDI tells fonts apart, and its
// letters made so far; the size of a letter's cell in pixels.
struct Glyphs {
    LOGFONTW font = {};
    bool any = false;
    std::unordered_set<uint32_t> made;
    double cellWidth = 0, cellHeight = 0;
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
    RxLimits limits = RxLimits::Defaults();
    double ns = 0;
    double held = 0; // bytes held from record to record (letters made)
    double peak = 0; // the most bytes held at once
    bool noMemory = false;
    int64_t* rowEdges = nullptr; // height + 1 counters: edges that begin or end past each row
    int64_t* rowMarks = nullptr; // height + 1 counters: edges drawn so far, begun or ended
    bool inPath = false;
    Strokes path;
    Edges pathEdges;
    double pathFill = 0;     // the ended path filled
    bool figureOpen = false; // the path's last figure is not closed yet
    POINT figureStart = {}, figureEnd = {};
    Glyphs glyphs;
    std::vector<uint64_t> outlineBits; // a wide line's outline, a bit a pixel

    // Something drawn crosses rows from..to of the picture `n` times.
    void Mark(double from, double to, double n);
    // Bytes held while one record is drawn, on top of those held throughout.
    void Hold(double bytes) {
        if (held + bytes > peak) peak = held + bytes;
    }
};

// A text record of few letters (not named by every SDK's headers).
constexpr DWORD kSmallTextOut = 108;

// How a drawing record's work is counted.
enum class Cost { Raster, Text, Points, PathFill, PathStroke, Box, Pixel, Region, Flood, Gradient };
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
    uint32_t countAt;   // Points: byte offset of the count; Region: of the region data
    uint32_t unitBytes; // Points, Text: the bytes each point or letter takes
    uint8_t shape;      // Points, Box: how they lie
};

inline uint32_t Read32(const ENHMETARECORD* record, uint64_t at) {
    uint32_t value;
    std::memcpy(&value, reinterpret_cast<const uint8_t*>(record) + at, 4);
    return value;
}

// The lengths in pixels that `across` and `down` logical units come to in
// dc, however its transforms scale or turn them.
void DeviceLengths(HDC dc, LONG across, LONG down, double& x, double& y);
// The box (left, top, right, bottom) around the logical points given, in
// the picture's pixels.
void DeviceBox(HDC dc, POINT* points, int count, double box[4]);
// The width in pixels of the pen selected in dc: 0 for none.
double PenWidth(HDC dc);
// The pixels of a box inside the picture.
double AreaInside(const Work& work, const double box[4]);

// The work of each kind of drawing record (what each part counts).
double PointsWork(const ENHMETARECORD* record, const RecordCost& cost, Work& work);
double PathFillWork(Work& work);
double PathStrokeWork(Work& work, bool closed);
double EndPathEdges(Work& work);
void CloseFigure(Work& work, bool stroked);
double BoxWork(const ENHMETARECORD* record, const RecordCost& cost, Work& work);
double RegionWork(const ENHMETARECORD* record, const RecordCost& cost, Work& work);
double FloodWork(Work& work);
double RasterWork(const ENHMETARECORD* record, Work& work);
double GradientWork(const ENHMETARECORD* record, Work& work);
double TextWork(const ENHMETARECORD* record, const RecordCost& cost, Work& work);

} // namespace RxWmf
