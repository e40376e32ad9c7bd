// What a JPEG-2000 code stream declares that OpenJPEG's memory and work
// follow, read from its markers before OpenJPEG is given it
// (RxJ2kMainHeader.cpp), and what that costs OpenJPEG (RxJ2kCost.cpp, and
// RxJ2kPackets.cpp for the coding passes its packet headers give code
// blocks): the picture and its tile grid, each tile's quality layers,
// resolutions, precincts, code blocks and progressions, where each tile's
// packet headers and data lie, and how many bytes the stream holds to pay
// for them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "imagelib/codecs/RxJ2kPicture.h"

namespace RxJ2k {
// Most resolutions a component may have: 32 wavelet levels.
constexpr uint32_t kMaxResolutions = 33;
// Most progressions (POC entries) a tile may have: OpenJPEG refuses more.
constexpr uint32_t kMaxProgressions = 31;
} // namespace RxJ2k

// How one component of a tile is coded (a COD or COC marker's style).
struct RxJ2kCoding {
    RxJ2kCoding() {
        for (uint32_t r = 0; r < RxJ2k::kMaxResolutions; r++)
            precinctWidth[r] = precinctHeight[r] = 15;
    }

    uint32_t resolutions = 1;
    uint32_t blockWidth = 6, blockHeight = 6; // code blocks of 2^n samples
    uint32_t blockStyle = 0;                  // how code blocks end passes
    // Precincts of 2^n samples at each resolution; 15 (as large as a
    // precinct may be) where the stream gives none.
    uint8_t precinctWidth[RxJ2k::kMaxResolutions];
    uint8_t precinctHeight[RxJ2k::kMaxResolutions];
};

// One progression of a POC marker: the resolutions, components and layers
// it walks and in which order (0 LRCP, 1 RLCP, 2 RPCL, 3 PCRL, 4 CPRL).
struct RxJ2kProgression {
    uint32_t resolution0 = 0, component0 = 0;
    uint32_t layerEnd = 0, resolutionEnd = 0, componentEnd = 0;
    uint32_t order = 0;
};

// A COD, COC or POC marker segment as read.
struct RxJ2kCodingMarker {
    enum class Kind { Cod, Coc, Poc };
    Kind kind = Kind::Cod;
    uint32_t layers = 0;                        // COD
    uint32_t order = 0;                         // COD: the progression order
    bool sop = false, eph = false;              // COD: markers around packet headers
    uint32_t component = 0;                     // COC
    std::vector<RxJ2kProgression> progressions; // POC
    RxJ2kCoding coding;                         // COD (every component), COC
};

// A tile's coding: the main header's, then its own tile-part headers',
// each marker over the ones before it as OpenJPEG applies them.
struct RxJ2kTileCoding {
    uint32_t layers = 1;
    uint32_t order = 0;
    bool sop = false, eph = false;
    // POC entries, each progression's layers held to the tile's layers as
    // they were when it was read; none without (one progression).
    std::vector<RxJ2kProgression> progressions;
    std::vector<RxJ2kCoding> components;

    void Apply(const RxJ2kCodingMarker& marker) {
        if (marker.kind == RxJ2kCodingMarker::Kind::Poc) {
            if (progressions.size() + marker.progressions.size() > RxJ2k::kMaxProgressions) return;
            for (RxJ2kProgression p : marker.progressions) {
                p.layerEnd = p.layerEnd < layers ? p.layerEnd : layers;
                p.componentEnd = p.componentEnd < components.size()
                                     ? p.componentEnd
                                     : static_cast<uint32_t>(components.size());
                progressions.push_back(p);
            }
        } else if (marker.kind == RxJ2kCodingMarker::Kind::Coc) {
            if (marker.component < components.size()) components[marker.component] = marker.coding;
        } else {
            layers = marker.layers;
            order = marker.order;
            sop = marker.sop;
            eph = marker.eph;
            for (RxJ2kCoding& c : components)
                c = marker.coding;
        }
    }
};

// Bytes of the stream from `begin` up to `end`.
struct RxJ2kSpan {
    int64_t begin = 0, end = 0;
};

// Packet headers packed in a marker segment (PPM in the main header, PPT in
// a tile-part's): the segment's index and its content.
struct RxJ2kPacked {
    uint32_t tile = 0; // PPT
    uint32_t index = 0;
    RxJ2kSpan content;
};

struct RxJ2kCodestream {
    // The picture and the tile grid on the reference grid (SIZ), its
    // components, and each one's sample spacing on the grid (read only
    // for as many components as a picture may have).
    uint64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    uint64_t tileWidth = 0, tileHeight = 0, tileX0 = 0, tileY0 = 0;
    uint64_t components = 0;
    std::vector<uint32_t> dx, dy;
    // Components a JP2 palette makes of the code stream's (0: none).
    uint64_t paletteChannels = 0;
    // The code stream's length.
    int64_t bytes = 0;
    // What decoding it may cost, and the packets OpenJPEG's iterator
    // steps over (counted by JudgeTiles).
    RxLimits limits = RxLimits::Defaults();
    uint64_t packetSteps = 0;
    RxJ2kTileCoding main;
    // Which tiles have a tile-part (OpenJPEG decodes each of those once),
    // and the coding markers of tile-part headers with their tile, by
    // tile, each tile's in the stream's order.
    std::vector<bool> present;
    std::vector<std::pair<uint32_t, RxJ2kCodingMarker>> tileMarkers;
    // Each tile-part's packet data with its tile, in the stream's order;
    // the tiles in the order OpenJPEG decodes them (as each one's last
    // tile-part is read, then the others by number); the packed packet
    // headers of the main header and of the tile-part headers.
    std::vector<std::pair<uint32_t, RxJ2kSpan>> tileData;
    std::vector<uint32_t> decodeOrder;
    std::vector<RxJ2kPacked> packedMain, packedTile;
    // What a tile-part's length promises past the end of the stream:
    // OpenJPEG allocates it for the tile's data all the same.
    uint64_t dataPastEnd = 0;

