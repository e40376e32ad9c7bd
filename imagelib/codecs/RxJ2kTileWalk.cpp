// The layout of a tile and the walk of its packets (RxJ2kTileWalk.h).
#include "imagelib/codecs/RxJ2kTileWalk.h"

namespace RxJ2kWalk {

namespace {

using RxJ2k::Add;
using RxJ2k::CeilShift;
using RxJ2k::FloorShift;
using RxJ2k::Mul;

// Code blocks above this in a tile are beyond what OpenJPEG may hold: the
// memory judged before forbids them.
constexpr uint64_t kMaxTileBlocks = uint64_t(1) << 28;

bool AddPrecinct(Tile& tile, const RxJ2kExtent& band, int64_t x, int64_t y, uint32_t side,
                 uint32_t sideY, const Resolution& res) {
    Precinct p;
    p.area = {std::max(x, band.x0), std::max(y, band.y0),
              std::min(x + (int64_t(1) << side), band.x1),
              std::min(y + (int64_t(1) << sideY), band.y1)};
    p.blockX0 = FloorShift(p.area.x0, res.bw) << res.bw;
    p.blockY0 = FloorShift(p.area.y0, res.bh) << res.bh;
    const int64_t across = (CeilShift(p.area.x1, res.bw) << res.bw) - p.blockX0;
    const int64_t down = (CeilShift(p.area.y1, res.bh) << res.bh) - p.blockY0;
    p.across = static_cast<uint32_t>(std::max<int64_t>(0, across >> res.bw));
    p.down = static_cast<uint32_t>(std::max<int64_t>(0, down >> res.bh));
    const uint64_t blocks = uint64_t(p.across) * p.down;
    if (tile.blocks.size() + blocks > kMaxTileBlocks) return false;
    p.firstBlock = static_cast<uint32_t>(tile.blocks.size());
    tile.blocks.resize(tile.blocks.size() + blocks);
    for (TagTree* t : {&p.inclusion, &p.zeroPlanes}) {
        *t = {static_cast<uint32_t>(tile.nodes.size()), p.across, p.down};
        if (blocks) tile.nodes.resize(tile.nodes.size() + TreeNodes(p.across, p.down));
    }
    p.inclusionRoot = p.zeroPlanes.first - 1;
    tile.precincts.push_back(p);
    return true;
}

// One resolution of a tile-component: its precincts, and the code blocks of
// each precinct of each sub-band.
bool AddResolution(Tile& tile, const RxJ2kExtent& c, const RxJ2kCoding& coding, uint32_t r) {
    const uint32_t level = coding.resolutions - 1 - r;
    const RxJ2kExtent res = RxJ2k::AtLevel(c, level);
    Resolution out = {};
    out.pdx = coding.precinctWidth[r], out.pdy = coding.precinctHeight[r];
    const int64_t px0 = FloorShift(res.x0, out.pdx) << out.pdx;
    const int64_t py0 = FloorShift(res.y0, out.pdy) << out.pdy;
    out.pw = RxJ2k::PrecinctsAlong(res.x0, res.x1, out.pdx);
    out.ph = RxJ2k::PrecinctsAlong(res.y0, res.y1, out.pdy);
    const uint32_t half = r == 0 ? 0 : 1;
    out.bands = r == 0 ? 1 : 3;
    const uint32_t gw = out.pdx - half, gh = out.pdy - half;
    out.bw = std::min(coding.blockWidth, gw), out.bh = std::min(coding.blockHeight, gh);
    out.firstPrecinct = tile.precincts.size();
    const int64_t x0 = CeilShift(px0, half), y0 = CeilShift(py0, half);
    if (Mul(Mul(out.pw, out.ph), out.bands) > kMaxTileBlocks) return false;
    for (uint32_t b = 0; b < out.bands; b++) {
        const RxJ2kExtent band = RxJ2k::Band(c, level, b + half);
        out.empty[b] = band.x1 == band.x0 || band.y1 == band.y0;
        for (uint64_t p = 0; p < out.pw * out.ph; p++)
            if (!AddPrecinct(tile, band, x0 + (int64_t(p % out.pw) << gw),
                             y0 + (int64_t(p / out.pw) << gh), gw, gh, out))
                return false;
    }
    tile.resolutions.push_back(out);
    return true;
}

} // namespace

bool BuildTile(const RxJ2kCodestream& s, uint32_t index, Tile& tile) {
    tile.index = index;
    tile.area = RxJ2k::TileExtent(s, index);
    tile.coding = RxJ2k::TileCoding(s, index);
    for (size_t k = 0; k < tile.coding.components.size(); k++) {
        const RxJ2kCoding& coding = tile.coding.components[k];
        tile.components.push_back(
            {s.dx[k], s.dy[k], coding.resolutions, coding.blockStyle, tile.resolutions.size()});
        const RxJ2kExtent c = RxJ2k::OnComponent(tile.area, s.dx[k], s.dy[k]);
        for (uint32_t r = 0; r < coding.resolutions; r++)
            if (!AddResolution(tile, c, coding, r)) return false;
    }
    return true;
}

namespace {

// Code-block styles that change how passes fall into segments.
constexpr uint32_t kBypass = 1, kEveryPass = 4, kHighThroughput = 0x40;
// Most passes of a segment where nothing ends one sooner.
constexpr uint32_t kPassesPerSegment = 109;

// The most passes of a code block's next segment.
uint32_t SegmentMost(uint32_t style, bool first, uint32_t before) {
    if (style & kEveryPass) return 1;
    if (style & kBypass) return first ? 10 : (before == 1 || before == 10 ? 2 : 1);
    return kPassesPerSegment;
}

uint32_t FloorLog2(uint32_t v) {
    uint32_t l = 0;
    while (v >>= 1)
        l++;
    return l;
}

} // namespace

// A packet of layer 0 starts its precinct afresh: no block included yet,
// the tag trees unknown.
void TileWalk::Reset(const Resolution& res, uint64_t precinct) {
    for (uint32_t b = 0; b < res.bands; b++) {
        if (res.empty[b]) continue;
        const Precinct& p = tile_.precincts[res.firstPrecinct + b * res.pw * res.ph + precinct];
        const uint32_t blocks = p.across * p.down;
        for (uint32_t i = 0; i < blocks; i++)
            tile_.blocks[p.firstBlock + i].segments = 0;
        if (blocks == 0) continue;
        std::fill(tile_.nodes.begin() + p.inclusion.first,
                  tile_.nodes.begin() + p.inclusion.first + 2 * TreeNodes(p.across, p.down),
                  TagNode());
        visits += blocks;
    }
}

// A marker where OpenJPEG looks for one (SOP before a packet, EPH after its
// header) is passed over; anything else is left.
void TileWalk::SkipMarker(Cursor& bytes, uint8_t second, int64_t length) {
    uint8_t a, b;
    if (bytes.Left() >= std::max<int64_t>(length, 2) && bytes.Peek(0, a) && bytes.Peek(1, b) &&
        a == 0xFF && b == second)
        bytes.Skip(length);
}

// The segments a header gives a block's new passes: as many as the block's
// style makes of them, each with the length its indicator's bits give.
bool TileWalk::ReadSegments(Block& b, uint32_t style, uint32_t passes) {
    uint32_t index = 0, done = 0, most;
    if (b.segments == 0) {
        most = SegmentMost(style, true, 0);
    } else {
        index = b.segments - 1, done = b.lastPasses, most = b.lastMost;
        if (done == most) index++, done = 0, most = SegmentMost(style, false, most);
    }
    int64_t n = passes;
    do {
        const uint32_t take = (style & kHighThroughput)
                                  ? (index == 0 ? 1 : static_cast<uint32_t>(n))
                                  : static_cast<uint32_t>(std::min<int64_t>(most - done, n));
        const uint32_t lengthBits = b.lengthBits + FloorLog2(take);
        if (lengthBits > 32) return false;
        segments_.push_back(
            {bits_.Read(lengthBits), static_cast<uint8_t>(take), static_cast<uint8_t>(most)});
        n -= take;
        if (n > 0) index++, done = 0, most = SegmentMost(style, false, most);
    } while (n > 0);
    return true;
}

Step TileWalk::ReadBlock(const Resolution& res, const Precinct& p, uint32_t i, uint32_t layer,
                         uint32_t style, uint64_t& passes, uint64_t& samples) {
    Block& b = tile_.blocks[p.firstBlock + i];
    // A block not yet included under a root known not to be below the
    // threshold stays out, no bit read (up to the layer where the value
    // of an unknown node is below it).
    if (b.segments == 0 && layer < uint32_t(TagNode::kUnknown) &&
        tile_.nodes[p.inclusionRoot].low > int32_t(layer))
        return Step::On;
    const bool included = b.segments == 0 ? TagDecode(bits_, tile_.nodes, p.inclusion, i,
                                                      static_cast<int32_t>(layer + 1))
                                          : bits_.Bit() != 0;
    if (!included) return Step::On;
    if (b.segments == 0) {
        for (int32_t planes = 0; !TagDecode(bits_, tile_.nodes, p.zeroPlanes, i, planes); planes++)
            if (bits_.OnlyZeros() || planes > TagNode::kUnknown) {
                TagDecode(bits_, tile_.nodes, p.zeroPlanes, i, TagNode::kUnknown + 1);
                break;
            }
        b.lengthBits = 3;
    }
    // The number of passes: 1, 2, 3 to 5, 6 to 36 or 37 to 164.
    uint32_t n = 1;
    if (bits_.Bit()) n = bits_.Bit() == 0 ? 2 : 3 + bits_.Read(2);
    if (n == 6) n = 6 + bits_.Read(5);
    if (n == 37) n = 37 + bits_.Read(7);
    // The length indicator grows by a bit for each 1 up to a 0.
    while (bits_.Read(1))
        b.lengthBits++;
    const size_t first = segments_.size();
    if (!ReadSegments(b, style, n)) return Step::Stop;
    included_.push_back({p.firstBlock + i, n, first, segments_.size() - first});
    const int64_t x = p.blockX0 + (int64_t(i % p.across) << res.bw);
    const int64_t y = p.blockY0 + (int64_t(i / p.across) << res.bh);
    const int64_t w = std::min(x + (int64_t(1) << res.bw), p.area.x1) - std::max(x, p.area.x0);
    const int64_t h = std::min(y + (int64_t(1) << res.bh), p.area.y1) - std::max(y, p.area.y0);
    const uint64_t area = w > 0 && h > 0 ? static_cast<uint64_t>(w * h) : 0;
    passes += n;
    samples = Add(samples, Mul(n, area + RxJ2k::kPassOverheadSamples));
    return Step::On;
}

// The bodies of the included blocks: each segment's bytes in turn, as far
// as the tile's data goes (past that OpenJPEG drops the rest of the packet
// and the tile's data with it); the blocks' segments as OpenJPEG counts
// them. The bytes the bodies take.
int64_t TileWalk::ReadBodies() {
    const int64_t left = data_.Left();
    int64_t used = 0;
    bool partial = false;
    for (const Included& in : included_) {
        Block& b = tile_.blocks[in.block];
        const SegmentRead* seg = &segments_[in.first];
        uint32_t done = b.segments == 0 ? 0 : b.lastPasses;
        if (b.segments == 0 || done == b.lastMost) b.segments++, done = 0;
        uint32_t most = seg[0].most, rest = in.passes;
        for (size_t k = 0; k < in.count; k++) {
            const bool fits = !partial && seg[k].length <= left - used;
            partial = !fits;
            if (fits) used += seg[k].length;
            done += seg[k].passes, rest -= seg[k].passes;
            if (rest > 0) b.segments++, done = 0, most = seg[k + 1].most;
            if (!fits) break;
        }
        b.lastPasses = done, b.lastMost = most;
    }
    return partial ? left : used;
}

Step TileWalk::Packet(uint32_t layer, uint32_t r, uint32_t c, uint64_t precinct) {
    const Resolution& res = tile_.At(c, r);
    if (precinct >= res.pw * res.ph) return Step::Stop;
    if (layer == 0) Reset(res, precinct);
    const int64_t before = data_.Left();
    if (tile_.coding.sop) SkipMarker(data_, 0x91, 6);
    bits_.Start();
    included_.clear(), segments_.clear();
    uint64_t passes = 0, samples = 0;
    const bool present = bits_.Bit() != 0;
    for (uint32_t b = 0; present && b < res.bands; b++) {
        if (res.empty[b]) continue;
        const Precinct& p = tile_.precincts[res.firstPrecinct + b * res.pw * res.ph + precinct];
        visits += uint64_t(p.across) * p.down;
        for (uint32_t i = 0; i < p.across * p.down; i++)
            if (ReadBlock(res, p, i, layer, tile_.components[c].style, passes, samples) != Step::On)
                return Step::Stop;
    }
    if (!bits_.Align() && present) return Step::Stop;
    if (tile_.coding.eph) SkipMarker(headers_, 0x92, 2);
    if (present) data_.Skip(ReadBodies());
    passSamples = Add(passSamples, samples);
    if (sink_)
        sink_->Packet({tile_.index, layer, r, c, static_cast<uint32_t>(precinct),
                       before - data_.Left(), passes, samples});
    if (data_.Failed() || headers_.Failed()) return Step::Unreadable;
    const uint64_t passNs = RxLimits::Ns(passSamples, RxJ2k::kNsPerPassSample);
    const uint64_t visitNs = RxLimits::Ns(visits, RxJ2k::kNsPerBlockVisit);
    if (Add(baseNs, Add(passNs, visitNs)) <= allowedNs) return Step::On;
    return passNs >= visitNs ? Step::TooManyPasses : Step::TooManyVisits;
}

} // namespace RxJ2kWalk
