// MP3 decoding through libmpg123, always to 16-bit signed frames.
#include "platform/decoder.h"
#include "platform/qaudio.h"

#include <mpg123.h>

namespace qaudio {
namespace {

class Mp3Decoder : public Decoder {
  public:
    ~Mp3Decoder() override {
        if (_handle) {
            mpg123_close(_handle);
            mpg123_delete(_handle);
        }
    }

    int open(const char* path, bool prescan) {
        int err = MPG123_OK;
        _handle = mpg123_new(nullptr, &err);
        if (!_handle) return kErrOutOfMemory;
        mpg123_param(_handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
        // Only 16-bit output, at whatever rate and channel count the file has.
        mpg123_format_none(_handle);
        const long* rates = nullptr;
        size_t count = 0;
        mpg123_rates(&rates, &count);
        for (size_t i = 0; i < count; ++i)
            mpg123_format(_handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
        if (mpg123_open(_handle, path) != MPG123_OK) return kErrFileOpen;
        long rate = 0;
        int channels = 0, encoding = 0;
        if (mpg123_getformat(_handle, &rate, &channels, &encoding) != MPG123_OK)
            return kErrFileFormat;
        if (channels < 1 || channels > kMaxSourceChannels || encoding != MPG123_ENC_SIGNED_16)
            return kErrFileFormat;
        _channels = channels;
        _rate = uint32_t(rate);
        if (prescan && mpg123_scan(_handle) != MPG123_OK) return kErrFileFormat;
        return kOk;
    }

    int64_t lengthFrames() const override {
        off_t length = mpg123_length(_handle);
        return length < 0 ? -1 : int64_t(length);
    }

    int read(int16_t* out, int frames) override {
        const size_t frameBytes = size_t(2 * _channels);
        size_t want = size_t(frames) * frameBytes, done = 0;
        while (done < want) {
            size_t got = 0;
            int rc = mpg123_read(_handle, reinterpret_cast<unsigned char*>(out) + done, want - done,
                                 &got);
            done += got;
            if (rc == MPG123_DONE) break;
            if (rc == MPG123_NEW_FORMAT) {
                long rate = 0;
                int channels = 0, encoding = 0;
                mpg123_getformat(_handle, &rate, &channels, &encoding);
                if (channels != _channels || uint32_t(rate) != _rate) return -1;
                continue;
            }
            if (rc != MPG123_OK) return done >= frameBytes ? int(done / frameBytes) : -1;
        }
        return int(done / frameBytes);
    }

    bool rewind() override { return mpg123_seek(_handle, 0, SEEK_SET) >= 0; }

  private:
    mpg123_handle* _handle = nullptr;
};

} // namespace

std::unique_ptr<Decoder> openMp3Decoder(const char* path, bool prescan, int* error) {
    auto decoder = std::make_unique<Mp3Decoder>();
    *error = decoder->open(path, prescan);
    if (*error != kOk) return nullptr;
    return decoder;
}

} // namespace qaudio
