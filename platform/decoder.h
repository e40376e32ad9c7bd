// Decoders: turn a sound file into 16-bit PCM frames at the file's own rate.
// One implementation per file format; openDecoder tells the format from the
// file's first bytes, never from its name.
#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>

namespace qaudio {

constexpr int kMaxSourceChannels = 2;
constexpr uint32_t kMinSourceRate = 1000;
constexpr uint32_t kMaxSourceRate = 384000;

class Decoder {
  public:
    virtual ~Decoder() = default;
    int channels() const { return _channels; }
    uint32_t rate() const { return _rate; }
    // Frames in the whole file, or -1 when the decoder cannot tell (an MP3
    // file's length is known only when its frames were counted).
    virtual int64_t lengthFrames() const = 0;
    // Reads up to `frames` interleaved frames; 0 at the end, -1 on an error.
    virtual int read(int16_t* out, int frames) = 0;
    // Goes back to the first frame.
    virtual bool rewind() = 0;

  protected:
    int _channels = 0;
    uint32_t _rate = 0;
};

// Opens a WAV, Ogg Vorbis or MP3 file. On failure returns null and sets
// *error to one of the library's error codes. prescan: read the whole file
// once for an exact length where the format needs it (MP3).
std::unique_ptr<Decoder> openDecoder(const char* path, bool prescan, int* error);

// A new decoder that is to take an open file: when there is no memory for
// it, the file is closed before the failure goes on.
template <class D> std::unique_ptr<D> newDecoderFor(FILE* file) {
    try {
        return std::make_unique<D>();
    } catch (...) {
        std::fclose(file);
        throw;
    }
}

// Per-format openers. Each takes ownership of the open file, also when it
// fails.
std::unique_ptr<Decoder> openWavDecoder(FILE* file, int* error);
std::unique_ptr<Decoder> openVorbisDecoder(FILE* file, int* error);
std::unique_ptr<Decoder> openMp3Decoder(FILE* file, bool prescan, int* error);

} // namespace qaudio
