// The portable half of the metafile codec: the placeable header, the
// metafile header and the sizes. Every size read from the file is checked
// in 64 bits against the stream before anything is allocated.
#include "imagelib/codecs/RxImageWMF.h"

#include "imagelib/codecs/RxCodecIO.h"

namespace {

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;

} // namespace

RxImageWMF::~RxImageWMF() {
    Destroy();
}

bool RxImageWMF::Encode(RxStream* stream) {
    if (stream) SetError("Save WMF not supported");
    return false;
}

bool RxImageWMF::CheckPlaceableHeader(const RxPlaceableHeader& h) {
    uint16_t sum = 0;
    for (uint16_t w : h.words)
        sum ^= w;
    return h.key == kPlaceableKey && sum == h.checksum && h.unitsPerInch >= 1 &&
           h.unitsPerInch <= 2540;
}

RxImageWMF::Placeable RxImageWMF::ReadPlaceable(RxStream* stream, RxPlaceableHeader& h,
                                                std::vector<uint8_t>& bits) {
    const int64_t start = stream->Tell();
    uint8_t raw[22];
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
    const int64_t bytes = int64_t(2) * RxLe32(meta + 6);
    const int64_t available = static_cast<int64_t>(stream->Size()) - start - 22;
    if ((type != 1 && type != 2) || bytes < 18 || bytes > available) return Placeable::NotWmf;
    bits.resize(static_cast<size_t>(bytes));
    if (!stream->Seek(static_cast<int32_t>(start + 22), 0) ||
        stream->Read(bits.data(), 1, bits.size()) != bits.size())
        return Placeable::NotWmf;
    return h.right <= h.left || h.bottom <= h.top ? Placeable::Empty : Placeable::Ok;
}

bool RxImageWMF::PlaceableSize(const RxPlaceableHeader& h, int32_t dpiX, int32_t dpiY,
                               int32_t& width, int32_t& height) {
    if (h.unitsPerInch == 0) return false;
    const int64_t w = (int64_t(h.right) - h.left) * dpiX / h.unitsPerInch;
    const int64_t hh = (int64_t(h.bottom) - h.top) * dpiY / h.unitsPerInch;
    if (w <= 0 || hh <= 0 || w > INT32_MAX || hh > INT32_MAX) return false;
    width = static_cast<int32_t>(w);
    height = static_cast<int32_t>(hh);
    return true;
}

void RxImageWMF::ShrinkMetafile(int32_t& width, int32_t& height) {
    if (width > kMaxSide) {
        height = static_cast<int32_t>(int64_t(height) * kMaxSide / width);
        width = kMaxSide;
    }
    if (height > kMaxSide) {
        width = static_cast<int32_t>(int64_t(width) * kMaxSide / height);
        height = kMaxSide;
    }
}
