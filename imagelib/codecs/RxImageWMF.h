// RxImageWMF: Windows metafiles (placeable WMF) and enhanced metafiles (EMF)
// played by GDI into a bitmap (Windows only: the decoder lives in
// imagelib/win/RxImageWMFWin.cpp). The header checks and size rules here are
// portable. Metafiles are never written. Before a metafile is played, the
// work its records may cost is counted, and a metafile that would cost more
// than kMaxPlayWork is refused.
#pragma once

#include <vector>

#include "imagelib/RxImage.h"

// The 22-byte header in front of a placeable WMF.
struct RxPlaceableHeader {
    uint32_t key;
    uint16_t handle;
    int16_t left, top, right, bottom;
    uint16_t unitsPerInch;
    uint32_t reserved;
    uint16_t checksum;
    uint16_t words[10]; // the ten 16-bit words the checksum covers
};

class RxImageWMF : public RxImage {
  public:
    enum class Placeable { NotWmf, Empty, Ok };
    // Largest side of the bitmap a metafile is drawn into.
    static constexpr int32_t kMaxSide = 4000;
    // The most work a metafile's records may cost when played, in pixel
    // operations (about a second of the platform's drawing): a shape drawn
    // in a box (rectangle, ellipse, rounded rectangle, arc, chord, pie)
    // costs kShapeWork, the pixels of its box inside the picture (widened
    // by the pen) and kRowWork for each of the box's rows there; a curved
    // shape kRoundEdgeWork for each pixel of its ellipse's width and
    // height, wherever they lie; with a pen wider than a pixel, a
    // rectangle's outline costs as four wide lines, and a curved one (a
    // rounded rectangle's: its corner's ellipse), for each pixel of its
    // width and height inside the picture, kRoundPenWork for each of four
    // pen widths and kOutlineRows, and kRoundRowWork for each pixel of the
    // smaller one (the outline is built of short strokes, each merged into
    // the rest); an arc, chord or pie likewise with kArcPenWork and
    // kArcRowWork. A single pixel costs kShapeWork. Any other record that
    // fills or strokes may cover the whole picture; a raster record costs
    // kRasterWork times that; a text record once more for every
    // kCharsPerCover characters. Point lists are costed from where their
    // points land in the picture: a filled polygon its bounding box, plus
    // kEdgeWork for each pair of edges that cross the same row (the edges
    // on a row are sorted and walked row by row); a line one pixel wide
    // kLineWork for each pixel of its length inside the picture; a wider
    // line the pixels it covers, plus kWideLineWork for each of its strokes
    // against each row that the strokes and the pen's width span (its
    // outline is built stroke by stroke, each merged into all that came
    // before); every point kPointWork. A line drawn to a point is a point
    // list of one. The lines of a path, whatever records they come in, are
    // counted together: filling it, or making it a clip region, costs as
    // one polygon of all its edges; stroking it, as one line of them all.
    static constexpr double kMaxPlayWork = 4e9;
    static constexpr double kRasterWork = 16;
    static constexpr double kCharsPerCover = 8;
    static constexpr double kEdgeWork = 8;
    static constexpr double kLineWork = 50;
    static constexpr double kWideLineWork = 20;
    static constexpr double kPointWork = 100;
    static constexpr double kShapeWork = 25000;
    static constexpr double kRowWork = 250;
    static constexpr double kRoundEdgeWork = 300;
    static constexpr double kRoundPenWork = 80;
    static constexpr double kRoundRowWork = 80;
    static constexpr double kArcPenWork = 40;
    static constexpr double kArcRowWork = 8;
    static constexpr double kOutlineRows = 64;

    RxImageWMF() : RxImage(ImageFormat::WMF) {}
    ~RxImageWMF() override;

#ifdef _WIN32
    // A non-zero width or height replaces the size the metafile gives.
    bool Decode(RxStream* stream, int32_t width = 0, int32_t height = 0);
    // The placeable WMF at the stream's position as an enhanced metafile,
    // which the caller deletes, with its placeable header in header; null
    // when the stream holds none.
    static HENHMETAFILE ConvertWmfFileToEmf(RxStream* stream, RxPlaceableHeader* header);
    // The rest of the stream as an enhanced metafile, which the caller
    // deletes, with its header in header; null when it is none.
    static HENHMETAFILE ConvertEmfFileToEmf(RxStream* stream, ENHMETAHEADER* header);
#endif
    bool Encode(RxStream* stream);

    static bool CheckPlaceableHeader(const RxPlaceableHeader& header);
    // Reads a placeable header, the metafile header and the metafile's bytes
    // from the stream's position. Empty: the bounding box has no area (the
    // bytes are read all the same).
    static Placeable ReadPlaceable(RxStream* stream, RxPlaceableHeader& header,
                                   std::vector<uint8_t>& bits);
    // The picture size in pixels of a placeable header at the given
    // resolution; false when it is not positive in both directions.
    static bool PlaceableSize(const RxPlaceableHeader& header, int32_t dpiX, int32_t dpiY,
                              int32_t& width, int32_t& height);
    // Limits both sides to kMaxSide, keeping the proportions.
    static void ShrinkMetafile(int32_t& width, int32_t& height);
};
