// The packet headers of a code stream, read before OpenJPEG is given it,
// as OpenJPEG 2.5 reads them, to learn what decoding the code blocks will
// cost it. OpenJPEG runs every coding pass a header gives a code block over
// the whole block, whatever bytes the block has (its arithmetic decoder
// reads on past the end of a segment), and walks every code block of a
// precinct for each packet header that holds anything: a few bytes of
// header can ask seconds of it. So each tile it decodes is walked here
// packet by packet in its progression (POC changes included), with the
// precincts, sub-bands and code blocks it lays out, the tag trees, pass
// counts, length indicators and segments of every header, their bytes
// read from the tile's data or from the headers packed in PPM or PPT
// marker segments; the passes times the samples of their blocks, and the
// blocks walked, are held against allowances that follow the stream's
// bytes. Reading is bounded: a bit of header at most a step of a tag tree,
// the zeros past the end of the headers skipped at once, the walk stopped
// as soon as an allowance is passed.
#include <algorithm>
#include <climits>

#include "imagelib/RxStream.h"
#include "imagelib/codecs/RxJ2kCodestream.h"

namespace {

using RxJ2k::Add;
using RxJ2k::CeilShift;
using RxJ2k::FloorShift;
using RxJ2k::Mul;

// Bytes of the stream read a window at a time.
class Window {
  public:
    static constexpr int64_t kBytes = int64_t(1) << 16;

    explicit Window(RxStream* stream) : stream_(stream), size_(stream->Size()) {}

    bool At(int64_t position, uint8_t& byte) {
        if ((position < start_ || position >= start_ + count_) && !Fill(position)) return false;
        byte = bytes_[static_cast<size_t>(position - start_)];
        return true;
    }

  private:
    bool Fill(int64_t position) {
        if (position < 0 || position >= size_ || position > INT32_MAX) return false;
        bytes_.resize(static_cast<size_t>(kBytes));
        const size_t want = static_cast<size_t>(std::min(kBytes, size_ - position));
        if (!stream_->Seek(static_cast<int32_t>(position), 0)) return false;
        start_ = position;
        count_ = static_cast<int64_t>(stream_->Read(bytes_.data(), 1, want));
        return count_ > 0;
    }

    RxStream* stream_;
    int64_t size_;
    std::vector<uint8_t> bytes_;
    int64_t start_ = 0, count_ = 0;
};

// The bytes of spans of the stream taken one after the other (a tile's
// data over its tile-parts, packed headers over their segments), read
// forwards.
class Cursor {
  public:
    Cursor(Window& window, std::vector<RxJ2kSpan> spans)
        : window_(&window), spans_(std::move(spans)) {
        for (const RxJ2kSpan& s : spans_)
            left_ += s.end - s.begin;
        at_ = spans_.empty() ? 0 : spans_[0].begin;
        Settle();
    }

    int64_t Left() const { return left_; }
    // A byte the stream would not give: the walk cannot follow OpenJPEG.
    bool Failed() const { return failed_; }

    bool Take(uint8_t& byte) {
        if (left_ == 0 || !Peek(0, byte)) return false;
        Skip(1);
        return true;
    }

    // The byte `ahead` bytes on (ahead < Left()).
    bool Peek(int64_t ahead, uint8_t& byte) {
        size_t i = index_;
        for (int64_t at = at_; i < spans_.size(); at = spans_[i].begin) {
            if (ahead < spans_[i].end - at) {
                failed_ = failed_ || !window_->At(at + ahead, byte);
                return !failed_;
            }
            ahead -= spans_[i].end - at;
            if (++i == spans_.size()) break;
        }
        return false;
    }

    void Skip(int64_t n) {
        n = std::min(n, left_);
        left_ -= n;
        while (n > 0) {
            const int64_t step = std::min(n, spans_[index_].end - at_);
            at_ += step;
            n -= step;
            Settle();
        }
    }

  private:
    void Settle() {
        while (index_ < spans_.size() && at_ >= spans_[index_].end)
            if (++index_ < spans_.size()) at_ = spans_[index_].begin;
    }

