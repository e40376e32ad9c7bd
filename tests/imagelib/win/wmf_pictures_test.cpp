// Metafiles people make: charts, posters, text pages and picture pages,
// recorded here with GDI's own metafile calls (most at a printer's 300
// dots an inch) or written record by record. Each must decode within the
// default limits to exactly the pixels the same file gives when it is
// played with no limit at all: a limit that refuses one of them is a fault.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "imagelib/RxImage.h"
#include "tests/imagelib/codecs/wmf_bytes.h"

namespace {

// The bytes of an EMF recorded here over a width × height picture (a pixel
// at two far corners fixes its bounds), with what `draw` draws.
template <typename Draw> std::vector<uint8_t> RecordedEmf(int width, int height, Draw draw) {
    HDC dc = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
    if (!dc) return {};
    SetPixel(dc, 0, 0, RGB(0, 0, 255));
    SetPixel(dc, width, height, RGB(0, 0, 255));
    draw(dc);
    HENHMETAFILE emf = CloseEnhMetaFile(dc);
    if (!emf) return {};
    std::vector<uint8_t> bytes(GetEnhMetaFileBits(emf, 0, nullptr));
    GetEnhMetaFileBits(emf, static_cast<UINT>(bytes.size()), bytes.data());
    DeleteEnhMetaFile(emf);
    return bytes;
}

// The bytes of a placeable WMF recorded here with a window of width ×
// height units, at 96 units an inch: the placeable header, then what GDI
// recorded.
template <typename Draw> std::vector<uint8_t> RecordedWmf(int width, int height, Draw draw) {
    HDC dc = CreateMetaFileA(nullptr);
    if (!dc) return {};
    SetWindowOrgEx(dc, 0, 0, nullptr);
    SetWindowExtEx(dc, width, height, nullptr);
    draw(dc);
    HMETAFILE wmf = CloseMetaFile(dc);
    if (!wmf) return {};
    std::vector<uint8_t> records(GetMetaFileBitsEx(wmf, 0, nullptr));
    GetMetaFileBitsEx(wmf, static_cast<UINT>(records.size()), records.data());
    DeleteMetaFile(wmf);
    const uint16_t head[10] = {
        0xCDD7, 0x9AC6, 0, 0, 0, static_cast<uint16_t>(width), static_cast<uint16_t>(height),
        96,     0,      0};
    std::vector<uint8_t> bytes;
    uint16_t sum = 0;
    for (uint16_t word : head) {
        wmf::Put16(bytes, word);
        sum ^= word;
    }
    wmf::Put16(bytes, sum);
    bytes.insert(bytes.end(), records.begin(), records.end());
    return bytes;
}

HFONT MakeFont(int pixels, const char* face, int weight = FW_NORMAL) {
    return CreateFontA(-pixels, 0, 0, 0, weight, 0, 0, 0, ANSI_CHARSET, 0, 0, ANTIALIASED_QUALITY,
                       0, face);
}

// Draws with the font selected, then deletes it.
template <typename Draw> void WithFont(HDC dc, HFONT font, Draw draw) {
    HGDIOBJ old = SelectObject(dc, font);
    draw();
    SelectObject(dc, old);
    DeleteObject(font);
}

void Text(HDC dc, int x, int y, const std::string& text) {
    TextOutA(dc, x, y, text.data(), static_cast<int>(text.size()));
}

// A bar chart of 3850 × 2778 pixels: a title, 30 bars, grid lines, and 300
// labels (values over the bars, names under them, a scale), each label in
// a font made for it as charting programs do.
std::vector<uint8_t> Chart() {
    return RecordedEmf(3850, 2778, [](HDC dc) {
        WithFont(dc, MakeFont(90, "Arial", FW_BOLD), [&] { Text(dc, 1200, 40, "Sales by month"); });
        HPEN grid = CreatePen(PS_SOLID, 3, RGB(200, 200, 200));
        HGDIOBJ oldPen = SelectObject(dc, grid);
        for (int i = 0; i <= 10; i++) {
            MoveToEx(dc, 300, 2400 - i * 220, nullptr);
            LineTo(dc, 3800, 2400 - i * 220);
        }
        SelectObject(dc, oldPen);
        DeleteObject(grid);
        HBRUSH bar = CreateSolidBrush(RGB(40, 90, 200));
        HGDIOBJ oldBrush = SelectObject(dc, bar);
        SetBkMode(dc, TRANSPARENT);
        int labels = 0;
        for (int i = 0; i < 30; i++) {
            const int x = 350 + i * 115, top = 2400 - (300 + (i * 733) % 1800);
            Rectangle(dc, x, top, x + 80, 2400);
            for (int line = 0; line < 9; line++, labels++) {
                const std::string label =
                    line == 0 ? std::to_string(2400 - top) + " k"
                              : "M" + std::to_string(i + 1) + "." + std::to_string(line);
                WithFont(dc, MakeFont(line ? 34 : 40, "Arial"),
                         [&] { Text(dc, x, line ? 2420 + line * 38 : top - 50, label); });
            }
        }
        for (; labels < 300; labels++)
            WithFont(dc, MakeFont(40, "Arial"), [&] {
                Text(dc, 40, 2380 - (labels - 270) * 80, std::to_string((labels - 270) * 100));
            });
        SelectObject(dc, oldBrush);
        DeleteObject(bar);
    });
}

// An A4 page at 300 dots an inch (2480 × 3508) with 40 pictures of 160 ×
// 120 pixels each drawn 420 × 315 with StretchDIBits, and their captions.
std::vector<uint8_t> PicturePage() {
    return RecordedEmf(2480, 3508, [](HDC dc) {
        BITMAPINFO bmi = {};
        bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bmi.bmiHeader.biWidth = 160;
        bmi.bmiHeader.biHeight = 120;
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 24;
        std::vector<uint8_t> pixels(160 * 3 * 120);
        HFONT font = MakeFont(30, "Arial");
        HGDIOBJ old = SelectObject(dc, font);
        for (int i = 0; i < 40; i++) {
            for (size_t p = 0; p < pixels.size(); p++)
                pixels[p] = static_cast<uint8_t>((p * (i + 3)) / 7 + i * 40);
            const int x = 140 + (i % 5) * 450, y = 200 + (i / 5) * 400;
            StretchDIBits(dc, x, y, 420, 315, 0, 0, 160, 120, pixels.data(), &bmi, DIB_RGB_COLORS,
                          SRCCOPY);
            Text(dc, x, y + 325, "Picture " + std::to_string(i + 1));
        }
        SelectObject(dc, old);
        DeleteObject(font);
    });
}

// A poster of 2869 × 4000 units recorded as a placeable WMF: a heading in
// large letters and 300 labels in a grid of boxes.
std::vector<uint8_t> Poster() {
    return RecordedWmf(2869, 4000, [](HDC dc) {
        WithFont(dc, MakeFont(260, "Arial", FW_BOLD), [&] { Text(dc, 200, 60, "Open Day 2024"); });
        HBRUSH box = CreateSolidBrush(RGB(250, 230, 160));
        HGDIOBJ oldBrush = SelectObject(dc, box);
        SetBkMode(dc, TRANSPARENT);
        for (int i = 0; i < 300; i++) {
            const int x = 80 + (i % 10) * 275, y = 460 + (i / 10) * 115;
            Rectangle(dc, x, y, x + 260, y + 100);
            WithFont(dc, MakeFont(i % 3 ? 36 : 48, "Arial"),
                     [&] { Text(dc, x + 12, y + 25, "Room " + std::to_string(100 + i)); });
        }
        SelectObject(dc, oldBrush);
        DeleteObject(box);
    });
}

// A letter page at 300 dots an inch (2550 × 3300): 600 words in 12-point
// type (50 pixels), set line by line within 1-inch margins, and a
// signature line in bold.
std::vector<uint8_t> LetterPage() {
    return RecordedEmf(2550, 3300, [](HDC dc) {
        const char* words[] = {"the",    "quarterly", "report", "shows",  "that",    "our",
                               "orders", "grew",      "by",     "twelve", "percent", "while",
                               "costs",  "held",      "steady", "across", "all",     "regions"};
        HFONT font = MakeFont(50, "Times New Roman");
        HGDIOBJ old = SelectObject(dc, font);
        int x = 300, y = 250;
        for (int i = 0; i < 600; i++) {
            const std::string word = words[(i * 7) % 18];
            SIZE size;
            GetTextExtentPoint32A(dc, word.data(), static_cast<int>(word.size()), &size);
            if (x + size.cx > 2250) {
                x = 300;
                y += 54;
            }
            Text(dc, x, y, word);
            x += size.cx + 14;
        }
        SelectObject(dc, old);
        DeleteObject(font);
        WithFont(dc, MakeFont(50, "Times New Roman", FW_BOLD),
                 [&] { Text(dc, 300, y + 120, "Yours sincerely, the board"); });
    });
}

// 3000 short labels on 1000 × 800, written record by record: numbers in a
// 12-unit font, scattered so that they overlap.
std::vector<uint8_t> ShortLabels() {
    std::vector<uint8_t> records;
    wmf::Font(records, -12);
    wmf::Select(records, 1);
    for (int i = 0; i < 3000; i++)
        wmf::TextOut(records, static_cast<int16_t>((i * 37) % 970),
                     static_cast<int16_t>((i * 53) % 780), "n=" + std::to_string(1000 + i));
    return wmf::PlaceableRed({0, 0, 1000, 800, 96}, records);
}

// 1000 labels on 3000 × 2000, written record by record, in a 20-unit font.
std::vector<uint8_t> Labels() {
    std::vector<uint8_t> records;
    wmf::Font(records, -20);
    wmf::Select(records, 1);
    for (int i = 0; i < 1000; i++)
        wmf::TextOut(records, static_cast<int16_t>(20 + (i % 20) * 148),
                     static_cast<int16_t>(20 + (i / 20) * 39), "Item " + std::to_string(i));
    return wmf::PlaceableRed({0, 0, 3000, 2000, 96}, records);
}

// A line chart of 10,000 samples (20 waves and some noise) on 1000 ×
// 800, drawn as one polyline with a pen 2 units wide.
std::vector<uint8_t> LineChart() {
    std::vector<int16_t> xy;
    uint32_t seed = 1;
    for (int i = 0; i < 10000; i++) {
        seed = seed * 1103515245 + 12345;
        const double noise = ((seed >> 16) % 21) - 10.0;
        xy.push_back(static_cast<int16_t>(20 + i * 960 / 10000));
        xy.push_back(static_cast<int16_t>(400 + 300 * std::sin(i * 0.0125) + noise));
    }
    std::vector<uint8_t> records;
    wmf::Pen(records, 2);
    wmf::Select(records, 1);
    wmf::Polyline(records, xy);
    return wmf::PlaceableRed({0, 0, 1000, 800, 96}, records);
}

// A colouring page of 1000 × 800, written record by record: 12 ellipses
// outlined, then each flooded red from its middle up to its outline.
std::vector<uint8_t> ColouringPage() {
    std::vector<uint8_t> records;
    wmf::Record(records, 0x02FC, {1, 0, 0, 0}); // no fill
    wmf::Select(records, 1);
    for (int i = 0; i < 12; i++) {
        const int16_t x = static_cast<int16_t>(40 + (i % 4) * 240),
                      y = static_cast<int16_t>(40 + (i / 4) * 250);
        wmf::Record(records, 0x0418,
                    {static_cast<uint16_t>(y + 200), static_cast<uint16_t>(x + 200),
                     static_cast<uint16_t>(y), static_cast<uint16_t>(x)});
    }
    wmf::Select(records, 0);
    for (int i = 0; i < 12; i++)
        wmf::FloodFill(records, static_cast<int16_t>(140 + (i % 4) * 240),
                       static_cast<int16_t>(140 + (i / 4) * 250), 0x000000);
    return wmf::PlaceableRed({0, 0, 1000, 800, 96}, records);
}

struct Picture {
    const char* name;
    std::vector<uint8_t> (*make)();
    int width, height; // at the screen's 96 dots an inch
};

const Picture kPictures[] = {
    {"chart of 300 labels, 3850 x 2778", Chart, 3850, 2778},
    {"A4 page at 300 dpi, 40 StretchDIBits pictures", PicturePage, 2480, 3508},
    {"placeable poster of 300 labels, 2869 x 4000", Poster, 2869, 4000},
    {"letter page of 600 words at 300 dpi", LetterPage, 2550, 3300},
    {"3000 short labels on 1000 x 800", ShortLabels, 1000, 800},
    {"1000 labels on 3000 x 2000", Labels, 3000, 2000},
    {"line chart of 10000 samples, 2-pixel pen, 1000 x 800", LineChart, 1000, 800},
    {"colouring page of 12 flooded ellipses, 1000 x 800", ColouringPage, 1000, 800},
};

// The file decoded with these limits; the error text when it is refused.
std::string Decoded(const std::vector<uint8_t>& file, const RxLimits& limits, RxImage& image) {
    image.info.limits = limits;
    if (image.Decode(file.data(), static_cast<uint32_t>(file.size()), ImageFormat::WMF)) return "";
    return image.info.lastError;
}

} // namespace

