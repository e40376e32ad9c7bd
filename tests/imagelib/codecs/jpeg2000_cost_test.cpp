// What a JPEG-2000 code stream costs the decoder, on streams written byte
// by byte here: empty packets over tile grids, precincts and code blocks
// of every size (read while OpenJPEG's memory stays within the budget,
// refused beyond), coding passes and layers of packet headers (read while
// their walks stay within the work they may take), and the walk's count of
// each block's passes. Runs natively and under Wine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "imagelib/RxImage.h"
#include "imagelib/RxStream.h"
#include "imagelib/codecs/RxJ2kPicture.h"
#include "tests/imagelib/codecs/case_name.h"
#include "tests/imagelib/codecs/j2k_bytes.h"

namespace {

using Bytes = std::vector<uint8_t>;
using j2kbytes::At;
using j2kbytes::BoxLength;
using j2kbytes::Codestream;
using j2kbytes::Jp2;
using j2kbytes::Jp2Around;
using j2kbytes::kMemory;
using j2kbytes::kPackets;
using j2kbytes::kTileGrid;
using j2kbytes::Rgb;

// Code streams of empty packets written here. Every unsigned sample is
// half its full intensity: opj_decompress gives 2048 of 4095 for these
// 12-bit files and 128 for the 8-bit ones, which is 128 in an 8-bit
// picture, and (128, 127, 64) through the palette of j2k_bytes.h. Tile
// grids cost OpenJPEG about 10 kB a tile before a sample is decoded: a
// grid is read while that stays within the memory a decode may hold
// beside its picture (128 MiB) or a quarter of what the samples cost (4
// bytes each), refused beyond.
struct EmptyCase {
    const char* name;
    Bytes file;
    int width, height, bpp; // 0: refused with `refusal`
    const char* refusal;
    Rgb pixel = {128, 128, 128};
};

// A code stream of 64 x 64 grey in four tiles whose main header holds, past
// its coding style of one layer, a marker no decoder knows whose length
// covers a second coding style of 65,535 layers. OpenJPEG looks for the
// next marker it knows two bytes at a time past an unknown one, so it
// takes the second coding style.
Bytes LayersPastAnUnknownMarker() {
    Bytes file = Codestream({64, 64, 32, 32, 1, 8, 4});
    j2kbytes::BigEndian more;
    more.u16(0xFF6F).u16(16); // unknown: its length covers the COD
    j2kbytes::Cod(more, {64, 64, 32, 32, 1, 8, 4}, 5, 65535);
    const Bytes qcd = {0xFF, 0x5C};
    const auto at = std::search(file.begin(), file.end(), qcd.begin(), qcd.end());
    file.insert(at, more.data.begin(), more.data.end());
    return file;
}

const EmptyCase kEmptyCases[] = {
    {"12-bit grey code stream", Codestream({64, 48, 64, 48, 1, 12, 1}), 64, 48, 24, ""},
    {"12-bit grey JP2", Jp2({64, 48, 64, 48, 1, 12, 1}), 64, 48, 24, ""},
    {"JP2 code stream box to the end of the file",
     Jp2({64, 48, 64, 48, 1, 12, 1}, BoxLength::ToTheEnd), 64, 48, 24, ""},
    {"JP2 code stream box of a 64-bit length", Jp2({64, 48, 64, 48, 1, 12, 1}, BoxLength::In64Bits),
     64, 48, 24, ""},
    {"JP2 palette of 3 channels",
     Jp2({16, 8, 16, 8, 1, 8, 1}, BoxLength::Plain, 3),
     16,
     8,
     24,
     "",
     {128, 127, 64}},
    // A palette's channels are the picture's components: 65 are too many.
    {"JP2 palette of 65 channels", Jp2({16, 8, 16, 8, 1, 8, 1}, BoxLength::Plain, 65), 0, 0, 0,
     "error: too much components"},
    {"RGB in 90 tiles of 4 x 4", Codestream({40, 33, 4, 4, 3, 8, 90}), 40, 33, 24, ""},
    // 1,024 tiles: 10 MB for OpenJPEG, within the allowance.
    {"grey in 1,024 tiles of one pixel", Codestream({32, 32, 1, 1, 1, 8, 1024}), 32, 32, 8, ""},
    {"grey JP2 in 1,024 tiles of one pixel", Jp2({32, 32, 1, 1, 1, 8, 1024}), 32, 32, 8, ""},
    // Past the memory a decode may hold beside its picture (128 MiB):
    // 16,384 tiles, 164 MB for a picture of 16 kB; 16,384 tiles of 16
    // components, 436 MB; 16,384 tiles of 32 x 32 over 4096 x 4096, 165 MB
    // (a quarter of the samples' cost would be 17 MB).
    {"grey in 16,384 tiles of one pixel", Codestream({128, 128, 1, 1, 1, 8, 1}), 0, 0, 0,
     kTileGrid},
    {"grey JP2 in 16,384 tiles of one pixel", Jp2({128, 128, 1, 1, 1, 8, 1}), 0, 0, 0, kTileGrid},
    {"16 components in 16,384 tiles", Codestream({256, 256, 2, 2, 16, 8, 1}), 0, 0, 0, kTileGrid},
    {"grey in 16,384 tiles of 32 x 32", Codestream({4096, 4096, 32, 32, 1, 8, 1}), 0, 0, 0,
     kTileGrid},
    {"65 components", Codestream({8, 8, 8, 8, 65, 8, 1}), 0, 0, 0, "error: too much components"},
    // sYCC with colour differences at half width and height: a grey of 128.
    {"sYCC 4:2:0",
     Jp2({16, 8, 16, 8, 3, 8, 1, 1, 1, 6, 0, 0, 2}, BoxLength::Plain, 0, 256,
         j2kbytes::Enumerated(18)),
     16, 8, 24, ""},
    // OpenJPEG walks every packet of every layer, resolution, component and
    // precinct of each tile, whether the stream holds it or not, and each
    // packet holds at least a byte: far more packets than bytes are
    // refused. Streams of many layers with their packets, or cut short,
    // are read.
    {"20 layers, every packet written", Codestream({64, 48, 16, 16, 3, 8, 12, 20, 20}), 64, 48, 24,
     ""},
    {"20 layers cut short after the first", Codestream({64, 48, 16, 16, 3, 8, 12, 20, 1}), 64, 48,
     24, ""},
    {"code blocks of 32 x 32, precincts of 128, 8 layers",
     Codestream({512, 512, 256, 256, 3, 8, 4, 8, 8, 5, 7}), 512, 512, 24, ""},
    // The fuzzer's find: 32,769 layers over 90 tiles of 4 x 4, 33 written.
    {"32,769 layers over 90 tiles", Codestream({40, 33, 4, 4, 3, 8, 33, 32769, 1}), 0, 0, 0,
     kPackets},
    {"65,535 layers in each tile-part's header",
     Codestream({64, 64, 32, 32, 1, 8, 4, 1, 1, 6, 0, 65535}), 0, 0, 0, kPackets},
    {"65,535 layers past an unknown marker", LayersPastAnUnknownMarker(), 0, 0, 0, kPackets},
    {"precincts of 2 x 2 over 1024 x 1024, 4 layers",
     Codestream({1024, 1024, 1024, 1024, 1, 8, 1, 4, 0, 6, 1}), 0, 0, 0, kPackets},
    // About 400 bytes of OpenJPEG's for every code block: 65,536 of them
    // over a picture of 1 MB (26 MB) are what opj_compress -b 4,4 writes;
    // 1,048,576 over 16 MB (420 MB) are out of proportion.
    {"code blocks of 4 x 4 over 1024 x 1024",
     Codestream({1024, 1024, 1024, 1024, 1, 8, 1, 1, 1, 2}), 1024, 1024, 8, ""},
    {"code blocks of 4 x 4 over 4096 x 4096",
     Codestream({4096, 4096, 4096, 4096, 1, 8, 1, 1, 1, 2}), 0, 0, 0, kMemory},
    // OpenJPEG decodes one tile after the other into the same precincts
    // and code blocks, which it grows as a tile needs: many tiles cost it
    // their main-header records and one tile's structures. 1,024 tiles of
    // three components (12 MB of records, each tile 30 kB of structures);
    // 16 tiles of 4,096 code blocks of 4 x 4 (1.7 MB each).
    {"RGB in 1,024 tiles of 32 x 32", Codestream({1024, 1024, 32, 32, 3, 8, 1024}), 1024, 1024, 24,
     ""},
    {"grey in 16 tiles of 256 x 256, code blocks of 4 x 4",
     Codestream({1024, 1024, 256, 256, 1, 8, 16, 1, 1, 2}), 1024, 1024, 8, ""},
    // What it keeps of each precinct is the most any tile needed there:
    // tiles of 0 to 9 wavelet levels each grow another resolution, 204 MB
    // in all where the largest tile needs 26 MB.
    {"grey in 16 tiles of 1024 x 1024 of 0 to 9 wavelet levels, code blocks of 4 x 4",
     Codestream({4096, 4096, 1024, 1024, 1, 8, 16, 1, 1, 2, 0, 0, 1, 10}), 0, 0, 0, kMemory},
};

void PrintTo(const EmptyCase& c, std::ostream* os) {
    *os << c.name;
}

class Jpeg2000Empty : public ::testing::TestWithParam<EmptyCase> {};

TEST_P(Jpeg2000Empty, DecodesOrIsRefusedWithItsText) {
    const EmptyCase& c = GetParam();
    RxImage image(2, 2, 24, ImageFormat::BMP);
    image.SetPixelColor(0, 0, RGBQUAD{1, 2, 3, 0});
    RxMemoryStream stream(const_cast<uint8_t*>(c.file.data()), static_cast<int32_t>(c.file.size()));
    // The codec's own code: the content decides how it is read.
    const bool decoded = image.Decode(&stream, ImageFormat::JP2);
    if (!c.width) {
        EXPECT_FALSE(decoded);
        EXPECT_STREQ(image.info.lastError, c.refusal);
        EXPECT_EQ(image.GetWidth(), 2);
        EXPECT_EQ(image.GetPixelColor(0, 0).rgbRed, 3);
        return;
    }
    ASSERT_TRUE(decoded) << image.info.lastError;
    ASSERT_EQ(image.GetWidth(), c.width);
    ASSERT_EQ(image.GetHeight(), c.height);
    ASSERT_EQ(image.GetBpp(), c.bpp);
    for (int y = 0; y < c.height; y++)
        for (int x = 0; x < c.width; x++) {
            const Rgb p = At(image, x, y);
            ASSERT_TRUE(p.r == c.pixel.r && p.g == c.pixel.g && p.b == c.pixel.b)
                << x << "," << y << ": " << p.r << " " << p.g << " " << p.b;
        }
}

INSTANTIATE_TEST_SUITE_P(Files, Jpeg2000Empty, ::testing::ValuesIn(kEmptyCases), CaseName());

// Code blocks that each declare coding passes over a few bytes (of no
// meaning: OpenJPEG runs every pass it is given over the whole block), and
// layers of packet headers that include nothing. OpenJPEG would take
// seconds over the crafted ones (4096 x 4096 of 164 passes a block: 3.5 s,
// its headers packed in PPM or PPT markers 5 to 6 s; 998 layers over
// 65,536 blocks: 2 s); ordinary numbers of passes, and layers, are read.
struct PassCase {
    const char* name;
    Bytes file;
    int width; // 0: refused with `refusal`
    const char* refusal;
};

using j2kbytes::HeadersOfNothing;
using j2kbytes::kBlockVisits;
using j2kbytes::kPasses;
using j2kbytes::PassCodestream;
constexpr auto kMain = j2kbytes::PassLayout::Packed::Main;
constexpr auto kTilePart = j2kbytes::PassLayout::Packed::TilePart;
constexpr auto kNotPacked = j2kbytes::PassLayout::Packed::No;

const PassCase kPassCases[] = {
    {"3 passes over 40 bytes, 256 blocks", PassCodestream({1024, 1024, 6, 8, 3, 40}), 1024, ""},
    {"164 passes over 2 bytes, 64 blocks", PassCodestream({512, 512, 6, 30, 164, 2}), 512, ""},
    {"164 passes over 2 bytes, 4,096 blocks", PassCodestream({4096, 4096, 6, 30, 164, 2}), 0,
     kPasses},
    // (OpenJPEG passes over segments of no bytes faster, 0.5 s here; the
    // count is held to the bytes all the same.)
    {"100 passes of a segment each, 1,024 blocks", PassCodestream({2048, 2048, 6, 30, 100, 2, 4}),
     0, kPasses},
    {"headers packed in the main header", PassCodestream({512, 512, 6, 8, 5, 20, 0, ~0u, kMain}),
     512, ""},
    {"headers packed in the tile-part header",
     PassCodestream({512, 512, 6, 8, 5, 20, 0, ~0u, kTilePart}), 512, ""},
    {"164 passes on each of 4,096 blocks, headers in the main header",
     PassCodestream({4096, 4096, 6, 30, 164, 2, 0, ~0u, kMain}), 0, kPasses},
    {"164 passes on each of 4,096 blocks, headers in the tile-part header",
     PassCodestream({4096, 4096, 6, 30, 164, 2, 0, ~0u, kTilePart}), 0, kPasses},
    {"20 layers of headers of nothing", HeadersOfNothing(1024, 5, 20), 1024, ""},
    {"998 layers of headers of nothing over 65,536 blocks", HeadersOfNothing(8192, 5, 998), 0,
     kBlockVisits},
};

void PrintTo(const PassCase& c, std::ostream* os) {
    *os << c.name;
}

class Jpeg2000Passes : public ::testing::TestWithParam<PassCase> {};

TEST_P(Jpeg2000Passes, DecodesOrIsRefusedWithItsText) {
    const PassCase& c = GetParam();
    RxImage image(2, 2, 24, ImageFormat::BMP);
    RxMemoryStream stream(const_cast<uint8_t*>(c.file.data()), static_cast<int32_t>(c.file.size()));
    const bool decoded = image.Decode(&stream, ImageFormat::JPC);
    if (!c.width) {
        EXPECT_FALSE(decoded);
        EXPECT_STREQ(image.info.lastError, c.refusal);
        EXPECT_EQ(image.GetWidth(), 2);
        return;
    }
    ASSERT_TRUE(decoded) << image.info.lastError;
    EXPECT_EQ(image.GetWidth(), c.width);
}

INSTANTIATE_TEST_SUITE_P(Files, Jpeg2000Passes, ::testing::ValuesIn(kPassCases), CaseName());

// What the walk of the packet headers reads, packet by packet.
struct Totals : RxJ2kPacketSink {
    uint64_t packets = 0, passes = 0;
    int64_t bytes = 0;
    void Packet(const RxJ2kPacket& p) override {
        packets++;
        passes += p.passes;
        bytes += p.bytes;
    }
};

struct CountCase {
    const char* name;
    j2kbytes::PassLayout layout;
    RxJ2kRead verdict;
};

// Code streams whose every code block's passes and segment lengths are
// known: the walk reads each block's passes (blocks times passes), and its
// packet takes the tile-part's data whole, header and body (a length read
// wrong would take more or less).
const CountCase kCountCases[] = {
    {"1 pass", {256, 256, 6, 8, 1, 5}, RxJ2kRead::Read},
    {"2 passes", {256, 256, 6, 8, 2, 5}, RxJ2kRead::Read},
    {"5 passes", {256, 256, 6, 8, 5, 5}, RxJ2kRead::Read},
    {"6 passes", {256, 256, 6, 8, 6, 5}, RxJ2kRead::Read},
    {"36 passes", {256, 256, 6, 8, 36, 5}, RxJ2kRead::Read},
    {"37 passes", {256, 256, 6, 8, 37, 5}, RxJ2kRead::Read},
    {"164 passes in segments of 109 and 55", {512, 512, 6, 30, 164, 2}, RxJ2kRead::Read},
    {"28 passes of a segment each", {512, 512, 5, 10, 28, 3, 4}, RxJ2kRead::Read},
    {"segments of 3,000 bytes: a longer length indicator",
     {128, 64, 6, 30, 100, 3000},
     RxJ2kRead::Read},
    {"half the blocks included", {512, 512, 6, 8, 10, 20, 0, 32}, RxJ2kRead::Read},
    {"code blocks of 4 x 4", {64, 64, 2, 8, 13, 1}, RxJ2kRead::Read},
    {"code blocks of 64 x 64 over a picture not of whole blocks",
     {300, 200, 6, 8, 7, 9},
     RxJ2kRead::Read},
    {"headers in the main header", {512, 512, 6, 8, 20, 30, 4, ~0u, kMain}, RxJ2kRead::Read},
    {"headers in the tile-part header",
     {512, 512, 6, 8, 20, 30, 0, 40, kTilePart},
     RxJ2kRead::Read},
    {"164 passes on each of 4,096 blocks", {4096, 4096, 6, 30, 164, 2}, RxJ2kRead::TooManyPasses},
};

void PrintTo(const CountCase& c, std::ostream* os) {
    *os << c.name;
}

class Jpeg2000PassCount : public ::testing::TestWithParam<CountCase> {};

TEST_P(Jpeg2000PassCount, TheWalkReadsEachBlocksPasses) {
    const CountCase& c = GetParam();
    const Bytes file = PassCodestream(c.layout);
    RxMemoryStream stream(const_cast<uint8_t*>(file.data()), static_cast<int32_t>(file.size()));
    Totals totals;
    EXPECT_EQ(RxJ2k::CheckMainHeader(&stream, RxJ2kKind::JPC, RxLimits::Defaults(), &totals),
              c.verdict);
    const uint64_t blocks =
        uint64_t(j2kbytes::PassBlocksAcross(c.layout)) * j2kbytes::PassBlocksDown(c.layout);
    EXPECT_EQ(totals.packets, 1u);
    EXPECT_EQ(totals.passes, std::min<uint64_t>(blocks, c.layout.included) * c.layout.passes);
    // The packet takes the blocks' bytes, and its header where it is not
    // packed elsewhere.
    const uint64_t header = j2kbytes::PassHeader(c.layout, uint32_t(blocks)).size();
    const uint64_t body = std::min<uint64_t>(blocks, c.layout.included) * c.layout.segmentBytes;
    EXPECT_EQ(uint64_t(totals.bytes), body + (c.layout.packed == kNotPacked ? header : 0));
    EXPECT_EQ(stream.Tell(), 0);
}

INSTANTIATE_TEST_SUITE_P(Files, Jpeg2000PassCount, ::testing::ValuesIn(kCountCases), CaseName());

} // namespace
