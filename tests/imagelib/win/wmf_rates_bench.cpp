// Benchmark, not a test: measures again, under Wine, the rates the metafile
// count charges (imagelib/win/RxWmfCount.h). Each case is a metafile
// recorded here with GDI's metafile calls that leans on one rate: it is
// counted with no limit, then decoded with no limit (the best of three
// plays), and the time it took is printed beside what the count charged.
// A ratio of charged to played below 1 means a rate is too low: raise it
// until every ratio is at least 1 on an idle machine.
// Built and run by tools/bench-wmf-rates.sh.
#include <windows.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "imagelib/RxImage.h"
#include "imagelib/codecs/RxImageWMF.h"
#include "imagelib/win/RxWmfCount.h"

namespace {

using Draw = std::function<void(HDC)>;

// An EMF recorded over a side × side picture with what `draw` draws.
HENHMETAFILE Record(int side, const Draw& draw) {
    // A blue pixel at each far corner makes the recorded bounds span the whole side × side
    // picture, even in the case that draws nothing.
    HDC dc = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
    SetPixel(dc, 0, 0, RGB(0, 0, 255));
    SetPixel(dc, side, side, RGB(0, 0, 255));
    draw(dc);
    // The caller owns the returned metafile; main copies its bytes and counts it before deleting
    // it.
    return CloseEnhMetaFile(dc);
}

// Draws with a new Arial font of that many pixels selected, then deletes it.
void InFont(HDC dc, int pixels, const std::function<void()>& draw) {
    // A negative height asks for a character height of that many pixels rather than a cell height.
    HFONT font = CreateFontA(-pixels, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0,
                             ANTIALIASED_QUALITY, 0, "Arial");
    SelectObject(dc, font);
    draw();
    // Selecting the stock font first means the new font is no longer selected when it is deleted.
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
}

void Polyline(HDC dc, int pen, const std::vector<POINT>& points) {
    HPEN drawn = CreatePen(PS_SOLID, pen, 0);
    SelectObject(dc, drawn);
    ::Polyline(dc, points.data(), static_cast<int>(points.size()));
    // As in InFont, the stock pen goes back in before the created pen is deleted.
    SelectObject(dc, GetStockObject(BLACK_PEN));
    DeleteObject(drawn);
}

// A sine wave of `points` points from x = left, `step` apart, around the
// row `middle`, `height` high, turning `turn` radians a point.
struct Wave {
    int points;
    // For example, the 20-wave chart case gives x from 20 to 20 + 0.096 × 9999 ≈ 980, and 0.0125 ×
    // 10000 = 125 radians, about 20 turns of the sine; 0.003 gives 30 radians, about 5.
    double left, step, middle, height, turn;
};

void Sine(HDC dc, int pen, const Wave& w) {
    std::vector<POINT> p;
    for (int i = 0; i < w.points; i++)
        p.push_back({LONG(w.left + w.step * i), LONG(w.middle + w.height * std::sin(i * w.turn))});
    Polyline(dc, pen, p);
}

struct Case {
    const char* name;
    // Used both as the recorded picture's side and as the width and height the count charges for.
    int side;
    Draw draw;
};

const std::vector<Case>& Cases() {
    // Built once, on the first call, and shared by later calls.
    static const std::vector<Case> cases = {
        {"picture: an empty 4000^2", 4000, [](HDC) {}},
        {"fill: 50 rectangles over 4000^2", 4000,
         [](HDC dc) {
             // With no pen each rectangle is only fill, so the 50 full-picture rectangles lean on
             // the fill rate alone.
             SelectObject(dc, GetStockObject(NULL_PEN));
             for (int i = 0; i < 50; i++)
                 Rectangle(dc, 0, 0, 4001, 4001);
         }},
        {"shapes: 3000 ellipses of 400 px", 4000,
         [](HDC dc) {
             for (int i = 0; i < 3000; i++)
                 Ellipse(dc, i * 7919 % 3600, i * 104729 % 3600, i * 7919 % 3600 + 400,
                         i * 104729 % 3600 + 400);
         }},
        {"flood: 10 fills of an empty 4000^2", 4000,
         [](HDC dc) {
             for (int i = 0; i < 10; i++)
                 ExtFloodFill(dc, 2000, 2000, RGB(1, 2, 3), FLOODFILLBORDER);
         }},
        {"flood: a comb of 250 teeth, 1000^2", 1000,
         [](HDC dc) {
             for (int x = 0; x < 1000; x += 4) {
                 // The teeth start at row 2, leaving rows 0 and 1 open, so the fill from (1, 1)
                 // runs along the top and down each 3-pixel gap between teeth.
                 MoveToEx(dc, x, 2, nullptr);
                 LineTo(dc, x, 1000);
             }
             ExtFloodFill(dc, 1, 1, RGB(0, 0, 0), FLOODFILLBORDER);
         }},
        {"polygon: a zig-zag of 500 points", 4000,
         [](HDC dc) {
             std::vector<POINT> p;
             for (int i = 0; i < 500; i++)
                 p.push_back({i % 2 ? 0 : 4000, LONG(i * 1601 % 4000)});
             SetPolyFillMode(dc, WINDING);
             Polygon(dc, p.data(), 500);
         }},
        {"line: a sine of 10000 points, 1 px", 4000,
         [](HDC dc) {
             Sine(dc, 1, {10000, 200, 0.36, 2000, 1600, 0.05});
         }},
        {"wide line: a zig-zag of 250 points, 2 px", 4000,
         [](HDC dc) {
             std::vector<POINT> p;
             for (int i = 0; i < 250; i++)
                 p.push_back({i % 2 ? 0 : 4000, LONG(i * 1601 % 4000)});
             Polyline(dc, 2, p);
         }},
        {"wide line: a sine of 2500 points, 2 px", 4000,
         [](HDC dc) {
             Sine(dc, 2, {2500, 200, 1.44, 2000, 1600, 0.05});
         }},
        {"wide line: a chart of 10000 samples, 20 waves", 1000,
         [](HDC dc) {
             Sine(dc, 2, {10000, 20, 0.096, 500, 300, 0.0125});
         }},
        {"wide line: a chart of 10000 samples, 5 waves", 1000,
         [](HDC dc) {
             Sine(dc, 2, {10000, 20, 0.096, 500, 300, 0.003});
         }},
        {"bitmaps: 40 of 640 x 480 drawn 450 x 340", 2480,
         [](HDC dc) {
             BITMAPINFO bmi = {};
             // Each row is 640 × 3 = 1920 bytes, already a multiple of 4, so the buffer needs no
             // row padding.
             bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), 640, 480, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
             std::vector<uint8_t> pixels(640 * 3 * 480, 90);
             for (int i = 0; i < 40; i++)
                 StretchDIBits(dc, (i % 5) * 480, (i / 5) * 300, 450, 340, 0, 0, 640, 480,
                               pixels.data(), &bmi, DIB_RGB_COLORS, SRCCOPY);
         }},
        {"letters: 26 in a new 1000 px font, x10", 4000,
         [](HDC dc) {
             for (int i = 0; i < 10; i++)
                 InFont(dc, 1000 + i,
                        [&] { TextOutA(dc, 0, 0, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 26); });
         }},
        {"letters: one W in each of 30 new 4000 px fonts", 4000,
         [](HDC dc) {
             for (int i = 0; i < 30; i++)
                 InFont(dc, 4000 + i, [&] { TextOutA(dc, 0, 0, "W", 1); });
         }},
        {"letters: W drawn 100 times in a 2000 px font", 4000,
         [](HDC dc) {
             InFont(dc, 2000, [&] {
                 for (int i = 0; i < 100; i++)
                     TextOutA(dc, 0, 0, "W", 1);
             });
         }},
        {"letters: 6000 of 40 px", 4000,
         [](HDC dc) {
             InFont(dc, 40, [&] {
                 // 600 strings of 10 characters give the 6000 letters the case name counts.
                 for (int i = 0; i < 600; i++)
                     TextOutA(dc, i * 37 % 3900, i * 53 % 3900, "Label 1234", 10);
             });
         }},
    };
    return cases;
}

