// Hostile JPEG-2000 files: code streams of a hundred bytes or so whose
// header describes a huge picture of empty packets (which decodes, at the
// cost of OpenJPEG's 4 bytes a sample and the output picture), a grid of
// tens of thousands of one-pixel tiles (which OpenJPEG would pay for while
// reading the header, before any limit of ours: refused), a palette that
// makes dozens of whole components of one (refused too), tens of
// thousands of layers, tiny precincts or tiny code blocks (refused), a
// colour space other than sRGB over a large picture (which decodes within
// OpenJPEG's samples and the output), code blocks that each declare the
// most coding passes over 2 bytes, or a thousand layers of packet headers
// that include nothing over tens of thousands of code blocks (refused).
#include "imagelib/RxImage.h"
#include "tests/imagelib/codecs/j2k_bytes.h"
#include "tests/imagelib/codecs/hostile/hostile_cases.h"

namespace hostile {

namespace {

using j2kbytes::Codestream;
using j2kbytes::Jp2;
using j2kbytes::kBlockVisits;
using j2kbytes::kMemory;
using j2kbytes::kPackets;
using j2kbytes::kPasses;
using j2kbytes::kTileGrid;
using j2kbytes::Layout;

// OpenJPEG holds every decoded sample in 4 bytes.
uint64_t OpenJpegBytes(uint64_t width, uint64_t height, uint64_t components) {
    return 4 * width * height * components;
}

Case Picture(const char* name, const Layout& l, bool jp2, bool colour) {
    const uint64_t output = colour ? Output24(l.width, l.height) : Output8(l.width, l.height);
    return Decodes(name, jp2 ? ImageFormat::JP2 : ImageFormat::JPC, jp2 ? Jp2(l) : Codestream(l),
                   l.width, l.height, OpenJpegBytes(l.width, l.height, l.components), output);
}

// Y, Cb and Cr, the last two at half width and height.
const Layout kSycc420 = {4729, 4729, 4729, 4729, 3, 8, 1, 1, 1, 6, 0, 0, 2};

// 65,535 one-pixel tiles over 255 × 257 pixels.
Case TileGrid(const char* name, uint32_t components, bool jp2) {
    const Layout l = {255, 257, 1, 1, components, 8, 1};
    return Refused(name, jp2 ? ImageFormat::JP2 : ImageFormat::JPC, jp2 ? Jp2(l) : Codestream(l),
                   kTileGrid);
}

// A JP2 file whose palette (of 16 entries) makes `channels` components of
// 2048 × 2048 from its one: OpenJPEG would take 16 MB for each.
Case PaletteOf(const char* name, uint32_t channels, const char* refusal) {
    const Layout l = {2048, 2048, 2048, 2048, 1, 8, 1};
    return Refused(name, ImageFormat::JP2, Jp2(l, j2kbytes::BoxLength::Plain, channels, 16),
                   refusal);
}

} // namespace

std::vector<Case> Jpeg2000Cases() {
    return {
        // One tile of empty packets: grey deeper than 8 bits is shown as
        // 24-bit sRGB, 8-bit grey as an 8-bit picture.
        Picture("jpc_8192_grey_12bit_empty", {8192, 8192, 8192, 8192, 1, 12, 1}, false, true),
        Picture("jpc_8192_grey_16bit_empty", {8192, 8192, 8192, 8192, 1, 16, 1}, false, true),
        Picture("jpc_8192_grey_8bit_empty", {8192, 8192, 8192, 8192, 1, 8, 1}, false, false),
        Picture("jp2_8192_grey_8bit_empty", {8192, 8192, 8192, 8192, 1, 8, 1}, true, false),
        Picture("jpc_4729_rgb_8bit_empty", {4729, 4729, 4729, 4729, 3, 8, 1}, false, true),
        // An ordinary tiling of a large picture: 1,024 tiles of 256 × 256,
        // each written.
        Picture("jpc_8192_grey_tiles_256", {8192, 8192, 256, 256, 1, 8, 1024}, false, false),
        Picture("jpc_4096_rgb_tiles_256", {4096, 4096, 256, 256, 3, 8, 256}, false, true),
        // Small tiles: OpenJPEG decodes one tile after the other into the
        // same precincts and code blocks, each of which it grows to the
        // most any tile needs there. 1,024 RGB tiles of 64 x 64 or 32 x 32;
        // 16 tiles of 65,536 code blocks of 8 x 8 (26 MB each) are read;
        // tiles of 0 to 10 wavelet levels each grow another resolution
        // (220 MB in all), tiles of precincts of 2^4 to 2^11 other
        // precincts (160 MB): refused.
        Picture("jpc_2048_rgb_tiles_64", {2048, 2048, 64, 64, 3, 8, 1024}, false, true),
        Picture("jpc_1024_rgb_tiles_32", {1024, 1024, 32, 32, 3, 8, 1024}, false, true),
        Picture("jpc_8192_grey_code_blocks_8x8_tiles_2048",
                {8192, 8192, 2048, 2048, 1, 8, 16, 1, 1, 3}, false, false),
        Refused("jpc_8192_code_blocks_8x8_levels_by_tile", ImageFormat::JPC,
                Codestream({8192, 8192, 2048, 2048, 1, 8, 16, 1, 1, 3, 0, 0, 1, 11}), kMemory),
        Refused("jpc_8192_code_blocks_8x8_precincts_by_tile", ImageFormat::JPC,
                Codestream({8192, 8192, 2048, 2048, 1, 8, 16, 1, 1, 3, 4, 0, 1, 0, 8}), kMemory),
        TileGrid("jpc_tile_grid_1_component", 1, false),
        TileGrid("jpc_tile_grid_4_components", 4, false),
        TileGrid("jpc_tile_grid_16_components", 16, false),
        TileGrid("jpc_tile_grid_64_components", 64, false),
        TileGrid("jp2_tile_grid_16_components", 16, true),
        // 64 components of 2048 × 2048 are more samples than a picture may
        // have; 255 are more components.
        PaletteOf("jp2_palette_64_channels", 64, "error: cannot load image data"),
        PaletteOf("jp2_palette_255_channels", 255, "error: too much components"),
        // OpenJPEG walks every packet a tile's layers, resolutions,
        // components and precincts make, written or not, and sets up every
        // precinct and code block of the tile. The fuzzer's find: 32,769
        // layers over 90 tiles of 4 x 4 (33 of them written); 65,535
        // layers given by each tile-part's header; precincts of 2 x 2;
        // code blocks of 4 x 4.
        Refused("jpc_layers_32769_tiles_90", ImageFormat::JPC,
                Codestream({40, 33, 4, 4, 3, 8, 33, 32769, 1}), kPackets),
        Refused("jpc_tile_part_layers_65535", ImageFormat::JPC,
                Codestream({512, 512, 32, 32, 3, 8, 256, 1, 1, 6, 0, 65535}), kPackets),
        Refused("jpc_2048_precincts_2x2", ImageFormat::JPC,
                Codestream({2048, 2048, 2048, 2048, 1, 8, 1, 1, 0, 6, 1}), kPackets),
        Refused("jpc_8192_code_blocks_4x4", ImageFormat::JPC,
                Codestream({8192, 8192, 8192, 8192, 1, 8, 1, 1, 1, 2}), kMemory),
        // Colour spaces brought to sRGB as the output is made: sYCC with
        // colour differences at half width and height (OpenJPEG's samples
        // of Y, Cb and Cr, and the output), grey through a small ICC
        // profile written here.
        Decodes("jp2_4729_sycc_420_empty", ImageFormat::JP2,
                Jp2(kSycc420, j2kbytes::BoxLength::Plain, 0, 256, j2kbytes::Enumerated(18)), 4729,
                4729, OpenJpegBytes(4729, 4729, 1) + OpenJpegBytes(2365, 2365, 2),
                Output24(4729, 4729)),
        Decodes("jp2_8192_grey_icc_empty", ImageFormat::JP2,
                Jp2({8192, 8192, 8192, 8192, 1, 8, 1}, j2kbytes::BoxLength::Plain, 0, 256,
                    j2kbytes::Embedded(j2kbytes::GreyProfile())),
                8192, 8192, OpenJpegBytes(8192, 8192, 1), Output24(8192, 8192)),
        // Many layers, precincts and code blocks of ordinary sizes, every
        // packet written: read.
        Picture("jpc_1024_grey_20_layers_tiles_128", {1024, 1024, 128, 128, 1, 8, 64, 20, 20},
                false, false),
        Picture("jpc_4096_rgb_8_layers_precincts_128", {4096, 4096, 512, 512, 3, 8, 64, 8, 8, 5, 7},
                false, true),
        // OpenJPEG runs every coding pass a header gives a code block over
        // the whole block, whatever bytes it has: 4,096 and 9,216 blocks of
        // 64 x 64, each declaring 164 passes over 2 bytes (27.5 and 60 kB).
        Refused("jpc_4096_passes_164_per_block", ImageFormat::JPC,
                j2kbytes::PassCodestream({4096, 4096, 6, 30, 164, 2}), kPasses),
        Refused("jpc_6144_passes_164_per_block", ImageFormat::JPC,
                j2kbytes::PassCodestream({6144, 6144, 6, 30, 164, 2}), kPasses),
        // Each packet header that holds anything makes it walk every block
        // of its precinct: 998 layers of one byte over 65,536 blocks.
        Refused("jpc_8192_headers_of_nothing_998_layers", ImageFormat::JPC,
                j2kbytes::HeadersOfNothing(8192, 5, 998), kBlockVisits),
        // Blocks with a few passes and the bytes to go with them: read.
        Decodes("jpc_1024_passes_3_per_block", ImageFormat::JPC,
                j2kbytes::PassCodestream({1024, 1024, 6, 8, 3, 40}), 1024, 1024,
                OpenJpegBytes(1024, 1024, 1), Output8(1024, 1024)),
    };
}

} // namespace hostile
