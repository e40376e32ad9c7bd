// One tile of a code stream as OpenJPEG 2.5 lays it out (its resolutions,
// precincts, sub-bands and code blocks, with the tag trees and state of
// every block) and the walk of its packets one by one: each header's
// inclusion, zero bit planes, pass counts, length indicators and
// segments, read from the tile's data or from its packed headers, adding
// up the passes times the samples of their blocks and the blocks walked
// against what the walks may take.
#pragma once

#include <cstdint>
#include <vector>

#include "imagelib/codecs/RxJ2kHeaderBits.h"

namespace RxJ2kWalk {

// A code block's state between packets: its segments, the last one's
// passes and most passes, and the bits of its length indicator.
struct Block {
    uint32_t segments = 0, lastPasses = 0, lastMost = 0, lengthBits = 3;
};

struct Precinct {
    RxJ2kExtent area;         // on its sub-band
    int64_t blockX0, blockY0; // the code-block grid's first corner
    uint32_t across, down;    // code blocks
    uint32_t firstBlock;
    TagTree inclusion, zeroPlanes;
    uint32_t inclusionRoot;
};

struct Resolution {
    uint32_t pdx, pdy;      // precincts of 2^n
    uint64_t pw, ph;        // precincts across and down
    uint32_t bw, bh;        // code blocks of 2^n
    uint32_t bands;         // 1 or 3
    bool empty[3];          // a sub-band of no samples
    uint64_t firstPrecinct; // of each band, pw × ph after one another
};

struct TileComponent {
    uint32_t dx, dy, resolutions, style;
    size_t firstResolution;
};

// A tile as OpenJPEG lays it out and the state of its code blocks.
struct Tile {
    uint32_t index = 0;
    RxJ2kExtent area = {};
    RxJ2kTileCoding coding;
    std::vector<TileComponent> components;
    std::vector<Resolution> resolutions;
    std::vector<Precinct> precincts;
    std::vector<Block> blocks;
    std::vector<TagNode> nodes;

    const Resolution& At(uint32_t c, uint32_t r) const {
        return resolutions[components[c].firstResolution + r];
    }
};

// The tile's layout; false where it has more code blocks than OpenJPEG may
// hold.
bool BuildTile(const RxJ2kCodestream& s, uint32_t index, Tile& tile);

// How a walk goes on: on to the next packet; OpenJPEG stops decoding here
// (nothing more costs it); or the stream is refused.
enum class Step { On, Stop, TooManyPasses, TooManyVisits, Endless, TooLarge, Unreadable };

// The new passes (up to 164) and length a header gives one segment of a
// code block, and the segment's most passes (up to 109): a few bytes for
// each 3 bits of header or more.
struct SegmentRead {
    uint32_t length;
    uint8_t passes, most;
};

// A code block a packet includes and its segments' reads.
struct Included {
    uint32_t block, passes;
    size_t first, count; // in the packet's segment reads
};

// One tile's walk, packet by packet.
class TileWalk {
  public:
    TileWalk(Tile& tile, Cursor& data, Cursor* packed, RxJ2kPacketSink* sink)
        : tile_(tile), data_(data), headers_(packed ? *packed : data), bits_(headers_),
          sink_(sink) {}

    uint64_t passSamples = 0, visits = 0;
    // The work of the packets walked before, and what the walks may take.
    uint64_t baseNs = 0, allowedNs = 0;

    Step Packet(uint32_t layer, uint32_t r, uint32_t c, uint64_t precinct);

  private:
    void Reset(const Resolution& res, uint64_t precinct);
    void SkipMarker(Cursor& bytes, uint8_t second, int64_t length);
    Step ReadBlock(const Resolution& res, const Precinct& p, uint32_t i, uint32_t layer,
                   uint32_t style, uint64_t& passes, uint64_t& samples);
    bool ReadSegments(Block& b, uint32_t style, uint32_t passes);
    int64_t ReadBodies();

    Tile& tile_;
    Cursor& data_;
    Cursor& headers_;
    HeaderBits bits_;
    RxJ2kPacketSink* sink_;
    std::vector<Included> included_;
    std::vector<SegmentRead> segments_;
};

} // namespace RxJ2kWalk