    Window* window_;
    std::vector<RxJ2kSpan> spans_;
    size_t index_ = 0;
    int64_t at_ = 0, left_ = 0;
    bool failed_ = false;
};

// A packet header's bits, most significant first: after a byte of 0xFF the
// next byte gives only 7. Past the end of the bytes every bit is 0.
class HeaderBits {
  public:
    explicit HeaderBits(Cursor& bytes) : bytes_(bytes) {}

    void Start() { buffer_ = 0, count_ = 0; }

    uint32_t Bit() {
        if (count_ == 0) ByteIn();
        count_--;
        return (buffer_ >> count_) & 1;
    }

    uint32_t Read(uint32_t n) {
        if (OnlyZeros()) {
            SkipZeros(n);
            return 0;
        }
        uint32_t v = 0;
        for (uint32_t i = 0; i < n; i++)
            v = v << 1 | Bit();
        return v;
    }

    // Whether every bit from here on is 0: the bytes are spent.
    bool OnlyZeros() const { return bytes_.Left() == 0 && (buffer_ & ((1u << count_) - 1)) == 0; }

    // Reads n zeros at once (OnlyZeros() holds).
    void SkipZeros(uint64_t n) {
        if (n <= count_) {
            count_ -= static_cast<uint32_t>(n);
        } else {
            buffer_ = 0, count_ = 0;
        }
    }

    // The end of a header: a byte of 0xFF is followed by one more.
    bool Align() {
        if ((buffer_ & 0xFF) == 0xFF && !ByteIn()) return false;
        count_ = 0;
        return true;
    }

  private:
    bool ByteIn() {
        buffer_ = (buffer_ << 8) & 0xFFFF;
        count_ = buffer_ == 0xFF00 ? 7 : 8;
        uint8_t b;
        if (!bytes_.Take(b)) return false;
        buffer_ |= b;
        return true;
    }

    Cursor& bytes_;
    uint32_t buffer_ = 0, count_ = 0;
};

// The nodes of tag trees: each tree a level of across × down leaves, then
// each level above it half as wide and high, up to a single root.
struct TagNode {
    int32_t value = kUnknown, low = 0;
    // OpenJPEG's value of a node not yet decoded.
    static constexpr int32_t kUnknown = 999;
};

struct TagTree {
    uint32_t first = 0, across = 0, down = 0;
};

constexpr int kMaxTreeLevels = 32;

uint64_t TreeNodes(uint64_t across, uint64_t down) {
    uint64_t nodes = 0, n;
    do {
        n = across * down;
        nodes += n;
        across = (across + 1) / 2, down = (down + 1) / 2;
    } while (n > 1);
    return nodes;
}

// Whether the leaf's value is below the threshold, reading as many bits as
// OpenJPEG's tag tree decoder reads.
bool TagDecode(HeaderBits& bits, std::vector<TagNode>& nodes, const TagTree& t, uint32_t leaf,
               int32_t threshold) {
    uint32_t path[kMaxTreeLevels];
    int levels = 0;
    uint32_t start = t.first, across = t.across, down = t.down;
    const uint32_t x = leaf % t.across, y = leaf / t.across;
    for (;;) {
        path[levels] = start + (y >> levels) * across + (x >> levels);
        levels++;
        if (uint64_t(across) * down <= 1 || levels == kMaxTreeLevels) break;
        start += across * down;
        across = (across + 1) / 2, down = (down + 1) / 2;
    }
    int32_t low = 0;
    for (int i = levels - 1; i >= 0; i--) {
        TagNode& n = nodes[path[i]];
        if (low > n.low)
            n.low = low;
        else
            low = n.low;
        while (low < threshold && low < n.value) {
            if (bits.OnlyZeros()) {
                const int32_t to = std::min(threshold, n.value);
                bits.SkipZeros(static_cast<uint64_t>(to - low));
                low = to;
                break;
            }
            if (bits.Bit())
                n.value = low;
            else
                ++low;
        }
        n.low = low;
    }
    return nodes[path[0]].value < threshold;
}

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

// How a walk goes on: on to the next packet; OpenJPEG stops decoding here
// (nothing more costs it); or the stream is refused.
enum class Step { On, Stop, TooManyPasses, TooManyVisits, Endless, TooLarge, Unreadable };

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
