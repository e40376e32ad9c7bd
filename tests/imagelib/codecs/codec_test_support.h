// Helpers the codec tests share: a stream that refuses writes after a
// number of bytes, streams that throw, and little-endian byte building for
// hand-made files.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <new>
#include <vector>

#include <gtest/gtest.h>

#include "imagelib/RxImage.h"
#include "tests/imagelib/codecs/byte_builder.h"
#include "tests/imagelib/codecs/codec_files.h"

namespace codectest {

// The file an image encodes to in a format; empty when the writer refused.
using codecfiles::Encoded;

// Accepts a number of bytes, then refuses every write.
class FailingStream : public RxMemoryStream {
  public:
    explicit FailingStream(int32_t allowed) : allowed(allowed) { Open(); }
    size_t Write(const void* b, size_t e, size_t c) override {
        if (Size() + static_cast<int64_t>(e * c) > allowed) return 0;
        return RxMemoryStream::Write(b, e, c);
    }
    int32_t allowed;
};

// A caller's stream that runs out of memory, as a stream of the caller's
// own might: a Read that reaches past byte `allowed` of the caller's bytes,
// or a Write that would make the stream longer than that, throws
// std::bad_alloc.
class ThrowingStream : public RxMemoryStream {
  public:
    ThrowingStream(const std::vector<uint8_t>& bytes, size_t allowed)
        : RxMemoryStream(const_cast<uint8_t*>(bytes.data()), static_cast<int32_t>(bytes.size())),
          allowed(allowed) {}
    explicit ThrowingStream(size_t allowed) : allowed(allowed) { Open(); }
    size_t Read(void* b, size_t e, size_t c) override {
        if (static_cast<size_t>(Tell()) + e * c > allowed) throw std::bad_alloc();
        return RxMemoryStream::Read(b, e, c);
    }
    size_t Write(const void* b, size_t e, size_t c) override {
        if (static_cast<size_t>(Size()) + e * c > allowed) throw std::bad_alloc();
        return RxMemoryStream::Write(b, e, c);
    }
    size_t allowed;
};

// A caller's stream that runs out of memory on its nth call (counted from
// 1) of Read, Write, Seek, Tell or Size: that call throws std::bad_alloc.
// `calls` counts them all, so that a test can have each call of a decode or
// an encode throw in turn, until one makes fewer calls than n.
class ThrowingOnCallStream : public RxMemoryStream {
  public:
    ThrowingOnCallStream(const std::vector<uint8_t>& bytes, int throwAt)
        : RxMemoryStream(const_cast<uint8_t*>(bytes.data()), static_cast<int32_t>(bytes.size())),
          throwAt(throwAt) {}
    explicit ThrowingOnCallStream(int throwAt) : throwAt(throwAt) { Open(); }
    size_t Read(void* b, size_t e, size_t c) override {
        Call();
        return RxMemoryStream::Read(b, e, c);
    }
    size_t Write(const void* b, size_t e, size_t c) override {
        Call();
        return RxMemoryStream::Write(b, e, c);
    }
    bool Seek(int32_t offset, int origin) override {
        Call();
        return RxMemoryStream::Seek(offset, origin);
    }
    int32_t Tell() override {
        Call();
        return RxMemoryStream::Tell();
    }
    int32_t Size() override {
        Call();
        return RxMemoryStream::Size();
    }
    int throwAt;
    int calls = 0;

  private:
    void Call() {
        if (++calls == throwAt) throw std::bad_alloc();
    }
};

using bytebuild::Bytes;

// Decodes bytes with a format code into image; returns the result.
inline bool DecodeBytes(RxImage& image, const std::vector<uint8_t>& bytes, uint32_t format) {
    return image.Decode(bytes.data(), static_cast<uint32_t>(bytes.size()), format);
}

// Decodes the same bytes from a temporary file, through Decode(FILE*).
inline bool DecodeFileBytes(RxImage& image, const std::vector<uint8_t>& bytes, uint32_t format) {
    FILE* file = std::tmpfile();
    if (!file) {
        ADD_FAILURE() << "no temporary file";
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    std::rewind(file);
    const bool ok = written && image.Decode(file, format);
    std::fclose(file);
    return ok;
}

// A file a decoder must refuse, with the text it must give.
struct Refusal {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* message;
};

inline void ExpectRefusals(const std::vector<Refusal>& cases, uint32_t format) {
    for (const Refusal& c : cases) {
        RxImage image(ImageFormat::Unknown);
        EXPECT_FALSE(DecodeBytes(image, c.bytes, format)) << c.what;
        EXPECT_STREQ(image.info.lastError, c.message) << c.what;
        EXPECT_EQ(image.dib, nullptr) << c.what;
    }
}

inline RGBQUAD Quad(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 0) {
    RGBQUAD q;
    q.rgbRed = r, q.rgbGreen = g, q.rgbBlue = b, q.rgbReserved = a;
    return q;
}

} // namespace codectest
