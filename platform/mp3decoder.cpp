// MP3 decoding through libmpg123, always to 16-bit signed frames. The
// file is read through this library's C runtime.
#include "platform/decoder.h"
#include "platform/qaudio.h"

#include <mpg123.h>

namespace qaudio {
namespace {

ssize_t readFile(void* file, void* into, size_t bytes) {
    size_t got = std::fread(into, 1, bytes, static_cast<FILE*>(file));
    return got == 0 && std::ferror(static_cast<FILE*>(file)) ? -1 : ssize_t(got);
}
off_t seekFile(void* file, off_t offset, int whence) {
    if (std::fseek(static_cast<FILE*>(file), long(offset), whence) != 0) return -1;
    return off_t(std::ftell(static_cast<FILE*>(file)));
}
void closeFile(void* file) {
    std::fclose(static_cast<FILE*>(file));
}

class Mp3Decoder : public Decoder {
  public:
    ~Mp3Decoder() override {
        if (_handle) {
            mpg123_close(_handle);
            mpg123_delete(_handle);
        }
    }

    // Takes the file: closes it, or has libmpg123 close it.
    int open(FILE* file, bool prescan) {
        int err = MPG123_OK;
        _handle = mpg123_new(nullptr, &err);
        if (!_handle ||
            mpg123_replace_reader_handle(_handle, readFile, seekFile, closeFile) != MPG123_OK) {
            std::fclose(file);
            return kErrOutOfMemory;
        }
        mpg123_param(_handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
        // Only 16-bit output, at whatever rate and channel count the file has.
        mpg123_format_none(_handle);
        const long* rates = nullptr;
        size_t count = 0;
        mpg123_rates(&rates, &count);
        for (size_t i = 0; i < count; ++i)
            mpg123_format(_handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
        // From here the handle owns the file, also when the open fails.
        if (mpg123_open_handle(_handle, file) != MPG123_OK) return kErrFileOpen;
        long rate = 0;
        int channels = 0, encoding = 0;
        if (mpg123_getformat(_handle, &rate, &channels, &encoding) != MPG123_OK)
            return kErrFileFormat;
        if (channels < 1 || channels > kMaxSourceChannels || encoding != MPG123_ENC_SIGNED_16)
            return kErrFileFormat;
        _channels = channels;
        _rate = uint32_t(rate);
        // The length that a Xing or Info frame claims, or that the file's
        // size suggests, is not what the file holds: only the frames
        // counted by a scan are.
        if (prescan) {
            if (mpg123_scan(_handle) != MPG123_OK) return kErrFileFormat;
            off_t length = mpg123_length(_handle);
            _length = length < 0 ? -1 : int64_t(length);
        }
        return kOk;
    }

    int64_t lengthFrames() const override { return _length; }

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
    int64_t _length = -1;
};

} // namespace

std::unique_ptr<Decoder> openMp3Decoder(FILE* file, bool prescan, int* error) {
    std::unique_ptr<Mp3Decoder> decoder = newDecoderFor<Mp3Decoder>(file);
    *error = decoder->open(file, prescan);
    if (*error != kOk) return nullptr;
    return decoder;
}

} // namespace qaudio
