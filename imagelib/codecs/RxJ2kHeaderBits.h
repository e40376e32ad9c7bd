// Reading a code stream's packet headers as OpenJPEG 2.5 reads them: the
// stream's bytes a window at a time, the spans of a tile's data or of its
// packed headers taken one after the other, a header's bits (a byte after
// 0xFF gives only 7, and past the end every bit is 0), and the tag trees
// that code inclusion and zero bit planes. Reading is bounded: a bit of
// header at most a step of a tag tree, the zeros past the end of the
// headers skipped at once.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "imagelib/RxStream.h"
#include "imagelib/codecs/RxJ2kCodestream.h"

namespace RxJ2kWalk {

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

// The nodes of a tag tree of across × down leaves and its levels above.
uint64_t TreeNodes(uint64_t across, uint64_t down);

// Whether the leaf's value is below the threshold, reading as many bits as
// OpenJPEG's tag tree decoder reads.
bool TagDecode(HeaderBits& bits, std::vector<TagNode>& nodes, const TagTree& t, uint32_t leaf,
               int32_t threshold);

} // namespace RxJ2kWalk
