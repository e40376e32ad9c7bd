// Fuzz target: arbitrary bytes as a WAV file through the header reader and
// the decoder (read to the end, rewind, read again).
#include "platform/decoder.h"
#include "platform/wavdecoder.h"

#include <cstdint>
#include <cstdio>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::vector<uint8_t> bytes(data, data + size);
    FILE* file = fmemopen(bytes.data(), bytes.size(), "rb");
    if (!file) return 0;
    int error = 0;
    std::unique_ptr<qaudio::Decoder> decoder = qaudio::openWavDecoder(file, &error);
    if (!decoder) return 0; // the decoder closes the file it was given
    int16_t frames[2 * 512];
    for (int pass = 0; pass < 2; ++pass) {
        int total = 0;
        while (total < (1 << 20)) {
            int got = decoder->read(frames, 512);
            if (got <= 0) break;
            total += got;
        }
        if (!decoder->rewind()) break;
    }
    return 0;
}
