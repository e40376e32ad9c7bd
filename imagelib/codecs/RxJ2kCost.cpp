// What decoding a code stream costs OpenJPEG 2.5, from what its markers
// declare (RxJ2kCodestream.h): the memory it holds for the tile grid from
// the main header on, for the precincts and code blocks it decodes the
// tiles into and for its packet iterator's table, and the packets its
// iterator walks. Counted as OpenJPEG lays tiles, resolutions, sub-bands,
// precincts and code blocks out on the reference grid, in 64-bit
// arithmetic that saturates far above any limit.
#include <algorithm>
#include <vector>

#include "imagelib/codecs/RxJ2kCodestream.h"

namespace {

using RxJ2k::Add;
using RxJ2k::AtLevel;
using RxJ2k::Band;
using RxJ2k::CeilShift;
using RxJ2k::FloorShift;
using RxJ2k::Mul;
using RxJ2k::OnComponent;
using RxJ2k::PrecinctsAlong;
using RxJ2k::TileExtent;
using Extent = RxJ2kExtent;

constexpr uint64_t kNoStep = ~uint64_t(0);

// The iterator's step between precinct positions on the reference grid
// for a spacing and exponent; none where its 32-bit arithmetic gives up.
uint64_t Step(uint32_t spacing, uint32_t exponent) {
    return exponent < 32 && spacing <= (0xFFFFFFFFu >> exponent) ? uint64_t(spacing) << exponent
                                                                 : kNoStep;
}

// The positions the iterator visits from a to b: a and every multiple of
// the step after it.
uint64_t Positions(int64_t a, int64_t b, uint64_t step) {
    if (step == kNoStep || b <= a) return 0;
    const uint64_t ua = static_cast<uint64_t>(a), ub = static_cast<uint64_t>(b);
    return (ub + step - 1) / step - ua / step;
}

struct Walk {
    uint64_t packets = 0;
    uint64_t tableBytes = 0; // the iterator's inclusion table
};

// The steps of OpenJPEG's packet iterator over a tile: every layer of
// every resolution, component and precinct, once for each progression,
// and in the position-first progressions every component and resolution
// at each precinct position of the finest partition.
Walk WalkOf(const RxJ2kCodestream& s, const Extent& tile, const RxJ2kTileCoding& t) {
    uint64_t precincts = 0, largest = 0, resolutions = 0, stepX = kNoStep, stepY = kNoStep;
    for (size_t k = 0; k < t.components.size(); k++) {
        const RxJ2kCoding& c = t.components[k];
        const Extent e = OnComponent(tile, s.dx[k], s.dy[k]);
        resolutions = std::max<uint64_t>(resolutions, c.resolutions);
        for (uint32_t r = 0; r < c.resolutions; r++) {
            const uint32_t level = c.resolutions - 1 - r;
            const Extent res = AtLevel(e, level);
            const uint64_t n = Mul(PrecinctsAlong(res.x0, res.x1, c.precinctWidth[r]),
                                   PrecinctsAlong(res.y0, res.y1, c.precinctHeight[r]));
            precincts = Add(precincts, n);
            largest = std::max(largest, n);
            stepX = std::min(stepX, Step(s.dx[k], c.precinctWidth[r] + level));
            stepY = std::min(stepY, Step(s.dy[k], c.precinctHeight[r] + level));
        }
    }
    const uint64_t places = t.components.size() * resolutions;
    const uint64_t positions =
        Mul(Positions(tile.x0, tile.x1, stepX), Positions(tile.y0, tile.y1, stepY));
    // A tile takes at most 31 progression changes: OpenJPEG refuses more.
    const uint64_t progressions =
        std::min<uint64_t>(std::max<uint64_t>(t.progressions.size(), 1), 32);
    Walk w;
    w.packets =
        Mul(progressions, Add(Mul(t.layers, Add(precincts, places)), Mul(positions, places)));
    w.tableBytes =
        Mul(RxJ2k::kOpenJpegBytesPerPacketPlace, Mul(uint64_t(t.layers) + 1, Mul(places, largest)));
    return w;
}

// The code blocks along one side of a sub-band in its ith precinct from
// first: the precinct's part of the band in blocks of 2^block.
uint64_t BlocksIn(int64_t band0, int64_t band1, int64_t first, uint32_t precinct, uint32_t block,
                  uint64_t i) {
    const int64_t p0 = first + (static_cast<int64_t>(i) << precinct);
    const int64_t a = std::max(p0, band0), b = std::min(p0 + (int64_t(1) << precinct), band1);
    const int64_t n = CeilShift(b, block) - FloorShift(a, block);
    return n > 0 ? static_cast<uint64_t>(n) : 0;
}

// OpenJPEG decodes one tile after the other into one set of precincts for
// each sub-band of each resolution of each component. Each precinct (by
// its index) keeps its code blocks and tag trees, grown to the most any
// tile has needed there: what it holds is the sum over the precincts of
// those maxima. Tiles of differing wavelet levels, precincts or code
// blocks make different precincts large in turn.
class Structures {
  public:
    // held: what OpenJPEG holds besides; components: of the code stream.
    Structures(uint64_t held, size_t components)
        : held_(held), bands_(components * RxJ2k::kMaxResolutions * 3) {}

