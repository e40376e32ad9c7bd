// JPEG-2000 code streams and JP2 files written byte by byte for the codec's
// tests and its hostile files (no test framework here): a picture of empty
// packets (every sample 0 before the level shift, so unsigned samples
// decode to half their full intensity) in a grid of tiles; code blocks that
// each declare coding passes over a few bytes; layers of packet headers
// that include nothing.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <utility>
#include <vector>

#include "imagelib/RxImage.h"

namespace j2kbytes {

// Pixel (x, y) of a decoded picture, y from the top, as red, green, blue.
struct Rgb {
    int r, g, b;
};

inline Rgb At(const RxImage& image, int x, int y) {
    const RGBQUAD c = image.GetPixelColor(x, image.GetHeight() - 1 - y, false);
    return {c.rgbRed, c.rgbGreen, c.rgbBlue};
}

// What the codec says when it refuses a code stream for what decoding it
// would cost.
constexpr char kTileGrid[] = "JPEG-2000: tile grid too large for the picture";
constexpr char kPackets[] = "JPEG-2000: too many packets for the code stream's size";
constexpr char kMemory[] = "JPEG-2000: decoding would take memory out of proportion to the picture";
constexpr char kPasses[] = "JPEG-2000: coding passes out of proportion to the code stream's size";
constexpr char kBlockVisits[] =
    "JPEG-2000: packet headers walk code blocks out of proportion to the code stream's size";

// Code streams and boxes are big-endian.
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
    // Quality layers, and how many of them each written tile holds packets
    // for: a decoder takes the missing ones as empty, as it does in a
    // stream cut short. 0 writes a single packet.
    uint32_t layers = 1;
    uint32_t layersWritten = 1;
    // Code blocks of 2^codeBlock samples a side; precincts of 2^precinct
    // at every resolution, or 0 for none (one precinct per resolution).
    uint32_t codeBlock = 6;
    uint32_t precinct = 0;
    // When not 0, each written tile-part's header holds a coding style of
    // its own that gives its tile this many layers.
    uint32_t tileLayers = 0;
    // Components after the first have one sample for this many of the
    // first's across and down (2: Cb and Cr of 4:2:0).
    uint32_t chromaSpacing = 1;
    // When not 0, each written tile-part's header holds a coding style of
    // its own that gives tile t (t modulo this) wavelet levels.
    uint32_t levelsByTile = 0;
    // When not 0, each written tile-part's header holds a coding style of
    // its own that gives tile t precincts of 2^(precinct + t modulo this).
    uint32_t precinctsByTile = 0;
};

// Wavelet levels that fit a tile side: at most 5 (6 resolutions).
inline uint32_t Levels(const Layout& l) {
    const uint32_t side = l.tileWidth < l.tileHeight ? l.tileWidth : l.tileHeight;
    uint32_t levels = 0;
    while (levels < 5 && (uint32_t(2) << levels) <= side)
        levels++;
    return levels;
}

// Precincts of one resolution of a tile along one side, `side` samples
// long at full resolution.
inline uint32_t PrecinctsAlong(const Layout& l, uint32_t side, uint32_t level) {
    const uint32_t samples = (side + (1u << level) - 1) >> level;
    return l.precinct == 0 ? 1 : (samples + (1u << l.precinct) - 1) >> l.precinct;
}

// The packets of a whole tile of the layout, one byte each (a single 0
// bit: empty), for the layers written.
inline uint32_t PacketBytes(const Layout& l, uint32_t levels) {
    uint32_t perLayer = 0;
    for (uint32_t r = 0; r <= levels; r++)
        perLayer += PrecinctsAlong(l, l.tileWidth, levels - r) *
                    PrecinctsAlong(l, l.tileHeight, levels - r) * l.components;
    return l.layersWritten == 0 ? 1 : perLayer * l.layersWritten;
}

// COD: LRCP order, the reversible 5-3 wavelet, no colour transform.
inline void Cod(BigEndian& b, const Layout& l, uint32_t levels, uint32_t layers) {
    const bool precincts = l.precinct != 0;
    b.u16(0xFF52).u16(12 + (precincts ? levels + 1 : 0)).u8(precincts ? 1 : 0).u8(0);
    b.u16(layers).u8(0).u8(levels).u8(l.codeBlock - 2).u8(l.codeBlock - 2).u8(0).u8(1);
    for (uint32_t r = 0; precincts && r <= levels; r++)
        b.u8(l.precinct << 4 | l.precinct);
}