double Seconds(const std::function<void()>& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main() {
    RxLimits none = RxLimits::Defaults();
    // Defaults with the time and working-memory caps lifted, so neither the count nor the decode
    // stops early.
    none.workNs = UINT64_MAX;
    none.workingBytes = UINT64_MAX;
    std::printf("%-46s %10s %10s %7s %10s\n", "case", "played s", "charged s", "ratio", "held MB");
    for (const Case& c : Cases()) {
        HENHMETAFILE emf = Record(c.side, c.draw);
        std::vector<uint8_t> bytes(GetEnhMetaFileBits(emf, 0, nullptr));
        // The first call returns the size and the second fills the buffer; the bytes outlive the
        // metafile deleted below.
        GetEnhMetaFileBits(emf, static_cast<UINT>(bytes.size()), bytes.data());
        HDC screen = GetDC(nullptr);
        const RxWmf::Count count = RxWmf::CountPlay(screen, emf, c.side, c.side, none);
        ReleaseDC(nullptr, screen);
        DeleteEnhMetaFile(emf);
        // Starting this high means the first play always sets the minimum; keeping the best of
        // three plays damps noise from other work on the machine.
        double played = 1e30;
        for (int i = 0; i < 3; i++)
            played =
                std::min(played, Seconds([&] {
                             // A fresh image for each play, so no state carries over between timed
                             // plays.
                             RxImage image(ImageFormat::Unknown);
                             image.info.limits = none;
                             if (!image.Decode(bytes.data(), static_cast<uint32_t>(bytes.size()),
                                               ImageFormat::WMF))
                                 std::printf("  (not decoded: %s)\n", image.info.lastError);
                         }));
        // The ratio column is charged seconds over played seconds, and held MB is the counted
        // bytes over a million.
        std::printf("%-46s %10.3f %10.3f %7.2f %10.1f\n", c.name, played, count.ns / 1e9,
                    count.ns / 1e9 / played, count.bytes / 1e6);
        // Flushing prints each row as soon as it is measured, before the next case runs.
        std::fflush(stdout);
    }
    return 0;
}