    uint64_t Held() const { return held_; }

    // Component k's resolution r of a tile; false once more than allowed
    // is held.
    bool Resolution(const Extent& e, const RxJ2kCoding& c, size_t k, uint32_t r, uint64_t allowed);

  private:
    void Precinct(std::vector<uint64_t>& most, uint64_t index, uint64_t bytes) {
        if (index >= most.size()) most.resize(index + 1, 0);
        if (bytes <= most[index]) return;
        held_ = Add(held_ - most[index], bytes); // held_ counts it, below kHuge
        most[index] = bytes;
    }

    uint64_t held_;
    std::vector<std::vector<uint64_t>> bands_;
};

bool Structures::Resolution(const Extent& e, const RxJ2kCoding& c, size_t k, uint32_t r,
                            uint64_t allowed) {
    const uint32_t level = c.resolutions - 1 - r, pw = c.precinctWidth[r], ph = c.precinctHeight[r];
    const Extent res = AtLevel(e, level);
    const uint64_t across = PrecinctsAlong(res.x0, res.x1, pw);
    const uint64_t down = PrecinctsAlong(res.y0, res.y1, ph);
    if (across == 0 || down == 0) return true;
    // Below the lowest resolution, precincts span half as many samples of
    // each of the three sub-bands.
    const uint32_t half = r == 0 ? 0 : 1, bands = r == 0 ? 1 : 3;
    const int64_t firstX = CeilShift(FloorShift(res.x0, pw) << pw, half);
    const int64_t firstY = CeilShift(FloorShift(res.y0, ph) << ph, half);
    const uint32_t gw = pw - half, gh = ph - half;
    const uint32_t bw = std::min(c.blockWidth, gw), bh = std::min(c.blockHeight, gh);
    for (uint32_t b = 0; b < bands; b++) {
        const Extent band = Band(e, level, b + half);
        std::vector<uint64_t>& most = bands_[(k * RxJ2k::kMaxResolutions + r) * 3 + b];
        for (uint64_t j = 0; j < down; j++) {
            const uint64_t rows = BlocksIn(band.y0, band.y1, firstY, gh, bh, j);
            for (uint64_t i = 0; i < across; i++) {
                const uint64_t blocks = Mul(rows, BlocksIn(band.x0, band.x1, firstX, gw, bw, i));
                Precinct(most, j * across + i,
                         Add(RxJ2k::kOpenJpegBytesPerPrecinct,
                             Mul(RxJ2k::kOpenJpegBytesPerCodeBlock, blocks)));
                if (held_ > allowed) return false;
            }
        }
    }
    return true;
}

// Calls each(tile's extent, its coding) for every tile that has a
// tile-part, while it returns true: the main header's coding, or a copy
// that the tile's own markers change.
template <class Each> void ForEachTile(const RxJ2kCodestream& s, Each each) {
    const auto& markers = s.tileMarkers;
    size_t next = 0;
    RxJ2kTileCoding own;
    for (uint64_t tile = 0; tile < s.present.size(); tile++) {
        if (!s.present[tile]) continue;
        const RxJ2kTileCoding* coding = &s.main;
        if (next < markers.size() && markers[next].first == tile) {
            own = s.main;
            for (; next < markers.size() && markers[next].first == tile; next++)
                own.Apply(markers[next].second);
            coding = &own;
        }
        if (!each(TileExtent(s, tile), *coding)) return;
    }
}

// The components of the picture: a palette's channels replace the code
// stream's.
uint64_t PictureComponents(const RxJ2kCodestream& s) {
    return std::max(s.components, s.paletteChannels);
}

// What OpenJPEG may hold besides the samples.
uint64_t Allowed(const RxJ2kCodestream& s) {
    const uint64_t sampleBytes = (s.x1 - s.x0) * (s.y1 - s.y0) * s.components * 4;
    const uint64_t share = sampleBytes / RxJ2k::kOpenJpegShareOfSamples;
    return Add(std::max<uint64_t>(share, s.limits.workingBytes),
               Mul(RxJ2k::kOpenJpegBytesPerStreamByte, static_cast<uint64_t>(s.bytes)));
}

uint64_t GridBytes(const RxJ2kCodestream& s) {
    return Mul(Mul(s.TilesAcross(), s.TilesDown()),
               RxJ2k::kOpenJpegBytesPerTile + RxJ2k::kOpenJpegBytesPerTileComponent * s.components);
}

} // namespace

