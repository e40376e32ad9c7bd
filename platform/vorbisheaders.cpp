// The Vorbis identification and setup headers, read field by field in the
// order the format writes them, with every count held to what encoders
// write. The walk over the file finds each stream's headers as libvorbisfile
// would, a chained file's later streams included.
#include "platform/vorbisheaders.h"
#include "platform/oggpages.h"
#include "platform/qaudio.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace qaudio {
namespace {

// Every codebook in the setup header opens with this 24-bit sync value; readCodebook refuses the
// header when the first 24 bits of a book differ.
constexpr uint32_t kCodebookSync = 0x564342;
constexpr int kMaxFloor1Values = 65; // libvorbis's own bound
// Identification and setup packets longer than this are not collected; the sink reports them as
// kErrFileLimits.
constexpr size_t kMaxSetupPacket = 1u << 20;

// Bits of a packet, least significant first, as the format packs them.
class Bits {
  public:
    // Holds a reference, not a copy: the vector must outlive the reader, which each caller here
    // keeps by building it over a packet it only reads.
    explicit Bits(const std::vector<uint8_t>& bytes) : _bytes(bytes) {}

    // Reads n (0-32) bits; past the end, 0 and the reader is spent.
    uint32_t read(int n) {
        // Once spent, a reader stays spent and every later read gives 0, so callers can read
        // several fields in a row and check spent() once at the end.
        if (_spent || _pos + uint64_t(n) > uint64_t(_bytes.size()) * 8) {
            _spent = true;
            return 0;
        }
        uint64_t value = 0;
        // Bit i of the result is bit _pos & 7 of byte _pos >> 3; with a first byte of 0b00000110,
        // read(2) gives 0b10 = 2.
        for (int i = 0; i < n; ++i, ++_pos)
            value |= uint64_t((_bytes[_pos >> 3] >> (_pos & 7)) & 1) << i;
        return uint32_t(value);
    }
    void skip(uint64_t n) {
        // _pos never passes the packet's bit count, so the subtraction cannot wrap; a skip that
        // would run past the end spends the reader and leaves _pos where it was.
        if (n > uint64_t(_bytes.size()) * 8 - _pos) _spent = true;
        if (!_spent) _pos += n;
    }
    bool spent() const { return _spent; }

