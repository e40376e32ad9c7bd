// The packet headers of a code stream, read before OpenJPEG is given it,
// as OpenJPEG 2.5 reads them, to learn what decoding the code blocks will
// cost it. OpenJPEG runs every coding pass a header gives a code block over
// the whole block, whatever bytes the block has (its arithmetic decoder
// reads on past the end of a segment), and walks every code block of a
// precinct for each packet header that holds anything: a few bytes of
// header can ask seconds of it. So each tile it decodes is walked here
// packet by packet in its progression (POC changes included), as
// OpenJPEG's packet iterator walks it (RxJ2kTileWalk.h reads each packet),
// its bytes read from the tile's data or from the headers packed in PPM or
// PPT marker segments; the work of the passes and of the blocks walked is
// held to what the decode's limits and the stream's bytes allow, and the
// walk stopped as soon as it is passed.
#include <algorithm>
#include <climits>

#include "imagelib/codecs/RxJ2kTileWalk.h"

namespace {

using RxJ2k::Add;
using RxJ2k::Mul;
using namespace RxJ2kWalk;

// OpenJPEG's packet iterator over a tile: each progression in turn, every
// packet of it once over the whole tile (a table of those already walked).
class Progressions {
  public:
    Progressions(const Tile& tile, TileWalk& walk) : tile_(tile), walk_(walk) {}

    Step Run();

  private:
    bool SetUp();
    Step Take(uint32_t layer, uint32_t r, uint32_t c, uint64_t precinct);
    Step LayerFirst(const RxJ2kProgression& w);
    Step PositionFirst(const RxJ2kProgression& w);
    bool Spacing(uint32_t c, uint32_t& dx, uint32_t& dy) const;
    Step AtPosition(const RxJ2kProgression& w, uint32_t c, uint32_t r, uint32_t x, uint32_t y);

