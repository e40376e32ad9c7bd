// Format dispatch: a file's first bytes choose its decoder.
#include "platform/decoder.h"
#include "platform/qaudio.h"

#include <cstring>

namespace qaudio {
namespace {

// Unknown is the only case in which openDecoder closes the file itself; each other case hands the
// open file to an opener, which then owns it.
enum class Format { Wav, Vorbis, Mp3, Unknown };

// Each test checks size first, so a file shorter than 12 bytes is compared only on the bytes fread
// gave. The MP3 sync test comes last: bytes FF FB give Mp3, since FB & E0 is E0.
Format sniff(const uint8_t* head, size_t size) {
    if (size >= 12 && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0)
        return Format::Wav;
    if (size >= 4 && std::memcmp(head, "OggS", 4) == 0) return Format::Vorbis;
    // An MP3 file starts with a tag or with a frame's sync bits.
    if (size >= 3 && std::memcmp(head, "ID3", 3) == 0) return Format::Mp3;
    if (size >= 2 && head[0] == 0xFF && (head[1] & 0xE0) == 0xE0) return Format::Mp3;
    return Format::Unknown;
}

} // namespace

std::unique_ptr<Decoder> openDecoder(const char* path, bool prescan, int* error) {
    if (!path) {
        *error = kErrBadParameter;
        return nullptr;
    }
    FILE* file = std::fopen(path, "rb");
    if (!file) {
        *error = kErrFileOpen;
        return nullptr;
    }
    uint8_t head[12];
    size_t size = std::fread(head, 1, sizeof head, file);
    switch (sniff(head, size)) {
    case Format::Wav:
        // The sniffing read moved the file position, and each opener expects to start reading at
        // byte 0.
        std::rewind(file);
        return openWavDecoder(file, error);
    case Format::Vorbis:
        std::rewind(file);
        return openVorbisDecoder(file, error);
    case Format::Mp3:
        std::rewind(file);
        return openMp3Decoder(file, prescan, error);
    case Format::Unknown:
        break;
    }
    std::fclose(file);
    *error = kErrFileFormat;
    return nullptr;
}

} // namespace qaudio
