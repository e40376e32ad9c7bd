// Sound files byte by byte; see sound_bytes.h.
#include "tests/platform/hostile/sound_bytes.h"

#include <algorithm>
#include <cstring>

namespace soundbytes {
namespace {

// Counts the bits up to the highest set one: ilog(0) is 0, ilog(4) is 3, ilog(4096) is 13.
int ilog(uint32_t v) {
    int bits = 0;
    for (; v; v >>= 1)
        ++bits;
    return bits;
}

void putText(BitWriter& w, const char* text) {
    for (; *text; ++text)
        w.put(uint8_t(*text), 8);
}

// Writes one codebook in the ordered-length form, every entry sharing one codeword length, with no
// value lookup.
void putCodebook(BitWriter& w, const Codebook& book) {
    w.put(0x564342, 24);
    w.put(book.dimensions, 16);
    w.put(book.entries, 24);
    w.put(1, 1);                                                                // ordered lengths
    // Without a given length the length is ilog(entries) - 1, so 4096 entries get 12-bit codewords
    // that exactly fill the code; a given length of 3 for 4 entries uses half of its 8 codewords.
    w.put(uint32_t(book.length ? book.length - 1 : ilog(book.entries) - 2), 5); // length - 1
    w.put(book.entries, ilog(book.entries)); // all entries at that length
    w.put(0, 4);                             // no lookup
}

void putFloor(BitWriter& w) {
    w.put(1, 16); // type 1
    w.put(0, 5);  // no partitions
    w.put(0, 2);  // multiplier 1
    w.put(4, 4);  // range bits
}

void putResidue(BitWriter& w, int type) {
    w.put(uint32_t(type), 16);
    w.put(0, 24); // begin
    // End 64 with partitions of 32 makes two partitions, each classified through book 0.
    w.put(64, 24);
    w.put(31, 24); // partition size 32
    w.put(0, 6);   // one classification
    w.put(0, 8);   // classified by book 0
    w.put(0, 3);   // no cascade
    w.put(0, 1);
}

void putMapping(BitWriter& w) {
    w.put(0, 16); // type 0
    w.put(0, 1);  // one submap
    w.put(0, 1);  // no coupling
    w.put(0, 2);
    w.put(0, 8); // the submap: time, floor 0, residue 0
    w.put(0, 8);
    w.put(0, 8);
}

// The page checksum, written here bit by bit rather than taken from the
// library's reader, so that the files test that reader.
uint32_t crc(const Bytes& page) {
    // Runs most significant bit first with polynomial 0x04C11DB7, starting at zero and with no
    // final inversion; oggPage calls it while the checksum field still holds zeros.
    uint32_t r = 0;
    for (uint8_t byte : page) {
        r ^= uint32_t(byte) << 24;
        for (int bit = 0; bit < 8; ++bit)
            r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
    }
    return r;
}

void le(Bytes& out, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

} // namespace

// Fills each byte from its low bit up, taking the value's bits from the least significant; _used
// counts the bits taken in the last byte and wraps at 8, which starts a new byte, so put(1, 1)
// then put(3, 2) makes the single byte 7.
void BitWriter::put(uint32_t value, int bits) {
    for (int i = 0; i < bits; ++i) {
        if (_used == 0) _bytes.push_back(0);
        _bytes.back() |= uint8_t(((value >> i) & 1) << _used);
        _used = (_used + 1) & 7;
    }
}

Bytes vorbisIdentification(const VorbisStream& s) {
    BitWriter w;
    w.put(1, 8);
    putText(w, "vorbis");
    w.put(0, 32);
    w.put(uint32_t(s.channels), 8);
    w.put(s.rate, 32);
    w.put(0, 32);
    w.put(0, 32);
    w.put(0, 32);
    // The same exponent for short and long blocks, so both block sizes are 2^blockExponent
    // samples.
    w.put(uint32_t(s.blockExponent), 4);
    w.put(uint32_t(s.blockExponent), 4);
    w.put(1, 1);
    return w.bytes();
}

Bytes vorbisComment() {
    BitWriter w;
    w.put(3, 8);
    putText(w, "vorbis");
    w.put(4, 32);
    putText(w, "test");
    w.put(0, 32); // no comments
    w.put(1, 1);
    return w.bytes();
}

Bytes vorbisSetup(const VorbisStream& s) {
    BitWriter w;
    w.put(5, 8);
    putText(w, "vorbis");
    // Counts are written less one: 40 books write 39, and the 6-bit fields for floors, residues
    // and modes hold at most 64.
    w.put(uint32_t(s.setup.books.size() - 1), 8);
    for (const Codebook& book : s.setup.books)
        putCodebook(w, book);
    w.put(0, 6); // one time-domain placeholder
    w.put(0, 16);
    w.put(uint32_t(s.setup.floors - 1), 6);
    for (int i = 0; i < s.setup.floors; ++i)
        putFloor(w);
    w.put(uint32_t(s.setup.residues - 1), 6);
    for (int i = 0; i < s.setup.residues; ++i)
        putResidue(w, s.setup.residueType);
    w.put(0, 6); // one mapping
    putMapping(w);
    w.put(uint32_t(s.setup.modes - 1), 6);
    for (int i = 0; i < s.setup.modes; ++i) {
        w.put(0, 1); // short block
        w.put(0, 16);
        w.put(0, 16);
        w.put(0, 8); // mapping 0
    }
    w.put(1, 1); // framing
    return w.bytes();
}

Bytes oggPage(uint32_t serial, uint32_t sequence, uint8_t flags, uint64_t granule,
              const std::vector<Bytes>& packets) {
    // Capture pattern, version 0 and flags, then granule, serial, sequence and a zero checksum,
    // which sits at bytes 22 to 25; the segment count follows at 26.
    Bytes page = {'O', 'g', 'g', 'S', 0, flags};
    le(page, granule, 8);
    le(page, serial, 4);
    le(page, sequence, 4);
    le(page, 0, 4);
    Bytes lacing, body;
    for (const Bytes& packet : packets) {
        // Each packet is laced as 255s and then the remainder: 300 bytes give 255 and 45, and 255
        // bytes give 255 and 0 so the packet's end stays marked.
        size_t left = packet.size();
        for (; left >= 255; left -= 255)
            lacing.push_back(255);
        lacing.push_back(uint8_t(left));
        body.insert(body.end(), packet.begin(), packet.end());
    }
    page.push_back(uint8_t(lacing.size()));
    page.insert(page.end(), lacing.begin(), lacing.end());
    page.insert(page.end(), body.begin(), body.end());
    uint32_t sum = crc(page);
    for (int i = 0; i < 4; ++i)
        page[22 + i] = uint8_t(sum >> (8 * i));
    return page;
}

Bytes oggStream(const VorbisStream& s) {
    Bytes out;
    uint32_t sequence = 0;
    auto add = [&](uint8_t flags, uint64_t granule, const std::vector<Bytes>& packets) {
        Bytes page = oggPage(s.serial, sequence++, flags, granule, packets);
        out.insert(out.end(), page.begin(), page.end());
    };
    add(2, 0, {vorbisIdentification(s)});
    add(0, 0, {vorbisComment()});
    add(0, 0, {vorbisSetup(s)});
    // Each packet after the first adds half a block of samples.
    const uint64_t half = uint64_t(1) << (s.blockExponent - 1);
    // With blockExponent 13 half is 4096, so 3841 packets make 3840 * 4096 frames; a page other
    // than the last gets (done - 1) * half, 254 * 4096 after the first 255 packets.
    const uint64_t made = s.audioPackets > 1 ? uint64_t(s.audioPackets - 1) * half : 0;
    // A nonzero s.frames replaces that count on the last page only, so a stream can claim a length
    // its packets do not make.
    const uint64_t frames = s.frames ? s.frames : made;
    for (int done = 0; done < s.audioPackets;) {
        int count = std::min(255, s.audioPackets - done);
        done += count;
        const bool last = done == s.audioPackets;
        // Each audio packet is a single zero byte, up to 255 to a page; the last page is flagged 4
        // for end of stream.
        std::vector<Bytes> packets(size_t(count), Bytes{0});
        add(last ? 4 : 0, last ? frames : uint64_t(done - 1) * half, packets);
    }
    return out;
}

Bytes mp3SilentFrame() {
    // 417 bytes: a fixed four-byte header and zeros after it.
    Bytes frame(417, 0);
    const uint8_t header[4] = {0xFF, 0xFB, 0x90, 0xC0};
    std::memcpy(frame.data(), header, 4);
    return frame;
}

Bytes mp3XingFrame(uint32_t frames) {
    Bytes frame = mp3SilentFrame();
    // After the header and the 17 bytes of mono side information.
    const uint8_t xing[12] = {'X',
                              'i',
                              'n',
                              'g',
                              0,
                              0,
                              0,
                              1,
                              uint8_t(frames >> 24),
                              uint8_t(frames >> 16),
                              uint8_t(frames >> 8),
                              uint8_t(frames)};
    // The tag is followed by a big-endian word of 1 and then the big-endian frame count.
    std::memcpy(frame.data() + 21, xing, sizeof xing);
    return frame;
}

} // namespace soundbytes