    const Tile& tile_;
    TileWalk& walk_;
    uint64_t stepL_ = 0, stepR_ = 0, stepC_ = 0, resolutions_ = 0;
    std::vector<bool> walked_;
    // A progression ended by a packet outside the table (OpenJPEG ends it).
    bool ended_ = false;
};

// The table of packets walked: a place for every layer (and one more),
// resolution, component and precinct of the largest resolution; false
// where OpenJPEG cannot make it.
bool Progressions::SetUp() {
    uint64_t most = 0;
    for (size_t c = 0; c < tile_.components.size(); c++) {
        resolutions_ = std::max<uint64_t>(resolutions_, tile_.components[c].resolutions);
        for (uint32_t r = 0; r < tile_.components[c].resolutions; r++)
            most = std::max(most, Mul(tile_.At(uint32_t(c), r).pw, tile_.At(uint32_t(c), r).ph));
    }
    stepC_ = most;
    stepR_ = Mul(tile_.components.size(), stepC_);
    stepL_ = Mul(resolutions_, stepR_);
    const uint64_t size = Mul(stepL_, uint64_t(tile_.coding.layers) + 1);
    if (size > UINT32_MAX) return false;
    walked_.assign(size, false);
    return true;
}

Step Progressions::Take(uint32_t layer, uint32_t r, uint32_t c, uint64_t precinct) {
    const uint64_t index = layer * stepL_ + r * stepR_ + c * stepC_ + precinct;
    if (index >= walked_.size()) {
        ended_ = true;
        return Step::Stop;
    }
    if (walked_[index]) return Step::On;
    walked_[index] = true;
    return walk_.Packet(layer, r, c, precinct);
}

// LRCP and RLCP: layers and resolutions (one within the other), then
// components and precincts.
Step Progressions::LayerFirst(const RxJ2kProgression& w) {
    const bool layerOuter = w.order == 0;
    const uint32_t outerEnd = layerOuter ? w.layerEnd : w.resolutionEnd;
    const uint32_t innerEnd = layerOuter ? w.resolutionEnd : w.layerEnd;
    for (uint32_t a = layerOuter ? 0 : w.resolution0; a < outerEnd; a++)
        for (uint32_t b = layerOuter ? w.resolution0 : 0; b < innerEnd; b++)
            for (uint32_t c = w.component0; c < w.componentEnd; c++) {
                const uint32_t layer = layerOuter ? a : b, r = layerOuter ? b : a;
                if (r >= tile_.components[c].resolutions) continue;
                const Resolution& res = tile_.At(c, r);
                for (uint64_t p = 0; p < res.pw * res.ph; p++) {
                    const Step step = Take(layer, r, c, p);
                    if (step != Step::On) return step;
                }
            }
    return Step::On;
}

// The step between precinct positions on the reference grid: the smallest
// of the component's (or every component's) resolutions, in OpenJPEG's
// 32-bit arithmetic.
bool Progressions::Spacing(uint32_t c, uint32_t& dx, uint32_t& dy) const {
    const TileComponent& k = tile_.components[c];
    for (uint32_t r = 0; r < k.resolutions; r++) {
        const Resolution& res = tile_.At(c, r);
        const uint32_t sx = res.pdx + k.resolutions - 1 - r, sy = res.pdy + k.resolutions - 1 - r;
        if (sx < 32 && k.dx <= UINT32_MAX / (1u << sx)) {
            const uint32_t d = k.dx * (1u << sx);
            dx = dx == 0 ? d : std::min(dx, d);
        }
        if (sy < 32 && k.dy <= UINT32_MAX / (1u << sy)) {
            const uint32_t d = k.dy * (1u << sy);
            dy = dy == 0 ? d : std::min(dy, d);
        }
    }
    return dx != 0 && dy != 0;
}

uint32_t CeilDiv(uint32_t a, uint32_t b) {
    return static_cast<uint32_t>((uint64_t(a) + b - 1) / b);
}

// The packets of a resolution of a component at a position of the
// reference grid, where a precinct starts there.
Step Progressions::AtPosition(const RxJ2kProgression& w, uint32_t c, uint32_t r, uint32_t x,
                              uint32_t y) {
    const TileComponent& k = tile_.components[c];
    if (r >= k.resolutions) return Step::On;
    const Resolution& res = tile_.At(c, r);
    const uint32_t level = k.resolutions - 1 - r;
    if (level >= 32 || ((k.dx << level) >> level) != k.dx || ((k.dy << level) >> level) != k.dy ||
        (k.dx << level) > INT_MAX || (k.dy << level) > INT_MAX)
        return Step::On;
    const uint32_t gx = k.dx << level, gy = k.dy << level;
    const uint32_t tx0 = uint32_t(tile_.area.x0), ty0 = uint32_t(tile_.area.y0);
    const uint32_t trx0 = CeilDiv(tx0, gx), try0 = CeilDiv(ty0, gy);
    const uint32_t trx1 = CeilDiv(uint32_t(tile_.area.x1), gx);
    const uint32_t try1 = CeilDiv(uint32_t(tile_.area.y1), gy);
    const uint32_t rpx = res.pdx + level, rpy = res.pdy + level;
    if (rpx >= 31 || ((k.dx << rpx) >> rpx) != k.dx || rpy >= 31 || ((k.dy << rpy) >> rpy) != k.dy)
        return Step::On;
    if (!(y % (k.dy << rpy) == 0 || (y == ty0 && ((try0 << level) % (1u << rpy)) != 0)))
        return Step::On;
    if (!(x % (k.dx << rpx) == 0 || (x == tx0 && ((trx0 << level) % (1u << rpx)) != 0)))
        return Step::On;
    if (res.pw == 0 || res.ph == 0 || trx0 == trx1 || try0 == try1) return Step::On;
    const uint64_t i = (CeilDiv(x, gx) >> res.pdx) - (trx0 >> res.pdx);
    const uint64_t j = (CeilDiv(y, gy) >> res.pdy) - (try0 >> res.pdy);
    const uint64_t precinct = uint32_t(i + j * res.pw);
    for (uint32_t layer = 0; layer < w.layerEnd; layer++) {
        const Step step = Take(layer, r, c, precinct);
        if (step != Step::On) return step;
    }
    return Step::On;
}

// RPCL, PCRL and CPRL: precinct positions over the tile, from one to the
// next in steps of the smallest precinct.
Step Progressions::PositionFirst(const RxJ2kProgression& w) {
    const uint32_t tx0 = uint32_t(tile_.area.x0), ty0 = uint32_t(tile_.area.y0);
    const uint32_t tx1 = uint32_t(tile_.area.x1), ty1 = uint32_t(tile_.area.y1);
    uint32_t dx = 0, dy = 0;
    const uint32_t components = static_cast<uint32_t>(tile_.components.size());
    for (uint32_t c = 0; w.order != 4 && c < components; c++)
        Spacing(c, dx, dy);
    if (w.order != 4 && (dx == 0 || dy == 0)) return Step::On;
    const bool byComponent = w.order == 4, byResolution = w.order == 2;
    const uint32_t outerEnd = byComponent ? w.componentEnd : (byResolution ? w.resolutionEnd : 1);
    for (uint32_t o = byComponent ? w.component0 : (byResolution ? w.resolution0 : 0); o < outerEnd;
         o++) {
        if (byComponent) {
            dx = dy = 0;
            if (!Spacing(o, dx, dy)) return Step::On;
        }
        for (uint32_t y = ty0; y < ty1; y += dy - y % dy) {
            for (uint32_t x = tx0; x < tx1; x += dx - x % dx) {
                for (uint32_t c = byComponent ? o : w.component0;
                     c < (byComponent ? o + 1 : w.componentEnd); c++) {
                    const uint32_t r0 = byResolution ? o : w.resolution0;
                    const uint32_t r1 =
                        byResolution ? o + 1
                                     : std::min(w.resolutionEnd, tile_.components[c].resolutions);
                    for (uint32_t r = r0; r < r1; r++) {
                        const Step step = AtPosition(w, c, r, x, y);
                        if (step != Step::On) return step;
                    }
                }
                // OpenJPEG's 32-bit position would come round again.
                if (x + (dx - x % dx) < x) return Step::Endless;
            }
            if (y + (dy - y % dy) < y) return Step::Endless;
        }
    }
    return Step::On;
}

Step Progressions::Run() {
    if (!SetUp()) return Step::Stop;
    const RxJ2kTileCoding& t = tile_.coding;
    const uint32_t components = static_cast<uint32_t>(tile_.components.size());
    // Each progression walks no more layers than the tile has.
    std::vector<RxJ2kProgression> all = t.progressions;
    for (RxJ2kProgression& p : all)
        p.layerEnd = std::min(p.layerEnd, t.layers);
    if (all.empty()) {
        // An order OpenJPEG does not know fails the tile.
        if (t.order > 4) return Step::Stop;
        all.push_back({0, 0, t.layers, uint32_t(resolutions_), components, t.order});
    }
    for (const RxJ2kProgression& w : all) {
        if (w.component0 >= components || w.componentEnd > components || w.order > 4) continue;
        ended_ = false;
        const Step step = w.order <= 1 ? LayerFirst(w) : PositionFirst(w);
        if (step != Step::On && !(step == Step::Stop && ended_)) return step;
    }
    return Step::On;
}

// The packed headers of the main header as OpenJPEG joins them: segments
// in the order of their indices, each a run of headers behind its length
// (4 bytes), a run going on into the next segment. False where OpenJPEG
// refuses them.
bool JoinPackedMain(Window& window, std::vector<RxJ2kPacked> packed,
                    std::vector<RxJ2kSpan>& spans) {
    std::sort(packed.begin(), packed.end(),
              [](const RxJ2kPacked& a, const RxJ2kPacked& b) { return a.index < b.index; });
    int64_t pending = 0;
    for (const RxJ2kPacked& p : packed) {
        int64_t at = p.content.begin;
        const int64_t end = p.content.end;
        const int64_t carried = std::min(pending, end - at);
        if (carried > 0) spans.push_back({at, at + carried});
        at += carried, pending -= carried;
        while (at < end) {
            uint8_t n[4];
            if (end - at < 4) return false;
            for (int i = 0; i < 4; i++)
                if (!window.At(at + i, n[i])) return false;
            const int64_t length = int64_t(n[0]) << 24 | n[1] << 16 | n[2] << 8 | n[3];
            at += 4;
            const int64_t here = std::min(length, end - at);
            if (here > 0) spans.push_back({at, at + here});
            at += here, pending = length - here;
        }
    }
    return pending == 0;
}

// What the walk of one stream may take, and what it took.
struct Totals {
    uint64_t passSamples = 0, visits = 0;
    uint64_t baseNs = 0, allowedNs = 0;
};

// Where each tile's packet data and packed headers lie: the spans of its
// tile-parts in the stream's order, its packed headers in the order of
// their indices.
class TileSpans {
  public:
    explicit TileSpans(const RxJ2kCodestream& s) : data_(s.tileData) {
        std::stable_sort(data_.begin(), data_.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<RxJ2kPacked> packed = s.packedTile;
        std::sort(packed.begin(), packed.end(), [](const RxJ2kPacked& a, const RxJ2kPacked& b) {
            return a.tile != b.tile ? a.tile < b.tile : a.index < b.index;
        });
        for (const RxJ2kPacked& p : packed)
            packed_.push_back({p.tile, p.content});
    }

    std::vector<RxJ2kSpan> Data(uint32_t tile) const { return Of(data_, tile); }
    std::vector<RxJ2kSpan> Packed(uint32_t tile) const { return Of(packed_, tile); }

  private:
    using Spans = std::vector<std::pair<uint32_t, RxJ2kSpan>>;

    static std::vector<RxJ2kSpan> Of(const Spans& spans, uint32_t tile) {
        std::vector<RxJ2kSpan> out;
        auto at = std::lower_bound(spans.begin(), spans.end(), tile,
                                   [](const auto& d, uint32_t t) { return d.first < t; });
        for (; at != spans.end() && at->first == tile; ++at)
            out.push_back(at->second);
        return out;
    }

    Spans data_, packed_;
};

Step WalkTile(const RxJ2kCodestream& s, uint32_t index, const TileSpans& spans, Window& window,
              Cursor* packedMain, RxJ2kPacketSink* sink, Totals& totals) {
    Tile tile;
    if (!BuildTile(s, index, tile)) return Step::TooLarge;
    Cursor data(window, spans.Data(index));
    const std::vector<RxJ2kSpan> packed = spans.Packed(index);
    Cursor packedTile(window, packed);
    // Headers packed in the main header, or in this tile's tile-part
    // headers, or in the packets.
    Cursor* headers = packedMain;
    if (!headers && !packed.empty()) headers = &packedTile;
    TileWalk walk(tile, data, headers, sink);
    walk.passSamples = totals.passSamples;
    walk.visits = Add(totals.visits, tile.blocks.size()); // each block's decoding
    walk.baseNs = totals.baseNs, walk.allowedNs = totals.allowedNs;
    const Step step = Progressions(tile, walk).Run();
    totals.passSamples = walk.passSamples, totals.visits = walk.visits;
    return step;
}

} // namespace

namespace RxJ2k {

RxJ2kRead JudgeCoding(RxStream* stream, const RxJ2kCodestream& s, RxJ2kPacketSink* sink) {
    Window window(stream);
    Totals totals;
    totals.baseNs = RxLimits::Ns(s.packetSteps, kNsPerPacketStep);
    totals.allowedNs = WalkAllowanceNs(s.limits, s.bytes);
    std::vector<RxJ2kSpan> packedSpans;
    // OpenJPEG reads no tile of a stream whose packed headers it refuses.
    if (!s.packedMain.empty() && !JoinPackedMain(window, s.packedMain, packedSpans))
        return RxJ2kRead::Read;
    Cursor packedMain(window, packedSpans);
    const TileSpans spans(s);
    for (uint32_t tile : s.decodeOrder) {
        const Step step = WalkTile(s, tile, spans, window,
                                   s.packedMain.empty() ? nullptr : &packedMain, sink, totals);
        switch (step) {
        case Step::On:
            continue;
        case Step::Stop:
            return RxJ2kRead::Read;
        case Step::TooManyPasses:
            return RxJ2kRead::TooManyPasses;
        case Step::TooManyVisits:
            return RxJ2kRead::TooManyBlockVisits;
        case Step::Endless:
            return RxJ2kRead::TooManyPackets;
        case Step::TooLarge:
            return RxJ2kRead::TooMuchMemory;
        case Step::Unreadable:
            return RxJ2kRead::Malformed;
        }
    }
    return RxJ2kRead::Read;
}

} // namespace RxJ2k
