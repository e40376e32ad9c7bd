// WAV (RIFF, uncompressed PCM) reading: the header walk and a decoder that
// converts 8-bit unsigned and 16-bit signed frames to 16-bit signed.
#include "platform/wavdecoder.h"
#include "platform/decoder.h"
#include "platform/qaudio.h"

#include <cstring>
#include <vector>

namespace qaudio {
namespace {

// kFormatPcm is the plain PCM tag. kFormatExtensible marks a format whose real tag is held in the
// sub-format GUID further into the body.
constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;
// 16 bytes reach through the bits-per-sample field. 40 bytes reach past the sub-format GUID at
// offset 24, which is why an extensible body shorter than 40 is refused.
constexpr uint32_t kMinFmtSize = 16;
constexpr uint32_t kExtensibleFmtSize = 40;

// le16 and le32 assemble little-endian values a byte at a time, so they do not depend on the
// host's byte order or on alignment.
uint16_t le16(const uint8_t* p) {
    return uint16_t(p[0] | (p[1] << 8));
}
uint32_t le32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// Measures the length by seeking to the end, then puts the position back where it was. It returns
// -1 if any step fails.
long fileSize(FILE* file) {
    long here = std::ftell(file);
    if (here < 0 || std::fseek(file, 0, SEEK_END) != 0) return -1;
    long size = std::ftell(file);
    if (std::fseek(file, here, SEEK_SET) != 0) return -1;
    return size;
}

// Parses the fmt chunk body (already read, `size` bytes of which up to 40).
bool parseFmt(const uint8_t* body, uint32_t size, WavFormat* format) {
    uint16_t tag = le16(body);
    if (tag == kFormatExtensible) {
        // The sub-format GUID begins with the plain format tag.
        if (size < kExtensibleFmtSize || le16(body + 24) != kFormatPcm) return false;
    } else if (tag != kFormatPcm) {
        return false;
    }
    format->channels = le16(body + 2);
    format->rate = le32(body + 4);
    format->blockAlign = le16(body + 12);
    format->bits = le16(body + 14);
    if (format->channels < 1 || format->channels > kMaxSourceChannels) return false;
    if (format->bits != 8 && format->bits != 16) return false;
    if (format->rate < kMinSourceRate || format->rate > kMaxSourceRate) return false;
    // A frame must be exactly channels samples of bits/8 bytes each. For example, stereo 16-bit
    // gives 2 * 16 / 8 = 4, so a header claiming 6 is refused.
    return format->blockAlign == format->channels * format->bits / 8;
}

} // namespace

int readWavFormat(FILE* file, WavFormat* format) {
    uint8_t head[12];
    if (std::fread(head, 1, 12, file) != 12) return kErrFileFormat;
    if (std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0)
        return kErrFileFormat;
    // This is measured once, after the 12-byte RIFF head. A negative result is turned into
    // kErrFileFormat when the first chunk is reached.
    long total = fileSize(file);
    bool haveFmt = false;
    // Chunks are taken in file order, so fmt must come before data. A file with more than
    // kMaxWavChunks chunks ahead of its data is refused.
    for (int chunk = 0; chunk < kMaxWavChunks; ++chunk) {
        uint8_t hdr[8];
        if (std::fread(hdr, 1, 8, file) != 8) return kErrFileFormat;
        uint32_t size = le32(hdr + 4);
        long body = std::ftell(file);
        if (body < 0 || total < 0) return kErrFileFormat;
        if (std::memcmp(hdr, "fmt ", 4) == 0) {
            uint8_t fmt[kExtensibleFmtSize] = {};
            // At most 40 bytes are read. The rest of a longer fmt body is skipped by the seek
            // below. A shorter body leaves the remaining bytes zero.
            uint32_t want = size < kExtensibleFmtSize ? size : kExtensibleFmtSize;
            if (size < kMinFmtSize || std::fread(fmt, 1, want, file) != want) return kErrFileFormat;
            if (!parseFmt(fmt, size, format)) return kErrFileFormat;
            haveFmt = true;
        } else if (std::memcmp(hdr, "data", 4) == 0) {
            if (!haveFmt) return kErrFileFormat;
            // The declared size is cut to what follows in the file, then down to whole frames. For
            // example, with a declared 1000 bytes, 602 bytes remaining and blockAlign 4, the
            // result is 600.
            uint64_t avail = uint64_t(total - body);
            uint64_t bytes = size < avail ? size : avail;
            format->dataOffset = body;
            format->dataBytes = uint32_t(bytes - bytes % uint64_t(format->blockAlign));
            return kOk;
        }
        // Chunks are padded to an even size.
        uint64_t next = uint64_t(body) + size + (size & 1u);
        if (next > uint64_t(total)) return kErrFileFormat;
        if (std::fseek(file, long(next), SEEK_SET) != 0) return kErrFileFormat;
    }
    return kErrFileFormat;
}

namespace {

// Owns the file handed to start() and closes it when destroyed.
class WavDecoder : public Decoder {
  public:
    // Must be called before read() or rewind(). It also sets _channels and _rate, which belong to
    // the Decoder base.
    void start(FILE* file, const WavFormat& format) {
        _file = file;
        _format = format;
        _channels = format.channels;
        _rate = format.rate;
    }
    ~WavDecoder() override {
        if (_file) std::fclose(_file);
    }

