// The raw members of the JPEG-2000 family: PNM (P1 to P6), PGX and Sun
// raster, read into components and written from them. Samples keep the
// values stored in the file (a PNM text sample above the maxval is read as
// the maxval, which a binary one of maxval 255 cannot pass); a PNM maxval
// becomes the components' full intensity (maxval 100 gives 7-bit samples
// whose white is 100); one-bit black-and-white pictures are stored
// inverted, so that 0 is black as in a grey ramp. Every size is checked
// against the bytes the stream still holds before anything is allocated.
#include "imagelib/codecs/RxJ2kPicture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "imagelib/RxStream.h"

namespace {

// Bytes left in the stream after its position.
int64_t Remaining(RxStream* stream) {
    // A negative position, or one at or past the end, gives 0, so every size check made against it
    // refuses any nonzero amount of data.
    const int64_t size = stream->Size(), at = stream->Tell();
    return size > at && at >= 0 ? size - at : 0;
}

// Asking for zero bytes succeeds without touching the stream; otherwise the read counts only if
// every byte arrives, so a short read anywhere fails the caller.
bool ReadExactly(RxStream* stream, void* buffer, size_t bytes) {
    return bytes == 0 || stream->Read(buffer, 1, bytes) == bytes;
}

// The six C white-space characters, tested directly so the result does not depend on locale; the
// end-of-stream value is never space.
bool IsSpace(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Text numbers from this value on read as it: it lies above every size,
// depth and maxval a header may give, so a larger number is still refused
// there and a sample still becomes the maxval; a product of two stays well
// inside 64 bits.
constexpr int64_t kTextNumberCeiling = int64_t(1) << 30;
// A width or height clamped to the ceiling therefore still exceeds the most samples, and
// AddComponent refuses it instead of taking it as a real size.
static_assert(kTextNumberCeiling > RxJ2k::kMostSamples, "sizes past the ceiling must be refused");

// Text header fields: numbers between white space and '#' comments.
class HeaderText {
  public:
    explicit HeaderText(RxStream* stream) : stream_(stream) {}

    // Skips white space (and comments when allowed); then a decimal number
    // of any length, leading zeros counting for nothing.
    bool Number(int64_t& value, bool comments = true) {
        // Anything but a digit fails here, including a sign or the end of the stream, so negative
        // numbers can never be read.
        int c = SkipSpace(comments);
        if (c < '0' || c > '9') return false;
        value = 0;
        // The clamp keeps value at most 2^30, so value * 10 + 9 stays far inside 64 bits however
        // long the digit run is; "0007" reads as 7, and a twenty-digit number reads as the
        // ceiling.
        for (; c >= '0' && c <= '9'; c = stream_->GetC())
            value = std::min(value * 10 + (c - '0'), kTextNumberCeiling);
        // The ending character is already consumed, so for binary PNM and PGX the stream stands at
        // the first data byte when it was a single white-space character.
        last_ = c;
        return true;
    }

    // The character that ended the last number.
    int Last() const { return last_; }

    // A '#' comment runs to the end of its line, and the line end is then skipped like any space.
    // At the end of the stream the loop returns the end value instead of spinning. Without
    // comments a '#' is returned as an ordinary character.
    int SkipSpace(bool comments) {
        int c = stream_->GetC();
        for (;;) {
            if (comments && c == '#') {
                while (c != '\n' && c != '\r' && c != -1)
                    c = stream_->GetC();
            } else if (!IsSpace(c)) {
                return c;
            }
            c = stream_->GetC();
        }
    }

  private:
    RxStream* stream_;
    int last_ = -1;
};

// The smallest bit count whose power of two exceeds maxValue, capped at 31: maxval 1 gives 1, 100
// gives 7 (64 ≤ 100 < 128), 255 gives 8 and 65535 gives 16.
int32_t BitsFor(int64_t maxValue) {
    int32_t bits = 0;
    while (bits < 31 && (int64_t(1) << bits) <= maxValue)
        bits++;
    return bits;
}

// --- PNM ----------------------------------------------------------------------

// P1 and P4 bits: 1 is black, stored as 0.
bool ReadPnmBits(RxStream* stream, RxJ2kComponent& c, bool text) {
    // P1 samples are single '0' or '1' characters, which may follow one another with no space
    // between; '1' (black) is stored as 0 and '0' as 1.
    if (text) {
        HeaderText in(stream);
        for (size_t i = 0; i < c.samples.size(); i++) {
            const int ch = in.SkipSpace(true);
            if (ch != '0' && ch != '1') return false;
            c.samples[i] = ch == '0';
        }
        return true;
    }
    // Each P4 row is padded to a whole byte: width 10 takes 2 bytes, the last 6 bits unused.
    const size_t rowBytes = (static_cast<size_t>(c.width) + 7) / 8;
    if (Remaining(stream) < static_cast<int64_t>(rowBytes) * c.height) return false;
    std::vector<uint8_t> row(rowBytes);
    for (int32_t y = 0; y < c.height; y++) {
        if (!ReadExactly(stream, row.data(), rowBytes)) return false;
        int32_t* out = &c.samples[static_cast<size_t>(y) * c.width];
        // Bits are taken most significant first within each byte and inverted as they are stored.
        for (int32_t x = 0; x < c.width; x++)
            out[x] = !((row[x >> 3] >> (7 - (x & 7))) & 1);
    }
    return true;
}

// P2, P3, P5, P6 samples, interleaved over the components.
bool ReadPnmSamples(RxStream* stream, RxJ2kPicture& p, bool text, int64_t maxValue) {
    // Components are interleaved pixel by pixel, so each pixel reads one value per component
    // before moving on; all components share component 0's size.
    const size_t count = p.components.size();
    const size_t pixels = p.components[0].samples.size();
    if (text) {
        HeaderText in(stream);
        for (size_t i = 0; i < pixels; i++) {
            for (size_t k = 0; k < count; k++) {
                int64_t v;
                if (!in.Number(v)) return false;
                // A sample above the maxval counts as the maxval.
                p.components[k].samples[i] = static_cast<int32_t>(v > maxValue ? maxValue : v);
            }
        }
        return true;
    }
    // With a maxval above 255 each sample takes two bytes, most significant first; for example, P6
    // at maxval 65535 and width 100 has rows of 2 × 3 × 100 = 600 bytes.
    const size_t bytes = maxValue > 255 ? 2 : 1;
    const size_t rowBytes = bytes * count * p.components[0].width;
    // The whole data block is checked against what the stream holds before any row is read.
    if (Remaining(stream) < static_cast<int64_t>(rowBytes) * p.components[0].height) return false;
    std::vector<uint8_t> row(rowBytes);
    // i advances once per pixel across all rows and indexes the same position in every component.
    size_t i = 0;
    for (int32_t y = 0; y < p.components[0].height; y++) {
        if (!ReadExactly(stream, row.data(), rowBytes)) return false;
        const uint8_t* in = row.data();
        for (int32_t x = 0; x < p.components[0].width; x++, i++) {
            for (size_t k = 0; k < count; k++, in += bytes)
                p.components[k].samples[i] = bytes == 2 ? (in[0] << 8 | in[1]) : in[0];
        }
    }
    return true;
}

bool ReadPnmHeaderAndData(RxStream* stream, RxJ2kPicture& p) {
    if (stream->GetC() != 'P') return false;
    const int type = stream->GetC() - '0';
    if (type < 1 || type > 6) return false;
    HeaderText in(stream);
    int64_t width, height, maxValue = 1;
    if (!in.Number(width) || !in.Number(height)) return false;
    const bool bits = type == 1 || type == 4;
    // Bit types carry no maxval and keep 1, which gives precision 1 and full intensity 1.
    if (!bits && !in.Number(maxValue)) return false;
    // Binary data follows exactly one white-space character.
    if (!IsSpace(in.Last()) || width < 1 || height < 1 || maxValue < 1 || maxValue > 65535)
        return false;
    const bool text = type <= 3;
    // A first check before allocating: a binary bit map needs at least one byte per 8 samples, and
    // every other type needs at least one byte per sample. Both sizes are at most 2^30, so the
    // product cannot overflow.
    if (width * height > Remaining(stream) * (bits && !text ? 8 : 1)) return false;
    const int comps = (type == 3 || type == 6) ? 3 : 1;
    for (int k = 0; k < comps; k++) {
        // AddComponent refuses sizes past the sample limit and sets full intensity to 2^precision
        // - 1. That value is then replaced by the maxval: maxval 100 gives precision 7 and a full
        // intensity of 100, not 127.
        if (!RxJ2k::AddComponent(p, width, height, BitsFor(maxValue), false)) return false;
        p.components.back().maxValue = static_cast<int32_t>(maxValue);
    }
    // Bit maps use component 0 alone, which is the only one added for them.
    if (bits) return ReadPnmBits(stream, p.components[0], text);
    return ReadPnmSamples(stream, p, text, maxValue);
}

// --- PGX ----------------------------------------------------------------------

struct PgxHeader {
    int64_t depth, width, height;
    bool isSigned, bigEndian;
};

// The header reads "PG", the two endianness letters, an optional sign, then depth, width and
// height, with white space but no comments allowed. It must end in one white-space character
// before the data.
bool ReadPgxHeader(RxStream* stream, PgxHeader& h) {
    if (stream->GetC() != 'P' || stream->GetC() != 'G') return false;
    HeaderText in(stream);
    // Two-byte samples big-endian ("ML") or little-endian ("LM").
    const int first = in.SkipSpace(false), second = stream->GetC();
    h.bigEndian = first == 'M' && second == 'L';
    if (!h.bigEndian && !(first == 'L' && second == 'M')) return false;
    // When no sign is present, the character just read is the depth's first digit, so the stream
    // steps back one byte for Number to read it again.
    const int c = in.SkipSpace(false);
    h.isSigned = c == '-';
    if (c != '+' && c != '-') stream->Seek(-1, 1);
    if (!in.Number(h.depth, false) || !in.Number(h.width, false) || !in.Number(h.height, false))
        return false;
    return IsSpace(in.Last());
}

// --- Sun raster ------------------------------------------------------------

uint32_t BigEndian32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

void PutBigEndian32(uint8_t* p, uint32_t v) {
    p[0] = v >> 24, p[1] = (v >> 16) & 255, p[2] = (v >> 8) & 255, p[3] = v & 255;
}

constexpr uint32_t kRasMagic = 0x59A66A95;

// The seven big-endian words that follow the magic, in file order: width, height, depth, data
// length, type, map type and map length.
struct RasHeader {
    uint32_t width, height, depth, length, type, mapType, mapLength;
};

// Rows of 1 or 8 bits through an RGB colour map.
void MapRasRow(const uint8_t* row, int32_t y, uint32_t depth, const std::vector<uint8_t>& map,
               RxJ2kPicture& p) {
    // The colour map is planar, holding all reds, then all greens, then all blues, so entry index
    // of colour k lies at k × entries + index. An index past the map gives 0.
    const size_t entries = map.size() / 3;
    const int32_t width = p.components[0].width;
    for (int32_t x = 0; x < width; x++) {
        const size_t index = depth == 1 ? (row[x >> 3] >> (7 - (x & 7))) & 1 : row[x];
        const size_t at = static_cast<size_t>(y) * width + x;
        for (size_t k = 0; k < 3; k++)
            p.components[k].samples[at] = index < entries ? map[k * entries + index] : 0;
    }
}

// One-bit pixels are inverted as in PNM bit maps, and eight-bit pixels are grey. For 24 and 32
// bits, a pixel at x starts at x × (depth / 8), plus one pad byte for 32: x = 2 at depth 32 starts
// at byte 9.
void PlainRasRow(const uint8_t* row, int32_t y, uint32_t depth, RxJ2kPicture& p) {
    const int32_t width = p.components[0].width;
    const size_t at = static_cast<size_t>(y) * width;
    for (int32_t x = 0; x < width; x++) {
        if (depth == 1) {
            p.components[0].samples[at + x] = !((row[x >> 3] >> (7 - (x & 7))) & 1);
        } else if (depth == 8) {
            p.components[0].samples[at + x] = row[x];
        } else {
            // Blue, green, red; a 32-bit pixel has a pad byte first.
            const uint8_t* px = row + static_cast<size_t>(x) * (depth / 8) + (depth == 32);
            p.components[0].samples[at + x] = px[2];
            p.components[1].samples[at + x] = px[1];
            p.components[2].samples[at + x] = px[0];
        }
    }
}

// A map is used only with 1- or 8-bit data; with 24- or 32-bit data it has been read but is not
// applied.
bool ReadRasData(RxStream* stream, const RasHeader& h, const std::vector<uint8_t>& map,
                 RxJ2kPicture& p) {
    const bool mapped = !map.empty() && h.depth <= 8;
    // Rows are padded to 16 bits.
    const size_t rowBytes = ((static_cast<size_t>(h.width) * h.depth + 15) / 16) * 2;
    // Rows are padded to 16 bits, so 3 pixels of 24 bits take 9 bytes rounded up to 10. The whole
    // data size is checked before components are allocated.
    if (Remaining(stream) < static_cast<int64_t>(rowBytes) * h.height) return false;
    // Mapped and 24/32-bit rasters give red, green and blue; only unmapped 1-bit data gets
    // precision 1 and full intensity 1.
    const int comps = (mapped || h.depth >= 24) ? 3 : 1;
    for (int k = 0; k < comps; k++)
        if (!RxJ2k::AddComponent(p, h.width, h.height, h.depth == 1 && !mapped ? 1 : 8, false))
            return false;
    std::vector<uint8_t> row(rowBytes);
    for (int32_t y = 0; y < static_cast<int32_t>(h.height); y++) {
        if (!ReadExactly(stream, row.data(), rowBytes)) return false;
        if (mapped)
            MapRasRow(row.data(), y, h.depth, map, p);
        else
            PlainRasRow(row.data(), y, h.depth, p);
    }
    return true;
}

// Writes the picture's samples, row by row, as bytes (precision 8).
template <class Pixel>
bool WriteRows(RxStream* stream, const RxJ2kPicture& p, size_t rowBytes, Pixel pixel) {
    // The row is zeroed once, and pixel never writes the padding bytes past the last pixel, so
    // those bytes stay zero in every row. Samples are cast to bytes, which relies on precision 8.
    const RxJ2kComponent& c0 = p.components[0];
    std::vector<uint8_t> row(rowBytes, 0);
    for (int32_t y = 0; y < c0.height; y++) {
        for (int32_t x = 0; x < c0.width; x++)
            pixel(row.data(), x, static_cast<size_t>(y) * c0.width + x);
        if (stream->Write(row.data(), 1, rowBytes) != rowBytes) return false;
    }
    return true;
}

bool WriteText(RxStream* stream, const char* text) {
    const size_t n = std::strlen(text);
    return stream->Write(text, 1, n) == n;
}

// This looks at the component count and at component 0's precision and size; the other components
// are not examined.
bool Writable(const RxJ2kPicture& p) {
    return (p.components.size() == 1 || p.components.size() == 3) &&
           p.components[0].precision == 8 && p.components[0].width > 0 &&
           p.components[0].height > 0;
}

} // namespace

// Any block already held is freed first, so a failed allocation leaves the samples empty rather
// than holding stale data. A count of zero succeeds with no block at all. The calloc block is
// zeroed and is released with free.
bool RxJ2kSamples::Allocate(size_t count) {
    Free();
    if (count == 0) return true;
    data_ = static_cast<int32_t*>(std::calloc(count, sizeof(int32_t)));
    if (!data_) return false;
    size_ = count;
    release_ = std::free;
    return true;
}

// A null block leaves size 0 and is never passed to release, because Free calls it only for a
// non-null block.
void RxJ2kSamples::Adopt(int32_t* data, size_t count, Release release) {
    Free();
    data_ = data;
    size_ = data ? count : 0;
    release_ = release;
}

// Every field is reset afterwards, so a second Free, or the destructor after one, does nothing.
// Move assignment relies on this when the moved-from temporary is destroyed.
void RxJ2kSamples::Free() {
    if (data_ && release_) release_(data_);
    data_ = nullptr;
    size_ = 0;
    release_ = nullptr;
}

namespace RxJ2k {

// Samples already held by all components count against the limit together with the new ones. Width
// and height are each at most 2^30 - 1 here, so their product cannot overflow 64 bits. Zero sizes
// pass and give a component with no samples.
bool AddComponent(RxJ2kPicture& picture, int64_t width, int64_t height, int32_t precision,
                  bool isSigned) {
    int64_t total = 0;
    for (const RxJ2kComponent& c : picture.components)
        total += static_cast<int64_t>(c.samples.size());
    const int64_t most = static_cast<int64_t>(SampleLimit(picture.limits));
    if (width < 0 || height < 0 || width > most || height > most || total + width * height > most)
        return false;
    RxJ2kComponent c;
    c.width = static_cast<int32_t>(width);
    c.height = static_cast<int32_t>(height);
    c.precision = precision;
    // Full intensity for the given precision: 8 bits gives 255, and 1 bit gives 1.
    c.maxValue = static_cast<int32_t>((int64_t(1) << precision) - 1);
    c.isSigned = isSigned;
    // Only an allocation failure marks the picture; the component is not added, and the picture's
    // other components are left as they were.
    if (!c.samples.Allocate(static_cast<size_t>(width * height))) {
        picture.outOfMemory = true;
        return false;
    }
    picture.components.push_back(std::move(c));
    return true;
}

// On failure every component is dropped and its samples freed, while the out-of-memory mark stays
// for the caller to see.
bool ReadPnm(RxStream* stream, RxJ2kPicture& picture) {
    if (ReadPnmHeaderAndData(stream, picture)) return true;
    picture.components.clear();
    return false;
}

bool ReadPgx(RxStream* stream, RxJ2kPicture& picture) {
    PgxHeader h;
    if (!ReadPgxHeader(stream, h) || h.depth < 1 || h.depth > kMaxPrecision || h.width < 1 ||
        h.height < 1)
        return false;
    // Depths of 9 to 16 bits take two bytes per sample.
    const size_t bytes = h.depth > 8 ? 2 : 1;
    if (h.width * h.height * static_cast<int64_t>(bytes) > Remaining(stream) ||
        !AddComponent(picture, h.width, h.height, static_cast<int32_t>(h.depth), h.isSigned))
        return false;
    // The position of the most significant byte within a two-byte sample: 0 for "ML", 1 for "LM".
    const int high = h.bigEndian ? 0 : 1;
    RxJ2kComponent& c = picture.components[0];
    std::vector<uint8_t> row(bytes * c.width);
    // The sign is taken from the top bit of the stored byte or bytes, not from the depth: a signed
    // byte 0xFF becomes 255 - 256 = -1, and a 12-bit signed value is extended from bit 15.
    const uint32_t signBit = 1u << (bytes * 8 - 1);
    for (int32_t y = 0; y < c.height; y++) {
        if (!ReadExactly(stream, row.data(), row.size())) {
            picture.components.clear();
            return false;
        }
        for (int32_t x = 0; x < c.width; x++) {
            const uint8_t* in = &row[x * bytes];
            uint32_t v = bytes == 2 ? (in[high] << 8 | in[1 - high]) : in[0];
            int32_t s = static_cast<int32_t>(v);
            if (h.isSigned && (v & signBit)) s -= static_cast<int32_t>(signBit << 1);
            c.samples[static_cast<size_t>(y) * c.width + x] = s;
        }
    }
    return true;
}

bool ReadRas(RxStream* stream, RxJ2kPicture& picture) {
    uint8_t raw[32];
    if (!ReadExactly(stream, raw, sizeof(raw)) || BigEndian32(raw) != kRasMagic) return false;
    const RasHeader h = {BigEndian32(raw + 4),  BigEndian32(raw + 8),  BigEndian32(raw + 12),
                         BigEndian32(raw + 16), BigEndian32(raw + 20), BigEndian32(raw + 24),
                         BigEndian32(raw + 28)};
    // Old and standard rasters only: no run-length encoding, no RGB order.
    if (h.type > 1 || h.width < 1 || h.height < 1 || h.width > kMostSamples ||
        h.height > kMostSamples || (h.depth != 1 && h.depth != 8 && h.depth != 24 && h.depth != 32))
        return false;
    // Map type 0 allows no map and 1 an RGB map. Its length must divide into three colours of at
    // most 256 entries, and the stream must hold it before it is allocated.
    if (h.mapType > 1 || (h.mapType == 0 && h.mapLength != 0) || h.mapLength % 3 != 0 ||
        h.mapLength > 3 * 256 || h.mapLength > Remaining(stream))
        return false;
    std::vector<uint8_t> map(h.mapLength);
    // A missing map (length 0) reads nothing. Any failure from here on drops the components
    // already added.
    if (!ReadExactly(stream, map.data(), map.size()) || !ReadRasData(stream, h, map, picture)) {
        picture.components.clear();
        return false;
    }
    return true;
}

// The output is binary P5 or P6 at maxval 255, one byte per sample, with components interleaved in
// their order.
bool WritePnm(RxStream* stream, const RxJ2kPicture& p) {
    if (!Writable(p)) return false;
    const RxJ2kComponent& c0 = p.components[0];
    const size_t comps = p.components.size();
    char head[64];
    std::snprintf(head, sizeof(head), "P%c\n%d %d\n255\n", comps == 3 ? '6' : '5', c0.width,
                  c0.height);
    if (!WriteText(stream, head)) return false;
    return WriteRows(stream, p, comps * c0.width, [&](uint8_t* row, int32_t x, size_t i) {
        for (size_t k = 0; k < comps; k++)
            row[x * comps + k] = static_cast<uint8_t>(p.components[k].samples[i]);
    });
}

// The output is one unsigned 8-bit component; with one byte per sample the "ML" byte order has no
// effect.
bool WritePgx(RxStream* stream, const RxJ2kPicture& p) {
    if (!Writable(p) || p.components.size() != 1) return false;
    const RxJ2kComponent& c = p.components[0];
    char head[64];
    std::snprintf(head, sizeof(head), "PG ML +8 %d %d\n", c.width, c.height);
    if (!WriteText(stream, head)) return false;
    return WriteRows(stream, p, c.width, [&](uint8_t* row, int32_t x, size_t i) {
        row[x] = static_cast<uint8_t>(c.samples[i]);
    });
}

// A standard raster (type 1) without a colour map, whose length field is the padded data size. RGB
// pixels are written blue, green, red, the order PlainRasRow reads back; odd-length rows get one
// zero pad byte from WriteRows.
bool WriteRas(RxStream* stream, const RxJ2kPicture& p) {
    if (!Writable(p)) return false;
    const RxJ2kComponent& c0 = p.components[0];
    const bool rgb = p.components.size() == 3;
    const uint32_t depth = rgb ? 24 : 8;
    const size_t rowBytes = ((static_cast<size_t>(c0.width) * depth + 15) / 16) * 2;
    uint8_t raw[32];
    const uint32_t fields[8] = {kRasMagic,
                                static_cast<uint32_t>(c0.width),
                                static_cast<uint32_t>(c0.height),
                                depth,
                                static_cast<uint32_t>(rowBytes * c0.height),
                                1,
                                0,
                                0};
    for (int i = 0; i < 8; i++)
        PutBigEndian32(raw + 4 * i, fields[i]);
    if (stream->Write(raw, 1, sizeof(raw)) != sizeof(raw)) return false;
    return WriteRows(stream, p, rowBytes, [&](uint8_t* row, int32_t x, size_t i) {
        if (!rgb) {
            row[x] = static_cast<uint8_t>(c0.samples[i]);
            return;
        }
        row[3 * x] = static_cast<uint8_t>(p.components[2].samples[i]);
        row[3 * x + 1] = static_cast<uint8_t>(p.components[1].samples[i]);
        row[3 * x + 2] = static_cast<uint8_t>(p.components[0].samples[i]);
    });
}

} // namespace RxJ2k
