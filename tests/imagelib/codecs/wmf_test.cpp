// The metafile codec's portable rules: which placeable headers are taken,
// the picture size they give, the size limit, and that nothing is written.
#include <gtest/gtest.h>

#include <vector>

#include "imagelib/codecs/RxImageWMF.h"
#include "tests/imagelib/codecs/wmf_bytes.h"

namespace {

using Placeable = RxImageWMF::Placeable;

struct HeaderCase {
    const char* name;
    std::vector<uint8_t> file;
    Placeable expected;
};

std::vector<uint8_t> Changed(std::vector<uint8_t> bytes, size_t at, uint8_t value) {
    bytes[at] = value;
    return bytes;
}

std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t size) {
    bytes.resize(size);
    return bytes;
}

const wmf::Box kInch = {0, 0, 1440, 720, 1440};

const HeaderCase kHeaders[] = {
    {"a placeable WMF", wmf::Placeable(kInch), Placeable::Ok},
    {"one checksum bit wrong", Changed(wmf::Placeable(kInch), 20, wmf::Placeable(kInch)[20] ^ 1),
     Placeable::NotWmf},
    {"wrong key", Changed(wmf::Placeable(kInch), 0, 0xD6), Placeable::NotWmf},
    {"0 units per inch", wmf::Placeable({0, 0, 1440, 720, 0}), Placeable::NotWmf},
    {"2541 units per inch", wmf::Placeable({0, 0, 1440, 720, 2541}), Placeable::NotWmf},
    {"2540 units per inch", wmf::Placeable({0, 0, 1440, 720, 2540}), Placeable::Ok},
    {"metafile type 3", wmf::Placeable(kInch, 3), Placeable::NotWmf},
    {"zero-width box", wmf::Placeable({100, 0, 100, 720, 1440}), Placeable::Empty},
    {"reversed box", wmf::Placeable({0, 720, 1440, 0, 1440}), Placeable::Empty},
    {"negative coordinates", wmf::Placeable({-720, -360, 720, 360, 1440}), Placeable::Ok},
    {"header only", Cut(wmf::Placeable(kInch), 22), Placeable::NotWmf},
    {"records cut short", Cut(wmf::Placeable(kInch), 60), Placeable::NotWmf},
    // Size in words 0x80000000: twice that is past 32 bits and the stream.
    {"huge size in words", Changed(wmf::Placeable(kInch), 22 + 9, 0x80), Placeable::NotWmf},
};

TEST(Wmf, PlaceableHeaders) {
    for (const HeaderCase& c : kHeaders) {
        SCOPED_TRACE(c.name);
        RxMemoryStream stream(const_cast<uint8_t*>(c.file.data()),
                              static_cast<int32_t>(c.file.size()));
        RxPlaceableHeader header;
        std::vector<uint8_t> bits;
        EXPECT_EQ(RxImageWMF::ReadPlaceable(&stream, header, bits), c.expected);
        if (c.expected == Placeable::Ok) {
            EXPECT_EQ(bits.size(), c.file.size() - 22);
        }
    }
}

TEST(Wmf, SizesAndTheirLimit) {
    RxPlaceableHeader h = {};
    h.left = 0, h.top = 0, h.right = 1440, h.bottom = 720, h.unitsPerInch = 1440;
    int32_t w = 0, hh = 0;
    ASSERT_TRUE(RxImageWMF::PlaceableSize(h, 96, 96, w, hh));
    EXPECT_EQ(w, 96);
    EXPECT_EQ(hh, 48);
    h.right = 10; // 10 units at 1440 per inch is less than a pixel
    EXPECT_FALSE(RxImageWMF::PlaceableSize(h, 96, 96, w, hh));

    const struct {
        int32_t w, h, expectedW, expectedH;
    } shrink[] = {{10000, 5000, 4000, 2000},
                  {3000, 9000, 1333, 4000},
                  {4000, 4000, 4000, 4000},
                  {9000, 40000, 900, 4000}};
    for (const auto& s : shrink) {
        int32_t sw = s.w, sh = s.h;
        RxImageWMF::ShrinkMetafile(sw, sh);
        EXPECT_EQ(sw, s.expectedW) << s.w << "x" << s.h;
        EXPECT_EQ(sh, s.expectedH) << s.w << "x" << s.h;
    }
}

// The size a packed bitmap's header gives, in the first blit record of a
// placeable metafile's records.
uint32_t PackedSize(const std::vector<uint8_t>& bits) {
    size_t at = 18;
    while (bits[at + 4] != 0x43 || bits[at + 5] != 0x0F)
        at += 2 * (bits[at] | bits[at + 1] << 8);
    const size_t size = at + 6 + 2 * 11 + 20;
    return bits[size] | bits[size + 1] << 8 | bits[size + 2] << 16 | uint32_t(bits[size + 3]) << 24;
}

// A bitmap packed in runs is given a size of whole 4-byte words, as the
// conversion to an enhanced metafile needs; one of whole words, or last in
// the metafile with nothing after it to make up the words, is left or
// refused.
TEST(Wmf, PackedBitmapsAreSizedInWholeWords) {
    const struct {
        const char* name;
        std::vector<uint8_t> runs;
        uint32_t size;
    } cases[] = {
        {"6 bytes", {16, 1, 0, 0, 0, 1}, 8},
        {"5 bytes", {16, 1, 0, 0, 1}, 8},
        {"8 bytes", {16, 1, 0, 0, 16, 1, 0, 1}, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> drawing;
        wmf::PackedBitmap(drawing, 16, 16, 16, 16, c.runs);
        std::vector<uint8_t> file = wmf::PlaceableRed({0, 0, 16, 16, 96}, drawing);
        RxMemoryStream stream(file.data(), static_cast<int32_t>(file.size()));
        RxPlaceableHeader header;
        std::vector<uint8_t> bits;
        ASSERT_EQ(RxImageWMF::ReadPlaceable(&stream, header, bits), Placeable::Ok);
        EXPECT_EQ(PackedSize(bits), c.size);
        EXPECT_EQ(bits.size(), file.size() - 22);
    }
    // The packed bitmap's record last, with no end record after it.
    std::vector<uint8_t> bits(18, 0);
    bits[2] = 9; // header words
    wmf::PackedBitmap(bits, 16, 16, 16, 16, {16, 1, 0, 0, 0, 1});
    EXPECT_FALSE(RxImageWMF::AlignPackedBitmaps(bits));
}

TEST(Wmf, NothingIsWritten) {
    RxImage image(4, 4, 24, 0);
    RxMemoryStream stream;
    ASSERT_TRUE(stream.Open());
    EXPECT_FALSE(image.Encode(&stream, ImageFormat::WMF));
    EXPECT_STREQ(image.info.lastError, "Save WMF not supported");
    EXPECT_EQ(stream.Size(), 0);
}

} // namespace
