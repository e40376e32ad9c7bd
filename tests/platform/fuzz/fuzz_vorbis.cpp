// Fuzz target: arbitrary bytes as an Ogg Vorbis file through the header
// check, libvorbisfile's open and the decoder (read, rewind, read again).
// Linked with instrumented libogg and libvorbis (tools/fuzz-audio.sh).
//
// A changed byte inside a page would break the page's checksum, and a page
// whose checksum does not match is skipped whole, which would keep the
// fuzzer out of the headers: every page that the input lays out gets its
// checksum set before the input is read.
#include "platform/decoder.h"
#include "platform/oggpages.h"
#include "tests/platform/fuzz/fuzz_input.h"

#include <cstring>

namespace {

// Sets the checksum of each page that follows the one before it.
void sealPages(std::vector<uint8_t>& bytes) {
    size_t at = 0;
    while (at + 27 <= bytes.size() && std::memcmp(&bytes[at], "OggS", 4) == 0) {
        const size_t segments = bytes[at + 26];
        if (at + 27 + segments > bytes.size()) return;
        size_t size = 27 + segments;
        for (size_t i = 0; i < segments; ++i)
            size += bytes[at + 27 + i];
        if (at + size > bytes.size()) return;
        const uint32_t crc = qaudio::oggPageChecksum(&bytes[at], size);
        for (int i = 0; i < 4; ++i)
            bytes[at + 22 + size_t(i)] = uint8_t(crc >> (8 * i));
        at += size;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    sealPages(bytes);
    FILE* file = fuzzaudio::openBytes(bytes);
    if (!file) return 0;
    int error = 0;
    std::unique_ptr<qaudio::Decoder> decoder = qaudio::openVorbisDecoder(file, &error);
    if (decoder) fuzzaudio::readTwice(*decoder);
    return 0;
}
