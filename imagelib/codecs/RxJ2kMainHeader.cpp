// The size marker (SIZ) of a JPC code stream, or of the code stream box of
// a JP2 file, read here before OpenJPEG sees the file: OpenJPEG sets up
// every tile of the grid that marker declares while it reads the main
// header, so a file of a hundred bytes could make it take gigabytes before
// the picture's size could be looked at. A JP2 file's palette counts too:
// OpenJPEG makes a whole component for each of its channels (up to 255).
// Every read is checked against the stream's size in 64-bit arithmetic.
#include "imagelib/codecs/RxJ2kPicture.h"

#include "imagelib/RxStream.h"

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
// channels; a position of -1 when the boxes from `position` on hold no
// code stream or run past the stream.
int64_t CodestreamBox(const Bytes& in, int64_t position, uint64_t& paletteChannels) {
    BoxHead box;
    for (; ReadBox(in, position, in.End(), box); position = box.end) {
        if (box.type == kHeaderBox) paletteChannels = PaletteChannels(in, box);
        if (box.type == kCodestreamBox) return box.content;
    }
    return -1;
}

// The fields of SIZ that the grid's cost follows.
struct Siz {
    uint64_t x1, y1, x0, y0;                  // the picture on the reference grid
    uint64_t tileWidth, tileHeight, tx0, ty0; // the tiles
    uint64_t components;
};

int64_t Tiles(const Siz& s) {
    if (s.tileWidth == 0 || s.tileHeight == 0 || s.x1 <= s.tx0 || s.y1 <= s.ty0) return -1;
    const uint64_t across = (s.x1 - s.tx0 + s.tileWidth - 1) / s.tileWidth;
    const uint64_t down = (s.y1 - s.ty0 + s.tileHeight - 1) / s.tileHeight;
    return static_cast<int64_t>(across * down); // each below 2^32
}

// paletteChannels: the components a palette makes, which then replace
// the code stream's in the picture.
RxJ2kRead Judge(const Siz& s, uint64_t paletteChannels) {
    const uint64_t components = s.components > paletteChannels ? s.components : paletteChannels;
    if (s.components < 1) return RxJ2kRead::Malformed;
    if (components > static_cast<uint64_t>(RxJ2k::kMaxComponents))
        return RxJ2kRead::TooManyComponents;
    const int64_t tiles = Tiles(s);
    if (tiles < 1 || s.x1 <= s.x0 || s.y1 <= s.y0) return RxJ2kRead::Malformed;
    // Every component counted at the picture's full size: the most samples
    // it can have, and what the picture's limit is held against.
    const uint64_t samples = (s.x1 - s.x0) * (s.y1 - s.y0);
    if (samples > static_cast<uint64_t>(RxJ2k::kMaxSamples) / components)
        return RxJ2kRead::Malformed;
    const int64_t sampleBytes = static_cast<int64_t>(samples * s.components) * 4;
    const int64_t share = sampleBytes / RxJ2k::kTileGridShareOfSamples;
    const int64_t allowed = share > RxJ2k::kTileGridAllowance ? share : RxJ2k::kTileGridAllowance;
    const int64_t perTile = RxJ2k::kOpenJpegBytesPerTile + RxJ2k::kOpenJpegBytesPerTileComponent *
                                                               static_cast<int64_t>(s.components);
    // tiles < 2^64 / perTile is not assured: divide rather than multiply.
    return tiles > allowed / perTile ? RxJ2kRead::TileGridTooLarge : RxJ2kRead::Read;
}

// The code stream's first marker must be SOC and its second SIZ.
RxJ2kRead ReadSiz(const Bytes& in, int64_t at, uint64_t paletteChannels) {
    uint8_t m[42];
    if (!in.At(at, m, sizeof(m)) || BigEndian(m, 2) != 0xFF4F || BigEndian(m + 2, 2) != 0xFF51)
        return RxJ2kRead::Malformed;
    const uint8_t* f = m + 8; // past the markers, Lsiz and Rsiz
    const Siz s = {BigEndian(f, 4),      BigEndian(f + 4, 4),  BigEndian(f + 8, 4),
                   BigEndian(f + 12, 4), BigEndian(f + 16, 4), BigEndian(f + 20, 4),
                   BigEndian(f + 24, 4), BigEndian(f + 28, 4), BigEndian(f + 32, 2)};
    if (BigEndian(m + 4, 2) < 38 + 3 * s.components) return RxJ2kRead::Malformed;
    return Judge(s, paletteChannels);
}

} // namespace

namespace RxJ2k {

RxJ2kRead CheckMainHeader(RxStream* stream, RxJ2kKind kind) {
    const int64_t start = stream->Tell();
    const Bytes in(stream);
    uint64_t paletteChannels = 0;
    const int64_t codestream =
        kind == RxJ2kKind::JP2 ? CodestreamBox(in, start, paletteChannels) : start;
    const RxJ2kRead verdict =
        codestream < 0 ? RxJ2kRead::Malformed : ReadSiz(in, codestream, paletteChannels);
    return stream->Seek(static_cast<int32_t>(start), 0) ? verdict : RxJ2kRead::Malformed;
}

} // namespace RxJ2k
