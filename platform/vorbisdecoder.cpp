// Ogg Vorbis decoding through libvorbisfile.
#include "platform/decoder.h"
#include "platform/qaudio.h"

#include <vorbis/vorbisfile.h>

namespace qaudio {
namespace {

constexpr int kHoleRetries = 16; // gaps in a damaged file skipped per read

class VorbisDecoder : public Decoder {
  public:
    ~VorbisDecoder() override {
        // ov_clear is only valid on a file that ov_fopen accepted.
        if (_opened) ov_clear(&_file);
    }

    int open(const char* path) {
        if (ov_fopen(path, &_file) != 0) return kErrFileFormat;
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
        const int frameBytes = 2 * _channels;
        int done = 0, holes = 0;
        while (done < frames) {
            int section = 0;
            long got = ov_read(&_file, reinterpret_cast<char*>(out + done * _channels),
                               (frames - done) * frameBytes, 0, 2, 1, &section);
            if (got == OV_HOLE && ++holes <= kHoleRetries) continue;
            if (got < 0) return done > 0 ? done : -1;
            if (got == 0) break;
            // A chained file may change its layout; this decoder does not follow.
            vorbis_info* info = ov_info(&_file, section);
            if (!info || info->channels != _channels) return done > 0 ? done : -1;
            done += int(got / frameBytes);
        }
        return done;
    }

    bool rewind() override { return ov_pcm_seek(&_file, 0) == 0; }

  private:
    OggVorbis_File _file{};
    bool _opened = false;
    int64_t _length = -1;
};

} // namespace

std::unique_ptr<Decoder> openVorbisDecoder(const char* path, int* error) {
    auto decoder = std::make_unique<VorbisDecoder>();
    *error = decoder->open(path);
    if (*error != kOk) return nullptr;
    return decoder;
}

} // namespace qaudio
