// Sound files written byte by byte for the hostile table: Ogg pages with
// their checksums, Vorbis headers field by field (as the Vorbis I format
// lays them out) and MPEG-1 Layer III frames.
#pragma once
#include <cstdint>
#include <vector>

namespace soundbytes {

using Bytes = std::vector<uint8_t>;

// Bits packed least significant first, as Vorbis packs them.
class BitWriter {
  public:
    void put(uint32_t value, int bits);
    Bytes bytes() const { return _bytes; }

  private:
    Bytes _bytes;
    int _used = 0; // bits used in the last byte
};

// One codebook: `entries` entries all of codeword length `length`, or of
// log2(entries) when 0 (a complete tree; `entries` a power of two), written
// with the ordered lengths form, of `dimensions` with no lookup table.
struct Codebook {
    uint32_t entries = 2;
    uint32_t dimensions = 1;
    int length = 0;
};

struct VorbisSetup {
    std::vector<Codebook> books = std::vector<Codebook>(1);
    int floors = 1;   // all of type 1 without partitions
    int residues = 1; // all classified by book 0
    int residueType = 0;
    int modes = 1; // all short blocks of mapping 0
};

struct VorbisStream {
    uint32_t serial = 1;
    int channels = 1;
    uint32_t rate = 44100;
    int blockExponent = 8; // both block sizes, 2^exponent samples
    VorbisSetup setup;
    int audioPackets = 8; // each silent, one byte
    uint64_t frames = 0;  // the last granule position (0 = what the packets make)
};

Bytes vorbisIdentification(const VorbisStream& s);
Bytes vorbisComment();
Bytes vorbisSetup(const VorbisStream& s);

// Ogg pages of a logical stream: each header on a page of its own, then the
// audio packets, up to 255 a page; the last page ends the stream.
Bytes oggStream(const VorbisStream& s);
// One Ogg page around whole packets; its checksum is computed.
Bytes oggPage(uint32_t serial, uint32_t sequence, uint8_t flags, uint64_t granule,
              const std::vector<Bytes>& packets);

// An MPEG-1 Layer III frame of silence: 128 kbit/s, 44100 Hz, mono, 417
// bytes, 1152 samples.
Bytes mp3SilentFrame();
// The same frame carrying a Xing header that claims `frames` frames.
Bytes mp3XingFrame(uint32_t frames);

} // namespace soundbytes
