// What a JPEG-2000 code stream declares that OpenJPEG's memory and work
// follow, read from its markers before OpenJPEG is given it
// (RxJ2kMainHeader.cpp), and what that costs OpenJPEG (RxJ2kCost.cpp): the
// picture and its tile grid, each tile's quality layers, resolutions,
// precincts, code blocks and progressions, and how many bytes the stream
// holds to pay for them.
#pragma once

#include <cstdint>
#include <vector>

#include "imagelib/codecs/RxJ2kPicture.h"

namespace RxJ2k {
// Most resolutions a component may have: 32 wavelet levels.
constexpr uint32_t kMaxResolutions = 33;
} // namespace RxJ2k

// How one component of a tile is coded (a COD or COC marker's style).
struct RxJ2kCoding {
    RxJ2kCoding() {
        for (uint32_t r = 0; r < RxJ2k::kMaxResolutions; r++)
            precinctWidth[r] = precinctHeight[r] = 15;
    }

    uint32_t resolutions = 1;
    uint32_t blockWidth = 6, blockHeight = 6; // code blocks of 2^n samples
    // Precincts of 2^n samples at each resolution; 15 (as large as a
    // precinct may be) where the stream gives none.
    uint8_t precinctWidth[RxJ2k::kMaxResolutions];
    uint8_t precinctHeight[RxJ2k::kMaxResolutions];
};

// A COD, COC or POC marker segment as read.
struct RxJ2kCodingMarker {
    enum class Kind { Cod, Coc, Poc };
    Kind kind = Kind::Cod;
    uint32_t layers = 0;       // COD
    uint32_t component = 0;    // COC
    uint32_t progressions = 0; // POC: its entries
    RxJ2kCoding coding;        // COD (every component), COC
};

// A tile's coding: the main header's, then its own tile-part headers',
// each marker over the ones before it as OpenJPEG applies them.
struct RxJ2kTileCoding {
    uint32_t layers = 1;
    uint32_t progressions = 0; // POC entries; 0 without (one progression)
    std::vector<RxJ2kCoding> components;

    void Apply(const RxJ2kCodingMarker& marker) {
        if (marker.kind == RxJ2kCodingMarker::Kind::Poc) {
            progressions += marker.progressions;
        } else if (marker.kind == RxJ2kCodingMarker::Kind::Coc) {
            if (marker.component < components.size()) components[marker.component] = marker.coding;
        } else {
            layers = marker.layers;
            for (RxJ2kCoding& c : components)
                c = marker.coding;
        }
    }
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
    RxJ2kTileCoding main;
    // Which tiles have a tile-part (OpenJPEG decodes each of those once),
    // and the coding markers of tile-part headers with their tile, by
    // tile, each tile's in the stream's order.
    std::vector<bool> present;
    std::vector<std::pair<uint32_t, RxJ2kCodingMarker>> tileMarkers;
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

namespace RxJ2k {

// The picture from its size marker: components, samples and the tile
// grid's cost against the picture's limits. Read when they are within.
RxJ2kRead JudgeSize(const RxJ2kCodestream& s);
// What decoding the stream's tiles costs OpenJPEG, once its tile-parts are
// read: the packets it walks against the stream's bytes, and the memory of
// the tile grid, the tiles' precincts and code blocks and its packet
// iterator against the picture's.
RxJ2kRead JudgeTiles(const RxJ2kCodestream& s);

} // namespace RxJ2k
