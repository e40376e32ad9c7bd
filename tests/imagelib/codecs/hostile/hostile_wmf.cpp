// Hostile WMF files: placeable metafiles whose few bytes of records would
// each cover the whole of a large picture or half its side, fill one
// polygon whose every edge crosses most rows, stroke a zig-zag with a wide
// pen, outline thousands of ellipses with one, flood the picture again and
// again or flood a comb, or draw letters in one new huge font after
// another; beside them thousands of small shapes, smooth curves of
// thousands of points and hundreds of short lines, which draw quickly and
// must decode.
// Only the Windows build decodes metafiles (GDI plays them), so only it
// lists these rows.
#include "tests/imagelib/codecs/hostile/hostile_cases.h"

#ifdef _WIN32
#include <cmath>

#include "imagelib/RxImage.h"
#include "tests/imagelib/codecs/wmf_bytes.h"
#endif

namespace hostile {

#ifdef _WIN32
namespace {

using wmf::Record;
using Records = std::vector<uint8_t>;

// A placeable metafile of side × side units at 96 units an inch (larger
// than the 4000 pixels a picture may have: it is drawn at 4000 × 4000), its
// window the same, a solid red brush, then `records`.
std::vector<uint8_t> Placeable(uint16_t side, const Records& records) {
    return wmf::PlaceableRed({0, 0, static_cast<int16_t>(side), static_cast<int16_t>(side), 96},
                             records);
}

// `count` rectangles over the whole window.
std::vector<uint8_t> Rectangles(uint16_t side, int count) {
    Records records;
    for (int i = 0; i < count; i++)
        Record(records, 0x041B, {side, side, 0, 0});
    return Placeable(side, records);
}

// The words of `points` points (their count first) that go from one side
// of the window to the other and back, each edge crossing most rows.
std::vector<uint16_t> ZigZag(uint16_t side, int points) {
    std::vector<uint16_t> words = {static_cast<uint16_t>(points)};
    for (int i = 0; i < points; i++) {
        words.push_back(i % 2 ? 0 : side);
        words.push_back(static_cast<uint16_t>(uint32_t(i) * 7919 % side));
    }
    return words;
}

// One polygon (filled with the winding rule) of `points` zig-zag points.
std::vector<uint8_t> Polygon(uint16_t side, int points) {
    Records records;
    Record(records, 0x0106, {2}); // winding
    Record(records, 0x0324, ZigZag(side, points));
    return Placeable(side, records);
}

// A pen `width` units wide, selected.
void Pen(Records& records, uint16_t width) {
    Record(records, 0x02FA, {0, width, 0, 0, 0});
    Record(records, 0x012D, {1});
}

// `points` zig-zag points as a polyline drawn with a pen `pen` units wide.
std::vector<uint8_t> ZigZagLine(uint16_t side, int points, uint16_t pen) {
    Records records;
    Pen(records, pen);
    Record(records, 0x0325, ZigZag(side, points));
    return Placeable(side, records);
}

// `count` shapes of size × size units scattered over the window, each a
// record of `function` (the box's bottom, right, top and left), drawn with
// a pen `pen` units wide (0: the default pen, one pixel wide).
std::vector<uint8_t> Shapes(uint16_t side, uint16_t function, int count, uint16_t size,
                            uint16_t pen) {
    Records records;
    if (pen) Pen(records, pen);
    for (int i = 0; i < count; i++) {
        const uint16_t left = static_cast<uint16_t>(uint32_t(i) * 7919 % (side - size));
        const uint16_t top = static_cast<uint16_t>(uint32_t(i) * 104729 % (side - size));
        Record(records, function,
               {static_cast<uint16_t>(top + size), static_cast<uint16_t>(left + size), top, left});
    }
    return Placeable(side, records);
}

// A smooth curve of `points` points: closed, a wavy ring filled as a
// polygon; open, a sine wave across the window drawn as a polyline.
std::vector<uint8_t> Curve(uint16_t side, int points, bool closed) {
    Records records;
    std::vector<uint16_t> words = {static_cast<uint16_t>(points)};
    const double pi = 3.14159265358979323846;
    for (int i = 0; i < points; i++) {
        double x, y;
        if (closed) {
            const double a = 2 * pi * i / points;
            const double r = side * (0.35 + 0.05 * std::sin(a * 37));
            x = side / 2 + r * std::cos(a);
            y = side / 2 + r * std::sin(a);
        } else {
            x = side * (0.05 + 0.9 * i / (points - 1));
            y = side * (0.5 + 0.4 * std::sin(i * 0.05));
        }
        words.push_back(static_cast<uint16_t>(x));
        words.push_back(static_cast<uint16_t>(y));
    }
    Record(records, closed ? 0x0324 : 0x0325, words);
    return Placeable(side, records);
}

// `count` short lines along a sine wave across the window, each moved to
// and drawn to on its own.
std::vector<uint8_t> ShortLines(uint16_t side, int count) {
    Records records;
    for (int i = 0; i < 2 * count; i++) {
        const double x = side * (0.05 + 0.9 * i / (2 * count - 1));
        const double y = side * (0.5 + 0.4 * std::sin(i * 0.05));
        Record(records, i % 2 ? 0x0213 : 0x0214,
               {static_cast<uint16_t>(y), static_cast<uint16_t>(x)});
    }
    return Placeable(side, records);
}

// `count` flood fills from the middle of a side × side window, each over
// all of it (the border colour is nowhere).
std::vector<uint8_t> FloodFills(uint16_t side, int count) {
    Records records;
    for (int i = 0; i < count; i++)
        wmf::FloodFill(records, static_cast<int16_t>(side / 2), static_cast<int16_t>(side / 2),
                       0x030201);
    return wmf::PlaceableRed({0, 0, static_cast<int16_t>(side), static_cast<int16_t>(side), 96},
                             records);
}

// A comb of `teeth` one-pixel lines down a side × side window, from the
// second row to the bottom, then a flood fill along the top row and down
// every gap between them.
std::vector<uint8_t> FloodedComb(uint16_t side, int teeth) {
    Records records;
    for (int i = 0; i < teeth; i++) {
        const uint16_t x = static_cast<uint16_t>(uint32_t(i) * side / teeth);
        Record(records, 0x0214, {2, x});    // move to
        Record(records, 0x0213, {side, x}); // line to
    }
    wmf::FloodFill(records, 1, 0, 0x000000);
    return wmf::PlaceableRed({0, 0, static_cast<int16_t>(side), static_cast<int16_t>(side), 96},
                             records);
}

// `count` texts of `letters` letters at the top left of a 4000 × 4000
// window, each in a font of its own `height` units high (or more: each
// one a unit higher than the last), the letters `advance` units apart.
std::vector<uint8_t> TextsInNewFonts(int count, int letters, int16_t height, int16_t advance) {
    const std::string alphabet = "WMABCDEFGHIJKLNOPQRSTUVXYZ@#%&mwqgbdp0123456789";
    Records records;
    for (int i = 0; i < count; i++) {
        wmf::Font(records, static_cast<int16_t>(-height - i));
        wmf::Select(records, 1);
        const std::string text = alphabet.substr(0, static_cast<size_t>(letters));
        if (letters == 1)
            wmf::TextOut(records, 0, 0, text);
        else
            wmf::ExtTextOut(records, 0, 0, text, advance);
        wmf::Select(records, 0);
        wmf::Delete(records, 1);
    }
    return wmf::PlaceableRed({0, 0, 4000, 4000, 96}, records);
}

// A 20000 × 20000 8-bit bitmap whose runs are only "end of picture",
// stretched over a 4000 × 4000 window.
std::vector<uint8_t> PackedBitmap() {
    Records records;
    wmf::PackedBitmap(records, 20000, 20000, 4000, 4000, {0, 1, 0, 0});
    return Placeable(4000, records);
}

} // namespace
#endif

std::vector<Case> WmfCases() {
#ifdef _WIN32
    const char* tooLong = "WMF: the metafile's records would take too long to draw";
    const char* tooMuch = "WMF: the metafile's records would take too much memory to draw";
    // What GDI draws into: a 32-bit bitmap of the picture.
    const uint64_t bitmap = 4000ull * 4000 * 4;
    return {
        Refused("wmf_4000_4600_rectangles", ImageFormat::WMF, Rectangles(16000, 4600), tooLong),
        Refused("wmf_4000_polygon_15000_points", ImageFormat::WMF, Polygon(16000, 15000), tooLong),
        Decodes("wmf_4000_100_rectangles", ImageFormat::WMF, Rectangles(16000, 100), 4000, 4000,
                bitmap, Output24(4000, 4000)),
        // A 2-pixel pen: GDI builds the stroke's outline segment by segment.
        Refused("wmf_4000_wide_zigzag_1000_points", ImageFormat::WMF, ZigZagLine(16000, 1000, 8),
                tooLong),
        // Small shapes cost GDI little; as many mid-size ones, or ellipses
        // outlined with a 2-pixel pen, take seconds.
        Decodes("wmf_4000_3000_small_rectangles", ImageFormat::WMF,
                Shapes(16000, 0x041B, 3000, 40, 0), 4000, 4000, bitmap, Output24(4000, 4000)),
        Decodes("wmf_4000_3000_small_ellipses", ImageFormat::WMF,
                Shapes(16000, 0x0418, 3000, 40, 0), 4000, 4000, bitmap, Output24(4000, 4000)),
        Refused("wmf_4000_4600_half_side_rectangles", ImageFormat::WMF,
                Shapes(16000, 0x041B, 4600, 8000, 0), tooLong),
        Refused("wmf_4000_3000_ellipses_2px_pen", ImageFormat::WMF,
                Shapes(16000, 0x0418, 3000, 1600, 8), tooLong),
        Decodes("wmf_4000_curve_polygon_3000_points", ImageFormat::WMF, Curve(16000, 3000, true),
                4000, 4000, bitmap, Output24(4000, 4000)),
        Decodes("wmf_4000_curve_polygon_10000_points", ImageFormat::WMF, Curve(16000, 10000, true),
                4000, 4000, bitmap, Output24(4000, 4000)),
        Decodes("wmf_4000_curve_polyline_3000_points", ImageFormat::WMF, Curve(16000, 3000, false),
                4000, 4000, bitmap, Output24(4000, 4000)),
        Decodes("wmf_4000_curve_polyline_10000_points", ImageFormat::WMF,
                Curve(16000, 10000, false), 4000, 4000, bitmap, Output24(4000, 4000)),
        // A flood fill costs GDI many times a plain fill of what it covers.
        Refused("wmf_4000_240_flood_fills", ImageFormat::WMF, FloodFills(4000, 240), tooLong),
        // GDI gathers a flood fill's runs one by one: a comb's 4000 rows of
        // 1600 runs each take minutes.
        Refused("wmf_4000_flood_fill_over_a_comb_of_1600_lines", ImageFormat::WMF,
                FloodedComb(4000, 1600), tooLong),
        // Each letter in a new large font is drawn from its outline first.
        Refused("wmf_4000_220_letters_in_new_4000_fonts", ImageFormat::WMF,
                TextsInNewFonts(220, 1, 4000, 0), tooLong),
        Refused("wmf_4000_40_texts_of_40_letters_in_huge_fonts", ImageFormat::WMF,
                TextsInNewFonts(40, 40, 12000, 60), tooLong),
        // A bitmap of four bytes that claims 20000 × 20000 pixels, more than
        // any picture may hold: refused before it is drawn.
        Refused("wmf_4000_run_length_bitmap_of_20000_squared", ImageFormat::WMF, PackedBitmap(),
                tooMuch),
        // Each line costs its length, not the picture.
        Decodes("wmf_4000_300_short_lines", ImageFormat::WMF, ShortLines(16000, 300), 4000, 4000,
                bitmap, Output24(4000, 4000)),
    };
#else
    return {};
#endif
}

} // namespace hostile