  private:
    const std::vector<uint8_t>& _bytes;
    uint64_t _pos = 0;
    bool _spent = false;
};

// The number of bits needed to hold v: ilog(0) = 0, ilog(1) = 1, ilog(8) = 4.
int ilog(uint32_t v) {
    int bits = 0;
    for (; v; v >>= 1)
        ++bits;
    return bits;
}

// The largest r with r^dimensions <= entries.
uint64_t lookup1Values(uint32_t entries, uint32_t dimensions) {
    // For 10 entries in 2 dimensions, r = 3 gives 16 > 10, so the result is 3 (3 squared is 9).
    // The inner loop stops once power passes entries, so power never grows far beyond it.
    uint64_t r = 0;
    for (;;) {
        uint64_t power = 1;
        for (uint32_t d = 0; d < dimensions && power <= entries; ++d)
            power *= r + 1;
        if (power > entries) return r;
        ++r;
    }
}

bool isHeader(const std::vector<uint8_t>& packet, uint8_t type) {
    // Header packets begin with their type byte and the six letters of the codec's name; anything
    // shorter than 7 bytes cannot be one.
    return packet.size() >= 7 && packet[0] == type && std::memcmp(&packet[1], "vorbis", 6) == 0;
}

// Codeword lengths of a codebook's entries.
bool readLengths(Bits& bits, uint32_t entries) {
    // Unordered lengths: one 5-bit length per entry, or, when sparse, a presence bit first and a
    // length only for entries that are used.
    if (bits.read(1) == 0) {
        bool sparse = bits.read(1) != 0;
        for (uint32_t e = 0; e < entries && !bits.spent(); ++e)
            if (!sparse || bits.read(1)) bits.read(5);
        return !bits.spent();
    }
    // Ordered lengths: for each length in turn, a count of entries with that length in
    // ilog(entries - done) bits; with 8 entries the first count takes 4 bits. Lengths past 32 or
    // counts past entries are refused.
    uint32_t length = bits.read(5) + 1;
    for (uint32_t done = 0; done < entries && !bits.spent(); ++length) {
        if (length > 32) return false;
        done += bits.read(ilog(entries - done));
        if (done > entries) return false;
    }
    return !bits.spent();
}

int readCodebook(Bits& bits, uint64_t* cost) {
    if (bits.read(24) != kCodebookSync) return kErrFileFormat;
    const uint32_t dimensions = bits.read(16), entries = bits.read(24);
    if (bits.spent() || dimensions == 0 || entries == 0) return kErrFileFormat;
    // Size limits are checked before the lengths are read, so an oversized book is refused as
    // kErrFileLimits without walking its body.
    if (entries > kMaxCodebookEntries || dimensions > kMaxCodebookDimensions ||
        uint64_t(entries) * dimensions > kMaxCodebookValues)
        return kErrFileLimits;
    if (!readLengths(bits, entries)) return kErrFileFormat;
    const uint32_t lookup = bits.read(4);
    uint64_t quantValues = 0;
    // Lookup type 1 stores lookup1Values(entries, dimensions) values and type 2 one per entry and
    // dimension; the values are skipped, only their count is kept for the cost.
    if (lookup == 1 || lookup == 2) {
        bits.skip(64); // minimum and delta
        const uint32_t valueBits = bits.read(4) + 1;
        bits.skip(1); // sequence flag
        quantValues =
            lookup == 1 ? lookup1Values(entries, dimensions) : uint64_t(entries) * dimensions;
        bits.skip(quantValues * valueBits);
    } else if (lookup != 0) {
        return kErrFileFormat;
    }
    // libvorbis's tables per entry (lengths, codewords, sort and decode
    // indexes, a pointer on the stack), its unpacked vectors and the
    // quantised values.
    *cost += uint64_t(entries) * 32 + uint64_t(entries) * dimensions * 4 + quantValues * 8;
    // For 256 entries of 2 dimensions with lookup 1 (16 values), this adds 256*32 + 256*2*4 + 16*8
    // = 10368 bytes.
    return bits.spent() ? kErrFileFormat : kOk;
}

bool readFloor0(Bits& bits, int books) {
    const uint32_t order = bits.read(8), rate = bits.read(16), barkMap = bits.read(16);
    bits.skip(6 + 8); // amplitude bits and offset
    const uint32_t count = bits.read(4) + 1;
    for (uint32_t i = 0; i < count; ++i)
        if (int(bits.read(8)) >= books) return false;
    return order > 0 && rate > 0 && barkMap > 0 && !bits.spent();
}

bool readFloor1(Bits& bits, int books) {
    const uint32_t partitions = bits.read(5);
    // partitions is at most 31 (5 bits) and each class index at most 15 (4 bits), so both arrays
    // are large enough for any value read.
    uint32_t partitionClass[31], classDimensions[16] = {};
    int classes = 0;
    for (uint32_t p = 0; p < partitions; ++p) {
        partitionClass[p] = bits.read(4);
        classes = std::max(classes, int(partitionClass[p]) + 1);
    }
    for (int c = 0; c < classes; ++c) {
        classDimensions[c] = bits.read(3) + 1;
        const uint32_t subclasses = bits.read(2);
        // A subclass book is stored plus one, 0 meaning none; subtracting one lets 0 pass the book
        // check.
        if (subclasses && int(bits.read(8)) >= books) return false;
        for (uint32_t s = 0; s < (1u << subclasses); ++s)
            if (int(bits.read(8)) - 1 >= books) return false;
    }
    bits.skip(2); // multiplier
    const int rangeBits = int(bits.read(4));
    int values = 2;
    for (uint32_t p = 0; p < partitions; ++p)
        values += int(classDimensions[partitionClass[p]]);
    // values starts at 2 for the floor's two end points; each partition adds its class's
    // dimensions.
    if (values > kMaxFloor1Values) return false;
    bits.skip(uint64_t(values - 2) * uint64_t(rangeBits));
    return !bits.spent();
}

int readFloors(Bits& bits, int books, int* floors) {
    *floors = int(bits.read(6)) + 1;
    if (*floors > kMaxFloors) return kErrFileLimits;
    for (int i = 0; i < *floors; ++i) {
        const uint32_t type = bits.read(16);
        // Floor types other than 0 and 1 are refused.
        bool good = type == 0 ? readFloor0(bits, books) : type == 1 && readFloor1(bits, books);
        if (!good) return kErrFileFormat;
    }
    return kOk;
}

bool readResidue(Bits& bits, int books) {
    // Residue types 0, 1 and 2 only.
    if (bits.read(16) > 2) return false;
    bits.skip(24 + 24 + 24); // begin, end, partition size
    const uint32_t classifications = bits.read(6) + 1;
    if (int(bits.read(8)) >= books) return false;
    // classifications is at most 64 (6 bits plus one), the size of this array.
    uint32_t cascade[64];
    for (uint32_t c = 0; c < classifications; ++c) {
        cascade[c] = bits.read(3);
        if (bits.read(1)) cascade[c] |= bits.read(5) << 3;
    }
    for (uint32_t c = 0; c < classifications; ++c)
        for (int pass = 0; pass < 8; ++pass)
            if ((cascade[c] >> pass) & 1 && int(bits.read(8)) >= books) return false;
    return !bits.spent();
}

int readResidues(Bits& bits, int books, int* residues) {
    *residues = int(bits.read(6)) + 1;
    if (*residues > kMaxResidues) return kErrFileLimits;
    for (int i = 0; i < *residues; ++i)
        if (!readResidue(bits, books)) return kErrFileFormat;
    return kOk;
}

bool readMapping(Bits& bits, int channels, int floors, int residues) {
    if (bits.read(16) != 0) return false;
    const uint32_t submaps = bits.read(1) ? bits.read(4) + 1 : 1;
    if (bits.read(1)) {
        const uint32_t steps = bits.read(8) + 1;
        // For stereo width is 1; for mono it is 0, so both reads give 0, magnitude equals angle
        // and any coupling step in a mono file is refused.
        const int width = ilog(uint32_t(channels - 1));
        for (uint32_t s = 0; s < steps; ++s) {
            const int magnitude = int(bits.read(width)), angle = int(bits.read(width));
            if (magnitude == angle || magnitude >= channels || angle >= channels) return false;
        }
    }
    // Two reserved bits must be zero.
    if (bits.read(2) != 0) return false;
    if (submaps > 1)
        for (int c = 0; c < channels; ++c)
            if (bits.read(4) >= submaps) return false;
    for (uint32_t s = 0; s < submaps; ++s) {
        bits.skip(8); // unused time configuration
        if (int(bits.read(8)) >= floors || int(bits.read(8)) >= residues) return false;
    }
    return !bits.spent();
}

int readModes(Bits& bits, int mappings) {
    const int modes = int(bits.read(6)) + 1;
    if (modes > kMaxModes) return kErrFileLimits;
    for (int i = 0; i < modes; ++i) {
        bits.skip(1); // block flag
        // Window type and transform type must both be 0.
        if (bits.read(16) != 0 || bits.read(16) != 0) return kErrFileFormat;
        if (int(bits.read(8)) >= mappings) return kErrFileFormat;
    }
    // The setup ends with a framing bit that must be set.
    return bits.read(1) == 1 && !bits.spent() ? kOk : kErrFileFormat;
}

// The setup after its codebooks and time-domain placeholders.
int readSetupRest(Bits& bits, int channels, int books) {
    int floors = 0, residues = 0, result = readFloors(bits, books, &floors);
    if (result == kOk) result = readResidues(bits, books, &residues);
    if (result != kOk) return result;
    // Mappings come after floors and residues because each submap names one of each by index,
    // checked in readMapping.
    const int mappings = int(bits.read(6)) + 1;
    if (mappings > kMaxMappings) return kErrFileLimits;
    for (int i = 0; i < mappings; ++i)
        if (!readMapping(bits, channels, floors, residues)) return kErrFileFormat;
    return readModes(bits, mappings);
}

} // namespace

