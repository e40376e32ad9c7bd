// RxWmfCount: what playing an enhanced metafile into a picture would cost,
// counted record by record before anything is drawn, in nanoseconds of the
// 32-bit program under Wine and in bytes held beside the picture, so that
// a metafile past the decode's limits (RxLimits) is refused instead of
// played. The records that only set state (transforms, pens, fonts,
// current position, clipping) are played into a DC of the count's own,
// so that each drawing record is placed as the picture will place it.
//
// The rates were measured under Wine 8 on the 32-bit build, on the 8-core
// machine while other builds ran beside it, and rounded up so that each
// metafile of the rates benchmark is charged at least the time its decode
// took (tools/bench-wmf-rates.sh runs tests/imagelib/win/wmf_rates_bench.cpp,
// which records one metafile for each rate with GDI's metafile calls,
// decodes it with no limit and prints the time beside the charge); most
// are charged several times their time, the wide lines and the letters of
// large fonts most.
#pragma once

#include <windows.h>

#include <cstdint>

#include "imagelib/RxLimits.h"

namespace RxWmf {

// The picture: each pixel of the bitmap played into, cleared to the window
// colour and copied out.
constexpr double kPictureNs = 8;
// Filling: each pixel of a solid fill; each row of a shape's box, and
// each shape drawn in a box, whatever its size.
constexpr double kFillNs = 0.6;
constexpr double kRowNs = 150;
constexpr double kShapeNs = 15000;
// A curved shape: each pixel of its ellipse's width and height, wherever
// they lie; with a pen wider than a pixel, for each pixel of its width and
// height inside the picture, kRoundPenNs for each of four pen widths and
// kOutlineRows, and kRoundRowNs for each pixel of the smaller one (the
// outline is built of short strokes, each merged into the rest); an arc,
// chord or pie likewise with kArcPenNs and kArcRowNs.
constexpr double kRoundEdgeNs = 220;
constexpr double kRoundPenNs = 24;
constexpr double kRoundRowNs = 24;
constexpr double kArcPenNs = 12;
constexpr double kArcRowNs = 2.4;
constexpr double kOutlineRows = 64;
// Point lists: each point; each pair of a filled polygon's edges that
// cross the same row (the edges on a row are sorted and walked row by
// row); each pixel of a one-pixel line's length inside the picture; and,
// with a wider pen, each row of each stroke's own outline, and each band
// of the outline built so far that a stroke is merged into (the outline is
// built stroke by stroke).
constexpr double kPointNs = 1500;
constexpr double kEdgeNs = 2.4;
constexpr double kLineNs = 30;
constexpr double kWideRowNs = 5000;
constexpr double kWideLineNs = 15;
// A flood fill: each pixel of the picture it may cover, and, on each row,
// each of the runs that row may be broken into by what was drawn before
// and their square (GDI gathers the runs it fills one by one into a
// region).
constexpr double kFloodNs = 13;
constexpr double kFloodRunNs = 2000;
constexpr double kFloodSquareNs = 15;
// Bitmaps: each pixel drawn of a raster record, and each pixel of the
// bitmap it brings, which is also held while it is drawn (four bytes a
// pixel).
constexpr double kBlitNs = 14;
constexpr double kSourceNs = 16;
// Text: each letter, and each pixel of its cell that lands in the picture;
// each letter not yet drawn in the font selected (the font used last) is
// first made from its outline: kGlyphNs and kGlyphPixelNs for each pixel
// of its cell, up to the picture's. The letters made are kept, a bit a
// pixel of their cell at the most (220 letters of new 4000-pixel fonts
// held 160 MB, 1,600 of 12,000-pixel ones 1.4 GB).
constexpr double kLetterNs = 8000;
constexpr double kLetterPixelNs = 3;
constexpr double kGlyphNs = 30000;
constexpr double kGlyphPixelNs = 3;

// How a count ended.
enum class Verdict { Within, TooLong, TooMuchMemory, NoMemory };

struct Count {
    Verdict verdict = Verdict::Within;
    double ns = 0;    // the work counted, up to where the count stopped
    double bytes = 0; // the most held beside the picture at once
};

// Counts what playing the metafile into a width × height picture would
// cost, set up as the decoder plays it; stops as soon as it passes the
// limits' work or working memory.
Count CountPlay(HDC screen, HENHMETAFILE metafile, int32_t width, int32_t height,
                const RxLimits& limits);

} // namespace RxWmf
