// The generated pictures: sizes and pixel formats, every cell of the layout
// painted with a transparent 1-px border, nothing painted outside the cells,
// the bitmap fonts in their cells, tiling scenery and bled transparent colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>

#include "tests/tools/data_files.h"
#include "tools/datagen/layout.h"

using namespace datagen;
using datatest::Picture;

namespace {

const Picture& sheet(Sheet s) {
    static std::map<Sheet, Picture> cache;
    auto it = cache.find(s);
    if (it == cache.end())
        it = cache.emplace(s, datatest::loadPicture(datatest::dataPath(sheetInfo(s).file))).first;
    return it->second;
}

struct Box {
    int x1, y1, x2, y2;
};
// The cell clipped to its sheet (one title reaches past the sheet's edge).
Box clipped(const Cell& c) {
    const SheetInfo& info = sheetInfo(c.sheet);
    return {c.x1, c.y1, std::min(c.x2, info.width), std::min(c.y2, info.height)};
}

// Backdrops and strips that cover the window edge to edge: opaque, no margin.
const std::set<int> kFullBleed = {9, 22, 23, 24, 25, 26, 27, 29, 30, 183, 186, 198};

// Pixels with any alpha in the box, less those in `except`.
int paintedIn(const Picture& p, const Box& b, const Box* except = nullptr) {
    int n = 0;
    for (int y = b.y1; y < b.y2; ++y)
        for (int x = b.x1; x < b.x2; ++x) {
            bool skip =
                except && x >= except->x1 && x < except->x2 && y >= except->y1 && y < except->y2;
            n += !skip && p.alpha(x, y) != 0;
        }
    return n;
}

TEST(Pictures, SheetsHaveTheirSizeAndRgba) {
    for (const SheetInfo& info : kSheets) {
        SCOPED_TRACE(info.file);
        const Picture& p = sheet(info.sheet);
        ASSERT_EQ(p.width, info.width);
        ASSERT_EQ(p.height, info.height);
        EXPECT_EQ(p.bitDepth, 8);
        EXPECT_EQ(p.interlace, 0);
        if (info.sheet == Sheet::Logo) {
            EXPECT_TRUE(p.colorType == 2 || p.colorType == 6); // opaque is fine
        } else {
            EXPECT_EQ(p.colorType, 6); // 8-bit RGBA keeps its alpha in the engine
        }
    }
}

TEST(Pictures, EveryCellHoldsVisiblePixels) {
    for (std::size_t i = 0; i < kCellCount; ++i) {
        const Cell& c = kCells[i];
        Box b = clipped(c);
        int area = (b.x2 - b.x1) * (b.y2 - b.y1);
        int seen = paintedIn(sheet(c.sheet), b);
        EXPECT_GE(seen, std::max(3, area / 25)) << "cell " << c.id << " " << c.name;
    }
}

TEST(Pictures, CellBordersAreTransparent) {
    for (std::size_t i = 0; i < kCellCount; ++i) {
        const Cell& c = kCells[i];
        if (kFullBleed.count(c.id)) continue;
        const Picture& p = sheet(c.sheet);
        Box b = clipped(c);
        int bad = 0;
        for (int y = b.y1; y < b.y2; ++y)
            for (int x = b.x1; x < b.x2; ++x) {
                bool edge = x == b.x1 || y == b.y1 || x == b.x2 - 1 || y == b.y2 - 1;
                if (edge && p.alpha(x, y) != 0) ++bad;
            }
        EXPECT_EQ(bad, 0) << "cell " << c.id << " " << c.name;
    }
}

// The cell with the texels one beyond each edge that the padded cells
// repeat their edges into, clipped to its sheet.
Box withPadding(const Cell& c) {
    const bool padded = std::count(kPaddedCells.begin(), kPaddedCells.end(), c.id) != 0;
    if (!padded) return clipped(c);
    const SheetInfo& info = sheetInfo(c.sheet);
    return {std::max(c.x1 - 1, 0), std::max(c.y1 - 1, 0), std::min(c.x2 + 1, info.width),
            std::min(c.y2 + 1, info.height)};
}

TEST(Pictures, NothingIsPaintedOutsideTheCells) {
    for (const SheetInfo& info : kSheets) {
        const Picture& p = sheet(info.sheet);
        std::vector<char> inside(std::size_t(p.width) * p.height, 0);
        for (std::size_t i = 0; i < kCellCount; ++i) {
            if (kCells[i].sheet != info.sheet) continue;
            Box b = withPadding(kCells[i]);
            for (int y = b.y1; y < b.y2; ++y)
                for (int x = b.x1; x < b.x2; ++x)
                    inside[std::size_t(y) * p.width + x] = 1;
        }
        int stray = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                stray += !inside[std::size_t(y) * p.width + x] && p.alpha(x, y) != 0;
        EXPECT_EQ(stray, 0) << info.file;
    }
}

// A padded cell, drawn zoomed with linear filtering, finds its own edge
// texels one texel beyond each edge (where its sheet goes on), corners
// included: the filter at the window's edges mixes nothing else in.
TEST(Pictures, PaddedCellsRepeatTheirEdgesOneTexelOut) {
    for (int id : kPaddedCells) {
        const Cell& c = *findCell(id);
        const Picture& p = sheet(c.sheet);
        const Box pad = withPadding(c);
        int ring = 0, bad = 0;
        for (int y = pad.y1; y < pad.y2; ++y)
            for (int x = pad.x1; x < pad.x2; ++x) {
                if (x >= c.x1 && x < c.x2 && y >= c.y1 && y < c.y2) continue;
                const std::uint8_t* edge =
                    p.at(std::clamp(x, c.x1, c.x2 - 1), std::clamp(y, c.y1, c.y2 - 1));
                ++ring;
                bad += !std::equal(edge, edge + 4, p.at(x, y));
            }
        EXPECT_GT(ring, 0) << "cell " << id;
        EXPECT_EQ(bad, 0) << "cell " << id << " " << c.name << ": " << bad << " of " << ring;
    }
}

// Cells that show one picture at two places off by a few pixels: the art
// keeps inside their common part, so either rectangle shows all of it and
// nothing of a neighbour.
const int kTwins[][2] = {{49, 50}, {176, 177}, {178, 179}, {180, 181}};
// One picture serves both (the HALL OF FAME button and title); a score item
// sits inside its HUD mark with the same badge.
const int kSharedPictures[][2] = {{3, 4}, {40, 42}, {41, 43}};

bool pairIn(const int (*table)[2], std::size_t n, int a, int b) {
    for (std::size_t i = 0; i < n; ++i)
        if ((table[i][0] == a && table[i][1] == b) || (table[i][0] == b && table[i][1] == a))
            return true;
    return false;
}

Box intersection(const Box& a, const Box& b) {
    return {std::max(a.x1, b.x1), std::max(a.y1, b.y1), std::min(a.x2, b.x2), std::min(a.y2, b.y2)};
}

// Cells the game draws enlarged (the info bar up to 5.2 times, the hit cloud
// 1.9 times and turned, the bats up to about 3 times, the banners growing to
// nearly 3 times) keep at least two clear pixels inside every edge.
TEST(Pictures, EnlargedCellsKeepAWiderMargin) {
    for (int id : {14, 15, 19, 37, 38, 54}) {
        const Cell& c = *findCell(id);
        const Picture& p = sheet(c.sheet);
        Box inner = {c.x1 + 2, c.y1 + 2, c.x2 - 2, c.y2 - 2};
        EXPECT_EQ(paintedIn(p, clipped(c), &inner), 0) << "cell " << id << " " << c.name;
    }
}

TEST(Pictures, OverlappingCellsKeepTheirSharedStripEmpty) {
    int pairs = 0;
    for (std::size_t i = 0; i < kCellCount; ++i)
        for (std::size_t j = i + 1; j < kCellCount; ++j) {
            const Cell &a = kCells[i], &b = kCells[j];
            if (a.sheet != b.sheet) continue;
            Box common = intersection(clipped(a), clipped(b));
            if (common.x1 >= common.x2 || common.y1 >= common.y2) continue;
            if (pairIn(kSharedPictures, std::size(kSharedPictures), a.id, b.id) ||
                pairIn(kTwins, std::size(kTwins), a.id, b.id))
                continue;
            ++pairs;
            EXPECT_EQ(paintedIn(sheet(a.sheet), common), 0)
                << "cells " << a.id << " and " << b.id << " share painted pixels";
        }
    EXPECT_GE(pairs, 10); // the pairs of the layout that overlap by accident
}

TEST(Pictures, TwinCellsKeepTheirArtInTheCommonPart) {
    for (auto& t : kTwins) {
        const Cell &a = *findCell(t[0]), &b = *findCell(t[1]);
        Box common = intersection(clipped(a), clipped(b));
        const Picture& p = sheet(a.sheet);
        EXPECT_EQ(paintedIn(p, clipped(a), &common) + paintedIn(p, clipped(b), &common), 0)
            << "cells " << a.id << " and " << b.id;
        EXPECT_GT(paintedIn(p, common), common.x2 - common.x1);
    }
}

TEST(Pictures, BackdropsAreOpaque) {
    const struct {
        int id, rows;
    } opaque[] = {
        {9, 0},   {22, 0},  {23, 0},  {24, 0},  {25, 0}, {27, 0}, {30, 0},
        {183, 0}, {186, 0}, {198, 0}, {29, 40}, {26, 6}}; // HUD top: its panel rows; waves: the
                                                          // water under the crests
    for (auto& o : opaque) {
        const Cell& c = *findCell(o.id);
        const Picture& p = sheet(c.sheet);
        int y1 = o.rows && o.id == 26 ? c.y2 - o.rows : c.y1;
        int y2 = o.rows && o.id != 26 ? c.y1 + o.rows : c.y2;
        int holes = 0;
        for (int y = y1; y < y2; ++y)
            for (int x = c.x1; x < c.x2; ++x)
                holes += p.alpha(x, y) != 255;
        EXPECT_EQ(holes, 0) << "cell " << c.id << " " << c.name;
    }
}

// Columns [from, to) repeat `period` columns to their left.
int tilingMismatch(const Cell& c, int period) {
    const Picture& p = sheet(c.sheet);
    int bad = 0;
    for (int x = c.x1 + period; x < c.x2; ++x)
        for (int y = c.y1; y < c.y2; ++y)
            for (int k = 0; k < 4; ++k)
                bad += std::abs(p.at(x, y)[k] - p.at(x - period, y)[k]) > 3;
    return bad;
}

TEST(Pictures, ScrollingStripsTile) {
    const struct { int id, period; } strips[] = {{22, 320}, {23, 320}, {24, 317}, {26, 320}};
    for (auto& s : strips)
        EXPECT_EQ(tilingMismatch(*findCell(s.id), s.period), 0) << "cell " << s.id;
}

TEST(Pictures, FontGlyphsAreLight) {
    const Picture& p = sheet(Sheet::Items);
    for (std::size_t i = 0; i < kCellCount; ++i) {
        const Cell& c = kCells[i];
        if (c.group != Group::Font) continue;
        int dark = 0;
        for (int y = c.y1; y < c.y2; ++y)
            for (int x = c.x1; x < c.x2; ++x) {
                const std::uint8_t* px = p.at(x, y);
                dark += px[3] > 0 && std::min({px[0], px[1], px[2]}) < 230;
            }
        EXPECT_EQ(dark, 0) << "glyph '" << c.ch << "'";
    }
    // A glyph that advances less than its width ('r') has the next glyph
    // drawn over its last columns, so those stay empty.
    int narrow = 0;
    for (std::size_t i = 0; i < kCellCount; ++i) {
        const Cell& c = kCells[i];
        if (c.group != Group::Font || c.advance >= c.w()) continue;
        ++narrow;
        Box overdrawn = {c.x1 + int(std::ceil(c.advance)), c.y1, c.x2, c.y2};
        EXPECT_EQ(paintedIn(p, overdrawn), 0) << "glyph '" << c.ch << "'";
    }
    EXPECT_EQ(narrow, 1);
}

TEST(Pictures, FontTablesCoverTheirCharacters) {
    std::string small, big;
    float ai = 0;
    for (std::size_t i = 0; i < kCellCount; ++i) {
        const Cell& c = kCells[i];
        if (c.group == Group::Font) small += c.ch;
        if (c.group == Group::BigDigit) big += c.ch;
        if (c.group == Group::Font && (c.ch == 'A' || c.ch == 'I')) ai += c.advance;
    }
    EXPECT_EQ(small.size(), 71u);
    EXPECT_EQ(big, "0123456789.:");
    EXPECT_EQ(ai, 17.0f); // the width of "AI" at scale 1
    for (char ch :
         std::string("0123456789.,/%:!?-@abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"))
        EXPECT_NE(small.find(ch), std::string::npos) << ch;
}

TEST(Pictures, TransparentTexelsTakeTheirNeighboursColour) {
    for (Sheet s : {Sheet::Items, Sheet::Items2, Sheet::Flare}) {
        const Picture& p = sheet(s);
        int bad = 0;
        for (int y = 1; y + 1 < p.height; ++y)
            for (int x = 1; x + 1 < p.width; ++x) {
                if (p.alpha(x, y) != 0) continue;
                bool touches = false, matches = false;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const std::uint8_t* n = p.at(x + dx, y + dy);
                        if (n[3] == 0) continue;
                        touches = true;
                        matches |= std::equal(n, n + 3, p.at(x, y));
                    }
                bad += touches && !matches;
            }
        EXPECT_EQ(bad, 0) << sheetInfo(s).file;
    }
}

