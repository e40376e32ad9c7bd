// Ogg page reading: finds an Ogg file's pages as libogg finds them (a page is
// "OggS", a header, a segment table and a body whose checksum matches; bytes
// between pages are skipped), and gathers the first packets of each logical
// stream, so that a stream's headers can be looked at before a decoding
// library is given the file.
#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

namespace qaudio {

struct OggPage {
    uint64_t offset = 0; // in the file
    uint32_t size = 0;   // header, segment table and body
    uint8_t flags = 0;   // kOggContinued, kOggFirst, kOggLast
    uint32_t serial = 0;
    uint32_t sequence = 0;
    std::vector<uint8_t> lacing;
    std::vector<uint8_t> body;
};

constexpr uint8_t kOggContinued = 1;
constexpr uint8_t kOggFirst = 2;

// A logical stream's first packets, as they are completed. Return kOk to go
// on, anything else to stop the walk with that result.
struct OggPacketSink {
    // The packet number `index` (0 = the first) of the stream that began at
    // a first page with this serial. Packets after `wanted` are not passed.
    std::function<int(uint32_t serial, int index, const std::vector<uint8_t>& packet)> packet;
    int wanted = 3;
    // Packets whose bytes are kept, one bit per index; the others are passed
    // empty (a comment packet may carry pictures of many megabytes).
    uint32_t keep = ~0u;
    // Bytes one kept packet may hold; a longer one ends the walk with
    // `tooLong`.
    size_t maxPacket = 1 << 20;
    int tooLong = 0;
};

// A page's checksum: CRC-32 of polynomial 0x04C11DB7, not reflected, over
// the whole page with its checksum field (bytes 22-25) read as zeros.
uint32_t oggPageChecksum(const uint8_t* page, size_t size);

// Walks every page of the file from its start. A page found inside another
// page (seeking libraries look for pages at any offset, and would find it)
// or more than a few damaged page starts end the walk with `refusal`.
// Returns kOk, the first other result of the sink, or `refusal`.
int walkOggPackets(FILE* file, OggPacketSink& sink, int refusal);

} // namespace qaudio
