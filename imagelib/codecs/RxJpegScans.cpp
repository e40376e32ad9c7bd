// Walks a JPEG file's marker segments as libjpeg's marker reader does: any
// bytes up to a 0xFF, fill bytes 0xFF, then the marker code; 0x00 after a
// 0xFF is a stuffed byte of entropy-coded data and a restart marker lies
// inside it, so neither starts a segment. Every marker but SOI, EOI, TEM
// and the restarts is followed by a length that counts itself.
#include "imagelib/codecs/RxJpegScans.h"

#include <cstring>

#include "imagelib/RxStream.h"

namespace {

constexpr int kSoi = 0xD8, kEoi = 0xD9, kSos = 0xDA, kDri = 0xDD, kTem = 0x01;
// libjpeg's limits on the components of a frame and of one scan.
constexpr int kMaxComponents = 10;
constexpr int kMaxComponentsInScan = 4;

// What libjpeg-turbo spends on a block of a scan that holds no data for
// it, and on a restart, in nanoseconds: the slower of the native build and
// the 32-bit build under Wine, measured over files of thousands of empty
// scans of each kind (up to 16 ns a Huffman-coded block, 44 a restart;
// 172 an arithmetic-coded block of a sequential scan, 137 of a refinement
// of 63 coefficients, 90 a restart), and rounded up. Huffman-coded scans of every kind
// cost alike (a block's end is one code); arithmetic coding decodes a
// decision for every coefficient of a refinement band, and resets its
// statistics at each restart.
constexpr uint64_t kHuffmanBlockNs = 20;
constexpr uint64_t kHuffmanRestartNs = 50;
constexpr uint64_t kArithmeticSequentialBlockNs = 200;
constexpr uint64_t kArithmeticDcBlockNs = 70;
constexpr uint64_t kArithmeticFirstAcBlockNs = 40;
constexpr uint64_t kArithmeticRefineBlockNs = 20;
constexpr uint64_t kArithmeticRefineCoefficientNs = 3;
constexpr uint64_t kArithmeticRestartNs = 100;
// What a byte of a scan's entropy-coded data pays towards its scan's
// walk. Data that libjpeg decodes into the blocks it walks costs it far
// more than the walk; a file of scans that hold next to nothing (an end of
// band for thousands of blocks) pays next to nothing, and must fit the
// budget on its own.
constexpr uint64_t kPaidNsPerDataByte = 1000;
constexpr uint64_t kCoefficientBytesPerBlock = 128;

bool IsRestart(int marker) {
    return marker >= 0xD0 && marker <= 0xD7;
}

// The start-of-frame markers: every 0xC0-0xCF but DHT, JPG and DAC.
bool IsFrame(int marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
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
    // The code of the next marker that starts a segment, or -1; the bytes
    // of entropy-coded data before it (stuffed bytes counted once, restart
    // markers and fill bytes not at all) are added to `data`.
    int NextMarker(uint64_t& data) {
        for (;;) {
            if (!SkipToFF(data)) return -1;
            int c = Next();
            while (c == 0xFF)
                c = Next();
            if (c < 0) return -1;
            if (c == 0) data++;
            if (c != 0 && !IsRestart(c)) return c;
        }
    }

  private:
    bool Refill() {
        end_ = static_cast<int32_t>(stream_->Read(buffer_, 1, sizeof(buffer_)));
        at_ = 0;
        return end_ > 0;
    }
    // Past the next 0xFF byte, counting the bytes before it; false at the
    // end of the stream.
    bool SkipToFF(uint64_t& skipped) {
        for (;;) {
            if (at_ == end_ && !Refill()) return false;
            const void* ff = std::memchr(buffer_ + at_, 0xFF, static_cast<size_t>(end_ - at_));
            if (ff) {
                const int32_t i = static_cast<int32_t>(static_cast<const uint8_t*>(ff) - buffer_);
                skipped += static_cast<uint64_t>(i - at_);
                at_ = i + 1;
                return true;
            }
            skipped += static_cast<uint64_t>(end_ - at_);
            at_ = end_;
        }
    }

    RxStream* stream_;
    uint8_t buffer_[16384];
    int32_t at_ = 0, end_ = 0;
};

// The frame as libjpeg lays its blocks out.
struct Frame {
    bool read = false, arithmetic = false, progressive = false;
    int count = 0;
    int id[kMaxComponents] = {};
    uint64_t blocks[kMaxComponents] = {}; // a scan of the component alone
    uint32_t perMcu[kMaxComponents] = {}; // its blocks in an interleaved MCU
    uint64_t mcus = 0;                    // of an interleaved scan
    uint64_t largest = 0;