// The wavelet levels of tile t: the main header's, or its own.
inline uint32_t TileLevels(const Layout& l, uint32_t t) {
    return l.levelsByTile ? t % l.levelsByTile : Levels(l);
}

// The layout of tile t: the main header's precincts, or its own.
inline Layout TileLayout(const Layout& l, uint32_t t) {
    Layout own = l;
    if (l.precinctsByTile) own.precinct = l.precinct + t % l.precinctsByTile;
    return own;
}

// SOC, SIZ, COD, QCD (no quantisation, for the most levels a tile has),
// then one tile-part per written tile holding its empty packets, and EOC.
inline std::vector<uint8_t> Codestream(const Layout& l) {
    const uint32_t levels = Levels(l);
    const uint32_t most = l.levelsByTile ? std::max(levels, l.levelsByTile - 1) : levels;
    BigEndian b;
    b.u16(0xFF4F);
    b.u16(0xFF51).u16(38 + 3 * l.components).u16(0);
    b.u32(l.width).u32(l.height).u32(0).u32(0);
    b.u32(l.tileWidth).u32(l.tileHeight).u32(0).u32(0);
    b.u16(l.components);
    for (uint32_t k = 0; k < l.components; k++) {
        const uint32_t spacing = k == 0 ? 1 : l.chromaSpacing;
        b.u8(l.precision - 1).u8(spacing).u8(spacing);
    }
    Cod(b, l, levels, l.layers);
    // Guard bits 2; one exponent per sub-band: the sample depth plus the
    // sub-band's gain (LL 0, HL and LH 1, HH 2).
    b.u16(0xFF5C).u16(3 + 3 * most + 1).u8(2 << 5).u8(l.precision << 3);
    for (uint32_t r = 0; r < most; r++)
        b.u8((l.precision + 1) << 3).u8((l.precision + 1) << 3).u8((l.precision + 2) << 3);
    for (uint32_t t = 0; t < l.tilesWritten; t++) {
        const Layout tile = TileLayout(l, t);
        const uint32_t own = TileLevels(l, t), packets = PacketBytes(tile, own);
        BigEndian header;
        if (l.tileLayers || l.levelsByTile || l.precinctsByTile)
            Cod(header, tile, own, l.tileLayers ? l.tileLayers : l.layers);
        const uint32_t length = 12 + static_cast<uint32_t>(header.data.size()) + 2 + packets;
        b.u16(0xFF90).u16(10).u16(t).u32(length).u8(0).u8(1).bytes(header.data);
        b.u16(0xFF93).bytes(std::vector<uint8_t>(packets, 0));
    }
    b.u16(0xFFD9);
    return b.data;
}

// How the code stream box gives its length.
enum class BoxLength { Plain, ToTheEnd, In64Bits };

// A box: length, type, content.
inline void Box(BigEndian& b, const char* type, const std::vector<uint8_t>& content,
                BoxLength length = BoxLength::Plain) {
    const uint32_t size = static_cast<uint32_t>(content.size());
    b.u32(length == BoxLength::Plain ? 8 + size : (length == BoxLength::ToTheEnd ? 0 : 1));
    for (int i = 0; i < 4; i++)
        b.u8(static_cast<uint8_t>(type[i]));
    if (length == BoxLength::In64Bits) b.u32(0).u32(16 + size);
    b.bytes(content);
}

// A palette of `entries` 8-bit entries and `channels` channels, and the
// component mapping that sends component 0 through each channel: entry e
// is e in channel 0, 255 - e in channel 1, e / 2 in the others.
inline void Palette(BigEndian& header, uint32_t channels, uint32_t entries) {
    BigEndian pclr, cmap;
    pclr.u16(entries).u8(channels);
    for (uint32_t k = 0; k < channels; k++)
        pclr.u8(7);
    for (uint32_t e = 0; e < entries; e++)
        for (uint32_t k = 0; k < channels; k++)
            pclr.u8(k == 0 ? e : (k == 1 ? 255 - e : e / 2));
    for (uint32_t k = 0; k < channels; k++)
        cmap.u16(0).u8(1).u8(k);
    Box(header, "pclr", pclr.data);
    Box(header, "cmap", cmap.data);
}

// A colour box's content: an enumerated colour space (16 sRGB, 17 grey,
// 18 sYCC).
inline std::vector<uint8_t> Enumerated(uint32_t space) {
    return BigEndian().u8(1).u8(0).u8(0).u32(space).data;
}

