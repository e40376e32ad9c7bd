// Hostile JPEG-2000 files: code streams of a hundred bytes or so whose
// header describes a huge picture of empty packets (which decodes, at the
// cost of OpenJPEG's 4 bytes a sample and the output picture), or a grid of
// tens of thousands of one-pixel tiles (which OpenJPEG would pay for while
// reading the header, before any limit of ours: refused).
#include "imagelib/RxImage.h"
#include "tests/imagelib/codecs/hostile/hostile_cases.h"

namespace hostile {

namespace {

// Code streams are big-endian.
struct BigEndian {
    std::vector<uint8_t> data;
    BigEndian& u8(uint32_t v) {
        data.push_back(static_cast<uint8_t>(v));
        return *this;
    }
    BigEndian& u16(uint32_t v) { return u8(v >> 8).u8(v); }
    BigEndian& u32(uint32_t v) { return u16(v >> 16).u16(v); }
    BigEndian& bytes(const std::vector<uint8_t>& more) {
        data.insert(data.end(), more.begin(), more.end());
        return *this;
    }
};

struct Layout {
    uint32_t width, height;
    uint32_t tileWidth, tileHeight;
    uint32_t components;
    uint32_t precision;
    // Tiles written with their (empty) packets; the others are left out,
    // which a decoder takes as tiles with no data.
    uint32_t tilesWritten;
};

// Wavelet levels that fit a tile side: at most 5 (6 resolutions).
uint32_t Levels(const Layout& l) {
    const uint32_t side = l.tileWidth < l.tileHeight ? l.tileWidth : l.tileHeight;
    uint32_t levels = 0;
    while (levels < 5 && (uint32_t(2) << levels) <= side)
        levels++;
    return levels;
}

// SOC, SIZ, COD (one layer, 64 × 64 code blocks, the reversible 5-3
// wavelet, no precincts: one per resolution), QCD (no quantisation), then
// one tile-part per written tile holding one empty packet (a single 0 bit,
// padded to a byte) per resolution and component, and EOC.
std::vector<uint8_t> Codestream(const Layout& l) {
    const uint32_t levels = Levels(l);
    BigEndian b;
    b.u16(0xFF4F);
    b.u16(0xFF51).u16(38 + 3 * l.components).u16(0);
    b.u32(l.width).u32(l.height).u32(0).u32(0);
    b.u32(l.tileWidth).u32(l.tileHeight).u32(0).u32(0);
    b.u16(l.components);
    for (uint32_t k = 0; k < l.components; k++)
        b.u8(l.precision - 1).u8(1).u8(1);
    b.u16(0xFF52).u16(12).u8(0).u8(0).u16(1).u8(0);
    b.u8(levels).u8(4).u8(4).u8(0).u8(1);
    // Guard bits 2; one exponent per sub-band: the sample depth plus the
    // sub-band's gain (LL 0, HL and LH 1, HH 2).
    b.u16(0xFF5C).u16(3 + 3 * levels + 1).u8(2 << 5).u8(l.precision << 3);
    for (uint32_t r = 0; r < levels; r++)
        b.u8((l.precision + 1) << 3).u8((l.precision + 1) << 3).u8((l.precision + 2) << 3);
    const uint32_t packets = (levels + 1) * l.components;
    for (uint32_t t = 0; t < l.tilesWritten; t++) {
        b.u16(0xFF90).u16(10).u16(t).u32(12 + 2 + packets).u8(0).u8(1);
        b.u16(0xFF93).bytes(std::vector<uint8_t>(packets, 0));
    }
    b.u16(0xFFD9);
    return b.data;
}

// A box of the JP2 file format: length, type, content.
void Box(BigEndian& b, const char* type, const std::vector<uint8_t>& content) {
    b.u32(8 + static_cast<uint32_t>(content.size()));
    for (int i = 0; i < 4; i++)
        b.u8(static_cast<uint8_t>(type[i]));
    b.bytes(content);
}

// The code stream inside a JP2 file: signature, file type, header (image
// header and an enumerated grey or sRGB colour box), then the code stream.
std::vector<uint8_t> Jp2(const Layout& l) {
    BigEndian ihdr, colr, header, file, ftyp;
    ihdr.u32(l.height).u32(l.width).u16(l.components).u8(l.precision - 1).u8(7).u8(0).u8(0);
    colr.u8(1).u8(0).u8(0).u32(l.components >= 3 ? 16 : 17);
    Box(header, "ihdr", ihdr.data);
    Box(header, "colr", colr.data);
    ftyp.u32(0x6A703220).u32(0).u32(0x6A703220);
    file.u32(12).u32(0x6A502020).u32(0x0D0A870A);
    Box(file, "ftyp", ftyp.data);
    Box(file, "jp2h", header.data);
    Box(file, "jp2c", Codestream(l));
    return file.data;
}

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
    };
}

} // namespace hostile
