// The component picture the JPEG-2000 family codec works on: every file of
// the family (JP2 and JPC through OpenJPEG; PGX, PNM and Sun raster through
// the small readers and writers of RxJ2kRaw.cpp) is read into components of
// whole-number samples and written from them. RxImageJPEG2000 turns
// components into image pixels and back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "imagelib/RxLimits.h"

class RxStream;

// One component's samples in a block of their own: allocated here (zeroed,
// without throwing) or taken over from OpenJPEG, whose decoded buffer then
// becomes the picture's without a copy. Moves, never copies.
class RxJ2kSamples {
  public:
    using Release = void (*)(void*);

    RxJ2kSamples() = default;
    RxJ2kSamples(RxJ2kSamples&& other) noexcept { Swap(other); }
    RxJ2kSamples& operator=(RxJ2kSamples&& other) noexcept {
        RxJ2kSamples gone(static_cast<RxJ2kSamples&&>(other));
        Swap(gone);
        return *this;
    }
    RxJ2kSamples(const RxJ2kSamples&) = delete;
    RxJ2kSamples& operator=(const RxJ2kSamples&) = delete;
    ~RxJ2kSamples() { Free(); }

    // count zero samples; false (and empty) when the memory cannot be had.
    bool Allocate(size_t count);
    // Takes a block of count samples that release frees.
    void Adopt(int32_t* data, size_t count, Release release);
    void Free();

    int32_t* data() { return data_; }
    const int32_t* data() const { return data_; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    int32_t& operator[](size_t i) { return data_[i]; }
    const int32_t& operator[](size_t i) const { return data_[i]; }

  private:
    void Swap(RxJ2kSamples& other) noexcept {
        int32_t* d = data_;
        const size_t n = size_;
        const Release r = release_;
        data_ = other.data_, size_ = other.size_, release_ = other.release_;
        other.data_ = d, other.size_ = n, other.release_ = r;
    }

    int32_t* data_ = nullptr;
    size_t size_ = 0;
    Release release_ = nullptr;
};

struct RxJ2kComponent {
    int32_t width = 0;
    int32_t height = 0;
    int32_t precision = 0; // bits per sample
    // The value that stands for full intensity: 2^precision - 1, or a PNM
    // file's maxval.
    int32_t maxValue = 0;
    bool isSigned = false;
    // Sample spacing on the picture's reference grid and the grid position
    // of the first sample divided by it (subsampled components).
    int32_t dx = 1, dy = 1;
    int64_t x0 = 0, y0 = 0;
    RxJ2kSamples samples; // width × height, top row first
};

// What the components' samples mean, as a JP2 file's colour box says.
enum class RxJ2kColourSpace { Unknown, Srgb, Grey, Sycc, Esycc };

struct RxJ2kPicture {
    std::vector<RxJ2kComponent> components;
    RxJ2kColourSpace colourSpace = RxJ2kColourSpace::Unknown;
    std::vector<uint8_t> iccProfile; // embedded profile, or empty
    // A sample block could not be allocated: the picture cannot be read
    // here, however well formed its file is.
    bool outOfMemory = false;
    // What reading it may cost: the readers hold its samples to the
    // picture limit.
    RxLimits limits = RxLimits::Defaults();
};

// Red, green and blue worked out a span at a time from the components a
// picture of another colour space is made of, at component 0's size: the
// converted picture is never held whole, only the output is.
class RxJ2kConversion {
  public:
    virtual ~RxJ2kConversion() = default;
    // How many of the picture's first components red, green and blue are
    // made of.
    virtual size_t Sources() const = 0;
    // Red, green and blue are unsigned samples of this many bits.
    virtual int32_t Precision() const = 0;
    // Samples x to x + count - 1 of row y (top row first) of red, green
    // and blue.
    virtual void Span(int32_t y, int32_t x, int32_t count, int32_t* red, int32_t* green,
                      int32_t* blue) = 0;
};

// The channels the codec makes its output of: the picture's components,
// the first ones standing in for red, green and blue when the picture is
// converted. Samples are read a span at a time: a component's own, or
// worked out by the conversion.
class RxJ2kChannels {
  public:
    // Spans are at most this many samples long.
    static constexpr int32_t kSpan = 4096;

    RxJ2kChannels(RxJ2kPicture& picture, std::unique_ptr<RxJ2kConversion> conversion);
    ~RxJ2kChannels();

    size_t Count() const;
    // Channel k's size, depth and range (a converted one has no samples).
    const RxJ2kComponent& Describe(size_t k) const;
    // Whether there are n channels or more and the first n are of channel
    // 0's size.
    bool FirstOfOneSize(size_t n) const;
    // Samples x to x + count - 1 (count at most kSpan) of row y of channel
    // k, valid until the next call.
    const int32_t* Span(size_t k, int32_t y, int32_t x, int32_t count);
    // Frees the samples of every component that channels first to
    // first + count - 1 do not draw on.
    void KeepOnly(size_t first, size_t count);

  private:
    bool DrawsOn(size_t channel, size_t component) const;

