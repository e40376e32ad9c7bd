// The WAV header reader, apart from its decoder so that it can be tested and
// fuzzed on its own.
#pragma once
#include <cstdint>
#include <cstdio>

namespace qaudio {

// A file has at most this many chunks before its sound data.
constexpr int kMaxWavChunks = 64;

struct WavFormat {
    int channels = 0;
    uint32_t rate = 0;
    int bits = 0;       // 8 (unsigned) or 16 (signed little-endian)
    int blockAlign = 0; // bytes per frame
    long dataOffset = 0;
    uint32_t dataBytes = 0; // whole frames only, cut to what the file holds
};

// Reads the RIFF header and chunks up to the sound data and leaves the file
// positioned there. Returns kOk, kErrFileFormat (not a WAV file, or one it
// cannot play: compressed, not 8/16-bit, more than two channels, odd rate).
int readWavFormat(FILE* file, WavFormat* format);

} // namespace qaudio
