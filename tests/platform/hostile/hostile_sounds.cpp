// The hostile sound table's rows and the run of one row; see
// hostile_sounds.h.
#include "tests/platform/hostile/hostile_sounds.h"
#include "platform/qaudio.h"
#include "tests/platform/hostile/sound_bytes.h"
#include "tests/platform/testwav.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace hostilesound {
namespace {

using soundbytes::Bytes;
using soundbytes::Codebook;
using soundbytes::VorbisStream;

Bytes join(const std::vector<Bytes>& parts) {
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

VorbisStream withBooks(int count, uint32_t entries) {
    VorbisStream s;
    s.setup.books.assign(size_t(count), Codebook{entries, 1});
    return s;
}

// Stereo silence in blocks of 8192 samples: 4096 frames, 16 KB of sound a
// packet, for two bytes of file.
VorbisStream longSilence(int packets) {
    VorbisStream s;
    s.channels = 2;
    s.blockExponent = 13;
    s.audioPackets = packets;
    return s;
}

// A chain of `links` short streams one after another, each with `books`
// codebooks of `entries`.
Bytes chain(int links, int books = 1, uint32_t entries = 2) {
    std::vector<Bytes> parts;
    for (int i = 0; i < links; ++i) {
        VorbisStream s = withBooks(books, entries);
        s.serial = uint32_t(100 + i);
        s.audioPackets = 2;
        parts.push_back(soundbytes::oggStream(s));
    }
    return join(parts);
}

// Four codewords of three bits, half a code: libvorbis reads the setup,
// fails to build its decoding tables when first asked to decode, and would
// decode with what it left half built the next time (a rewind); its type 2
// residues then divide by the classifying book's empty dimensions.
VorbisStream halfACode() {
    VorbisStream s;
    s.setup.books = {Codebook{4, 1, 3}};
    s.setup.residueType = 2;
    return s;
}

// A whole page with hostile headers, hidden inside the body of the first
// page of an ordinary stream: a reader that walks the pages never sees it,
// one that looks for pages at any offset (as seeking does) finds it.
Bytes pageInsidePage() {
    VorbisStream hostile = withBooks(1, 1u << 21);
    hostile.serial = 7;
    Bytes hidden = soundbytes::oggStream(hostile);
    VorbisStream plain;
    Bytes file = soundbytes::oggStream(plain);
    Bytes carrier = soundbytes::oggPage(9, 0, 2, 0, {hidden});
    return join({carrier, file});
}

Bytes mp3(int frames, bool xing) {
    std::vector<Bytes> parts;
    if (xing) parts.push_back(soundbytes::mp3XingFrame(0xFFFFFFFFu));
    for (int i = 0; i < frames; ++i)
        parts.push_back(soundbytes::mp3SilentFrame());
    return join(parts);
}

Bytes wav(uint16_t channels, uint32_t dataClaim, size_t dataBytes) {
    Bytes out = testwav::image(Bytes(dataBytes, 0x10), channels, 22050, 16);
    for (int i = 0; i < 4; ++i)
        out[40 + size_t(i)] = uint8_t(dataClaim >> (8 * i));
    return out;
}

std::vector<Case> makeCases() {
    VorbisStream silence;
    VorbisStream wide;
    wide.channels = 255;
    VorbisStream bigBlocks;
    bigBlocks.blockExponent = 14;
    VorbisStream floors;
    floors.setup.floors = 64;
    VorbisStream modes;
    modes.setup.modes = 64;
    VorbisStream claims = longSilence(30000);
    claims.frames = 35ull * 3600 * 44100;
    const Bytes sixtyMB = soundbytes::oggStream(longSilence(3841));
    const uint64_t sixtyMBSound = 3840ull * 4096 * 4;
    using soundbytes::oggStream;
    const int limits = qaudio::kErrFileLimits, format = qaudio::kErrFileFormat;
    const int memory = qaudio::kErrOutOfMemory;
    return {
        {"vorbis-silence", oggStream(silence), How::Sample, 1, 0, 1, 7 * 128 * 2, 4096},
        {"vorbis-silence-stream", oggStream(silence), How::Stream, 1, 0, 1, 7 * 128 * 2, 0},
        {"vorbis-40-books-of-4096", oggStream(withBooks(40, 4096)), How::Sample, 1, 0, 1,
         7 * 128 * 2, 4096},
        {"vorbis-book-of-2M-entries", oggStream(withBooks(1, 1u << 21)), How::Sample, 1, limits},
        {"vorbis-book-of-2M-entries-stream", oggStream(withBooks(1, 1u << 21)), How::Stream, 1,
         limits},
        {"vorbis-255-books-of-131072", oggStream(withBooks(255, 1u << 17)), How::Sample, 1, limits},
        {"vorbis-255-books-of-524288", oggStream(withBooks(255, 1u << 19)), How::Sample, 1, limits},
        {"vorbis-100-books-of-65536", oggStream(withBooks(100, 1u << 16)), How::Sample, 1, limits},
        {"vorbis-255-channels", oggStream(wide), How::Sample, 1, limits},
        {"vorbis-blocks-of-16384", oggStream(bigBlocks), How::Sample, 1, format},
        {"vorbis-64-floors", oggStream(floors), How::Sample, 1, limits},
        {"vorbis-64-modes", oggStream(modes), How::Sample, 1, limits},
        {"vorbis-65-links", chain(65), How::Stream, 1, limits},
        {"vorbis-64-links", chain(64), How::Stream, 1, 0, 1, -2, 0},
        // Each link's setup within its bound (3 books of 65536 entries cost
        // libvorbis about 7 MB), all of them together past the file's.
        {"vorbis-10-links-of-7MB-setups", chain(10, 3, 1u << 16), How::Stream, 1, limits},
        {"vorbis-8-links-of-7MB-setups", chain(8, 3, 1u << 16), How::Stream, 1, 0, 1, -2, 0},
        {"vorbis-page-inside-a-page", pageInsidePage(), How::Stream, 1, limits},
        {"vorbis-code-of-no-tree-sample", oggStream(halfACode()), How::Sample, 1, format},
        {"vorbis-code-of-no-tree-stream", oggStream(halfACode()), How::Stream, 1, 0, 1, -2, 0},
        {"vorbis-claims-35-hours-sample", oggStream(claims), How::Sample, 1, memory},
        {"vorbis-claims-35-hours-stream", oggStream(claims), How::Stream, 1, 0, 1, -2, 0},
        {"vorbis-60MB-samples-30-times", sixtyMB, How::Sample, 30, memory, 5, -2, 4 * sixtyMBSound},
        {"mp3-xing-claims-4G-frames", mp3(100, true), How::Stream, 1, 0, 1, 100 * 1152 * 2, 0},
        {"mp3-xing-claims-4G-frames-prescan", mp3(100, true), How::StreamPrescan, 1, 0, 1,
         100 * 1152 * 2, 0},
        {"mp3-silence-sample", mp3(100, false), How::Sample, 1, 0, 1, -2, 100 * 1152 * 2},
        {"wav-data-claims-4GB", wav(1, 0xFFFFFFFFu, 2000), How::Sample, 1, 0, 1, 2000, 2000},
        {"wav-65535-channels", wav(65535, 2000, 2000), How::Sample, 1, format},
    };
}

long long clockTicks() {
    return std::chrono::steady_clock::now().time_since_epoch().count();
}

std::string writeTemporary(const Case& c) {
    namespace fs = std::filesystem;
    fs::path path = fs::temp_directory_path() /
                    ("qaudio-hostile-" + std::to_string(clockTicks()) + "-" + c.name);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(c.bytes.data()), std::streamsize(c.bytes.size()));
    return path.string();
}

uint32_t load(const Case& c, const std::string& path) {
    switch (c.how) {
    case How::Sample:
        return qaudio::SampleLoad(path.c_str(), 1, 0);
    case How::Stream:
        return qaudio::StreamCreateFile(path.c_str(), 0);
    case How::StreamPrescan:
        return qaudio::StreamCreateFile(path.c_str(), qaudio::kStreamPrescan);
    }
    return 0;
}

// Plays what was loaded for a moment (a stream decodes as it plays), from
// the start again, and again for a moment, and returns the length its
// channel reports, in bytes, or -1.
int64_t playAndMeasure(const Case& c, uint32_t handle) {
    uint32_t channel = c.how == How::Sample ? qaudio::SampleGetChannel(handle) : handle;
    std::vector<int16_t> out(2 * 8192);
    for (int pass = 0; pass < 2; ++pass) {
        qaudio::ChannelPlay(channel, true);
        qaudio::RenderToMemory(out.data(), 8192);
    }
    uint64_t bytes = qaudio::ChannelGetLength(channel, qaudio::kPosBytes);
    return bytes == qaudio::kLengthUnknown ? -1 : int64_t(bytes);
}

} // namespace

const std::vector<Case>& allCases() {
    static const std::vector<Case> cases = makeCases();
    return cases;
}

const Case* findCase(const std::string& name) {
    for (const Case& c : allCases())
        if (c.name == name) return &c;
    return nullptr;
}

std::string expectedEnd(const Case& c) {
    if (c.refusal)
        return "refused " + std::to_string(c.refusal) + " at " + std::to_string(c.refusedAt);
    return "loaded " + std::to_string(c.loads) + " length " + std::to_string(c.length);
}

std::string runCase(const Case& c) {
    if (!qaudio::Init(qaudio::kDeviceMemory, 44100, nullptr)) return "no library";
    const std::string path = writeTemporary(c);
    std::string end;
    int64_t length = -1;
    for (int i = 1; i <= c.loads && end.empty(); ++i) {
        uint32_t handle = load(c, path);
        if (!handle)
            end = "refused " + std::to_string(qaudio::ErrorCode()) + " at " + std::to_string(i);
        else
            length = playAndMeasure(c, handle);
    }
    if (end.empty())
        end = "loaded " + std::to_string(c.loads) + " length " +
              std::to_string(c.length == -2 ? -2 : length);
    qaudio::Free();
    std::remove(path.c_str());
    return end;
}

} // namespace hostilesound
