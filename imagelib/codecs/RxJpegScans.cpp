// Walks a JPEG file's marker segments as libjpeg's marker reader does: any
// bytes up to a 0xFF, fill bytes 0xFF, then the marker code; 0x00 after a
// 0xFF is a stuffed byte of entropy-coded data and a restart marker lies
// inside it, so neither starts a segment. Every marker but SOI, EOI, TEM
// and the restarts is followed by a length that counts itself.
#include "imagelib/codecs/RxJpegScans.h"

#include <cstring>

#include "imagelib/RxStream.h"

namespace {

constexpr int kSoi = 0xD8, kEoi = 0xD9, kSos = 0xDA, kTem = 0x01;
// libjpeg's limit on the components of one scan.
constexpr int kMaxComponentsInScan = 4;

bool IsRestart(int marker) {
    return marker >= 0xD0 && marker <= 0xD7;
}

// The stream's bytes through a buffer of its own.
class ByteSource {
  public:
    explicit ByteSource(RxStream* stream) : stream_(stream) {}
    ByteSource(const ByteSource&) = delete;
    ByteSource& operator=(const ByteSource&) = delete;

    // The next byte, or -1 at the end of the stream.
    int Next() {
        if (at_ == end_ && !Refill()) return -1;
        return buffer_[at_++];
    }
    // The next two bytes as a big-endian value, or -1.
    int32_t Next16() {
        const int hi = Next(), lo = Next();
        return hi < 0 || lo < 0 ? -1 : hi << 8 | lo;
    }
    bool Skip(int32_t count) {
        while (count > 0) {
            if (at_ == end_ && !Refill()) return false;
            const int32_t step = count < end_ - at_ ? count : end_ - at_;
            at_ += step;
            count -= step;
        }
        return true;
    }
    // The code of the next marker that starts a segment, or -1.
    int NextMarker() {
        for (;;) {
            if (!SkipToFF()) return -1;
            int c = Next();
            while (c == 0xFF)
                c = Next();
            if (c < 0) return -1;
            if (c != 0 && !IsRestart(c)) return c;
        }
    }

  private:
    bool Refill() {
        end_ = static_cast<int32_t>(stream_->Read(buffer_, 1, sizeof(buffer_)));
        at_ = 0;
        return end_ > 0;
    }
    // Past the next 0xFF byte; false at the end of the stream.
    bool SkipToFF() {
        for (;;) {
            if (at_ == end_ && !Refill()) return false;
            const void* ff = std::memchr(buffer_ + at_, 0xFF, static_cast<size_t>(end_ - at_));
            if (ff) {
                at_ = static_cast<int32_t>(static_cast<const uint8_t*>(ff) - buffer_) + 1;
                return true;
            }
            at_ = end_;
        }
    }

    RxStream* stream_;
    uint8_t buffer_[16384];
    int32_t at_ = 0, end_ = 0;
};

uint64_t BlocksOf(int id, const RxJpeg::ComponentBlocks* components, int count) {
    uint64_t largest = 0;
    for (int i = 0; i < count; i++) {
        if (components[i].id == id) return components[i].blocks;
        if (components[i].blocks > largest) largest = components[i].blocks;
    }
    return largest;
}

// The blocks one scan walks, from its header after the length; -1 when the
// stream ends inside it.
int64_t ScanCost(ByteSource& in, int32_t length, const RxJpeg::ComponentBlocks* components,
                 int count) {
    const int listed = in.Next();
    if (listed < 0) return -1;
    const int n = listed < kMaxComponentsInScan ? listed : kMaxComponentsInScan;
    uint64_t blocks = 0;
    for (int i = 0; i < n; i++) {
        const int id = in.Next();
        if (id < 0 || in.Next() < 0) return -1;
        blocks += BlocksOf(id, components, count);
    }
    // The spectral selection and approximation bytes, and anything a wrong
    // length adds.
    if (!in.Skip(length - 3 - 2 * n)) return -1;
    return static_cast<int64_t>(blocks);
}

} // namespace

namespace RxJpeg {

uint64_t ScanBlocks(RxStream* stream, int32_t start, const ComponentBlocks* components, int count,
                    uint64_t limit) {
    const int32_t back = stream->Tell();
    // A stream that cannot go back cannot be counted, nor its work bounded.
    if (!stream->Seek(start, 0)) return limit + 1;
    uint64_t total = 0;
    ByteSource in(stream);
    for (int marker = in.NextMarker(); marker >= 0 && marker != kEoi && total <= limit;
         marker = in.NextMarker()) {
        if (marker == kSoi || marker == kTem) continue;
        const int32_t length = in.Next16();
        if (length < 0) break;
        if (marker != kSos) {
            if (!in.Skip(length - 2)) break;
            continue;
        }
        const int64_t blocks = ScanCost(in, length, components, count);
        if (blocks < 0) break;
        total += static_cast<uint64_t>(blocks);
    }
    stream->Seek(back, 0);
    return total;
}

} // namespace RxJpeg
