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

// The bound holds the walk of the scans to the decode's work limit, here
// lowered by the caller to 100 ms: a Huffman-coded block costs 20 ns and a
// restart 50, an arithmetic-coded block of a sequential scan 200. A
// 2000 x 2000 grey picture has 62,500 blocks, 1.25 ms a scan: 80 scans
// fit and 81 do not, unless the caller raises the limit; a small picture
// may have many scans. Huffman-coded scans without data leave every
// coefficient 0: mid grey.
TEST(JpegScanBound, FilesPassOrFailByTheWorkTheirScansAsk) {
    constexpr uint64_t kMs = 1000000;
    const struct {
        const char* what;
        Frame frame;
        int scans;
        uint64_t workNs;
        bool decodes;
    } cases[] = {
        {"2000 grey, 80 progressive scans", {kProgressive, 2000, 1, 0}, 80, 100 * kMs, true},
        {"2000 grey, 81 progressive scans", {kProgressive, 2000, 1, 0}, 81, 100 * kMs, false},
        {"2000 grey, 81 progressive scans, the limit raised",
         {kProgressive, 2000, 1, 0},
         81,
         102 * kMs,
         true},
        // 4.375 ms a scan.
        {"2000 grey, 22 scans, restart at every block",
         {kProgressive, 2000, 1, 1},
         22,
         100 * kMs,
         true},
        {"2000 grey, 23 scans, restart at every block",
         {kProgressive, 2000, 1, 1},
         23,
         100 * kMs,
         false},
        {"64 grey, 6001 progressive scans", {kProgressive, 64, 1, 0}, 6001, 100 * kMs, true},
        // Scans of one of three components each walk 62,500 blocks.
        {"2000 colour, 80 sequential scans", {kSequential, 2000, 3, 0}, 80, 100 * kMs, true},
        {"2000 colour, 81 sequential scans", {kSequential, 2000, 3, 0}, 81, 100 * kMs, false},
        {"2000 colour, 8 sequential arithmetic scans",
         {kSequentialArithmetic, 2000, 3, 0},
         8,
         100 * kMs,
         true},
        {"2000 colour, 9 sequential arithmetic scans",
         {kSequentialArithmetic, 2000, 3, 0},
         9,
         100 * kMs,
         false},
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> bytes = EmptyScans(c.frame, c.scans);
        RxImage image(ImageFormat::Unknown);
        RxLimits limits = RxLimits::Defaults();
        limits.workNs = c.workNs;
        image.SetLimits(limits);
        const bool decoded = image.Decode(bytes.data(), uint32_t(bytes.size()), ImageFormat::JPG);
        ASSERT_EQ(decoded, c.decodes) << c.what << ": " << image.info.lastError;
        EXPECT_EQ(image.GetLimits().workNs, c.workNs) << c.what << ": the caller's limits stay";
        if (!c.decodes) {
            EXPECT_STREQ(image.info.lastError, kTooManyScans) << c.what;
            EXPECT_EQ(image.dib, nullptr) << c.what;
            continue;
        }
        EXPECT_EQ(image.GetWidth(), c.frame.side) << c.what;
        // (An arithmetic decoder reads coefficients of its own from no data.)
        if (c.frame.marker == kSequentialArithmetic) continue;
        const RGBQUAD centre = image.GetPixelColor(c.frame.side / 2, c.frame.side / 2, false);
        EXPECT_EQ(centre.rgbRed, 128) << c.what;
        EXPECT_EQ(centre.rgbBlue, 128) << c.what;
    }
}