    // Tiles across and down; 0 for a grid that covers no picture.
    uint64_t TilesAcross() const {
        return tileWidth && x1 > tileX0 ? (x1 - tileX0 + tileWidth - 1) / tileWidth : 0;
    }
    uint64_t TilesDown() const {
        return tileHeight && y1 > tileY0 ? (y1 - tileY0 + tileHeight - 1) / tileHeight : 0;
    }
};

// A rectangle on the reference grid, a component, a resolution or a
// sub-band, as OpenJPEG lays them out.
struct RxJ2kExtent {
    int64_t x0, y0, x1, y1;
};

namespace RxJ2k {

// Sums and products of counts up to kHuge, kept there: far above any
// limit, and never wrapped round.
constexpr uint64_t kHuge = uint64_t(1) << 62;
inline uint64_t Add(uint64_t a, uint64_t b) {
    return std::min(kHuge, a + b);
}
inline uint64_t Mul(uint64_t a, uint64_t b) {
    return a != 0 && b > kHuge / a ? kHuge : std::min(kHuge, a * b);
}

// Division by 2^n rounded up and down; values are below 2^40 and n below
// 40, signed ones included (a sub-band may start before 0).
inline int64_t CeilShift(int64_t v, uint32_t n) {
    return (v + (int64_t(1) << n) - 1) >> n;
}
inline int64_t FloorShift(int64_t v, uint32_t n) {
    return v >> n;
}

inline RxJ2kExtent TileExtent(const RxJ2kCodestream& s, uint64_t tile) {
    const uint64_t across = s.TilesAcross(), p = tile % across, q = tile / across;
    const uint64_t x0 = s.tileX0 + p * s.tileWidth, y0 = s.tileY0 + q * s.tileHeight;
    return {static_cast<int64_t>(std::max(x0, s.x0)), static_cast<int64_t>(std::max(y0, s.y0)),
            static_cast<int64_t>(std::min(x0 + s.tileWidth, s.x1)),
            static_cast<int64_t>(std::min(y0 + s.tileHeight, s.y1))};
}

// A tile's samples of a component spaced dx, dy on the reference grid.
inline RxJ2kExtent OnComponent(const RxJ2kExtent& t, int64_t dx, int64_t dy) {
    return {(t.x0 + dx - 1) / dx, (t.y0 + dy - 1) / dy, (t.x1 + dx - 1) / dx, (t.y1 + dy - 1) / dy};
}

// A tile-component's resolution `level` wavelet levels below the full one.
inline RxJ2kExtent AtLevel(const RxJ2kExtent& c, uint32_t level) {
    return {CeilShift(c.x0, level), CeilShift(c.y0, level), CeilShift(c.x1, level),
            CeilShift(c.y1, level)};
}

// The precincts of 2^exponent along one side of a resolution from r0 to
// r1: those the grid of precincts from 0 on lays over it.
inline uint64_t PrecinctsAlong(int64_t r0, int64_t r1, uint32_t exponent) {
    return r0 == r1 ? 0 : static_cast<uint64_t>(CeilShift(r1, exponent) - FloorShift(r0, exponent));
}

// Sub-band b of the resolution at `level`: 0 the lowest resolution's
// only one, 1 to 3 the others' HL, LH and HH.
inline RxJ2kExtent Band(const RxJ2kExtent& c, uint32_t level, uint32_t b) {
    if (b == 0) return AtLevel(c, level);
    const int64_t xb = int64_t(b & 1) << level, yb = int64_t(b >> 1) << level;
    return {CeilShift(c.x0 - xb, level + 1), CeilShift(c.y0 - yb, level + 1),
            CeilShift(c.x1 - xb, level + 1), CeilShift(c.y1 - yb, level + 1)};
}

// The picture from its size marker: components, samples and the tile
// grid's cost against the picture's limits. Read when they are within.
RxJ2kRead JudgeSize(const RxJ2kCodestream& s);
// What decoding the stream's tiles costs OpenJPEG, once its tile-parts are
// read: the packets it walks against the stream's bytes, and the memory of
// the tile grid, the tiles' precincts and code blocks and its packet
// iterator against the picture's.
RxJ2kRead JudgeTiles(RxJ2kCodestream& s);
// The coding of one tile: the main header's with the tile's own markers.
RxJ2kTileCoding TileCoding(const RxJ2kCodestream& s, uint64_t tile);
// What decoding the code blocks costs OpenJPEG, from the packet headers of
// each tile it decodes (read from `stream`, the code stream's): the coding
// passes times the samples of each code block they go over, and the code
// blocks its packet headers walk, against the stream's bytes.
RxJ2kRead JudgeCoding(RxStream* stream, const RxJ2kCodestream& s, RxJ2kPacketSink* sink);

} // namespace RxJ2k
