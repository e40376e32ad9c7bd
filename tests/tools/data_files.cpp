// File readers for the data tests.
#include "tests/tools/data_files.h"

#include <png.h>
#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <cstring>

namespace datatest {

// Gives the data tests file helpers: dataPath and readFile find and load files from the generated
// data folder. loadPicture, decodeWav and decodeOgg turn PNG, WAV and Ogg Vorbis data into the
// Picture and Pcm structures. Every reader reports failure through its result rather than by
// throwing. An empty byte vector, a picture of width 0 or a false return means the read failed.
std::string dataPath(const std::string& name) {
    return std::string(QW_DATA_DIR) + "/" + name;
}

std::vector<std::uint8_t> readFile(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    // An unopenable file gives the same empty vector as an empty file.
    if (!f) return bytes;
    std::uint8_t buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        bytes.insert(bytes.end(), buf, buf + n);
    std::fclose(f);
    return bytes;
}

namespace {

std::uint32_t be32(const std::uint8_t* p) {
    // The top byte is cast to uint32 first, so shifting 0x80 or more by 24 stays unsigned.
    return std::uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}
std::uint32_t le32(const std::uint8_t* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24;
}
std::uint16_t le16(const std::uint8_t* p) {
    return std::uint16_t(p[0] | p[1] << 8);
}

} // namespace

Picture loadPicture(const std::string& path) {
    Picture pic;
    std::vector<std::uint8_t> bytes = readFile(path);
    // 33 bytes is the 8-byte signature, the 8-byte chunk header, 13 bytes of IHDR data and the
    // 4-byte CRC. The type sits at 12, after the signature and the length.
    if (bytes.size() < 33 || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) return pic;
    pic.bitDepth = bytes[24];
    pic.colorType = bytes[25];
    pic.interlace = bytes[28];
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, bytes.data(), bytes.size())) return pic;
    // Whatever the source depth and color type, pixels come out as 8-bit RGBA.
    img.format = PNG_FORMAT_RGBA;
    pic.rgba.assign(PNG_IMAGE_SIZE(img), 0);
    if (!png_image_finish_read(&img, nullptr, pic.rgba.data(), 0, nullptr)) {
        pic.rgba.clear();
        return pic;
    }
    // Width is set only after a full decode, so a failed read keeps width 0 even though the header
    // fields above were filled in.
    pic.width = int(be32(bytes.data() + 16));
    pic.height = int(be32(bytes.data() + 20));
    return pic;
}

bool decodeWav(const std::vector<std::uint8_t>& b, Pcm& out) {
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 ||
        std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return false;
    std::size_t pos = 12;
    bool haveFormat = false;
    while (pos + 8 <= b.size()) {
        std::uint32_t size = le32(&b[pos + 4]);
        std::size_t body = pos + 8;
        // Comparing against the bytes left avoids the overflow that body + size could hit.
        if (size > b.size() - body) return false;
        if (std::memcmp(&b[pos], "fmt ", 4) == 0) {
            // Format tag 1 is plain PCM; other encodings are refused.
            if (size < 16 || le16(&b[body]) != 1) return false;
            out.channels = le16(&b[body + 2]);
            out.rate = int(le32(&b[body + 4]));
            out.bits = le16(&b[body + 14]);
            haveFormat = out.bits == 16 && out.channels > 0;
        } else if (std::memcmp(&b[pos], "data", 4) == 0) {
            if (!haveFormat) return false;
            out.samples.clear();
            // The i + 1 bound drops an odd trailing byte. Each sample is scaled by 1/32768, so
            // -32768 gives -1.0.
            for (std::size_t i = body; i + 1 < body + size; i += 2)
                out.samples.push_back(std::int16_t(le16(&b[i])) / 32768.0f);
            return true;
        }
        // Chunks are padded to an even length: a chunk with a 3-byte body is skipped as 4.
        pos = body + size + (size & 1);
    }
    return false;
}

bool decodeOgg(const std::string& path, Pcm& out) {
    OggVorbis_File vf;
    if (ov_fopen(path.c_str(), &vf) != 0) return false;
    vorbis_info* vi = ov_info(&vf, -1);
    out.rate = int(vi->rate);
    out.channels = vi->channels;
    out.bits = 0;
    out.samples.clear();
    int section = 0;
    for (;;) {
        float** pcm = nullptr;
        // n is frames per channel, and pcm[c][i] is read across channels to interleave them.
        long n = ov_read_float(&vf, &pcm, 4096, &section);
        if (n < 0) {
            ov_clear(&vf);
            return false;
        }
        if (n == 0) break;
        for (long i = 0; i < n; ++i)
            for (int c = 0; c < out.channels; ++c)
                out.samples.push_back(pcm[c][i]);
    }
    ov_clear(&vf);
    return true;
}

} // namespace datatest