int readVorbisIdentity(const std::vector<uint8_t>& packet, VorbisIdentity* identity) {
    // An identification header is 30 bytes; shorter packets cannot hold all its fields.
    if (!isHeader(packet, 1) || packet.size() < 30) return kErrFileFormat;
    Bits bits(packet);
    bits.skip(7 * 8);
    const uint32_t version = bits.read(32);
    identity->channels = int(bits.read(8));
    identity->rate = bits.read(32);
    bits.skip(3 * 32); // bit rates
    const int small = int(bits.read(4)), large = int(bits.read(4));
    if (version != 0 || identity->channels == 0 || identity->rate == 0 || bits.read(1) != 1)
        return kErrFileFormat;
    // Block size exponents 6 to 13 give blocks of 64 to 8192 samples, the short one never longer
    // than the long one.
    if (small < 6 || large > 13 || small > large) return kErrFileFormat;
    identity->blockSmall = 1 << small;
    identity->blockLarge = 1 << large;
    return identity->channels > kMaxVorbisChannels ? kErrFileLimits : kOk;
}

int readVorbisSetup(const std::vector<uint8_t>& packet, int channels, uint64_t* cost) {
    if (!isHeader(packet, 5)) return kErrFileFormat;
    Bits bits(packet);
    bits.skip(7 * 8);
    // Limits on counts are checked as each count is read, before any of its items, so a file
    // claiming huge counts is refused unread.
    const int books = int(bits.read(8)) + 1;
    if (books > kMaxCodebooks) return kErrFileLimits;
    *cost = 0;
    for (int i = 0; i < books; ++i) {
        int result = readCodebook(bits, cost);
        if (result != kOk) return result;
        // The running cost is checked after each book, so reading stops as soon as one setup
        // exceeds its bound.
        if (*cost > kMaxVorbisSetupBytes) return kErrFileLimits;
    }
    const uint32_t transforms = bits.read(6) + 1;
    for (uint32_t i = 0; i < transforms; ++i)
        if (bits.read(16) != 0) return kErrFileFormat;
    return readSetupRest(bits, channels, books);
}