// A colour box's content: an embedded ICC profile (the restricted kind).
inline std::vector<uint8_t> Embedded(const std::vector<uint8_t>& profile) {
    return BigEndian().u8(2).u8(0).u8(0).bytes(profile).data;
}

// A small ICC profile of grey (version 2, a display's): the header, then a
// tag table of a white point (D50) and a grey tone curve of the gamma
// given in 256ths (256: linear).
inline std::vector<uint8_t> GreyProfile(uint32_t gamma = 256) {
    const uint32_t size = 128 + 4 + 2 * 12 + 20 + 16;
    BigEndian p;
    p.u32(size).u32(0).u32(0x02100000).u32(0x6D6E7472); // size, CMM, version, 'mntr'
    p.u32(0x47524159).u32(0x58595A20);                  // 'GRAY', 'XYZ '
    p.u32(0).u32(0).u32(0).u32(0x61637370);             // date, 'acsp'
    p.u32(0).u32(0).u32(0).u32(0).u32(0).u32(0);        // platform to attributes
    p.u32(0).u32(0xF6D6).u32(0x10000).u32(0xD32D);      // intent, D50
    p.bytes(std::vector<uint8_t>(128 - p.data.size(), 0));
    p.u32(2);
    p.u32(0x77747074).u32(156).u32(20); // 'wtpt'
    p.u32(0x6B545243).u32(176).u32(14); // 'kTRC'
    p.u32(0x58595A20).u32(0).u32(0xF6D6).u32(0x10000).u32(0xD32D);
    p.u32(0x63757276).u32(0).u32(1).u16(gamma).u16(0);
    return p.data;
}

// A JP2 file around a code stream of the layout's size and components:
// signature, file type, header (image header, a colour box: an enumerated
// grey or sRGB one unless another is given, and a palette when it has
// channels), then the code stream.
inline std::vector<uint8_t> Jp2Around(const Layout& l, const std::vector<uint8_t>& codestream,
                                      BoxLength length = BoxLength::Plain,
                                      uint32_t paletteChannels = 0, uint32_t paletteEntries = 256,
                                      std::vector<uint8_t> colour = {}) {
    BigEndian ihdr, header, file, ftyp;
    ihdr.u32(l.height).u32(l.width).u16(l.components).u8(l.precision - 1).u8(7).u8(0).u8(0);
    if (colour.empty()) colour = Enumerated(l.components >= 3 || paletteChannels >= 3 ? 16 : 17);
    Box(header, "ihdr", ihdr.data);
    Box(header, "colr", colour);
    if (paletteChannels) Palette(header, paletteChannels, paletteEntries);
    ftyp.u32(0x6A703220).u32(0).u32(0x6A703220);
    file.u32(12).u32(0x6A502020).u32(0x0D0A870A);
    Box(file, "ftyp", ftyp.data);
    Box(file, "jp2h", header.data);
    Box(file, "jp2c", codestream, length);
    return file.data;
}

// The layout's code stream of empty packets inside a JP2 file.
inline std::vector<uint8_t> Jp2(const Layout& l, BoxLength length = BoxLength::Plain,
                                uint32_t paletteChannels = 0, uint32_t paletteEntries = 256,
                                std::vector<uint8_t> colour = {}) {
    return Jp2Around(l, Codestream(l), length, paletteChannels, paletteEntries, std::move(colour));
}

// Packet header bits, most significant first: a byte that follows 0xFF
// holds only 7 (its top bit stays 0).
class HeaderBits {
  public:
    void Bit(uint32_t b) {
        if (room_ == 0) {
            data_.push_back(byte_);
            room_ = byte_ == 0xFF ? 7 : 8;
            byte_ = 0;
        }
        room_--;
        byte_ = static_cast<uint8_t>(byte_ | (b & 1) << room_);
    }
    void Bits(uint32_t v, uint32_t n) {
        for (uint32_t i = n; i-- > 0;)
            Bit(v >> i);
    }
    // The header's bytes: the last one padded with zeros, and a 0 after a
    // last byte of 0xFF.
    std::vector<uint8_t> Finish() {
        data_.push_back(byte_);
        if (byte_ == 0xFF) data_.push_back(0);
        return data_;
    }

  private:
    std::vector<uint8_t> data_;
    uint8_t byte_ = 0;
    uint32_t room_ = 8;
};