TEST(WmfPictures, DecodeWithinTheLimitsAsWithoutThem) {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    ASSERT_EQ(dpi, 96) << "the sizes assume 96 dots an inch";
    RxLimits none = RxLimits::Defaults();
    none.workNs = UINT64_MAX;
    none.workingBytes = UINT64_MAX;
    for (const Picture& p : kPictures) {
        SCOPED_TRACE(p.name);
        const std::vector<uint8_t> file = p.make();
        ASSERT_FALSE(file.empty());
        RxImage limited(ImageFormat::Unknown), unlimited(ImageFormat::Unknown);
        EXPECT_EQ(Decoded(file, RxLimits::Defaults(), limited), "");
        EXPECT_EQ(Decoded(file, none, unlimited), "");
        if (!limited.dib || !unlimited.dib) continue;
        EXPECT_EQ(unlimited.GetWidth(), p.width);
        EXPECT_EQ(unlimited.GetHeight(), p.height);
        ASSERT_EQ(limited.GetSize(), unlimited.GetSize());
        EXPECT_EQ(std::memcmp(limited.dib, unlimited.dib, limited.GetSize()), 0);
    }
}

// A caller's lower limit is what the decode holds to: the chart that
// decodes within the defaults is refused within a millisecond.
TEST(WmfPictures, CallersLimitIsHeldTo) {
    RxLimits tight = RxLimits::Defaults();
    tight.workNs = 1000000;
    RxImage image(ImageFormat::Unknown);
    EXPECT_EQ(Decoded(Chart(), tight, image),
              "WMF: the metafile's records would take too long to draw");
    EXPECT_EQ(image.dib, nullptr);
}
