// Byte-level helpers the small codecs share: little-endian fields, reads
// that raise a "... truncated" text when the stream ends early, and writes
// that raise a text when the stream refuses bytes. A codec catches the
// raised RxCodecError in its Decode or Encode and keeps its text.
#pragma once

#include <cstddef>
#include <cstdint>

#include "imagelib/RxStream.h"

struct RxCodecError {
    const char* text;
};

[[noreturn]] inline void RxRaise(const char* text) {
    throw RxCodecError{text};
}

inline uint16_t RxLe16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t RxLe32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline void RxPutLe16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v), p[1] = static_cast<uint8_t>(v >> 8);
}
inline void RxPutLe32(uint8_t* p, uint32_t v) {
    RxPutLe16(p, v);
    RxPutLe16(p + 2, v >> 16);
}

// work()'s result, or `failed` where it throws: for the caller's stream
// called back from a C library (libjpeg, libpng, libtiff, OpenJPEG), which
// nothing may unwind through.
template <class Result, class Work> Result RxCaught(Result failed, Work work) noexcept {
    try {
        return work();
    } catch (...) {
        return failed;
    }
}

// Reads exactly n bytes or raises truncated.
inline void RxReadExact(RxStream* stream, void* buffer, size_t n, const char* truncated) {
    if (n && stream->Read(buffer, 1, n) != n) RxRaise(truncated);
}

// The next byte, or raises truncated at the end of the stream.
inline uint8_t RxReadByte(RxStream* stream, const char* truncated) {
    const int32_t c = stream->GetC();
    if (c < 0) RxRaise(truncated);
    return static_cast<uint8_t>(c);
}

// Moves to start + offset (64-bit), raising truncated when that is not a
// position the stream can take.
inline void RxSeekTo(RxStream* stream, int64_t start, int64_t offset, const char* truncated) {
    const int64_t at = start + offset;
    if (at < 0 || at > INT32_MAX || !stream->Seek(static_cast<int32_t>(at), 0)) RxRaise(truncated);
}

// Bytes left after the position, or INT64_MAX when the stream cannot tell:
// lets a decoder refuse a short file before it allocates the picture.
inline int64_t RxRemaining(RxStream* stream) {
    const int64_t size = stream->Size(), at = stream->Tell();
    return size < 0 || at < 0 ? INT64_MAX : (size > at ? size - at : 0);
}

inline void RxWriteExact(RxStream* stream, const void* buffer, size_t n, const char* failed) {
    if (n && stream->Write(buffer, 1, n) != n) RxRaise(failed);
}