    int64_t lengthFrames() const override { return _format.dataBytes / _format.blockAlign; }

    int read(int16_t* out, int frames) override {
        // _done counts bytes consumed and only ever grows by whole frames, so this division is
        // exact.
        uint32_t left = (_format.dataBytes - _done) / _format.blockAlign;
        uint32_t want = uint32_t(frames) < left ? uint32_t(frames) : left;
        // A return of 0 means only that all the data has been played. A failed read returns -1
        // below.
        if (want == 0) return 0;
        // The buffer keeps the size of the largest request made so far and is reused between
        // reads.
        _raw.resize(size_t(want) * _format.blockAlign);
        const size_t bytes = std::fread(_raw.data(), 1, _raw.size(), _file);
        const size_t got = bytes / _format.blockAlign;
        _done += uint32_t(got * _format.blockAlign);
        // A short read (the file shrank, or cannot be read) may end inside a
        // frame: the next read starts again at the first frame not taken.
        if (bytes != _raw.size()) std::fseek(_file, _format.dataOffset + long(_done), SEEK_SET);
        if (got == 0) return -1;
        size_t values = got * _format.channels;
        if (_format.bits == 8) {
            // 8-bit samples are unsigned around 128. For example, 0 becomes -32768, 128 becomes 0
            // and 255 becomes 32512.
            for (size_t i = 0; i < values; ++i)
                out[i] = int16_t((_raw[i] - 128) * 256);
        } else {
            for (size_t i = 0; i < values; ++i)
                out[i] = int16_t(le16(&_raw[i * 2]));
        }
        return int(got);
    }

    // Starts again at the first frame. It returns false if the seek fails.
    bool rewind() override {
        _done = 0;
        return std::fseek(_file, _format.dataOffset, SEEK_SET) == 0;
    }

  private:
    FILE* _file = nullptr;
    WavFormat _format;
    uint32_t _done = 0;
    std::vector<uint8_t> _raw;
};

} // namespace

// The file is closed here if its header is refused. Otherwise the decoder owns it.
std::unique_ptr<Decoder> openWavDecoder(FILE* file, int* error) {
    WavFormat format;
    *error = readWavFormat(file, &format);
    if (*error != kOk) {
        std::fclose(file);
        return nullptr;
    }
    std::unique_ptr<WavDecoder> decoder = newDecoderFor<WavDecoder>(file);
    decoder->start(file, format);
    return decoder;
}

} // namespace qaudio
