// Fuzz target: arbitrary bytes as an MP3 file through libmpg123's open, a
// prescan for inputs of odd size, and the decoder (read, rewind, read
// again). Linked with an instrumented libmpg123 (tools/fuzz-audio.sh).
#include "platform/decoder.h"
#include "tests/platform/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    FILE* file = fuzzaudio::openBytes(bytes);
    if (!file) return 0;
    int error = 0;
    std::unique_ptr<qaudio::Decoder> decoder = qaudio::openMp3Decoder(file, size % 2 == 1, &error);
    if (decoder) fuzzaudio::readTwice(*decoder);
    return 0;
}
