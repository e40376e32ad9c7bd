// The markers of a JPC code stream, or of the code stream box of a JP2
// file, read here before OpenJPEG sees the file: OpenJPEG sets up every
// tile of the grid the size marker (SIZ) declares while it reads the main
// header, walks every packet of the layers, resolutions, components and
// precincts the coding style markers (COD, COC, POC) give each tile, and
// sets up every precinct and code block of the tiles it decodes, whatever
// the stream holds; a file of a hundred bytes could make it take
// gigabytes, or minutes. The main header and the tile-part headers are
// walked as OpenJPEG walks them, so that every coding style marker it
// applies is counted, and the cost is judged (RxJ2kCost.cpp) before
// OpenJPEG is given the file; where each tile's packet data and packed
// packet headers (PPM, PPT) lie is kept for the walk of the packet headers
// (RxJ2kPackets.cpp), which judges what the code blocks cost. A JP2 file's
// palette counts too: OpenJPEG makes a whole component for each of its
// channels (up to 255). Every read is checked against the stream's size in
// 64-bit arithmetic.
#include <algorithm>

#include "imagelib/RxStream.h"
#include "imagelib/codecs/RxJ2kCodestream.h"

namespace {

// Reads at positions of the stream, never past its end.
class Bytes {
  public:
    explicit Bytes(RxStream* stream) : stream_(stream), end_(stream->Size()) {}

    int64_t End() const { return end_; }

    bool At(int64_t position, uint8_t* out, int64_t count) const {
        return position >= 0 && count >= 0 && position <= end_ - count &&
               stream_->Seek(static_cast<int32_t>(position), 0) &&
               stream_->Read(out, 1, static_cast<size_t>(count)) == static_cast<size_t>(count);
    }

