// What the audio fuzz targets share: the input as an open file, and a
// decoder read to its end (within a bound), rewound and read again.
#pragma once
#include "platform/decoder.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace fuzzaudio {

// The bytes as a file (the decoders take ownership of it); they must
// outlive it. Null for no bytes.
inline FILE* openBytes(std::vector<uint8_t>& bytes) {
    return bytes.empty() ? nullptr : fmemopen(bytes.data(), bytes.size(), "rb");
}

// Frames one pass may read: a small file can claim hours, and a unit of
// fuzzing must stay short.
constexpr int kMaxFrames = 1 << 20;

inline void readTwice(qaudio::Decoder& decoder) {
    std::vector<int16_t> frames(size_t(2) * 4096);
    for (int pass = 0; pass < 2; ++pass) {
        for (int total = 0; total < kMaxFrames;) {
            int got = decoder.read(frames.data(), 4096);
            if (got <= 0) break;
            total += got;
        }
        if (!decoder.rewind()) break;
    }
    (void)decoder.lengthFrames();
}

} // namespace fuzzaudio
