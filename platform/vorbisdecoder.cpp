// Ogg Vorbis decoding through libvorbisfile, once the file's headers have
// been read here and found in proportion.
#include "platform/decoder.h"
#include "platform/qaudio.h"
#include "platform/vorbisheaders.h"

#include <climits>
#include <cstdint>
#include <cstdlib>

#include <vorbis/vorbisfile.h>

namespace qaudio {
namespace {

constexpr int kHoleRetries = 16; // gaps in a damaged file skipped per read

// libvorbisfile reads the file through these, so that the file is read by
// this library's C runtime whatever libvorbisfile was built with.
size_t readFile(void* into, size_t size, size_t count, void* file) {
    return std::fread(into, size, count, static_cast<FILE*>(file));
}
int seekFile(void* file, ogg_int64_t offset, int whence) {
    if (offset < 0 || offset > LONG_MAX) return -1;
    return std::fseek(static_cast<FILE*>(file), long(offset), whence);
}
int closeFile(void* file) {
    return std::fclose(static_cast<FILE*>(file));
}
long tellFile(void* file) {
    return std::ftell(static_cast<FILE*>(file));
}

// What libvorbis allocates beside its setups and block buffers (its state,
// the file's page buffers, the comments).
constexpr uint64_t kVorbisBaseBytes = 1u << 20;

// libvorbis does not look at what malloc returns, and writes through the
// null pointer it gets when memory runs out. Before it is given a file, the
// memory it will ask for must be there: a block of that size is taken and
// given back at once (through a pointer the compiler cannot see through,
// so that the pair is not optimised away).
bool canAllocate(uint64_t bytes) {
    static void* (*volatile const allocate)(size_t) = std::malloc;
    if (bytes > SIZE_MAX) return false;
    void* block = allocate(size_t(bytes));
    std::free(block);
    return block != nullptr;
}

class VorbisDecoder : public Decoder {
  public:
    ~VorbisDecoder() override {
        // ov_clear is only valid on a file that ov_open_callbacks accepted;
        // it closes the file.
        if (_opened)
            ov_clear(&_file);
        else if (_stdio)
            std::fclose(_stdio);
    }

    int open(FILE* file) {
        _stdio = file;
        uint64_t needs = 0;
        int checked = checkVorbisFile(file, &needs);
        if (checked != kOk) return checked;
        if (!canAllocate(needs + kVorbisBaseBytes)) return kErrOutOfMemory;
        std::rewind(file);
        const ov_callbacks callbacks = {readFile, seekFile, closeFile, tellFile};
        if (ov_open_callbacks(file, &_file, nullptr, 0, callbacks) != 0) return kErrFileFormat;
        _opened = true;
        vorbis_info* info = ov_info(&_file, -1);
        if (!info || info->channels < 1 || info->channels > kMaxSourceChannels)
            return kErrFileFormat;
        if (info->rate < long(kMinSourceRate) || info->rate > long(kMaxSourceRate))
            return kErrFileFormat;
        _channels = info->channels;
        _rate = uint32_t(info->rate);
        ogg_int64_t total = ov_pcm_total(&_file, -1);
        _length = total < 0 ? -1 : int64_t(total);
        return kOk;
    }

    int64_t lengthFrames() const override { return _length; }

    int read(int16_t* out, int frames) override {
        if (_failed) return -1;
        const int frameBytes = 2 * _channels;
        int done = 0, holes = 0;
        while (done < frames) {
            int section = 0;
            long got = ov_read(&_file, reinterpret_cast<char*>(out + done * _channels),
                               (frames - done) * frameBytes, 0, 2, 1, &section);
            if (got == OV_HOLE && ++holes <= kHoleRetries) continue;
            if (got < 0 && got != OV_HOLE) _failed = true;
            if (got < 0) return done > 0 ? done : -1;
            if (got == 0) break;
            // A chained file may change its layout; this decoder does not follow.
            vorbis_info* info = ov_info(&_file, section);
            if (!info || info->channels != _channels) return done > 0 ? done : -1;
            done += int(got / frameBytes);
        }
        return done;
    }

    bool rewind() override {
        if (!_failed && ov_pcm_seek(&_file, 0) != 0) _failed = true;
        return !_failed;
    }

  private:
    OggVorbis_File _file{};
    FILE* _stdio = nullptr;
    bool _opened = false;
    // libvorbis failed to set up its decoding (a codebook whose codeword
    // lengths make no code, say). It leaves its tables half built, and
    // would decode with them the next time: it is not called again.
    bool _failed = false;
    int64_t _length = -1;
};

} // namespace

std::unique_ptr<Decoder> openVorbisDecoder(FILE* file, int* error) {
    std::unique_ptr<VorbisDecoder> decoder = newDecoderFor<VorbisDecoder>(file);
    *error = decoder->open(file);
    if (*error != kOk) return nullptr;
    return decoder;
}

} // namespace qaudio
