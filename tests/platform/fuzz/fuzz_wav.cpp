// Fuzz target: arbitrary bytes as a WAV file through the header reader and
// the decoder (read to the end, rewind, read again).
#include "platform/decoder.h"
#include "tests/platform/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    FILE* file = fuzzaudio::openBytes(bytes);
    if (!file) return 0;
    int error = 0;
    std::unique_ptr<qaudio::Decoder> decoder = qaudio::openWavDecoder(file, &error);
    if (decoder) fuzzaudio::readTwice(*decoder);
    return 0;
}