    int Find(int componentId) const {
        for (int i = 0; i < count; i++)
            if (id[i] == componentId) return i;
        return -1;
    }
};

uint64_t CeilDiv(uint64_t a, uint64_t b) {
    return (a + b - 1) / b;
}

// The frame header after its length; false when the stream ends in it or
// it is not one libjpeg takes (libjpeg then fails before any scan).
bool ReadFrame(ByteSource& in, int marker, int32_t length, Frame& f) {
    f.arithmetic = marker >= 0xC9;
    f.progressive = marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
    const int precision = in.Next();
    const int32_t height = in.Next16(), width = in.Next16();
    const int count = in.Next();
    if (precision < 0 || height <= 0 || width <= 0 || count < 1 || count > kMaxComponents)
        return false;
    int h[kMaxComponents], v[kMaxComponents], hMax = 1, vMax = 1;
    for (int i = 0; i < count; i++) {
        f.id[i] = in.Next();
        const int sampling = in.Next();
        if (f.id[i] < 0 || sampling < 0 || in.Next() < 0) return false;
        h[i] = sampling >> 4, v[i] = sampling & 15;
        if (h[i] < 1 || h[i] > 4 || v[i] < 1 || v[i] > 4) return false;
        hMax = h[i] > hMax ? h[i] : hMax, vMax = v[i] > vMax ? v[i] : vMax;
    }
    if (!in.Skip(length - 8 - 3 * count)) return false;
    f.count = count;
    f.mcus = CeilDiv(uint64_t(width), 8u * hMax) * CeilDiv(uint64_t(height), 8u * vMax);
    for (int i = 0; i < count; i++) {
        f.blocks[i] = CeilDiv(CeilDiv(uint64_t(width) * h[i], hMax), 8) *
                      CeilDiv(CeilDiv(uint64_t(height) * v[i], vMax), 8);
        f.perMcu[i] = static_cast<uint32_t>(h[i] * v[i]);
        f.largest = f.blocks[i] > f.largest ? f.blocks[i] : f.largest;
    }
    f.read = true;
    return true;
}

// One scan as its header gives it.
struct Scan {
    int listed = 0;
    uint64_t blocks = 0, mcus = 0;
    int ss = 0, se = 0, ah = 0;
};

// The scan header after its length; false when the stream ends in it.
bool ReadScan(ByteSource& in, int32_t length, const Frame& f, Scan& s) {
    const int listed = in.Next();
    if (listed < 0) return false;
    s.listed = listed < kMaxComponentsInScan ? listed : kMaxComponentsInScan;
    uint64_t perMcu = 0;
    for (int i = 0; i < s.listed; i++) {
        const int id = in.Next();
        if (id < 0 || in.Next() < 0) return false;
        const int k = f.Find(id);
        s.blocks += k < 0 ? f.largest : f.blocks[k];
        perMcu += k < 0 ? 1 : f.perMcu[k];
    }
    // One component alone is walked a block at a time; several in MCUs.
    if (s.listed > 1) s.blocks = RxLimits::Ns(f.mcus, perMcu);
    s.mcus = s.listed > 1 ? f.mcus : s.blocks;
    s.ss = in.Next(), s.se = in.Next();
    const int approximation = in.Next();
    if (s.ss < 0 || s.se < 0 || approximation < 0) return false;
    s.ah = approximation >> 4;
    return in.Skip(length - 6 - 2 * s.listed);
}

// libjpeg keeps every coefficient (64 of 2 bytes a block, each component
// padded to whole MCUs) of a frame it reads in several scans, from the
// start of its first; one sequential scan of every component needs none.
uint64_t CoefficientBytes(const Frame& f, const Scan& first) {
    if (!f.progressive && first.listed >= f.count) return 0;
    uint64_t blocks = 0;
    for (int i = 0; i < f.count; i++)
        blocks += f.count > 1 ? RxLimits::Ns(f.mcus, f.perMcu[i]) : f.blocks[i];
    return RxLimits::Ns(blocks, kCoefficientBytesPerBlock);
}

// What walking the scan's blocks and restarts costs libjpeg.
uint64_t WalkNs(const Frame& f, const Scan& s, uint32_t restartInterval) {
    uint64_t block = kHuffmanBlockNs, restart = kHuffmanRestartNs;
    if (f.arithmetic) {
        restart = kArithmeticRestartNs;
        if (!f.progressive) {
            block = kArithmeticSequentialBlockNs;
        } else if (s.ss == 0) {
            block = kArithmeticDcBlockNs;
        } else if (s.ah == 0) {
            block = kArithmeticFirstAcBlockNs;
        } else {
            const uint64_t band = s.se >= s.ss ? uint64_t(s.se - s.ss + 1) : 64;
            block = kArithmeticRefineBlockNs + band * kArithmeticRefineCoefficientNs;
        }
    }
    const uint64_t restarts = restartInterval ? s.mcus / restartInterval : 0;
    const uint64_t ns = RxLimits::Ns(s.blocks, block) + RxLimits::Ns(restarts, restart);
    return ns < RxLimits::kSaturated ? ns : RxLimits::kSaturated;
}

// Adds one scan to the count: its blocks, its data (read up to the next
// marker, whose code it returns) and what of its walk the data leaves
// unpaid. `cheap`: the data need not be read when the walk fits what is
// left unspent without it (-1 is returned then).
int CountScan(ByteSource& in, const Frame& f, const Scan& s, uint32_t restartInterval,
              uint64_t stopPastNs, bool last, RxJpeg::ScanCount& count) {
    const uint64_t walk = WalkNs(f, s, restartInterval);
    count.scans++;
    count.blocks = RxLimits::Ns(1, count.blocks + s.blocks);
    if (last && count.unpaidNs + walk <= stopPastNs) return -1;
    uint64_t data = 0;
    const int marker = in.NextMarker(data);
    count.dataBytes += data;
    const uint64_t paid = RxLimits::Ns(data, kPaidNsPerDataByte);
    if (walk > paid) count.unpaidNs = RxLimits::Ns(1, count.unpaidNs + (walk - paid));
    return marker;
}

} // namespace

