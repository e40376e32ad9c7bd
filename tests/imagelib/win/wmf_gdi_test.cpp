// Metafiles played through GDI: a placeable WMF written word by word and an
// EMF recorded with GDI give the sizes their headers say, the red rectangle
// they draw, and the window colour where they draw nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "imagelib/RxImage.h"
#include "imagelib/codecs/RxImageWMF.h"
#include "tests/imagelib/codecs/wmf_bytes.h"

namespace {

COLORREF At(const RxImage& image, int x, int yFromTop) {
    return RxImage::RgbQuadToColorref(
        image.GetPixelColor(x, image.GetHeight() - 1 - yFromTop, false));
}

int ScreenDpi(int index) {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, index);
    ReleaseDC(nullptr, screen);
    return dpi;
}

// The bytes of an EMF recorded here, which is deleted.
std::vector<uint8_t> TakeBytes(HENHMETAFILE emf) {
    std::vector<uint8_t> bytes(GetEnhMetaFileBits(emf, 0, nullptr));
    GetEnhMetaFileBits(emf, static_cast<UINT>(bytes.size()), bytes.data());
    DeleteEnhMetaFile(emf);
    return bytes;
}

// An EMF recorded here: a red rectangle over part of its frame and one
// blue pixel at its far corner; header receives its header.
std::vector<uint8_t> RecordedEmf(ENHMETAHEADER& header) {
    HDC recorder = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
    if (!recorder) return {};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    SelectObject(recorder, red);
    SelectObject(recorder, GetStockObject(NULL_PEN));
    Rectangle(recorder, 10, 20, 70, 50);
    SetPixel(recorder, 109, 79, RGB(0, 0, 255));
    HENHMETAFILE emf = CloseEnhMetaFile(recorder);
    DeleteObject(red);
    if (!emf) return {};
    GetEnhMetaFileHeader(emf, sizeof(header), &header);
    return TakeBytes(emf);
}

} // namespace

TEST(WmfGdi, PlaceableMetafileIsDrawnAtItsSize) {
    const std::vector<uint8_t> file = wmf::Placeable({0, 0, 1440, 720, 1440});
    const COLORREF window = GetSysColor(COLOR_WINDOW) & 0xFFFFFF;
    for (uint32_t format : {ImageFormat::WMF, ImageFormat::Unknown}) {
        RxImage image(file.data(), static_cast<uint32_t>(file.size()), format);
        ASSERT_NE(image.dib, nullptr) << image.info.lastError;
        EXPECT_EQ(image.info.format, ImageFormat::WMF);
        ASSERT_EQ(image.GetWidth(), ScreenDpi(LOGPIXELSX));
        ASSERT_EQ(image.GetHeight(), ScreenDpi(LOGPIXELSY) / 2);
        const int w = image.GetWidth(), h = image.GetHeight();
        EXPECT_EQ(At(image, 2, h / 2), RGB(255, 0, 0));
        EXPECT_EQ(At(image, w / 2 - 3, 2), RGB(255, 0, 0));
        EXPECT_EQ(At(image, w / 2 + 3, h / 2), window);
        EXPECT_EQ(At(image, w - 1, h - 1), window);
    }
}

TEST(WmfGdi, LargeMetafileIsDrawnAtMostFourThousandWide) {
    const int dpi = ScreenDpi(LOGPIXELSX);
    const std::vector<uint8_t> file =
        wmf::Placeable({0, 0, 10000, 5000, static_cast<uint16_t>(dpi)});
    RxImage image(file.data(), static_cast<uint32_t>(file.size()), ImageFormat::WMF);
    ASSERT_NE(image.dib, nullptr) << image.info.lastError;
    EXPECT_EQ(image.GetWidth(), 4000);
    EXPECT_EQ(image.GetHeight(), 5000 * ScreenDpi(LOGPIXELSY) / dpi * 4000 / 10000);
}

