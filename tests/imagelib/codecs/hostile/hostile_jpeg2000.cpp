// Hostile JPEG-2000 files: code streams of a hundred bytes or so whose
// header describes a huge picture of empty packets (which decodes, at the
// cost of OpenJPEG's 4 bytes a sample and the output picture), a grid of
// tens of thousands of one-pixel tiles (which OpenJPEG would pay for while
// reading the header, before any limit of ours: refused), or a palette that
// makes dozens of whole components of one (refused too).
#include "imagelib/RxImage.h"
#include "tests/imagelib/codecs/j2k_bytes.h"
#include "tests/imagelib/codecs/hostile/hostile_cases.h"

namespace hostile {

namespace {

using j2kbytes::Codestream;
using j2kbytes::Jp2;
using j2kbytes::Layout;

constexpr char kTileGrid[] = "JPEG-2000: tile grid too large for the picture";

// OpenJPEG holds every decoded sample in 4 bytes.
uint64_t OpenJpegBytes(uint64_t width, uint64_t height, uint64_t components) {
    return 4 * width * height * components;
}

Case Picture(const char* name, const Layout& l, bool jp2, bool colour) {
    const uint64_t output = colour ? Output24(l.width, l.height) : Output8(l.width, l.height);
    return Decodes(name, jp2 ? ImageFormat::JP2 : ImageFormat::JPC, jp2 ? Jp2(l) : Codestream(l),
                   l.width, l.height, OpenJpegBytes(l.width, l.height, l.components), output);
}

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
        TileGrid("jpc_tile_grid_1_component", 1, false),
        TileGrid("jpc_tile_grid_4_components", 4, false),
        TileGrid("jpc_tile_grid_16_components", 16, false),
        TileGrid("jpc_tile_grid_64_components", 64, false),
        TileGrid("jp2_tile_grid_16_components", 16, true),
        // 64 components of 2048 × 2048 are more samples than a picture may
        // have; 255 are more components.
        PaletteOf("jp2_palette_64_channels", 64, "error: cannot load image data"),
        PaletteOf("jp2_palette_255_channels", 255, "error: too much components"),
    };
}

} // namespace hostile