// A tag tree over across × down leaves: each node holds the least value of
// the leaves below it; a leaf is coded against a threshold as the bits that
// tell whether its value is below it, parents first.
class TagTree {
  public:
    TagTree(uint32_t across, uint32_t down, const std::vector<int32_t>& leaves) {
        uint32_t w = across, h = down;
        levels_.push_back({w, h, 0});
        nodes_.assign(leaves.begin(), leaves.end());
        while (uint64_t(w) * h > 1) {
            const uint32_t pw = (w + 1) / 2, ph = (h + 1) / 2;
            const size_t start = nodes_.size();
            nodes_.resize(start + size_t(pw) * ph, INT32_MAX);
            const Level& child = levels_.back();
            for (uint32_t y = 0; y < h; y++)
                for (uint32_t x = 0; x < w; x++) {
                    int32_t& parent = nodes_[start + (y / 2) * pw + x / 2].value;
                    parent = std::min(parent, nodes_[child.start + y * w + x].value);
                }
            levels_.push_back({pw, ph, start});
            w = pw, h = ph;
        }
    }

    void Encode(HeaderBits& bits, uint32_t leaf, int32_t threshold) {
        const uint32_t x = leaf % levels_[0].across, y = leaf / levels_[0].across;
        int32_t low = 0;
        for (size_t i = levels_.size(); i-- > 0;) {
            Node& n = nodes_[levels_[i].start + (y >> i) * levels_[i].across + (x >> i)];
            low = std::max(low, n.low);
            while (low < threshold) {
                if (low >= n.value) {
                    if (!n.known) bits.Bit(1);
                    n.known = true;
                    break;
                }
                bits.Bit(0);
                low++;
            }
            n.low = low;
        }
    }

  private:
    struct Node {
        Node(int32_t v) : value(v) {}
        int32_t value;
        int32_t low = 0;
        bool known = false;
    };
    struct Level {
        uint32_t across, down;
        size_t start;
    };
    std::vector<Node> nodes_;
    std::vector<Level> levels_;
};

// The code for a number of coding passes (1 to 164).
inline void Passes(HeaderBits& bits, uint32_t n) {
    if (n == 1)
        bits.Bit(0);
    else if (n == 2)
        bits.Bits(2, 2);
    else if (n <= 5)
        bits.Bits(0xC | (n - 3), 4);
    else if (n <= 36)
        bits.Bits(0x1E0 | (n - 6), 9);
    else
        bits.Bits(0xFF80 | (n - 37), 16);
}

inline uint32_t FloorLog2(uint32_t v) {
    uint32_t l = 0;
    while (v >>= 1)
        l++;
    return l;
}

// A grey 8-bit picture of one tile, one resolution (no wavelet levels) and
// one precinct, in one layer, whose first code blocks each declare the same
// coding passes over a few bytes (of no meaning: a decoder runs every pass
// it is given over its whole block all the same).
struct PassLayout {
    uint32_t width, height;
    uint32_t codeBlock;    // code blocks of 2^codeBlock a side
    uint32_t bitPlanes;    // of the one sub-band
    uint32_t passes;       // each included block's coding passes
    uint32_t segmentBytes; // the bytes of each block's first segment
    // 4: every pass ends a segment of its own; 0: segments of up to 109.
    uint32_t blockStyle = 0;
    // How many blocks (in raster order) the layer includes: all by default.
    uint32_t included = UINT32_MAX;
    // Where the packet's header goes: in the packet, or packed in a PPM
    // marker of the main header or a PPT marker of the tile-part header.
    enum class Packed { No, Main, TilePart } packed = Packed::No;
};

inline uint32_t PassBlocksAcross(const PassLayout& l) {
    return (l.width + (1u << l.codeBlock) - 1) >> l.codeBlock;
}
inline uint32_t PassBlocksDown(const PassLayout& l) {
    return (l.height + (1u << l.codeBlock) - 1) >> l.codeBlock;
}