namespace RxJpeg {

ScanCount CountScans(RxStream* stream, int32_t start, uint64_t stopPastNs) {
    ScanCount count;
    const int32_t back = stream->Tell();
    // A stream that cannot go back cannot be counted, nor its work bounded.
    if (!stream->Seek(start, 0)) {
        count.unpaidNs = RxLimits::kSaturated;
        return count;
    }
    ByteSource in(stream);
    Frame frame;
    uint32_t restartInterval = 0;
    uint64_t skipped = 0;
    int marker = in.NextMarker(skipped);
    while (marker >= 0 && marker != kEoi && count.unpaidNs <= stopPastNs) {
        if (marker == kSoi || marker == kTem) {
            marker = in.NextMarker(skipped);
            continue;
        }
        const int32_t length = in.Next16();
        if (length < 2) break;
        Scan scan;
        if (IsFrame(marker) && !frame.read) {
            if (!ReadFrame(in, marker, length, frame)) break;
        } else if (marker == kDri) {
            const int32_t interval = in.Next16();
            if (interval < 0 || !in.Skip(length - 4)) break;
            restartInterval = static_cast<uint32_t>(interval);
        } else if (marker == kSos && frame.read) {
            if (!ReadScan(in, length, frame, scan)) break;
            if (count.scans == 0) count.coefficientBytes = CoefficientBytes(frame, scan);
            // libjpeg reads nothing past a sequential scan of every component.
            const bool only = count.scans == 0 && !frame.progressive && scan.listed == frame.count;
            marker = CountScan(in, frame, scan, restartInterval, stopPastNs, only, count);
            if (only) break;
            continue;
        } else if (!in.Skip(length - 2)) {
            break;
        }
        marker = in.NextMarker(skipped);
    }
    stream->Seek(back, 0);
    return count;
}

bool ScansWithinLimits(RxStream* stream, int32_t start, const RxLimits& limits, uint64_t& spentNs,
                       ScanCount* counted) {
    const uint64_t left = spentNs < limits.workNs ? limits.workNs - spentNs : 0;
    const ScanCount count = CountScans(stream, start, left);
    if (counted) *counted = count;
    spentNs = RxLimits::Ns(1, spentNs + count.unpaidNs);
    return spentNs <= limits.workNs;
}

} // namespace RxJpeg