// A reduced output does not reduce the blocks libjpeg decodes: a large
// sequential picture of one scan, decoded at an eighth of its size, is
// held to the work of all its blocks. 16000 x 16000 grey, arithmetic
// coded, without data: 4,000,000 blocks of 200 ns, 0.8 s; at full size
// the picture limit (lowered here to 200 MB) refuses it first.
TEST(JpegScanBound, AReducedOutputPaysForEveryBlockDecoded) {
    const std::vector<uint8_t> bytes = EmptyScans({kSequentialArithmetic, 16000, 1, 0}, 1);
    const struct {
        uint8_t scale;
        uint64_t workNs;
        const char* refusal; // null: decodes
    } cases[] = {
        {8, 700000000, kTooManyScans},
        {8, 900000000, nullptr},
        {1, 900000000, "RXIMAGE_MAX_MEMORY exceeded"},
    };
    for (const auto& c : cases) {
        RxImage image(ImageFormat::Unknown);
        image.SetLimits({200000000, RxLimits::kDefaultWorkingBytes, c.workNs});
        image.info.jpegScale = c.scale;
        const bool decoded = image.Decode(bytes.data(), uint32_t(bytes.size()), ImageFormat::JPG);
        const std::string what =
            "scale " + std::to_string(c.scale) + ", " + std::to_string(c.workNs / 1000000) + " ms";
        if (c.refusal) {
            EXPECT_FALSE(decoded) << what;
            EXPECT_STREQ(image.info.lastError, c.refusal) << what;
        } else {
            ASSERT_TRUE(decoded) << what << ": " << image.info.lastError;
            EXPECT_EQ(image.GetWidth(), 2000) << what;
        }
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

// After SOI: an APP1 segment holding a scan header's bytes (not a scan);
// the frame: 80 x 80, component 1 sampled 2 x 2 (100 blocks alone),
// components 2 and 3 1 x 1 (25 blocks each), 25 MCUs of 6 blocks when
// interleaved; a scan of component 1 whose data holds a stuffed 0xFF, a
// restart marker and, before the next marker, fill bytes (4 bytes of
// data); a scan of all three (2 bytes of data); a scan of an identifier the
// frame lacks (counted as its largest component); EOI, and a scan after
// it, which no decoder reads. 100 + 150 + 100 blocks.
std::vector<uint8_t> Walked() {
    Bytes b;
    b.raw({0xFF, 0xD8, 0xFF, 0xE1, 0, 12, 0xFF, 0xDA, 0, 8, 1, 1, 0, 0, 63, 0});
    b.raw({0xFF, 0xC0, 0, 17, 8, 0, 80, 0, 80, 3, 1, 0x22, 0, 2, 0x11, 0, 3, 0x11, 0});
    Scan(b, {1});
    b.raw({0x12, 0xFF, 0x00, 0x34, 0xFF, 0xD3, 0x56, 0xFF, 0xFF});
    Scan(b, {1, 2, 3});
    b.raw({0x00, 0x01});
    Scan(b, {9});
    b.raw({0xFF, 0xD9});
    Scan(b, {1});
    return b.data;
}

RxJpeg::ScanCount Count(const std::vector<uint8_t>& bytes, int32_t start,
                        uint64_t stopPastNs = uint64_t(1) << 40) {
    RxMemoryStream stream(const_cast<uint8_t*>(bytes.data()), int32_t(bytes.size()));
    const int32_t at = int32_t(bytes.size() / 2);
    stream.Seek(at, 0);
    const RxJpeg::ScanCount count = RxJpeg::CountScans(&stream, start, stopPastNs);
    EXPECT_EQ(stream.Tell(), at) << "the stream is left where it was";
    return count;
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
        int scans;
        uint64_t blocks, data;
    } cases[] = {
        {"whole", file, 0, 3, 350, 6},
        {"from an offset", after, 4, 3, 350, 6},
        {"no end of image", std::vector<uint8_t>(file.begin(), file.begin() + end), 0, 3, 350, 6},
        {"cut inside the third scan header", std::vector<uint8_t>(file.begin(), file.end() - 16), 0,
         2, 250, 6},
        {"SOI only", {0xFF, 0xD8}, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const RxJpeg::ScanCount count = Count(c.bytes, c.start);
        EXPECT_EQ(count.scans, c.scans) << c.what;
        EXPECT_EQ(count.blocks, c.blocks) << c.what;
        EXPECT_EQ(count.dataBytes, c.data) << c.what;
    }
}

// A scan's data pays for its walk: the same scans with their data taken
// out leave more unpaid, and the scan that holds every component of a
// sequential frame is the only one libjpeg reads.
TEST(JpegScanCount, DataPaysForTheWalkOfItsScan) {
    const std::vector<uint8_t> bare = jpegbytes::EmptyScans({kProgressive, 80, 3, 0}, 3);
    std::vector<uint8_t> filled = bare;
    // 200 bytes of data after the first scan's header.
    size_t second = 0;
    for (size_t i = 0, seen = 0; i + 1 < filled.size(); i++)
        if (filled[i] == 0xFF && filled[i + 1] == 0xDA && ++seen == 2) second = i;
    ASSERT_NE(second, 0u);
    filled.insert(filled.begin() + second, 200, 0x5A);
    const RxJpeg::ScanCount without = Count(bare, 0), with = Count(filled, 0);
    EXPECT_EQ(with.blocks, without.blocks);
    EXPECT_EQ(with.dataBytes, 200u);
    EXPECT_LT(with.unpaidNs, without.unpaidNs);
    EXPECT_GT(without.unpaidNs, 0u);

    const std::vector<uint8_t> single = EmptyScans({kSequential, 800, 1, 0}, 5);
    EXPECT_EQ(Count(single, 0).scans, 1) << "a grey sequential file is read in one scan";
}

// libjpeg keeps every coefficient (64 of 2 bytes a block) of a frame it
// reads in several scans; one sequential scan of every component keeps
// none. 80 x 80 pixels are 10 x 10 blocks a component.
TEST(JpegScanCount, CoefficientsOfAFrameReadInSeveralScans) {
    const struct {
        const char* what;
        jpegbytes::Frame frame;
        int scans;
        uint64_t bytes;
    } cases[] = {
        {"progressive grey", {kProgressive, 80, 1, 0}, 3, 100 * 128},
        {"progressive colour", {kProgressive, 80, 3, 0}, 3, 3 * 100 * 128},
        {"sequential grey", {kSequential, 80, 1, 0}, 1, 0},
        {"sequential colour, a scan a component", {kSequential, 80, 3, 0}, 3, 3 * 100 * 128}};
    for (const auto& c : cases)
        EXPECT_EQ(Count(EmptyScans(c.frame, c.scans), 0).coefficientBytes, c.bytes) << c.what;
}

TEST(JpegScanCount, StopsOncePastTheLimit) {
    const RxJpeg::ScanCount full = Count(Walked(), 0);
    const RxJpeg::ScanCount part = Count(Walked(), 0, 1);
    EXPECT_GT(part.unpaidNs, 1u);
    EXPECT_LT(part.scans, full.scans);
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