TEST(WmfGdi, RefusedMetafiles) {
    std::vector<uint8_t> bad = wmf::Placeable({0, 0, 1440, 720, 1440});
    bad[20] ^= 1; // not placeable; not an EMF either
    const struct {
        const char* name;
        std::vector<uint8_t> file;
        const char* error;
    } cases[] = {{"checksum bit", bad, "corrupted WMF"},
                 {"empty box", wmf::Placeable({0, 0, 0, 720, 1440}), "empty WMF"},
                 {"not a metafile", std::vector<uint8_t>(200, 7), "corrupted WMF"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RxImage image(ImageFormat::Unknown);
        EXPECT_FALSE(
            image.Decode(c.file.data(), static_cast<uint32_t>(c.file.size()), ImageFormat::WMF));
        EXPECT_STREQ(image.info.lastError, c.error);
    }
}

// A bitmap packed in runs whose size is not a whole number of 4-byte words
// (its bottom row red, the rest left white) is drawn: the conversion of
// the metafile does not stop the program.
TEST(WmfGdi, PackedBitmapsOfAnyLengthAreDrawn) {
    for (const std::vector<uint8_t>& runs :
         {std::vector<uint8_t>{16, 1, 0, 0, 0, 1}, std::vector<uint8_t>{16, 1, 0, 1}}) {
        std::vector<uint8_t> drawing;
        wmf::PackedBitmap(drawing, 16, 16, 16, 16, runs);
        const std::vector<uint8_t> file = wmf::PlaceableRed({0, 0, 16, 16, 96}, drawing);
        RxImage image(file.data(), static_cast<uint32_t>(file.size()), ImageFormat::WMF);
        ASSERT_NE(image.dib, nullptr) << image.info.lastError;
        EXPECT_EQ(At(image, 3, 15), RGB(255, 0, 0)) << runs.size() << " bytes";
        EXPECT_EQ(At(image, 3, 2), RGB(255, 255, 255)) << runs.size() << " bytes";
    }
}

// An EMF recorded here with a red rectangle over part of its frame: the
// picture has the header's bounds and the window colour around the rectangle.
TEST(WmfGdi, EnhancedMetafileHasItsBoundsSize) {
    ENHMETAHEADER header;
    std::vector<uint8_t> bytes = RecordedEmf(header);
    ASSERT_FALSE(bytes.empty());

    RxImage image(bytes.data(), static_cast<uint32_t>(bytes.size()), ImageFormat::Unknown);
    ASSERT_NE(image.dib, nullptr) << image.info.lastError;
    EXPECT_EQ(image.info.format, ImageFormat::WMF);
    EXPECT_EQ(image.GetWidth(), header.rclBounds.right - header.rclBounds.left);
    EXPECT_EQ(image.GetHeight(), header.rclBounds.bottom - header.rclBounds.top);
    EXPECT_EQ(At(image, image.GetWidth() / 4, image.GetHeight() / 4), RGB(255, 0, 0));
    EXPECT_EQ(At(image, image.GetWidth() - 2, 1), GetSysColor(COLOR_WINDOW) & 0xFFFFFF);
}

// The two conversions on their own: each takes only its own kind of
// metafile, gives an enhanced metafile the caller deletes, and fills in the
// header it read.
TEST(WmfGdi, ConversionsToEnhancedMetafiles) {
    std::vector<uint8_t> wmfBytes = wmf::Placeable({-10, 20, 1430, 740, 1440});
    std::vector<uint8_t> badSum = wmfBytes;
    badSum[20] ^= 1;
    ENHMETAHEADER recorded;
    std::vector<uint8_t> emfBytes = RecordedEmf(recorded);
    ASSERT_FALSE(emfBytes.empty());
    const auto stream = [](std::vector<uint8_t>& bytes) {
        return RxMemoryStream(bytes.data(), static_cast<int32_t>(bytes.size()));
    };

    RxMemoryStream placeable = stream(wmfBytes);
    RxPlaceableHeader box = {};
    HENHMETAFILE emf = RxImageWMF::ConvertWmfFileToEmf(&placeable, &box);
    ASSERT_NE(emf, nullptr);
    EXPECT_EQ(box.left, -10);
    EXPECT_EQ(box.top, 20);
    EXPECT_EQ(box.right, 1430);
    EXPECT_EQ(box.bottom, 740);
    EXPECT_EQ(box.unitsPerInch, 1440);
    DeleteEnhMetaFile(emf);

    RxMemoryStream enhanced = stream(emfBytes);
    ENHMETAHEADER header = {};
    emf = RxImageWMF::ConvertEmfFileToEmf(&enhanced, &header);
    ASSERT_NE(emf, nullptr);
    EXPECT_EQ(header.rclBounds.left, recorded.rclBounds.left);
    EXPECT_EQ(header.rclBounds.right, recorded.rclBounds.right);
    EXPECT_EQ(header.rclBounds.bottom, recorded.rclBounds.bottom);
    EXPECT_EQ(header.nBytes, emfBytes.size());
    DeleteEnhMetaFile(emf);

    RxMemoryStream notPlaceable = stream(badSum), emfAsWmf = stream(emfBytes);
    RxMemoryStream wmfAsEmf = stream(wmfBytes);
    EXPECT_EQ(RxImageWMF::ConvertWmfFileToEmf(&notPlaceable, &box), nullptr);
    EXPECT_EQ(RxImageWMF::ConvertWmfFileToEmf(&emfAsWmf, &box), nullptr);
    EXPECT_EQ(RxImageWMF::ConvertEmfFileToEmf(&wmfAsEmf, &header), nullptr);
    EXPECT_EQ(RxImageWMF::ConvertWmfFileToEmf(nullptr, &box), nullptr);
    EXPECT_EQ(RxImageWMF::ConvertEmfFileToEmf(nullptr, &header), nullptr);
}

// Before a metafile is played, the work its records may cost is counted:
// each record that fills may cover the whole picture, and each edge of a
// polygon may cross every row against every other edge. A metafile of
// 4000 × 4000 pixels may fill it a few hundred times over in the 3 s a
// decode may take; a thousand times is refused before anything is drawn,
// whether it came as a WMF or an EMF.
TEST(WmfGdi, MetafilesThatWouldTakeTooLongToDrawAreRefused) {
    const wmf::Box big = {0, 0, 16000, 16000, 96}; // drawn at 4000 × 4000
    const auto rectangles = [](int count, uint16_t side) {
        std::vector<uint8_t> drawing;
        for (int i = 0; i < count; i++)
            wmf::Record(drawing, 0x041B, {side, side, 0, 0});
        return drawing;
    };
    const auto polygon = [](int points, uint16_t side) {
        std::vector<uint8_t> drawing;
        std::vector<uint16_t> words = {static_cast<uint16_t>(points)};
        for (int i = 0; i < points; i++) {
            words.push_back(i % 2 ? 0 : side);
            words.push_back(static_cast<uint16_t>(uint32_t(i) * 7919 % side));
        }
        wmf::Record(drawing, 0x0324, words);
        return drawing;
    };
    const struct {
        const char* name;
        std::vector<uint8_t> file;
        bool plays;
        bool allRed; // it fills the whole picture
    } cases[] = {
        {"1000 rectangles over 4000 x 4000", wmf::PlaceableWith(big, rectangles(1000, 16000)),
         false, false},
        {"200 rectangles over 4000 x 4000", wmf::PlaceableWith(big, rectangles(200, 16000)), true,
         true},
        {"3000 rectangles over 1000 x 1000",
         wmf::PlaceableWith({0, 0, 1000, 1000, 96}, rectangles(3000, 1000)), true, true},
        {"a polygon of 2000 points over 4000 rows", wmf::PlaceableWith(big, polygon(2000, 16000)),
         false, false},
        {"a polygon of 500 points over 4000 rows", wmf::PlaceableWith(big, polygon(500, 16000)),
         true, false},
    };
    const COLORREF red = RGB(255, 0, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RxImage image(ImageFormat::Unknown);
        const bool ok =
            image.Decode(c.file.data(), static_cast<uint32_t>(c.file.size()), ImageFormat::WMF);
        ASSERT_EQ(ok, c.plays) << image.info.lastError;
        if (ok && c.allRed) {
            EXPECT_EQ(At(image, image.GetWidth() / 2, image.GetHeight() / 3), red);
        } else if (!ok) {
            EXPECT_STREQ(image.info.lastError,
                         "WMF: the metafile's records would take too long to draw");
        }
    }

    // An EMF recorded here with 1000 rectangles over a 4000 × 4000 frame.
    HDC recorder = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(recorder, nullptr);
    for (int i = 0; i < 1000; i++)
        Rectangle(recorder, 0, 0, 4000, 4000);
    HENHMETAFILE emf = CloseEnhMetaFile(recorder);
    ASSERT_NE(emf, nullptr);
    const std::vector<uint8_t> bytes = TakeBytes(emf);
    RxImage image(ImageFormat::Unknown);
    EXPECT_FALSE(image.Decode(bytes.data(), static_cast<uint32_t>(bytes.size()), ImageFormat::WMF));
    EXPECT_STREQ(image.info.lastError, "WMF: the metafile's records would take too long to draw");
}

namespace {

// An EMF recorded here over a 4000 × 4000 picture (a pixel at two far
// corners fixes its bounds), with a solid red brush and the drawing given.
template <typename Draw> std::vector<uint8_t> RecordedPicture(Draw draw) {
    HDC recorder = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
    if (!recorder) return {};
    SetPixel(recorder, 0, 0, RGB(0, 0, 255));
    SetPixel(recorder, 4000, 4000, RGB(0, 0, 255));
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    SelectObject(recorder, red);
    draw(recorder);
    HENHMETAFILE emf = CloseEnhMetaFile(recorder);
    DeleteObject(red);
    return emf ? TakeBytes(emf) : std::vector<uint8_t>();
}

// Draws into a recording DC with a pen `pen` pixels wide (0: none) under
// the world transform given, then puts back the DC's pen and transform.
// With `penLater` the drawing starts with no pen and selects it (given to
// `draw`) itself.
template <typename Draw>
void WithPen(HDC dc, int pen, const XFORM& transform, bool penLater, Draw draw) {
    HPEN drawn = pen ? CreatePen(PS_SOLID, pen, RGB(0, 0, 0)) : nullptr;
    SelectObject(dc, drawn && !penLater ? static_cast<HGDIOBJ>(drawn) : GetStockObject(NULL_PEN));
    SetGraphicsMode(dc, GM_ADVANCED);
    SetWorldTransform(dc, &transform);
    draw(drawn);
    ModifyWorldTransform(dc, nullptr, MWT_IDENTITY);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    if (drawn) DeleteObject(drawn);
}

// Points that zig-zag between x = 0 and x = 4000: down the picture a row
// or two at a time when level, or each stroke crossing most rows when not.
std::vector<POINT> ZigZag(int points, bool level) {
    std::vector<POINT> out;
    for (int i = 0; i < points; i++)
        out.push_back({i % 2 ? 0 : 4000, level ? i * 4000 / points : LONG(i * 1601 % 4000)});
    return out;
}

// A wavy ring of `points` points around the picture's middle, or a sine
// wave across it.
std::vector<POINT> Smooth(int points, bool ring) {
    std::vector<POINT> out;
    const double pi = 3.14159265358979323846;
    for (int i = 0; i < points; i++) {
        const double a = 2 * pi * i / points, r = 4000 * (0.35 + 0.05 * std::sin(a * 37));
        if (ring)
            out.push_back({LONG(2000 + r * std::cos(a)), LONG(2000 + r * std::sin(a))});
        else
            out.push_back(
                {LONG(200 + 3600.0 * i / points), LONG(2000 + 1600 * std::sin(i * 0.05))});
    }
    return out;
}

// How the points are drawn: a path's lines are drawn with no pen, then
// filled, or stroked with the pen; Steps: a path drawn as one-point lines
// from the first point on, each a record of its own, then filled (LineSteps:
// each drawn to with LineTo; AbortedSteps: the path given up before the fill);
// Lines: each pair of points a line of its own, moved to and drawn to.
enum class As {
    Polygon,
    Polyline,
    Bezier,
    FilledPath,
    StrokedPath,
    Steps,
    LineSteps,
    AbortedSteps,
    Lines
};

// Decodes a recorded 4000 x 4000 picture that must play (`plays`) or be
// refused for the time its records would take; whether it played.
bool PlaysOrIsRefused(const std::vector<uint8_t>& bytes, bool plays, RxImage& image) {
    EXPECT_FALSE(bytes.empty());
    const bool ok =
        image.Decode(bytes.data(), static_cast<uint32_t>(bytes.size()), ImageFormat::WMF);
    EXPECT_EQ(ok, plays) << image.info.lastError;
    if (!ok) {
        EXPECT_STREQ(image.info.lastError,
                     "WMF: the metafile's records would take too long to draw");
        return false;
    }
    EXPECT_EQ(image.GetWidth(), 4000);
    EXPECT_EQ(image.GetHeight(), 4000);
    return image.GetWidth() == 4000 && image.GetHeight() == 4000;
}

// Draws the points with a pen `pen` pixels wide (0: none), under a world
// transform that scales by `scale` or, with `upright`, turns the drawing a
// quarter turn about the picture's middle.
struct Drawing {
    std::vector<POINT> points;
    As as;
    int pen;
    double scale;
    bool upright;
    void operator()(HDC dc) const {
        const bool path = as == As::FilledPath || as == As::StrokedPath || Steps();
        XFORM turn = {FLOAT(scale), 0, 0, FLOAT(scale), 0, 0};
        if (upright) turn = {0, 1, -1, 0, 4000, 0};
        WithPen(dc, pen, turn, path, [&](HPEN drawn) {
            SetPolyFillMode(dc, WINDING);
            const int n = static_cast<int>(points.size());
            if (path) BeginPath(dc);
            if (as == As::Polygon)
                Polygon(dc, points.data(), n);
            else if (as == As::Bezier)
                PolyBezier(dc, points.data(), n);
            else if (Steps() || as == As::Lines)
                Separately(dc);
            else
                Polyline(dc, points.data(), n);
            if (path) {
                as == As::AbortedSteps ? AbortPath(dc) : EndPath(dc);
                if (drawn) SelectObject(dc, drawn);
                if (as == As::StrokedPath) StrokePath(dc);
            }
        });
    }
    bool Steps() const { return as == As::Steps || as == As::LineSteps || as == As::AbortedSteps; }
    // A path to be filled is recorded ended but not filled; its fill record
    // is written afterwards: recording it works out its bounds, which
    // takes as long as drawing it.
    bool FilledLater() const { return as == As::FilledPath || Steps(); }
    void Separately(HDC dc) const {
        if (as != As::Lines) MoveToEx(dc, points[0].x, points[0].y, nullptr);
        for (size_t i = 1; i < points.size(); i++) {
            if (as == As::Steps || as == As::AbortedSteps) {
                PolylineTo(dc, &points[i], 1);
            } else if (as == As::LineSteps) {
                LineTo(dc, points[i].x, points[i].y);
            } else if (i % 2) {
                MoveToEx(dc, points[i - 1].x, points[i - 1].y, nullptr);
                LineTo(dc, points[i].x, points[i].y);
            }
        }
    }
};

// The picture the drawing records; a path to be filled filled by a record
// written before the end record, the header counting it.
std::vector<uint8_t> Recorded(const Drawing& drawing) {
    std::vector<uint8_t> bytes = RecordedPicture(drawing);
    ENHMETAHEADER header;
    if (!drawing.FilledLater() || bytes.size() < sizeof(header)) return bytes;
    const EMRFILLPATH fill = {{EMR_FILLPATH, sizeof(EMRFILLPATH)}, {0, 0, 4000, 4000}};
    const uint8_t* record = reinterpret_cast<const uint8_t*>(&fill);
    DWORD type = 0, size = 0;
    for (size_t at = 0;; at += size) {
        if (at + 8 > bytes.size()) return {};
        std::memcpy(&type, &bytes[at], 4);
        std::memcpy(&size, &bytes[at + 4], 4);
        if (type == EMR_EOF) {
            bytes.insert(bytes.begin() + at, record, record + sizeof(fill));
            break;
        }
        if (size < 8) return {};
    }
    std::memcpy(&header, bytes.data(), sizeof(header));
    header.nBytes += sizeof(fill);
    header.nRecords++;
    std::memcpy(bytes.data(), &header, sizeof(header));
    return bytes;
}

} // namespace

// A polygon costs the picture it fills and, on every row, the square of the
// edges that cross it; a line its length, and with a wide pen its outline
// built stroke by stroke; a Bezier curve the many short lines it is drawn
// as; a path's lines, all together whatever records they come in, what it
// is filled or stroked with later. Smooth curves of thousands of points
// and hundreds of short lines draw at once; zig-zags whose strokes cross
// most rows are refused, wherever the world transform puts them.
TEST(WmfGdi, PolygonsAndLinesCostWhatGdiDraws) {
    const struct {
        const char* name;
        Drawing drawing;
        bool plays;
        bool ring = false; // red in the middle, the window colour in a corner
    } cases[] = {
        {"a wavy ring of 3000 points", {Smooth(3000, true), As::Polygon, 0, 1, false}, true, true},
        {"a wavy ring of 10000 points",
         {Smooth(10000, true), As::Polygon, 1, 1, false},
         true,
         true},
        {"a sine wave of 10000 points", {Smooth(10000, false), As::Polyline, 1, 1, false}, true},
        {"a zig-zag polygon of 3000 points",
         {ZigZag(3000, false), As::Polygon, 0, 1, false},
         false},
        {"the zig-zag polygon a hundredth the size",
         {ZigZag(3000, false), As::Polygon, 0, 0.01, false},
         true},
        {"3000 level strokes", {ZigZag(3000, true), As::Polygon, 0, 1, false}, true},
        {"3000 level strokes turned upright", {ZigZag(3000, true), As::Polygon, 0, 1, true}, false},
        {"a zig-zag line of 2000 points", {ZigZag(2000, false), As::Polyline, 1, 1, false}, true},
        {"a zig-zag line of 2000 points, 2-pixel pen",
         {ZigZag(2000, false), As::Polyline, 2, 1, false},
         false},
        {"a zig-zag Bezier curve of 301 points",
         {ZigZag(301, false), As::Bezier, 1, 1, false},
         true},
        {"a zig-zag Bezier curve of 301 points, 2-pixel pen",
         {ZigZag(301, false), As::Bezier, 2, 1, false},
         false},
        {"a wavy ring of 3001 Bezier points, 2-pixel pen",
         {Smooth(3001, true), As::Bezier, 2, 1, false},
         true},
        {"a wavy ring filled as a path",
         {Smooth(3000, true), As::FilledPath, 0, 1, false},
         true,
         true},
        {"a wavy ring stroked as a path, 2-pixel pen",
         {Smooth(3000, true), As::StrokedPath, 2, 1, false},
         true},
        {"a zig-zag line of 2000 points filled as a path",
         {ZigZag(2000, false), As::FilledPath, 0, 1, false},
         false},
        {"a zig-zag line of 600 points stroked as a path, 2-pixel pen",
         {ZigZag(600, false), As::StrokedPath, 2, 1, false},
         false},
        {"3000 level strokes turned upright, one record each, filled as a path",
         {ZigZag(3000, true), As::Steps, 0, 1, true},
         false},
        {"a wavy ring of 3000 points, one record each, filled as a path",
         {Smooth(3000, true), As::Steps, 0, 1, false},
         true,
         true},
        {"3000 level strokes turned upright, drawn to one by one, filled as a path",
         {ZigZag(3000, true), As::LineSteps, 0, 1, true},
         false},
        {"a wavy ring of 3000 points, drawn to one by one, filled as a path",
         {Smooth(3000, true), As::LineSteps, 0, 1, false},
         true,
         true},
        {"3000 level strokes turned upright, one record each, the path given up, then filled",
         {ZigZag(3000, true), As::AbortedSteps, 0, 1, true},
         true},
        {"300 short lines along a sine wave, each moved to and drawn",
         {Smooth(600, false), As::Lines, 1, 1, false},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RxImage image(ImageFormat::Unknown);
        if (!PlaysOrIsRefused(Recorded(c.drawing), c.plays, image)) continue;
        if (c.ring) {
            EXPECT_EQ(At(image, 2000, 2000), RGB(255, 0, 0));
            EXPECT_EQ(At(image, 3990, 10), GetSysColor(COLOR_WINDOW) & 0xFFFFFF);
        }
    }
}

namespace {

enum class Kind { Rectangle, Ellipse, RoundRect, Pie, Arc };

// `count` shapes of size × size pixels, scattered over the picture (the
// first at its top left corner), drawn with a pen `pen` pixels wide (0:
// none), magnified `scale` times by the world transform.
struct Shapes {
    Kind kind;
    int count;
    int size;
    int pen;
    float scale = 1;

    void operator()(HDC dc) const {
        const XFORM magnified = {scale, 0, 0, scale, 0, 0};
        WithPen(dc, pen, magnified, false, [&](HPEN) { Draw(dc); });
    }
    void Draw(HDC dc) const {
        const int room = static_cast<int>(4000 / scale) - size;
        for (int i = 0; i < count; i++) {
            const int l = i * 7919 % room, t = i * 104729 % room, r = l + size, b = t + size;
            switch (kind) {
            case Kind::Rectangle:
                Rectangle(dc, l, t, r, b);
                break;
            case Kind::Ellipse:
                Ellipse(dc, l, t, r, b);
                break;
            case Kind::RoundRect:
                RoundRect(dc, l, t, r, b, size / 4, size / 4);
                break;
            case Kind::Pie:
                Pie(dc, l, t, r, b, r, b, l, t);
                break;
            case Kind::Arc:
                Arc(dc, l, t, r, b, r, b, l, t);
                break;
            }
        }
    }
};

} // namespace

// A shape drawn in a box costs the box it fills inside the picture, row by
// row, a curved one its edge, and a wide pen's outline what building it
// costs: thousands of small shapes on a 4000 × 4000 picture draw at once,
// while thousands of mid-size ones, or of ellipses outlined with a 2-pixel
// pen, take seconds and are refused, wherever the world transform puts
// them.
TEST(WmfGdi, ShapesCostWhatGdiDraws) {
    const struct {
        const char* name;
        Shapes shapes;
        bool plays;
    } cases[] = {
        {"3000 rectangles of 10 pixels", {Kind::Rectangle, 3000, 10, 0}, true},
        {"3000 ellipses of 10 pixels", {Kind::Ellipse, 3000, 10, 0}, true},
        {"3000 rounded rectangles of 10 pixels, 2-pixel pen", {Kind::RoundRect, 3000, 10, 2}, true},
        {"3000 pies of 10 pixels, 2-pixel pen", {Kind::Pie, 3000, 10, 2}, true},
        {"3000 arcs of 10 pixels, 2-pixel pen", {Kind::Arc, 3000, 10, 2}, true},
        {"3000 ellipses of 400 pixels", {Kind::Ellipse, 3000, 400, 1}, true},
        {"3000 ellipses of 400 pixels, 2-pixel pen", {Kind::Ellipse, 3000, 400, 2}, false},
        {"3000 ellipses of 10 units magnified 40 times, pen 2 units wide",
         {Kind::Ellipse, 3000, 10, 2, 40},
         false},
        {"4600 rectangles of 2000 pixels", {Kind::Rectangle, 4600, 2000, 0}, false},
        {"4600 rectangles of 50 pixels magnified 40 times",
         {Kind::Rectangle, 4600, 50, 0, 40},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RxImage image(ImageFormat::Unknown);
        if (!PlaysOrIsRefused(RecordedPicture(c.shapes), c.plays, image)) continue;
        // The first shape lies at the top left corner (a pie's or an arc's
        // middle may be its outline); none reaches the far corner's
        // neighbour.
        if (c.shapes.kind != Kind::Arc && c.shapes.kind != Kind::Pie) {
            EXPECT_EQ(At(image, c.shapes.size / 2, c.shapes.size / 2), RGB(255, 0, 0));
        }
        EXPECT_EQ(At(image, 3995, 3995), GetSysColor(COLOR_WINDOW) & 0xFFFFFF);
    }
}