// The packet's header: inclusion, zero bit-planes, passes, the length
// indicator's growth and each segment's length.
inline std::vector<uint8_t> PassHeader(const PassLayout& l, uint32_t blocks) {
    const uint32_t across = PassBlocksAcross(l), down = PassBlocksDown(l);
    std::vector<int32_t> layerOf(blocks), zero(blocks, 0);
    for (uint32_t i = 0; i < blocks; i++)
        layerOf[i] = i < l.included ? 0 : 1;
    TagTree inclusion(across, down, layerOf), planes(across, down, zero);
    const uint32_t most = l.blockStyle & 4 ? 1 : 109;
    std::vector<uint32_t> segments;
    for (uint32_t left = l.passes; left > 0; left -= std::min(left, most))
        segments.push_back(std::min(left, most));
    uint32_t lengthBits = 3;
    while (l.segmentBytes >> (lengthBits + FloorLog2(segments[0])) != 0)
        lengthBits++;
    HeaderBits bits;
    bits.Bit(1);
    for (uint32_t i = 0; i < blocks; i++) {
        inclusion.Encode(bits, i, 1);
        if (i >= l.included) continue;
        planes.Encode(bits, i, 1);
        Passes(bits, l.passes);
        bits.Bits((1u << (lengthBits - 3)) - 1, lengthBits - 3);
        bits.Bit(0);
        for (size_t k = 0; k < segments.size(); k++)
            bits.Bits(k == 0 ? l.segmentBytes : 0, lengthBits + FloorLog2(segments[k]));
    }
    return bits.Finish();
}

inline std::vector<uint8_t> PassCodestream(const PassLayout& l) {
    BigEndian b;
    b.u16(0xFF4F);
    b.u16(0xFF51).u16(41).u16(0).u32(l.width).u32(l.height).u32(0).u32(0);
    b.u32(l.width).u32(l.height).u32(0).u32(0).u16(1).u8(7).u8(1).u8(1);
    b.u16(0xFF52).u16(12).u8(0).u8(0).u16(1).u8(0).u8(0);
    b.u8(l.codeBlock - 2).u8(l.codeBlock - 2).u8(l.blockStyle).u8(1);
    // No quantisation, 2 guard bits: bit-planes = exponent + 1.
    b.u16(0xFF5C).u16(4).u8(2 << 5).u8((l.bitPlanes - 1) << 3);
    const uint32_t blocks = PassBlocksAcross(l) * PassBlocksDown(l);
    const std::vector<uint8_t> header = PassHeader(l, blocks);
    const uint32_t headerBytes = static_cast<uint32_t>(header.size());
    // PPM: index 0, then the tile-part's headers behind their length.
    if (l.packed == PassLayout::Packed::Main)
        b.u16(0xFF60).u16(2 + 1 + 4 + headerBytes).u8(0).u32(headerBytes).bytes(header);
    BigEndian tilePart;
    if (l.packed == PassLayout::Packed::TilePart)
        tilePart.u16(0xFF61).u16(2 + 1 + headerBytes).u8(0).bytes(header);
    const uint32_t withData = std::min(blocks, l.included);
    std::vector<uint8_t> body(size_t(withData) * l.segmentBytes);
    uint32_t seed = 12345;
    for (uint8_t& v : body) {
        seed = seed * 1103515245u + 12345u;
        v = static_cast<uint8_t>((seed >> 16) % 0x8F);
    }
    const std::vector<uint8_t> inPacket =
        l.packed == PassLayout::Packed::No ? header : std::vector<uint8_t>();
    const uint32_t length = 12 + static_cast<uint32_t>(tilePart.data.size()) + 2 +
                            static_cast<uint32_t>(inPacket.size() + body.size());
    b.u16(0xFF90).u16(10).u16(0).u32(length).u8(0).u8(1).bytes(tilePart.data).u16(0xFF93);
    b.bytes(inPacket).bytes(body).u16(0xFFD9);
    return b.data;
}

// Grey 8-bit of one tile and one resolution in code blocks of
// 2^codeBlock, with `layers` packets that each hold a header (one byte)
// that includes none of the blocks: every layer's packet makes a decoder
// go over every block of the precinct.
inline std::vector<uint8_t> HeadersOfNothing(uint32_t side, uint32_t codeBlock, uint32_t layers) {
    BigEndian b;
    b.u16(0xFF4F);
    b.u16(0xFF51).u16(41).u16(0).u32(side).u32(side).u32(0).u32(0);
    b.u32(side).u32(side).u32(0).u32(0).u16(1).u8(7).u8(1).u8(1);
    b.u16(0xFF52).u16(12).u8(0).u8(0).u16(layers).u8(0).u8(0);
    b.u8(codeBlock - 2).u8(codeBlock - 2).u8(0).u8(1);
    b.u16(0xFF5C).u16(4).u8(2 << 5).u8(8 << 3);
    // Present; the tag tree's root is not below the layer: no block.
    b.u16(0xFF90).u16(10).u16(0).u32(12 + 2 + layers).u8(0).u8(1).u16(0xFF93);
    b.bytes(std::vector<uint8_t>(layers, 0x80)).u16(0xFFD9);
    return b.data;
}

} // namespace j2kbytes