int checkVorbisFile(FILE* file, uint64_t* needs) {
    // Filled at a stream's identification header and consulted at its setup, so a setup without an
    // accepted identification header is not read.
    std::map<uint32_t, int> channels; // of the Vorbis streams whose setup is awaited
    int links = 0;
    uint64_t cost = 0, blocks = 0;
    OggPacketSink sink;
    // Bit n keeps packet n of a stream: 0b101 keeps packets 0 and 2, not the comment packet.
    sink.keep = 0b101; // identification and setup
    sink.maxPacket = kMaxSetupPacket;
    sink.tooLong = kErrFileLimits;
    sink.packet = [&](uint32_t serial, int index, const std::vector<uint8_t>& packet) {
        if (index == 0) {
            // A new identification header on a serial drops whatever was awaited under it, so a
            // later link reusing a serial is judged by its own header.
            channels.erase(serial);
            // Streams of other kinds are not libvorbis's concern.
            if (!isHeader(packet, 1)) return int(kOk);
            // Links are counted only when they are Vorbis streams.
            if (++links > kMaxVorbisLinks) return int(kErrFileLimits);
            VorbisIdentity identity;
            int result = readVorbisIdentity(packet, &identity);
            if (result != kOk) return result;
            channels[serial] = identity.channels;
            // The decoder's buffers per channel: the block, its transform,
            // window and overlap, in floats.
            blocks = std::max(blocks, uint64_t(identity.channels) * identity.blockLarge * 4 * 8);
            return int(kOk);
        }
        auto it = channels.find(serial);
        // Packet 1 is the comment header and is not read here.
        if (index < 2 || it == channels.end()) return int(kOk);
        uint64_t streamCost = 0;
        int result = readVorbisSetup(packet, it->second, &streamCost);
        cost += streamCost;
        // Setup costs are summed over every link, and the sum is held to a bound of its own beside
        // the per-setup one.
        if (result == kOk && cost > kMaxVorbisFileSetupBytes) result = kErrFileLimits;
        return result;
    };
    // needs is set whatever the result; for two channels with 2048-sample long blocks, blocks is 2
    // * 2048 * 4 * 8 = 131072 bytes on top of the setup costs.
    int result = walkOggPackets(file, sink, kErrFileLimits);
    *needs = cost + blocks;
    return result;
}

} // namespace qaudio
