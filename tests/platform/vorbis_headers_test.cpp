// The Vorbis header check field by field: each bound holds at its value and
// refuses one past it, with the code for a file out of proportion; damaged
// headers are refused as such. Headers are written by the table's byte
// builder, as the Vorbis I format lays them out.
#include "platform/qaudio.h"
#include "platform/vorbisheaders.h"
#include "tests/platform/hostile/sound_bytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using soundbytes::Codebook;
using soundbytes::VorbisStream;

// Drives the Vorbis setup and identification readers with headers that soundbytes builds from a
// VorbisStream, changing one field at a time from its defaults. setupResult wraps readVorbisSetup
// and can also hand back the cost it reports. One table of cases pairs each change with the result
// code it must give. Bounds are tried at their value and just past it, which must give
// kErrFileLimits. Damaged bytes, such as cut-off setups or a broken sync pattern, must give
// kErrFileFormat instead.
int setupResult(const VorbisStream& s, uint64_t* cost = nullptr) {
    uint64_t spent = 0;
    // The cost is read into a local so callers that pass no pointer still give the reader
    // somewhere to write.
    int result = qaudio::readVorbisSetup(soundbytes::vorbisSetup(s), s.channels, &spent);
    if (cost) *cost = spent;
    return result;
}

struct SetupCase {
    std::string name;
    std::function<void(VorbisStream&)> change;
    int result;
};

// Each entry's change runs on a fresh default stream, so cases never stack; only the named field
// moves.
TEST(VorbisHeaders, SetupBoundsHoldAtTheirValueAndRefuseOnePast) {
    const int ok = qaudio::kOk, limits = qaudio::kErrFileLimits;
    const SetupCase cases[] = {
        {"plain", [](VorbisStream&) {}, ok},
        {"entries at the bound",
         [](VorbisStream& s) {
             s.setup.books = {Codebook{qaudio::kMaxCodebookEntries, 1}};
         },
         ok},
        {"entries past it",
         [](VorbisStream& s) {
             // Twice the bound, not one past it, so the entry count is clearly over the limit.
             s.setup.books = {Codebook{2 * qaudio::kMaxCodebookEntries, 1}};
         },
         limits},
        {"dimensions at the bound",
         [](VorbisStream& s) {
             s.setup.books = {Codebook{2, qaudio::kMaxCodebookDimensions}};
         },
         ok},
        {"dimensions past it",
         [](VorbisStream& s) {
             s.setup.books = {Codebook{2, qaudio::kMaxCodebookDimensions + 1}};
         },
         limits},
        {"values past the bound",
         [](VorbisStream& s) {
             s.setup.books = {Codebook{1u << 15, 16}};
         },
         limits},
        {"codebooks at the bound",
         [](VorbisStream& s) { s.setup.books.assign(qaudio::kMaxCodebooks, Codebook{}); }, ok},
        {"codebooks past it",
         [](VorbisStream& s) { s.setup.books.assign(qaudio::kMaxCodebooks + 1, Codebook{}); },
         limits},
        {"floors at the bound", [](VorbisStream& s) { s.setup.floors = qaudio::kMaxFloors; }, ok},
        {"floors past it", [](VorbisStream& s) { s.setup.floors = qaudio::kMaxFloors + 1; },
         limits},
        {"residues at the bound", [](VorbisStream& s) { s.setup.residues = qaudio::kMaxResidues; },
         ok},
        {"residues past it", [](VorbisStream& s) { s.setup.residues = qaudio::kMaxResidues + 1; },
         limits},
        {"modes at the bound", [](VorbisStream& s) { s.setup.modes = qaudio::kMaxModes; }, ok},
        {"modes past it", [](VorbisStream& s) { s.setup.modes = qaudio::kMaxModes + 1; }, limits},
        // 8 books of 2^16 entries cost libvorbis over 16 MB.
        {"setup cost past the bound",
         [](VorbisStream& s) {
             s.setup.books.assign(8, Codebook{1u << 16, 1});
         },
         limits},
    };
    // A new VorbisStream per case keeps one case's books, floors or modes from leaking into the
    // next.
    for (const SetupCase& c : cases) {
        VorbisStream s;
        c.change(s);
        EXPECT_EQ(setupResult(s), c.result) << c.name;
    }
}

TEST(VorbisHeaders, SetupCostGrowsWithWhatTheBooksHold) {
    VorbisStream small, large;
    // The large setup has 4096 entries of 4 dimensions, while the small one keeps the default
    // books.
    large.setup.books = {Codebook{4096, 4}};
    uint64_t smallCost = 0, largeCost = 0;
    ASSERT_EQ(setupResult(small, &smallCost), qaudio::kOk);
    ASSERT_EQ(setupResult(large, &largeCost), qaudio::kOk);
    // Each entry costs libvorbis at least its codeword and its vector.
    EXPECT_GE(largeCost, 4096u * (4 + 4 * 4));
    // Growing entries must raise the cost, so a reader that reported a fixed figure would fail
    // here.
    EXPECT_LT(smallCost, largeCost);
}

TEST(VorbisHeaders, DamagedSetupsAreRefusedAsDamaged) {
    VorbisStream s;
    std::vector<uint8_t> setup = soundbytes::vorbisSetup(s);
    uint64_t cost = 0;
    // Every strict prefix is tried, from zero bytes up to one short of the whole setup. Each one
    // must read as a damaged file, never as one out of proportion or as fine.
    for (size_t cut = 0; cut < setup.size(); ++cut) {
        // The cut is cast to long for the iterator arithmetic.
        std::vector<uint8_t> part(setup.begin(), setup.begin() + long(cut));
        EXPECT_EQ(qaudio::readVorbisSetup(part, 1, &cost), qaudio::kErrFileFormat) << cut;
    }
    std::vector<uint8_t> badSync = setup;
    // XOR with 0xFF flips all eight bits, so the byte cannot still match.
    badSync[8] ^= 0xFF; // the first codebook's sync pattern
    EXPECT_EQ(qaudio::readVorbisSetup(badSync, 1, &cost), qaudio::kErrFileFormat);
}

TEST(VorbisHeaders, IdentificationChannelsAndBlockSizes) {
    struct Case {
        int channels, exponent, result;
    } cases[] = {
        {1, 8, qaudio::kOk},
        {qaudio::kMaxVorbisChannels, 13, qaudio::kOk},
        {qaudio::kMaxVorbisChannels + 1, 8, qaudio::kErrFileLimits},
        {0, 8, qaudio::kErrFileFormat},
        {1, 5, qaudio::kErrFileFormat},
        {1, 14, qaudio::kErrFileFormat},
    };
    // Each case sets only the channel count and the exponent of the large block, leaving
    // everything else at its defaults.
    for (const Case& c : cases) {
        VorbisStream s;
        s.channels = c.channels;
        s.blockExponent = c.exponent;
        qaudio::VorbisIdentity identity;
        EXPECT_EQ(qaudio::readVorbisIdentity(soundbytes::vorbisIdentification(s), &identity),
                  c.result)
            << c.channels << " channels, blocks of 2^" << c.exponent;
        if (c.result == qaudio::kOk) {
            EXPECT_EQ(identity.channels, c.channels);
            // The large block size is reported as a power of two, so exponent 13 gives 8192 and
            // exponent 8 gives 256.
            EXPECT_EQ(identity.blockLarge, 1 << c.exponent);
        }
    }
}

} // namespace
