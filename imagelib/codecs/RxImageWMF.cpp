// The portable half of the metafile codec: the placeable header, the
// metafile header and the sizes. Every size read from the file is checked
// in 64 bits against the stream before anything is allocated.
#include "imagelib/codecs/RxImageWMF.h"

#include "imagelib/codecs/RxCodecIO.h"

namespace {

// The first four bytes of a placeable file, read little-endian, must equal this key.
constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;

// The blit records that carry a bitmap, and the 16-bit words of their
// parameters before it.
struct BitmapRecord {
    // wordsBefore counts the record's parameter words between its function word and the bitmap's
    // info header, so that header starts 6 + 2 * wordsBefore bytes into the record.
    uint16_t function, wordsBefore;
};
constexpr BitmapRecord kBitmapRecords[] = {
    {0x0940, 8},  // bit blit
    {0x0B41, 10}, // stretched blit
    {0x0D33, 9},  // bits to the device
    {0x0F43, 11}, // stretched bits
};

} // namespace

RxImageWMF::~RxImageWMF() {
    Destroy();
}

bool RxImageWMF::Encode(RxStream* stream) {
    // Writing always fails; the error is only recorded when there is a stream to report it for.
    if (stream) SetError("Save WMF not supported");
    return false;
}

bool RxImageWMF::CheckPlaceableHeader(const RxPlaceableHeader& h) {
    uint16_t sum = 0;
    // The checksum is the XOR of the ten little-endian words covering bytes 0 to 19, everything
    // before the checksum itself.
    for (uint16_t w : h.words)
        sum ^= w;
    return h.key == kPlaceableKey && sum == h.checksum && h.unitsPerInch >= 1 &&
           h.unitsPerInch <= 2540;
}

RxImageWMF::Placeable RxImageWMF::ReadPlaceable(RxStream* stream, RxPlaceableHeader& h,
                                                std::vector<uint8_t>& bits) {
    const int64_t start = stream->Tell();
    uint8_t raw[22];
    // A stream shorter than the 22 header bytes is treated as no metafile rather than as a read
    // error.
    if (stream->Read(raw, 1, sizeof(raw)) != sizeof(raw)) return Placeable::NotWmf;
    h.key = RxLe32(raw);
    h.handle = RxLe16(raw + 4);
    h.left = static_cast<int16_t>(RxLe16(raw + 6));
    h.top = static_cast<int16_t>(RxLe16(raw + 8));
    h.right = static_cast<int16_t>(RxLe16(raw + 10));
    h.bottom = static_cast<int16_t>(RxLe16(raw + 12));
    h.unitsPerInch = RxLe16(raw + 14);
    h.reserved = RxLe32(raw + 16);
    h.checksum = RxLe16(raw + 20);
    for (int i = 0; i < 10; i++)
        h.words[i] = RxLe16(raw + 2 * i);
    if (!CheckPlaceableHeader(h)) return Placeable::NotWmf;
    uint8_t meta[18];
    if (stream->Read(meta, 1, sizeof(meta)) != sizeof(meta)) return Placeable::NotWmf;
    const uint16_t type = RxLe16(meta);
    // The metafile's size is stored in 16-bit words; doubling in 64 bits keeps a size such as
    // 0xFFFFFFFF words from wrapping.
    const int64_t bytes = int64_t(2) * RxLe32(meta + 6);
    // Only the bytes after the placeable header can hold the metafile, so a size claiming more is
    // refused before the vector is resized.
    const int64_t available = static_cast<int64_t>(stream->Size()) - start - 22;
    if ((type != 1 && type != 2) || bytes < 18 || bytes > available) return Placeable::NotWmf;
    bits.resize(static_cast<size_t>(bytes));
    // Seeking back to start + 22 makes the metafile header part of bits, since AlignPackedBitmaps
    // reads its header size from there.
    if (!stream->Seek(static_cast<int32_t>(start + 22), 0) ||
        stream->Read(bits.data(), 1, bits.size()) != bits.size() || !AlignPackedBitmaps(bits))
        return Placeable::NotWmf;
    return h.right <= h.left || h.bottom <= h.top ? Placeable::Empty : Placeable::Ok;
}

bool RxImageWMF::PlaceableSize(const RxPlaceableHeader& h, int32_t dpiX, int32_t dpiY,
                               int32_t& width, int32_t& height) {
    if (h.unitsPerInch == 0) return false;
    // Widening to 64 bits keeps a 65535-unit side times the resolution from overflowing; 1440
    // units at 1440 per inch and 96 dpi gives 96 pixels.
    const int64_t w = (int64_t(h.right) - h.left) * dpiX / h.unitsPerInch;
    const int64_t hh = (int64_t(h.bottom) - h.top) * dpiY / h.unitsPerInch;
    if (w <= 0 || hh <= 0 || w > INT32_MAX || hh > INT32_MAX) return false;
    width = static_cast<int32_t>(w);
    height = static_cast<int32_t>(hh);
    return true;
}

bool RxImageWMF::AlignPackedBitmaps(std::vector<uint8_t>& bits) {
    const uint64_t size = bits.size();
    if (size < 18) return true;
    // Offset 2 of the metafile header gives its own length in words, so the first record starts
    // twice that many bytes in.
    uint64_t at = uint64_t(2) * RxLe16(bits.data() + 2); // past the header
    while (at + 6 <= size) {
        const uint64_t end = at + uint64_t(2) * RxLe32(bits.data() + at);
        // A record of two words or fewer would not move at forward, so the walk stops there.
        if (end <= at + 4 || end > size) return true; // the records end here
        const uint16_t function = RxLe16(bits.data() + at + 4);
        for (const BitmapRecord& r : kBitmapRecords) {
            const uint64_t header = at + 6 + uint64_t(2) * r.wordsBefore;
            if (r.function != function || header + 40 > end) continue;
            const uint32_t compression = RxLe32(bits.data() + header + 16);
            const uint32_t packed = RxLe32(bits.data() + header + 20);
            // Compression 0 and 3 (uncompressed and bit fields) carry no packed size; sizes
            // already a multiple of 4 need nothing.
            if (compression == 0 || compression == 3 || packed % 4 == 0) continue;
            if (end + 3 > size || packed > 0xFFFFFFF0u) return false;
            // The packed size is rounded up to the next multiple of 4: 1023 becomes 1024; the
            // guard above keeps this from wrapping.
            const uint32_t whole = packed + (4 - packed % 4);
            for (int i = 0; i < 4; i++)
                bits[header + 20 + i] = static_cast<uint8_t>(whole >> (8 * i));
        }
        at = end;
    }
    return true;
}

void RxImageWMF::ShrinkMetafile(int32_t& width, int32_t& height) {
    if (width > kMaxSide) {
        // The height is scaled first when the width is too long: 8000 x 3000 becomes 4000 x 1500.
        height = static_cast<int32_t>(int64_t(height) * kMaxSide / width);
        width = kMaxSide;
    }
    if (height > kMaxSide) {
        // Runs when the height is still too long: 2000 x 10000 becomes 800 x 4000.
        width = static_cast<int32_t>(int64_t(width) * kMaxSide / height);
        height = kMaxSide;
    }
}
