// Fuzz target: arbitrary bytes as an Ogg Vorbis file through the header
// check, libvorbisfile's open and the decoder (read, rewind, read again).
// Linked with instrumented libogg and libvorbis (tools/fuzz-audio.sh).
#include "platform/decoder.h"
#include "tests/platform/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes;
    FILE* file = fuzzaudio::openBytes(bytes, data, size);
    if (!file) return 0;
    int error = 0;
    std::unique_ptr<qaudio::Decoder> decoder = qaudio::openVorbisDecoder(file, &error);
    if (decoder) fuzzaudio::readTwice(*decoder);
    return 0;
}