TEST(Pictures, FixedPointsCarryArt) {
    const Picture& items = sheet(Sheet::Items);
    const Cell& bomb = *findCell(52);
    EXPECT_GT(items.alpha(bomb.x1 + 54, bomb.y1 + 3), 0) << "the fuse tip";
    for (const NameKey& k : kNameKeys)
        EXPECT_EQ(items.alpha(k.cx, k.cy), 255) << k.label;
    // The silver disk's silhouette is drawn from the gold disk's cell.
    const Picture& p2 = sheet(Sheet::Items2);
    const Cell &silver = *findCell(172), &gold = *findCell(173);
    int differ = 0;
    for (int y = 0; y < silver.h(); ++y)
        for (int x = 0; x < silver.w(); ++x)
            differ += std::abs(p2.alpha(silver.x1 + x, silver.y1 + y) -
                               p2.alpha(gold.x1 + x, gold.y1 + y)) > 8;
    EXPECT_EQ(differ, 0);
}

TEST(Pictures, IconHoldsThreeSizes) {
    std::vector<std::uint8_t> ico = datatest::readFile(QW_ICON_FILE);
    ASSERT_GE(ico.size(), 6u + 3 * 16);
    EXPECT_EQ(ico[2], 1); // icon, not cursor
    ASSERT_EQ(ico[4], 3);
    std::set<int> sizes;
    for (int i = 0; i < 3; ++i) {
        const std::uint8_t* e = &ico[6 + 16 * i];
        sizes.insert(e[0]);
        std::uint32_t size = e[8] | e[9] << 8 | e[10] << 16 | std::uint32_t(e[11]) << 24;
        std::uint32_t offset = e[12] | e[13] << 8 | e[14] << 16 | std::uint32_t(e[15]) << 24;
        EXPECT_LE(std::size_t(offset) + size, ico.size());
    }
    EXPECT_EQ(sizes, (std::set<int>{16, 32, 48}));
}

} // namespace
