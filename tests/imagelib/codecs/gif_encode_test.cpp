// GIF encoding: each coder at each depth read back by this library's own
// decoder, the 24-bit tiling, the run-length coder's economy, the
// multipage writer's loops, checks and screen, comments and write errors.
#include <gtest/gtest.h>

#include <string>

#include "imagelib/codecs/RxImageGIF.h"
#include "tests/imagelib/codecs/codec_files.h"
#include "tests/imagelib/codecs/gif_test_files.h"

using codecfiles::Encoded;
using giffile::Blocks;

namespace {

using Bytes = std::vector<uint8_t>;

// A palette picture whose indices mix runs and changes.
RxImage Indexed(int width, int height, int bpp) {
    // Builds a palette picture with 1 << bpp entries, so 2 colours at 1 bit and 256 at 8; each
    // entry's red is i * 37 and blue i * 11, both cut to a byte by the uint8_t cast.
    RxImage image(width, height, bpp, ImageFormat::Unknown);
    const int colours = 1 << bpp;
    for (int i = 0; i < colours; i++)
        image.SetPaletteColor(uint8_t(i), uint8_t(i * 37), uint8_t(255 - i), uint8_t(i * 11));
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            // Rows where y % 3 is 0 take noise, which changes at nearly every pixel; the other
            // rows take runs seven pixels long that shift by one each row. At 1 bit, (14, 1) gives
            // run (2 + 1) % 2 = 1, and (1, 0) gives noise 13 % 2 = 1.
            const int run = (x / 7 + y) % colours, noise = (x * 13 + y * 7) % colours;
            image.SetPixelIndex(x, y, uint8_t(y % 3 == 0 ? noise : run));
        }
    }
    return image;
}

