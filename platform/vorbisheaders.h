// The Vorbis headers of an Ogg file, read before libvorbis is given it.
// libvorbis sizes its tables, and a buffer on the stack, from a few bits of
// the setup header, and does not look at what malloc returns: a file of a
// few hundred bytes can claim codebooks of millions of entries. What no
// encoder writes is refused here.
#pragma once
#include <cstdint>
#include <cstdio>
#include <vector>

namespace qaudio {

// Bounds on what a stream's headers may claim. Encoders stay far inside
// them: the reference encoder, at every quality, rate and channel count,
// writes at most 49 codebooks, of at most 6,561 entries and 8 dimensions,
// 3 floors and residues, 2 mappings and modes, and its setup costs
// libvorbis under 1 MB.
constexpr int kMaxVorbisChannels = 8;
constexpr uint32_t kMaxCodebookEntries = 1u << 16;
constexpr uint32_t kMaxCodebookDimensions = 16;
constexpr uint32_t kMaxCodebookValues = 1u << 18; // entries x dimensions
constexpr int kMaxCodebooks = 128;
constexpr int kMaxFloors = 16;
constexpr int kMaxResidues = 16;
constexpr int kMaxMappings = 16;
constexpr int kMaxModes = 16;
// What libvorbis allocates for one stream's codebooks, as readVorbisSetup
// estimates it, and for those of all the streams one after another in a
// chained file (libvorbis keeps every stream's setup).
constexpr uint64_t kMaxVorbisSetupBytes = 8u << 20;
constexpr uint64_t kMaxVorbisFileSetupBytes = 64u << 20;
constexpr int kMaxVorbisLinks = 64;

// What the identification header holds.
struct VorbisIdentity {
    int channels = 0;
    uint32_t rate = 0;
    int blockSmall = 0, blockLarge = 0; // in samples
};

// kOk, kErrFileFormat (not a Vorbis identification header, or a damaged
// one) or kErrFileLimits.
int readVorbisIdentity(const std::vector<uint8_t>& packet, VorbisIdentity* identity);

// Reads a whole setup header for a stream of `channels`. kOk with *cost, the
// bytes libvorbis allocates for its codebooks; kErrFileFormat or
// kErrFileLimits.
int readVorbisSetup(const std::vector<uint8_t>& packet, int channels, uint64_t* cost);

// Reads the headers of every Vorbis stream in an Ogg file (the file's
// position is left anywhere). kOk with *needs, the most that libvorbis
// allocates while it opens the file and decodes it (setups, and the buffers
// of the largest blocks); kErrFileFormat or kErrFileLimits.
int checkVorbisFile(FILE* file, uint64_t* needs);

} // namespace qaudio
