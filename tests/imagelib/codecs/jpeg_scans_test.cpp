// The JPEG decoder's bound on the work of a file's scans (libjpeg walks
// every block of a scan's components, data or none), the count of that
// work over hand-made marker streams, and streams that throw under the
// codec.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imagelib/codecs/RxImageJPG.h"
#include "imagelib/codecs/RxJpegScans.h"
#include "tests/imagelib/codecs/codec_files.h"
#include "tests/imagelib/codecs/codec_test_support.h"
#include "tests/imagelib/codecs/jpeg_bytes.h"
#include "tests/imagelib/fixture_patterns.h"

using jpegbytes::EmptyScans;
using jpegbytes::Frame;
using jpegbytes::kProgressive;
using jpegbytes::kSequentialArithmetic;

namespace {

const char kTooManyScans[] = "JPEG: too many scans for the picture";
constexpr uint8_t kSequential = 0xC0;

} // namespace

// The bound is 32,000,000 blocks: a 2000 x 2000 grey picture has 62,500,
// so 512 scans of it fit and 513 do not; a small picture may have many
// scans. Scans without data leave every coefficient 0: mid grey.
TEST(JpegScanBound, FilesPassOrFailByTheBlocksTheirScansWalk) {
    const struct {
        const char* what;
        Frame frame;
        int scans;
        bool decodes;
    } cases[] = {
        {"2000 grey, 512 progressive scans", {kProgressive, 2000, 1, 0}, 512, true},
        {"2000 grey, 513 progressive scans", {kProgressive, 2000, 1, 0}, 513, false},
        {"2000 grey, 513 scans, restart at every block", {kProgressive, 2000, 1, 1}, 513, false},
        {"64 grey, 6001 progressive scans", {kProgressive, 64, 1, 0}, 6001, true},
        {"8000 grey, 6001 progressive scans", {kProgressive, 8000, 1, 0}, 6001, false},
        // Scans of one of three components each walk 62,500 blocks.
        {"2000 colour, 512 sequential scans", {kSequential, 2000, 3, 0}, 512, true},
        {"2000 colour, 513 sequential arithmetic scans",
         {kSequentialArithmetic, 2000, 3, 0},
         513,
         false},
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> bytes = EmptyScans(c.frame, c.scans);
        RxImage image(ImageFormat::Unknown);
        const bool decoded = image.Decode(bytes.data(), uint32_t(bytes.size()), ImageFormat::JPG);
        ASSERT_EQ(decoded, c.decodes) << c.what << ": " << image.info.lastError;
        if (!c.decodes) {
            EXPECT_STREQ(image.info.lastError, kTooManyScans) << c.what;
            EXPECT_EQ(image.dib, nullptr) << c.what;
            continue;
        }
        EXPECT_EQ(image.GetWidth(), c.frame.side) << c.what;
        const RGBQUAD centre = image.GetPixelColor(c.frame.side / 2, c.frame.side / 2, false);
        EXPECT_EQ(centre.rgbRed, 128) << c.what;
        EXPECT_EQ(centre.rgbBlue, 128) << c.what;
    }
}

// A size-only request reads no scan, so the bound does not apply to it.
TEST(JpegScanBound, ASizeOnlyRequestGivesTheSizeOfAnyFile) {
    const std::vector<uint8_t> bytes = EmptyScans({kProgressive, 8000, 1, 0}, 6001);
    RxImage image(ImageFormat::JPG);
    image.info.escape = -1;
    EXPECT_TRUE(image.Decode(bytes.data(), uint32_t(bytes.size()), ImageFormat::JPG));
    EXPECT_EQ(image.GetWidth(), 8000);
}

// libjpeg's own scan script for a grey picture (six scans) on a hand-made
// flat picture: as djpeg decodes it, level 144 everywhere.
TEST(JpegScanBound, LibjpegsOwnProgressionDecodes) {
    const std::vector<uint8_t> bytes = jpegbytes::OrdinaryProgressiveGrey(1000);
    RxImage image(bytes.data(), uint32_t(bytes.size()), ImageFormat::JPG);
    ASSERT_NE(image.dib, nullptr) << image.info.lastError;
    ASSERT_EQ(image.GetWidth(), 1000);
    for (int y = 0; y < 1000; y += 99)
        for (int x = 0; x < 1000; x += 99)
            ASSERT_EQ(image.GetPixelIndex(x, y), 144) << x << "," << y;
}