  private:
    RxStream* stream_;
    int64_t end_;
};

uint64_t BigEndian(const uint8_t* p, int bytes) {
    uint64_t v = 0;
    for (int i = 0; i < bytes; i++)
        v = v << 8 | p[i];
    return v;
}

constexpr uint32_t kHeaderBox = 0x6A703268;     // "jp2h"
constexpr uint32_t kPaletteBox = 0x70636C72;    // "pclr"
constexpr uint32_t kCodestreamBox = 0x6A703263; // "jp2c"

struct BoxHead {
    uint32_t type;
    int64_t content, end;
};

// The box at `position`, which must end by `limit`; false when there is
// none or it runs past. A box always ends after its position.
bool ReadBox(const Bytes& in, int64_t position, int64_t limit, BoxHead& box) {
    uint8_t head[16];
    if (limit - position < 8 || !in.At(position, head, 8)) return false;
    uint64_t length = BigEndian(head, 4);
    int64_t headBytes = 8;
    if (length == 1) { // the length follows in 64 bits
        if (limit - position < 16 || !in.At(position + 8, head + 8, 8)) return false;
        headBytes = 16;
        length = BigEndian(head + 8, 8);
    } else if (length == 0) { // the box runs to the end
        length = static_cast<uint64_t>(limit - position);
    }
    if (length < static_cast<uint64_t>(headBytes) ||
        length > static_cast<uint64_t>(limit - position))
        return false;
    box = {static_cast<uint32_t>(BigEndian(head + 4, 4)), position + headBytes,
           position + static_cast<int64_t>(length)};
    return true;
}

// The channels a JP2 header's palette makes of the decoded components
// (OpenJPEG makes a component of the picture's size for each), or 0.
uint64_t PaletteChannels(const Bytes& in, const BoxHead& header) {
    BoxHead box;
    uint8_t palette[3]; // entries (16 bits), channels (8 bits)
    for (int64_t at = header.content; ReadBox(in, at, header.end, box); at = box.end)
        if (box.type == kPaletteBox) return in.At(box.content, palette, 3) ? palette[2] : 0;
    return 0;
}

// Where the first code stream box's content starts, and the palette's
// channels; -1 when the boxes from `position` on hold no code stream or
// run past the stream.
int64_t CodestreamBox(const Bytes& in, int64_t position, uint64_t& paletteChannels) {
    BoxHead box;
    for (; ReadBox(in, position, in.End(), box); position = box.end) {
        if (box.type == kHeaderBox) paletteChannels = PaletteChannels(in, box);
        if (box.type == kCodestreamBox) return box.content;
    }
    return -1;
}

// SIZ, the code stream's first marker after SOC: the picture, the tile
// grid and the components' spacing; false where it is not whole. `next`
// is where the main header goes on.
bool ReadSiz(const Bytes& in, int64_t at, RxJ2kCodestream& s, int64_t& next) {
    uint8_t m[42];
    if (!in.At(at, m, sizeof(m)) || BigEndian(m, 2) != 0xFF4F || BigEndian(m + 2, 2) != 0xFF51)
        return false;
    const uint8_t* f = m + 8; // past the markers, Lsiz and Rsiz
    s.x1 = BigEndian(f, 4), s.y1 = BigEndian(f + 4, 4);
    s.x0 = BigEndian(f + 8, 4), s.y0 = BigEndian(f + 12, 4);
    s.tileWidth = BigEndian(f + 16, 4), s.tileHeight = BigEndian(f + 20, 4);
    s.tileX0 = BigEndian(f + 24, 4), s.tileY0 = BigEndian(f + 28, 4);
    s.components = BigEndian(f + 32, 2);
    const int64_t length = static_cast<int64_t>(BigEndian(m + 4, 2));
    if (length < 38 + 3 * static_cast<int64_t>(s.components)) return false;
    next = at + 4 + length;
    if (s.components > static_cast<uint64_t>(RxJ2k::kMaxComponents)) return true;
    uint8_t spacing[3 * RxJ2k::kMaxComponents]; // depth, across, down
    if (!in.At(at + 42, spacing, 3 * static_cast<int64_t>(s.components))) return false;
    for (uint64_t k = 0; k < s.components; k++) {
        s.dx.push_back(spacing[3 * k + 1]);
        s.dy.push_back(spacing[3 * k + 2]);
    }
    return true;
}

constexpr uint32_t kSot = 0xFF90, kSod = 0xFF93;
constexpr uint32_t kCod = 0xFF52, kCoc = 0xFF53, kPoc = 0xFF5F;
constexpr uint32_t kPpm = 0xFF60, kPpt = 0xFF61;
// Coding style bits: packets start with SOP markers, headers end with EPH.
constexpr uint32_t kSopStyle = 2, kEphStyle = 4;

// Where OpenJPEG 2.5 takes each marker it knows: in the main header, in a
// tile-part header, or nowhere past the size marker. SOD and EOC are not
// among them: they end a header before the table is looked at.
constexpr int kUnknown = -1, kNowhere = 0, kMain = 1, kTilePart = 2;

struct KnownMarker {
    uint32_t marker;
    int places;
};

constexpr KnownMarker kKnownMarkers[] = {
    {kSot, kMain}, // ends the main header
    {0xFF55, kMain},
    {0xFF57, kMain},
    {0xFF60, kMain},
    {0xFF63, kMain}, // TLM, PLM, PPM, CRG
    {0xFF78, kMain},
    {0xFF50, kMain},
    {0xFF59, kMain}, // CBD, CAP, CPF
    {kCod, kMain | kTilePart},
    {kCoc, kMain | kTilePart},
    {kPoc, kMain | kTilePart},
    {0xFF5C, kMain | kTilePart},
    {0xFF5D, kMain | kTilePart},
    {0xFF5E, kMain | kTilePart}, // QCD, QCC, RGN
    {0xFF64, kMain | kTilePart},
    {0xFF74, kMain | kTilePart},
    {0xFF75, kMain | kTilePart},
    {0xFF77, kMain | kTilePart}, // COM, MCT, MCC, MCO
    {0xFF58, kTilePart},
    {0xFF61, kTilePart}, // PLT, PPT
    {0xFF51, kNowhere},
    {0xFF91, kNowhere}, // SIZ, SOP
};

int Places(uint32_t marker) {
    for (const KnownMarker& k : kKnownMarkers)
        if (k.marker == marker) return k.places;
    return kUnknown;
}

// The 16-bit word at `at`, which must end by `end`.
bool Word(const Bytes& in, int64_t at, int64_t end, uint32_t& word) {
    uint8_t b[2];
    if (end - at < 2 || !in.At(at, b, 2)) return false;
    word = static_cast<uint32_t>(BigEndian(b, 2));
    return true;
}

// The marker segment at `at`: its content and its end (its length counts
// itself and not the marker); false when it runs past `end`.
bool Segment(const Bytes& in, int64_t at, int64_t end, int64_t& content, int64_t& after) {
    uint32_t length;
    if (!Word(in, at + 2, end, length) || length < 2 || length > end - at - 2) return false;
    content = at + 4;
    after = at + 2 + length;
    return true;
}

// A code-block style OpenJPEG does not decode: some blocks high-throughput,
// others not.
constexpr uint32_t kMixedBlocks = 0x80;

// SPcod or SPcoc: resolutions, code blocks and precincts; false where
// OpenJPEG refuses it.
bool ReadStyle(const uint8_t* p, int64_t size, bool precincts, RxJ2kCoding& c) {
    if (size < 5) return false;
    c.resolutions = p[0] + 1u;
    c.blockWidth = p[1] + 2u;
    c.blockHeight = p[2] + 2u;
    c.blockStyle = p[3];
    if (c.resolutions > RxJ2k::kMaxResolutions || c.blockWidth > 10 || c.blockHeight > 10 ||
        c.blockWidth + c.blockHeight > 12 || (c.blockStyle & kMixedBlocks) != 0 ||
        (precincts && size < 5 + int64_t(c.resolutions)))
        return false;
    for (uint32_t r = 0; precincts && r < c.resolutions; r++) {
        c.precinctWidth[r] = p[5 + r] & 15;
        c.precinctHeight[r] = p[5 + r] >> 4;
        // Precincts of one sample a side only at the lowest resolution.
        if (r > 0 && (c.precinctWidth[r] == 0 || c.precinctHeight[r] == 0)) return false;
    }
    return true;
}

// POC entries of 7 bytes with up to 256 components: first resolution and
// component, end of layers, resolutions and components, order.
bool ReadProgressions(const Bytes& in, int64_t content, int64_t size, RxJ2kCodingMarker& marker) {
    marker.kind = RxJ2kCodingMarker::Kind::Poc;
    if (size <= 0 || size % 7 != 0 || size / 7 > int64_t(RxJ2k::kMaxProgressions)) return false;
    uint8_t e[7 * RxJ2k::kMaxProgressions];
    if (!in.At(content, e, size)) return false;
    for (int64_t at = 0; at < size; at += 7) {
        RxJ2kProgression p;
        p.resolution0 = e[at], p.component0 = e[at + 1];
        p.layerEnd = static_cast<uint32_t>(BigEndian(e + at + 2, 2));
        p.resolutionEnd = e[at + 4], p.componentEnd = e[at + 5], p.order = e[at + 6];
        marker.progressions.push_back(p);
    }
    return true;
}

// The longest coding style: Scod, SGcod, SPcod and a precinct size for each
// of 33 resolutions.
constexpr int64_t kMaxCodingBytes = 10 + RxJ2k::kMaxResolutions;

// A COD, COC or POC segment's content; false where OpenJPEG refuses it.
bool ReadCoding(const Bytes& in, uint32_t type, int64_t content, int64_t end, uint64_t components,
                RxJ2kCodingMarker& marker) {
    const int64_t size = end - content;
    uint8_t p[kMaxCodingBytes] = {};
    if (!in.At(content, p, std::min(size, kMaxCodingBytes))) return false;
    if (type == kPoc) return ReadProgressions(in, content, size, marker);
    if (type == kCoc) { // the component in a byte with up to 256 components
        marker.kind = RxJ2kCodingMarker::Kind::Coc;
        marker.component = p[0];
        return size >= 2 && marker.component < components &&
               ReadStyle(p + 2, size - 2, p[1] & 1, marker.coding);
    }
    marker.kind = RxJ2kCodingMarker::Kind::Cod;
    marker.layers = static_cast<uint32_t>(size >= 5 ? BigEndian(p + 2, 2) : 0);
    marker.order = p[1];
    marker.sop = (p[0] & kSopStyle) != 0;
    marker.eph = (p[0] & kEphStyle) != 0;
    // Other style bits, or a colour transform past the first, OpenJPEG
    // refuses.
    return marker.layers > 0 && (p[0] & ~7u) == 0 && p[4] <= 1 &&
           ReadStyle(p + 5, size - 5, p[0] & 1, marker.coding);
}

bool IsCoding(uint32_t marker) {
    return marker == kCod || marker == kCoc || marker == kPoc;
}

// Past a marker it does not know, OpenJPEG looks for the next one it knows
// two bytes at a time; false when there is none, or it stands out of the
// main header.
bool NextKnown(const Bytes& in, int64_t& at, int64_t end, uint32_t& marker) {
    for (int64_t p = at + 2;; p += 2) {
        uint32_t w;
        if (!Word(in, p, end, w)) return false;
        if (w < 0xFF00 || Places(w) == kUnknown) continue;
        at = p;
        marker = w;
        return (Places(w) & kMain) != 0;
    }
}

// A PPM or PPT segment's content: its index (one of each per tile or main
// header: OpenJPEG refuses a second), then packet headers.
bool ReadPacked(const Bytes& in, int64_t content, int64_t end, uint32_t tile,
                std::vector<RxJ2kPacked>& packed) {
    uint8_t index;
    if (end - content < 2 || !in.At(content, &index, 1)) return false;
    for (const RxJ2kPacked& p : packed)
        if (p.tile == tile && p.index == index) return false;
    packed.push_back({tile, index, {content + 1, end}});
    return true;
}

// The main header from `at` (past SIZ) to the first tile-part, each
// coding marker applied in turn; the first SOT's position, or -1 where
// OpenJPEG stops (and then decodes nothing).
int64_t ReadMainHeader(const Bytes& in, int64_t at, int64_t end, RxJ2kCodestream& s) {
    for (;;) {
        uint32_t marker;
        if (!Word(in, at, end, marker) || marker < 0xFF00) return -1;
        if (Places(marker) == kUnknown && !NextKnown(in, at, end, marker)) return -1;
        if (marker == kSot) return at;
        int64_t content, after;
        if (!(Places(marker) & kMain) || !Segment(in, at, end, content, after)) return -1;
        RxJ2kCodingMarker coding;
        if (IsCoding(marker)) {
            if (!ReadCoding(in, marker, content, after, s.components, coding)) return -1;
            s.main.Apply(coding);
        }
        if (marker == kPpm && !ReadPacked(in, content, after, 0, s.packedMain)) return -1;
        at = after;
    }
}

// A tile-part header from `at` to SOD, its coding markers kept with their
// tile; false where OpenJPEG stops reading the stream. `data` is where the
// packet data starts, past SOD.
bool ReadTilePartHeader(const Bytes& in, int64_t at, int64_t end, uint32_t tile, RxJ2kCodestream& s,
                        int64_t& data) {
    for (;;) {
        uint32_t marker;
        int64_t content, after;
        if (!Word(in, at, end, marker)) return false;
        data = at + 2;
        if (marker == kSod) return true;
        if (Places(marker) == kUnknown || !(Places(marker) & kTilePart) ||
            !Segment(in, at, end, content, after))
            return false;
        RxJ2kCodingMarker coding;
        if (IsCoding(marker)) {
            if (!ReadCoding(in, marker, content, after, s.components, coding)) return false;
            s.tileMarkers.emplace_back(tile, coding);
        }
        // Headers packed in the main header leave none to a tile-part's.
        if (marker == kPpt &&
            (!s.packedMain.empty() || !ReadPacked(in, content, after, tile, s.packedTile)))
            return false;
        at = after;
    }
}

// The tile-parts from the first SOT on, each where the length of the one
// before ends it, as OpenJPEG finds them, up to where it stops: the end of
// the stream, a tile-part that runs to it, anything but SOT.
void ReadTileParts(const Bytes& in, int64_t at, int64_t end, RxJ2kCodestream& s) {
    uint8_t sot[12]; // SOT, Lsot, Isot, Psot, TPsot, TNsot
    std::vector<bool> decoded(s.present.size(), false);
    while (end - at >= 12 && in.At(at, sot, sizeof(sot)) && BigEndian(sot, 2) == kSot &&
           BigEndian(sot + 2, 2) == 10) {
        const uint64_t tile = BigEndian(sot + 4, 2), length = BigEndian(sot + 6, 4);
        if (tile >= s.present.size()) break;
        s.present[tile] = true;
        int64_t data = end;
        const bool whole =
            ReadTilePartHeader(in, at + 12, end, static_cast<uint32_t>(tile), s, data);
        // The data runs to the tile-part's length, or to the end of the
        // stream (less the closing marker where the length is 0), or as far
        // as the stream goes.
        const int64_t last = length == 0 ? std::max(data, end - 2)
                                         : at + static_cast<int64_t>(std::min<uint64_t>(
                                                    length, static_cast<uint64_t>(end - at)));
        if (whole && last > data) s.tileData.push_back({static_cast<uint32_t>(tile), {data, last}});
        // OpenJPEG decodes a tile once the last of the tile-parts its
        // headers count is read.
        if (sot[11] != 0 && sot[10] + 1u >= sot[11] && !decoded[tile]) {
            decoded[tile] = true;
            s.decodeOrder.push_back(static_cast<uint32_t>(tile));
        }
        if (!whole || length == 0) break;
        if (length > static_cast<uint64_t>(end - at)) {
            s.dataPastEnd = length - static_cast<uint64_t>(end - at);
            break;
        }
        at += static_cast<int64_t>(length);
    }
    for (uint64_t tile = 0; tile < s.present.size(); tile++)
        if (s.present[tile] && !decoded[tile]) s.decodeOrder.push_back(static_cast<uint32_t>(tile));
}

// The code stream from `at`: OpenJPEG reads it to the end of the stream,
// past a JP2 code stream box's end too.
RxJ2kRead ReadCodestream(const Bytes& in, int64_t at, RxJ2kCodestream& s) {
    int64_t header;
    if (!ReadSiz(in, at, s, header)) return RxJ2kRead::Malformed;
    s.bytes = in.End() - at;
    const RxJ2kRead size = RxJ2k::JudgeSize(s);
    if (size != RxJ2kRead::Read) return size;
    s.main.components.assign(s.components, RxJ2kCoding());
    s.present.assign(s.TilesAcross() * s.TilesDown(), false);
    const int64_t tileParts = ReadMainHeader(in, header, in.End(), s);
    if (tileParts >= 0) ReadTileParts(in, tileParts, in.End(), s);
    std::stable_sort(s.tileMarkers.begin(), s.tileMarkers.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return RxJ2k::JudgeTiles(s);
}

} // namespace

namespace RxJ2k {

RxJ2kRead CheckMainHeader(RxStream* stream, RxJ2kKind kind, const RxLimits& limits,
                          RxJ2kPacketSink* sink) {
    const int64_t start = stream->Tell();
    const Bytes in(stream);
    RxJ2kCodestream codestream;
    codestream.limits = limits;
    const int64_t at =
        kind == RxJ2kKind::JP2 ? CodestreamBox(in, start, codestream.paletteChannels) : start;
    RxJ2kRead verdict = at < 0 ? RxJ2kRead::Malformed : ReadCodestream(in, at, codestream);
    if (verdict == RxJ2kRead::Read) verdict = RxJ2k::JudgeCoding(stream, codestream, sink);
    return stream->Seek(static_cast<int32_t>(start), 0) ? verdict : RxJ2kRead::Malformed;
}

} // namespace RxJ2k