    RxJ2kPicture& picture_;
    std::unique_ptr<RxJ2kConversion> conversion_;
    RxJ2kComponent converted_; // describes red, green and blue
    std::vector<int32_t> rgb_; // the last span worked out, red, green, blue
    int32_t spanY_ = -1, spanX_ = -1, spanCount_ = 0;
};

enum class RxJ2kKind { None, JP2, JPC, PGX, PNM, RAS };

// How reading a JP2 file or a JPC code stream ended.
enum class RxJ2kRead {
    Read,
    Malformed,
    TooManyComponents,
    TileGridTooLarge,
    TooManyPackets,
    TooMuchMemory,
    TooManyPasses,
    TooManyBlockVisits,
    OutOfMemory
};

// One packet of a tile as its header is read before OpenJPEG is given the
// stream: where it stands in the tile's progression, the bytes it takes of
// the tile's data (header and body; the body alone where the headers are
// packed in marker segments), the coding passes its header gives code
// blocks and the samples those passes go over.
struct RxJ2kPacket {
    uint32_t tile = 0, layer = 0, resolution = 0, component = 0, precinct = 0;
    int64_t bytes = 0;
    uint64_t passes = 0, passSamples = 0;
};

// Whoever wants to see each packet read (the codec's tests).
class RxJ2kPacketSink {
  public:
    virtual ~RxJ2kPacketSink() = default;
    virtual void Packet(const RxJ2kPacket& packet) = 0;
};

namespace RxJ2k {

// Most samples (over all components) a file may hold, whatever the
// limits: OpenJPEG's 4 bytes a sample must fit a 32-bit process. Within
// it, a picture may hold as many samples as its picture limit has bytes
// (a component's samples become bytes of the picture, one each).
constexpr int64_t kMostSamples = (int64_t(1) << 30) - 1;
inline uint64_t SampleLimit(const RxLimits& limits) {
    return limits.pictureBytes < uint64_t(kMostSamples) ? limits.pictureBytes
                                                        : uint64_t(kMostSamples);
}
// Most components a picture is read with.
constexpr int kMaxComponents = 64;
// What OpenJPEG holds besides the samples, measured on the 64-bit build of
// OpenJPEG 2.5 (the 32-bit build needs less): for every tile of the grid,
// and every component of every tile, from the moment it reads the main
// header (coding and quantisation parameters, progression changes, the
// tile-part index), 8,850 and 1,080 bytes; for every precinct of every
// sub-band it decodes the tiles into, one after the other, and every code
// block (its state, its two tag trees, its first segments), about 200 and
// 390 bytes; 2 bytes for
// every place of its packet iterator (each layer, resolution, component
// and precinct of the tile's largest resolution). All rounded up.
constexpr int64_t kOpenJpegBytesPerTile = 9000;
constexpr int64_t kOpenJpegBytesPerTileComponent = 1100;
constexpr int64_t kOpenJpegBytesPerPrecinct = 250;
constexpr int64_t kOpenJpegBytesPerCodeBlock = 400;
constexpr int64_t kOpenJpegBytesPerPacketPlace = 2;
// All of that may come to the share of what the picture's samples take
// OpenJPEG (4 bytes each), or to the memory a decode may hold beside its
// picture whatever the picture (small pictures cut into a few tiles cost
// more for their tiles than for their samples, and code blocks of 4 x 4
// cost about 25 bytes a sample: 80 MB for a 1024 x 1024 colour picture),
// and more for each byte the stream holds: a code block with data takes
// bytes of it. A grid of a few thousand tiles over a large picture is
// ordinary; one of tens of thousands over a small one, or a million code
// blocks in a hundred bytes, is not.
constexpr int64_t kOpenJpegShareOfSamples = 4; // a quarter
constexpr int64_t kOpenJpegBytesPerStreamByte = 512;
// The work of OpenJPEG's walks that a stream's headers can ask for far
// beyond its bytes, in nanoseconds of the slower build, rounded up:
// - every packet of every tile it decodes (each layer, resolution,
//   component and precinct), whether the stream holds it or not, and every
//   precinct position of the position-first progressions: a step of its
//   iterator and of its packet reader, charged a microsecond;
// - every coding pass a packet header gives a code block, run over the
//   whole block whatever bytes the block has (its arithmetic decoder reads
//   on past the end of a segment): 2 to 4 ns a sample; a pass costs a
//   little whatever its block's size, so many samples more;
// - every code block of a precinct, walked for each packet header that
//   holds anything (its tag trees let a byte of header pass over a
//   precinct of tens of thousands of blocks): about 25 ns.
constexpr uint64_t kNsPerPacketStep = 1000;
constexpr uint64_t kNsPerPassSample = 4;
constexpr int64_t kPassOverheadSamples = 16;
constexpr uint64_t kNsPerBlockVisit = 30;
// Those walks may take an eighth of the decode's work limit (the rest is
// OpenJPEG's decoding of the samples, which the picture limit bounds), and
// so much more for each byte of the stream. Ordinary streams hold a byte a
// packet, and at most a few hundred pass samples for each of their bytes
// (opj_compress files lossless and lossy down to a five thousandth of the
// raw size, with every code-block size, mode, progression and tiling, came
// to 153 at most), and walk each block once a layer, which their bytes pay
// for; a crafted one declares the most passes for every block over a few
// bytes, a hundred thousand pass samples to the byte.
constexpr uint64_t kWalkShareOfWork = 8;
constexpr uint64_t kPaidNsPerStreamByte = 8192;
inline uint64_t WalkAllowanceNs(const RxLimits& limits, int64_t streamBytes) {
    return RxLimits::Ns(1,
                        limits.workNs / kWalkShareOfWork +
                            RxLimits::Ns(static_cast<uint64_t>(streamBytes), kPaidNsPerStreamByte));
}
// Deepest sample the raw formats read.
constexpr int kMaxPrecision = 16;

// The format of a file from its first bytes (at least 12 given, zeros past
// the end of a shorter file).
RxJ2kKind Detect(const uint8_t head[12]);

// Reads the markers of a JPC code stream, or of a JP2 file's first code
// stream, from the stream's position (which it keeps): the size marker,
// the main header and each tile-part's header, as OpenJPEG will read them,
// and judges what they would cost OpenJPEG before it is given the file:
// Malformed where there is no size marker (or more samples than the
// limits let a picture have), TooManyComponents, TileGridTooLarge when
// the tile grid alone costs more than OpenJPEG may hold (the memory the
// limits allow beside the picture, or the share of the samples, and what
// the stream's bytes add), TooManyPackets when the packets OpenJPEG would
// walk take more of the work limit than the walks may (above), and what
// the stream's bytes add, TooMuchMemory when the grid, the precincts and
// code blocks it decodes the tiles into (each as large as any tile needs
// it) and the packet iterator cost more than it may hold; then reads
// every packet header of the tiles OpenJPEG decodes: TooManyPasses when
// the coding passes they give code blocks, with the packets, would take
// more of the work limit than the walks may, TooManyBlockVisits when the
// code blocks walked would; Read otherwise. sink, when given, sees each
// packet.
RxJ2kRead CheckMainHeader(RxStream* stream, RxJ2kKind kind, const RxLimits& limits,
                          RxJ2kPacketSink* sink = nullptr);

// Readers start at the stream's position; false for anything malformed or
// truncated, or beyond the limits above. The picture is left empty then
// (but for its out-of-memory mark).
RxJ2kRead ReadOpenJpeg(RxStream* stream, RxJ2kKind kind, RxJ2kPicture& picture);
bool ReadPnm(RxStream* stream, RxJ2kPicture& picture);
bool ReadPgx(RxStream* stream, RxJ2kPicture& picture);
bool ReadRas(RxStream* stream, RxJ2kPicture& picture);

// Writers take one component (grey) or three (red, green, blue) of equal
// size and precision 8. rate: the target size as a fraction of the raw
// size; 1 or more is lossless. WriteOpenJpeg takes the samples over: the
// picture's components are left without them.
bool WriteOpenJpeg(RxStream* stream, RxJ2kKind kind, RxJ2kPicture& picture, double rate);
bool WritePnm(RxStream* stream, const RxJ2kPicture& picture);
bool WritePgx(RxStream* stream, const RxJ2kPicture& picture);
bool WriteRas(RxStream* stream, const RxJ2kPicture& picture);

// The conversion to sRGB of Y, Cb, Cr pictures (sYCC, e-sYCC) and of
// pictures with an ICC profile of RGB or grey; null for anything else, and
// for a profile that cannot be used: such pictures are taken as they are.
std::unique_ptr<RxJ2kConversion> ToSrgb(const RxJ2kPicture& picture);

// A sample from 0 to the component's full intensity (signed ones moved up
// by half of it).
inline int64_t Level(const RxJ2kComponent& c, int32_t sample) {
    return c.isSigned ? int64_t(sample) + (int64_t(c.maxValue) + 1) / 2 : sample;
}

// A sample brought from the component's full intensity to 0-top, rounded
// as netpbm's pnmdepth rounds; levels past the full intensity count as it.
inline int32_t Rescaled(const RxJ2kComponent& c, int32_t sample, int32_t top) {
    const int64_t full = c.maxValue > 0 ? c.maxValue : 1;
    int64_t v = Level(c, sample);
    v = v < 0 ? 0 : (v > full ? full : v);
    if (full == top) return static_cast<int32_t>(v); // the same range: no division
    return static_cast<int32_t>((v * top + full / 2) / full);
}

// Whether the picture has n components or more and the first n are of
// component 0's size.
inline bool FirstOfOneSize(const RxJ2kPicture& picture, size_t n) {
    const std::vector<RxJ2kComponent>& c = picture.components;
    if (n == 0 || c.size() < n) return false;
    for (size_t k = 1; k < n; k++)
        if (c[k].width != c[0].width || c[k].height != c[0].height) return false;
    return true;
}

// A component of width × height zero samples, or false past the picture's
// sample limit
// (or, marking the picture, when the memory cannot be had).
bool AddComponent(RxJ2kPicture& picture, int64_t width, int64_t height, int32_t precision,
                  bool isSigned);

} // namespace RxJ2k