namespace {

using codectest::Bytes;

void Scan(Bytes& b, std::vector<uint8_t> ids) {
    b.raw({0xFF, 0xDA, 0, uint8_t(6 + 2 * ids.size()), uint8_t(ids.size())});
    for (uint8_t id : ids)
        b.u8(id).u8(0);
    b.raw({0, 63, 0});
}

// Components 1, 2 and 3 of 100, 25 and 25 blocks.
const RxJpeg::ComponentBlocks kComponents[] = {{1, 100}, {2, 25}, {3, 25}};

// After SOI: an APP1 segment holding a scan header's bytes (not a scan);
// a scan of component 1 whose data holds a stuffed 0xFF, a restart marker
// and, before the next marker, fill bytes; a scan of all three; a scan of
// an identifier the frame lacks (counted as its largest component); EOI,
// and a scan after it, which no decoder reads. 100 + 150 + 100 blocks.
std::vector<uint8_t> Walked() {
    Bytes b;
    b.raw({0xFF, 0xD8, 0xFF, 0xE1, 0, 12, 0xFF, 0xDA, 0, 8, 1, 1, 0, 0, 63, 0});
    Scan(b, {1});
    b.raw({0x12, 0xFF, 0x00, 0x34, 0xFF, 0xD3, 0x56, 0xFF, 0xFF});
    Scan(b, {1, 2, 3});
    b.raw({0x00, 0x01});
    Scan(b, {9});
    b.raw({0xFF, 0xD9});
    Scan(b, {1});
    return b.data;
}

uint64_t Count(const std::vector<uint8_t>& bytes, int32_t start, uint64_t limit = 1000000) {
    RxMemoryStream stream(const_cast<uint8_t*>(bytes.data()), int32_t(bytes.size()));
    const int32_t at = int32_t(bytes.size() / 2);
    stream.Seek(at, 0);
    const uint64_t blocks = RxJpeg::ScanBlocks(&stream, start, kComponents, 3, limit);
    EXPECT_EQ(stream.Tell(), at) << "the stream is left where it was";
    return blocks;
}

} // namespace

TEST(JpegScanCount, FollowsTheMarkerSegments) {
    const std::vector<uint8_t> file = Walked();
    std::vector<uint8_t> after = {'j', 'u', 'n', 'k'};
    after.insert(after.end(), file.begin(), file.end());
    const size_t end = file.size() - 10 - 2; // before the EOI and the scan after it
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        int32_t start;
        uint64_t blocks;
    } cases[] = {
        {"whole", file, 0, 350},
        {"from an offset", after, 4, 350},
        {"no end of image", std::vector<uint8_t>(file.begin(), file.begin() + end), 0, 350},
        {"cut inside the third scan header", std::vector<uint8_t>(file.begin(), file.end() - 16), 0,
         250},
        {"SOI only", {0xFF, 0xD8}, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Count(c.bytes, c.start), c.blocks) << c.what;
}

TEST(JpegScanCount, StopsOncePastTheLimit) {
    const uint64_t blocks = Count(Walked(), 0, 120);
    EXPECT_GT(blocks, 120u);
    EXPECT_LE(blocks, 250u);
}

// --- streams of the caller's that throw --------------------------------------------

// A caller's stream that throws while libjpeg reads or writes through it:
// the exception stays out of libjpeg, the call fails with libjpeg's read or
// write error, and the decompressor or compressor is freed. (The EXIF
// reader, before libjpeg, reads the header up to the first scan.)
TEST(JpegStreams, AStreamThatThrowsIsAFailedReadOrWrite) {
    const std::vector<uint8_t> jpeg = fixture::ReadFile(fixture::Path("jpeg_progressive.jpg"));
    size_t scan = 0;
    while (scan + 1 < jpeg.size() && !(jpeg[scan] == 0xFF && jpeg[scan + 1] == 0xDA))
        scan++;
    codectest::ThrowingStream in(jpeg, scan + 32);
    RxImage image(ImageFormat::Unknown);
    EXPECT_FALSE(image.Decode(&in, ImageFormat::JPG));
    EXPECT_STREQ(image.info.lastError, "Input file read error");

    RxImage picture(40, 30, 24, ImageFormat::Unknown);
    picture.Clear(0x80);
    codectest::ThrowingStream out(100);
    EXPECT_FALSE(picture.Encode(&out, ImageFormat::JPG));
    EXPECT_STREQ(picture.info.lastError, "Output file write error --- out of disk space?");
}
