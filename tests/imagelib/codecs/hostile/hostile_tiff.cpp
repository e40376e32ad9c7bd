// Hostile TIFF files: pictures whose strips or tiles are far larger than
// the data the file holds.
#include "imagelib/RxImage.h"
#include "tests/imagelib/codecs/byte_builder.h"
#include "tests/imagelib/codecs/hostile/hostile_cases.h"

namespace hostile {

namespace {

struct Tag {
    uint16_t id;
    uint16_t type; // 3 SHORT, 4 LONG
    uint32_t value;
};

// A little-endian TIFF: the header, one directory of tags (values held in
// their entries) and then `data`, whose offset the tag with id 0 receives.
std::vector<uint8_t> Tiff(std::vector<Tag> tags, const std::vector<uint8_t>& data) {
    bytebuild::Bytes b;
    b.u8('I').u8('I').u16(42).u32(8).u16(static_cast<uint32_t>(tags.size()));
    const uint32_t dataOffset = 8 + 2 + 12 * static_cast<uint32_t>(tags.size()) + 4;
    for (Tag& t : tags) {
        const uint32_t value = t.id == 0 ? dataOffset : t.value;
        b.u16(t.id ? t.id : 324).u16(t.type).u32(1);
        if (t.type == 3)
            b.u16(value).u16(0);
        else
            b.u32(value);
    }
    b.u32(0);
    b.data.insert(b.data.end(), data.begin(), data.end());
    return b.data;
}

// One grey tile of side × side pixels holding `bytes` bytes of data.
std::vector<uint8_t> OneTile(uint32_t side, uint32_t bytes) {
    return Tiff({{256, 4, side},
                 {257, 4, side},
                 {258, 3, 8},
                 {259, 3, 1},
                 {262, 3, 1},
                 {277, 3, 1},
                 {322, 4, side},
                 {323, 4, side},
                 {0, 4, 0},
                 {325, 4, bytes}},
                std::vector<uint8_t>(bytes, 0x80));
}

} // namespace

std::vector<Case> TiffCases() {
    return {
        Refused("tiff_tile_16000_10_bytes", ImageFormat::TIF, OneTile(16000, 10),
                "Corrupted tiled TIFF file!"),
    };
}

} // namespace hostile