::testing::AssertionResult SameIndices(const RxImage& a, const RxImage& b) {
    // Compares the colour each pixel resolves to, not its raw index, so the same check serves
    // palette and 24-bit pictures; the fourth byte of RGBQUAD is not compared.
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight())
        return ::testing::AssertionFailure() << "sizes differ";
    for (int y = 0; y < a.GetHeight(); y++) {
        for (int x = 0; x < a.GetWidth(); x++) {
            const RGBQUAD p = a.GetPixelColor(x, y, false), q = b.GetPixelColor(x, y, false);
            if (p.rgbRed != q.rgbRed || p.rgbGreen != q.rgbGreen || p.rgbBlue != q.rgbBlue)
                return ::testing::AssertionFailure() << "pixel " << x << "," << y;
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(GifEncode, EveryCoderAtEveryDepthReadsBack) {
    // Every coder is tried at 1, 4 and 8 bits; the decoded picture must keep the source depth as
    // well as its colours.
    for (uint32_t coder : {RxGifCoder::Rle, RxGifCoder::Plain, RxGifCoder::Lzw}) {
        for (int bpp : {1, 4, 8}) {
            // Big enough for the code tables to fill and clear several times.
            RxImage image = Indexed(300, 120, bpp);
            image.info.codecOptions = coder;
            const Bytes file = Encoded(image, ImageFormat::GIF);
            ASSERT_FALSE(file.empty()) << coder << " " << bpp << ": " << image.info.lastError;
            codecfiles::Decoded d(file, ImageFormat::GIF);
            ASSERT_NE(d.image.dib, nullptr) << coder << " " << bpp;
            EXPECT_EQ(d.image.GetBpp(), bpp);
            EXPECT_TRUE(SameIndices(image, d.image)) << "coder " << coder << ", " << bpp << " bits";
        }
    }
}

TEST(GifEncode, RunsCostFewCodes) {
    RxImage image(100, 1, 8, ImageFormat::Unknown);
    image.Clear(5);
    // No coder is set here, so this file uses the default coder. The 20-byte bound below only
    // holds if that default is the run coder.
    const Bytes rle = Encoded(image, ImageFormat::GIF);
    image.info.codecOptions = RxGifCoder::Plain;
    // 100 pixels plus the clear and end codes make the 102 codes; at 9 bits each that is 918 bits,
    // which rounds up to 115 bytes. On the run side, 1 + 2 + ... + 13 is 91 pixels, and 9 more
    // make the 100.
    const Bytes plain = Encoded(image, ImageFormat::GIF);
    // Plain codes: 102 codes of 9 bits or more; runs after a clear: 1 + 2 +
    // ... + 13 pixels then 9 more, 14 codes besides the clear and end codes.
    EXPECT_GE(Blocks(plain).dataBytes, 115u);
    EXPECT_LE(Blocks(rle).dataBytes, 20u);
}

// The option word picks the coder whatever format the image came from.
TEST(GifEncode, CoderFromTheOptionWordWhateverTheFormat) {
    RxImage image(64, 64, 8, ImageFormat::GIF);
    image.Clear(3);
    const size_t rle = Blocks(Encoded(image, ImageFormat::GIF)).dataBytes;
    image.info.codecOptions = RxGifCoder::Plain;
    const size_t plain = Blocks(Encoded(image, ImageFormat::GIF)).dataBytes;
    // This gap makes the plain size a marker: had the coder followed the source format, a loop
    // pass would come back near the run size.
    ASSERT_LT(rle * 10, plain);
    for (uint32_t format : {ImageFormat::Unknown, ImageFormat::PNG, ImageFormat::BMP,
                            ImageFormat::TIF, ImageFormat::JPG}) {
        // Only the source format changes, and codecOptions stays on the plain coder, so each size
        // must equal the plain one exactly.
        image.info.format = format;
        EXPECT_EQ(Blocks(Encoded(image, ImageFormat::GIF)).dataBytes, plain) << format;
    }
}

TEST(GifEncode, TrueColourIsWrittenAsTiles) {
    const struct {
        int width, height;
        // Tiles are at most 17 wide and 15 high and follow in row order. 17 × 15 is 255 pixels, so
        // no tile holds more colours than an 8-bit table.
        std::vector<Blocks::Descriptor> tiles;
    } cases[] = {
        {34, 15, {{0, 0, 17, 15}, {17, 0, 17, 15}}},
        {20, 16, {{0, 0, 17, 15}, {17, 0, 3, 15}, {0, 15, 17, 1}, {17, 15, 3, 1}}},
    };
    for (const auto& c : cases) {
        RxImage image(c.width, c.height, 24, ImageFormat::Unknown);
        for (int y = 0; y < c.height; y++) {
            for (int x = 0; x < c.width; x++)
                image.SetPixelColor(x, y,
                                    RGBQUAD{uint8_t(x * 7), uint8_t(y * 9), uint8_t(x ^ y), 0});
        }
        const Bytes file = Encoded(image, ImageFormat::GIF);
        const Blocks blocks(file);
        ASSERT_EQ(blocks.descriptors.size(), c.tiles.size()) << c.width;
        for (size_t i = 0; i < c.tiles.size(); i++) {
            EXPECT_EQ(blocks.descriptors[i].left, c.tiles[i].left);
            EXPECT_EQ(blocks.descriptors[i].top, c.tiles[i].top);
            EXPECT_EQ(blocks.descriptors[i].width, c.tiles[i].width);
            EXPECT_EQ(blocks.descriptors[i].height, c.tiles[i].height);
        }
        // Where the first tile is smaller than the picture both ways, the
        // whole picture reads back as one 24-bit image; otherwise the file
        // reads as its first tile.
        codecfiles::Decoded d(file, ImageFormat::GIF);
        // At 34 x 15 the height equals the tile's, so the first tile is only narrower than the
        // screen, and the decoder gives an 8-bit first tile 17 wide.
        const bool whole = c.width > 17 && c.height > 15;
        ASSERT_EQ(d.image.GetBpp(), whole ? 24 : 8) << c.width;
        if (whole) {
            EXPECT_TRUE(SameIndices(image, d.image)) << c.width;
        } else {
            EXPECT_EQ(d.image.GetWidth(), 17);
        }
    }
}

TEST(GifEncode, MultipageLoopsAndScreen) {
    RxImage first = Indexed(12, 10, 4), second = Indexed(8, 8, 8), third = Indexed(5, 3, 1);
    second.info.xOffset = 10;
    second.info.yOffset = 5;
    RxImage* pages[] = {&first, &second, &third};
    const struct {
        int loops;
        int written; // -1: no loop extension
    } cases[] = {{0, 0}, {1, -1}, {5, 4}};
    for (const auto& c : cases) {
        RxImageGIF gif;
        gif.SetLoops(c.loops);
        // A 300-character comment comes back as 255 characters, so the writer keeps no more than
        // 255 of it.
        gif.SetComment(std::string(300, 'c').c_str());
        RxMemoryStream out;
        out.Open();
        ASSERT_TRUE(gif.Encode(&out, pages, 3, true)) << gif.info.lastError;
        const Bytes file(out.buffer, out.buffer + out.Size());
        EXPECT_EQ(Blocks(file).loops, c.written) << c.loops;
        // Bytes 6 to 9 hold the logical screen's width and height, low byte first. The widest page
        // is 12, but the second page reaches 10 + 8 = 18; heights give max(10, 5 + 8) = 13.
        EXPECT_EQ(file[6] | file[7] << 8, 18); // 10 + 8
        EXPECT_EQ(file[8] | file[9] << 8, 13); // 5 + 8
        // Writing leaves the holder's own loop count as it was set, not as stored.
        EXPECT_EQ(gif.GetLoops(), c.loops);
        for (int32_t frame = 0; frame < 3; frame++) {
            RxImageGIF back;
            back.info.frameIndex = frame;
            RxMemoryStream in(out.buffer, out.Size());
            ASSERT_TRUE(back.Decode(&in)) << frame;
            EXPECT_EQ(back.info.frameCount, 3);
            EXPECT_TRUE(SameIndices(*pages[frame], back)) << frame;
            if (c.written >= 0) {
                // Where no extension was written, the read-back count is left unchecked.
                EXPECT_EQ(back.GetLoops(), c.written);
            }
            EXPECT_EQ(std::string(back.GetComment()), std::string(255, 'c'));
        }
    }
}

TEST(GifEncode, MultipageRefusals) {
    // colour is 24-bit, empty has no pixels, and distant at x 65534 with width 4 would end past
    // 65535.
    RxImage page = Indexed(4, 4, 8), colour(4, 4, 24, 0), empty(ImageFormat::GIF);
    RxImage* withColour[] = {&page, &colour};
    RxImage* withMissing[] = {&page, nullptr};
    RxImage* withEmpty[] = {&page, &empty};
    RxImage* none[] = {nullptr};
    RxImage distant = Indexed(4, 4, 8);
    distant.info.xOffset = 65534;
    RxImage* withFar[] = {&page, &distant};
    const struct {
        const char* name;
        bool stream;
        RxImage** pages;
        int count;
        const char* error;
    } cases[] = {
        {"no stream", false, withColour, 2, "invalid file pointer"},
        {"no pages", true, none, 1, "multipage GIF, no images!"},
        {"count 0", true, withColour, 0, "multipage GIF, no images!"},
        {"missing page", true, withMissing, 2, "Bad image pointer"},
        {"empty page", true, withEmpty, 2, "Bad image pointer"},
        {"24-bit page", true, withColour, 2,
         "multipage GIF: pages must have a palette (8 bits or fewer)"},
        {"page beyond the screen", true, withFar, 2,
         "multipage GIF: a page lies outside the 65535 x 65535 screen"},
    };
    for (const auto& c : cases) {
        RxImage image(ImageFormat::Unknown);
        RxMemoryStream out;
        out.Open();
        EXPECT_FALSE(image.Encode(c.stream ? &out : nullptr, c.pages, c.count, ImageFormat::GIF))
            << c.name;
        EXPECT_STREQ(image.info.lastError, c.error) << c.name;
        // A refused save writes nothing, so every check here runs before the first byte goes out.
        EXPECT_EQ(out.Size(), 0) << c.name; // nothing half-written
    }
}

namespace {

// Accepts everything, but reports an error once more than limit bytes came.
class FailingStream : public RxMemoryStream {
  public:
    explicit FailingStream(int32_t limit) : limit(limit) { Open(); }
    // Every write still lands in memory; only Error() turns true once the buffer passes limit. The
    // encoder must therefore look at Error() itself to fail.
    int32_t Error() override { return Size() > limit ? 1 : 0; }
    int32_t limit;
};

} // namespace

TEST(GifEncode, AStreamErrorFailsTheWrite) {
    // Each limit crosses the write at a different depth into the file, so the error is seen
    // wherever it first arises, not only at the end.
    for (int32_t limit : {10, 200, 2000}) {
        RxImage image = Indexed(60, 40, 8);
        FailingStream stream(limit);
        EXPECT_FALSE(image.Encode(&stream, ImageFormat::GIF)) << limit;
        EXPECT_STREQ(image.info.lastError, "Write Error in GIF file") << limit;
    }
}

TEST(GifEncode, AFailedMultipageSaveLeavesNoTraceOnTheNext) {
    RxImage first = Indexed(12, 10, 4), second = Indexed(8, 8, 8);
    RxImage* pages[] = {&first, &second};
    const struct {
        const char* name;
        // Both flags test the same rule: a save after a failed one must carry no stale error or
        // partial state into its output.
        bool holderFailedBefore; // the same image wrote a multipage file that failed
        bool pageFailedBefore;   // a page itself failed a save of its own
    } cases[] = {
        {"after a failed multipage save", true, false},
        {"with a page whose own save failed", false, true},
    };
    for (const auto& c : cases) {
        RxImage holder(ImageFormat::Unknown);
        if (c.holderFailedBefore) {
            FailingStream broken(20);
            ASSERT_FALSE(holder.Encode(&broken, pages, 2, ImageFormat::GIF)) << c.name;
            ASSERT_STREQ(holder.info.lastError, "Write Error in GIF file") << c.name;
        }
        if (c.pageFailedBefore) {
            FailingStream broken(20);
            ASSERT_FALSE(second.Encode(&broken, ImageFormat::GIF)) << c.name;
            ASSERT_STREQ(second.info.lastError, "Write Error in GIF file") << c.name;
        }
        RxMemoryStream out;
        out.Open();
        // This save must succeed and read back page for page, whatever failure came before it.
        EXPECT_TRUE(holder.Encode(&out, pages, 2, ImageFormat::GIF)) << c.name;
        for (int32_t frame = 0; frame < 2; frame++) {
            RxImageGIF back;
            back.info.frameIndex = frame;
            RxMemoryStream in(out.buffer, out.Size());
            ASSERT_TRUE(back.Decode(&in)) << c.name << " " << frame;
            EXPECT_TRUE(SameIndices(*pages[frame], back)) << c.name << " " << frame;
        }
        // second is shared by both cases, so its error text is cleared for the next case.
        second.info.lastError[0] = '\0';
    }
}

TEST(GifEncode, ASingleFrameWithOffsetsLiesInsideItsScreen) {
    // The logical screen reaches to the frame's far edges.
    const struct { int x, y, bpp; } cases[] = {{5, 2, 8}, {0, 7, 4}, {3, 0, 1}};
    for (const auto& c : cases) {
        RxImage image = Indexed(4, 3, c.bpp);
        image.info.xOffset = c.x;
        image.info.yOffset = c.y;
        const Bytes file = Encoded(image, ImageFormat::GIF);
        ASSERT_FALSE(file.empty()) << image.info.lastError;
        EXPECT_EQ(file[6] | file[7] << 8, 4 + c.x);
        EXPECT_EQ(file[8] | file[9] << 8, 3 + c.y);
        const Blocks blocks(file);
        ASSERT_EQ(blocks.descriptors.size(), 1u);
        EXPECT_EQ(blocks.descriptors[0].left, c.x);
        EXPECT_EQ(blocks.descriptors[0].top, c.y);
        codecfiles::Decoded d(file, ImageFormat::GIF);
        ASSERT_NE(d.image.dib, nullptr) << c.x << "," << c.y << ": " << d.image.info.lastError;
        EXPECT_TRUE(SameIndices(image, d.image)) << c.x << "," << c.y;
    }
    // Offsets no screen can hold are refused before a byte is written.
    for (const int x : {-1, 65533}) {
        RxImage image = Indexed(4, 3, 8);
        image.info.xOffset = x;
        RxMemoryStream out;
        out.Open();
        EXPECT_FALSE(image.Encode(&out, ImageFormat::GIF)) << x;
        EXPECT_STREQ(image.info.lastError, "GIF: the frame lies outside the 65535 x 65535 screen")
            << x;
        EXPECT_EQ(out.Size(), 0) << x;
    }
}