namespace RxJ2k {

RxJ2kTileCoding TileCoding(const RxJ2kCodestream& s, uint64_t tile) {
    RxJ2kTileCoding coding = s.main;
    const auto& markers = s.tileMarkers;
    auto at = std::lower_bound(markers.begin(), markers.end(), tile,
                               [](const auto& m, uint64_t t) { return m.first < t; });
    for (; at != markers.end() && at->first == tile; ++at)
        coding.Apply(at->second);
    return coding;
}

RxJ2kRead JudgeSize(const RxJ2kCodestream& s) {
    if (s.components < 1) return RxJ2kRead::Malformed;
    const uint64_t components = PictureComponents(s);
    if (components > static_cast<uint64_t>(kMaxComponents)) return RxJ2kRead::TooManyComponents;
    if (s.TilesAcross() == 0 || s.TilesDown() == 0 || s.x1 <= s.x0 || s.y1 <= s.y0)
        return RxJ2kRead::Malformed;
    for (size_t k = 0; k < s.dx.size(); k++)
        if (s.dx[k] == 0 || s.dy[k] == 0) return RxJ2kRead::Malformed;
    // Every component counted at the picture's full size: the most samples
    // it can have, and what the picture's limit is held against.
    const uint64_t samples = (s.x1 - s.x0) * (s.y1 - s.y0); // each side below 2^32
    if (samples > SampleLimit(s.limits) / components) return RxJ2kRead::Malformed;
    return GridBytes(s) > Allowed(s) ? RxJ2kRead::TileGridTooLarge : RxJ2kRead::Read;
}

RxJ2kRead JudgeTiles(RxJ2kCodestream& s) {
    const uint64_t steps = WalkAllowanceNs(s.limits, s.bytes) / kNsPerPacketStep;
    uint64_t packets = 0, table = 0;
    ForEachTile(s, [&](const Extent& tile, const RxJ2kTileCoding& t) {
        const Walk w = WalkOf(s, tile, t);
        packets = Add(packets, w.packets);
        table = std::max(table, w.tableBytes);
        return packets <= steps;
    });
    if (packets > steps) return RxJ2kRead::TooManyPackets;
    s.packetSteps = packets;
    const uint64_t allowed = Allowed(s);
    Structures structures(Add(Add(GridBytes(s), table), s.dataPastEnd), s.main.components.size());
    bool within = structures.Held() <= allowed;
    ForEachTile(s, [&](const Extent& tile, const RxJ2kTileCoding& t) {
        for (size_t k = 0; k < t.components.size() && within; k++) {
            const Extent e = OnComponent(tile, s.dx[k], s.dy[k]);
            for (uint32_t r = 0; r < t.components[k].resolutions && within; r++)
                within = structures.Resolution(e, t.components[k], k, r, allowed);
        }
        return within;
    });
    return within ? RxJ2kRead::Read : RxJ2kRead::TooMuchMemory;
}

} // namespace RxJ2k
