// GIF decoding: the committed ImageMagick fixtures against ImageMagick's
// own pixels, and files built byte by byte for the edge cases.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <new>
#include <string>

#include "imagelib/codecs/RxImageGIF.h"
#include "tests/imagelib/codecs/codec_files.h"
#include "tests/imagelib/codecs/gif_test_files.h"
#include "tests/imagelib/fixture_patterns.h"

using namespace codecfiles;
using giffile::Builder;
using giffile::Bytes;
using giffile::Frame;
using giffile::Table;

namespace {

// Decodes one frame through the codec class, which keeps the GIF fields.
struct GifDecoded {
    GifDecoded(Bytes data, int32_t frame) : bytes(std::move(data)) {
        gif.info.frameIndex = frame;
        RxMemoryStream stream(bytes.data(), int32_t(bytes.size()));
        ok = gif.Decode(&stream);
        position = stream.Tell();
    }
    Bytes bytes;
    RxImageGIF gif;
    bool ok;
    int32_t position;
};

// Index of the picture pixel (x, y), y from the top.
int IndexAt(const RxImage& image, int x, int y) {
    return image.GetPixelIndex(x, image.GetHeight() - 1 - y);
}

Frame Solid(int left, int top, int width, int height, uint8_t index) {
    Frame f;
    f.left = left, f.top = top, f.width = width, f.height = height;
    f.pixels.assign(size_t(width) * height, index);
    return f;
}

} // namespace

TEST(GifDecode, ImageMagickFixturesGiveItsPixels) {
    const struct {
        const char* file;
        const char* reference;
        int frame;
    } cases[] = {
        {"gif_palette.gif", "gif_palette.ppm", 0}, {"gif_interlaced.gif", "gif_interlaced.ppm", 0},
        {"gif_anim.gif", "gif_anim_0.ppm", 0},     {"gif_anim.gif", "gif_anim_1.ppm", 1},
        {"gif_anim.gif", "gif_anim_2.ppm", 2},
    };
    for (const auto& c : cases) {
        RxImage image(ImageFormat::GIF);
        image.info.frameIndex = c.frame;
        const Bytes bytes = fixture::ReadFile(fixture::Path(c.file));
        ASSERT_TRUE(image.Decode(bytes.data(), uint32_t(bytes.size()), ImageFormat::GIF))
            << c.file << " " << c.frame << ": " << image.info.lastError;
        EXPECT_EQ(image.info.format, ImageFormat::GIF);
        EXPECT_TRUE(SamePixels(image, LoadPnm(fixture::Path(c.reference))))
            << c.file << " frame " << c.frame;
    }
}

TEST(GifDecode, AnimationFieldsAndAMissingFrame) {
    const Bytes bytes = fixture::ReadFile(fixture::Path("gif_anim.gif"));
    GifDecoded d(bytes, 1);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.gif.info.frameCount, 3);
    EXPECT_EQ(d.gif.GetLoops(), 3); // ImageMagick's -loop 4 writes a count of 3
    EXPECT_EQ(d.gif.info.frameDelay, 7u);
    EXPECT_EQ(d.gif.GetDisposalMethod(), 1);
    EXPECT_STREQ(d.gif.GetComment(), "made for the codec tests");

    for (int frame : {3, -1}) {
        RxImage image(1, 1, 24, ImageFormat::BMP);
        image.info.frameIndex = frame;
        EXPECT_FALSE(image.Decode(bytes.data(), uint32_t(bytes.size()), ImageFormat::GIF));
        EXPECT_EQ(image.info.frameCount, 3);
        EXPECT_EQ(image.GetWidth(), 1); // untouched
    }
    RxImage sizeOnly(ImageFormat::GIF);
    sizeOnly.info.escape = -1;
    EXPECT_TRUE(sizeOnly.Decode(bytes.data(), uint32_t(bytes.size()), ImageFormat::GIF));
    EXPECT_EQ(sizeOnly.dib, nullptr);
    EXPECT_EQ(sizeOnly.GetWidth(), 16);
    EXPECT_EQ(sizeOnly.GetHeight(), 12);
}

TEST(GifDecode, InterlacedLinesLandOnTheirRows) {
    const struct {
        int height;
        std::vector<int> rowOfLine; // picture row (from the top) of each file line
    } cases[] = {
        {4, {0, 2, 1, 3}},
        {1, {0}},
        {2, {0, 1}},
        {9, {0, 8, 4, 2, 6, 1, 3, 5, 7}},
    };
    for (const auto& c : cases) {
        Frame f = Solid(0, 0, 1, c.height, 0);
        f.interlaced = true;
        for (int line = 0; line < c.height; line++)
            f.pixels[line] = uint8_t(line);
        GifDecoded d(Builder(1, c.height, Table(16)).Add(f).Finish(), 0);
        ASSERT_TRUE(d.ok);
        for (int line = 0; line < c.height; line++)
            EXPECT_EQ(IndexAt(d.gif, 0, c.rowOfLine[line]), line) << c.height << " line " << line;
    }
}

TEST(GifDecode, FrameEdgeCases) {
    const Bytes table = Table(4);
    Frame zeroWide = Solid(0, 0, 0, 3, 1);
    Frame outside = Solid(5, 0, 4, 4, 1); // screen is 6 wide
    Frame good = Solid(1, 1, 2, 2, 3);
    Frame badSizeLow = Solid(0, 0, 2, 2, 1), badSizeHigh = Solid(0, 0, 2, 2, 1);
    badSizeLow.minCodeSize = 1;
    badSizeHigh.minCodeSize = 10;
    Frame extra = Solid(0, 0, 2, 2, 2);
    // Sub-blocks after the end code that look like blocks: skipped whole.
    extra.extraBlocks = {3, 0x2C, 0x21, 0x3B};
    const struct {
        const char* name;
        Bytes file;
        int frame;
        bool ok;
        const char* error;
        int width, index;
    } cases[] = {
        {"zero-width frame asked", Builder(6, 4, table).Add(zeroWide).Add(good).Finish(), 0, false,
         "GIF: the requested frame has no pixels", 0, 0},
        {"frame after a zero-width one", Builder(6, 4, table).Add(zeroWide).Add(good).Finish(), 1,
         true, "", 2, 3},
        {"frame outside the screen asked", Builder(6, 4, table).Add(outside).Add(good).Finish(), 0,
         false, "GIF: the requested frame lies outside the logical screen", 0, 0},
        {"frame after an outside one", Builder(6, 4, table).Add(outside).Add(good).Finish(), 1,
         true, "", 2, 3},
        {"minimum code size 1", Builder(6, 4, table).Add(badSizeLow).Finish(), 0, true, "", 2, 0},
        {"minimum code size 10", Builder(6, 4, table).Add(badSizeHigh).Finish(), 0, true, "", 2, 0},
        {"blocks left after the end code", Builder(6, 4, table).Add(extra).Add(good).Finish(), 1,
         true, "", 2, 3},
        {"not a GIF", {'G', 'I', 'F', '7', '8', '9', 'a'}, 0, false, "GIF: not a GIF file", 0, 0},
        // A graphic control block must hold 4 bytes: the walk stops there.
        {"graphic control block of size 0",
         Builder(6, 4, table).Raw({0x21, 0xF9, 0, 0}).Add(good).Finish(), 0, false,
         "GIF: a graphic control block does not hold 4 bytes", 0, 0},
        {"graphic control block of size 5",
         Builder(6, 4, table).Raw({0x21, 0xF9, 5, 0, 0, 0, 0, 0, 0}).Add(good).Finish(), 0, false,
         "GIF: a graphic control block does not hold 4 bytes", 0, 0},
        {"frame before a graphic control block of size 0",
         Builder(6, 4, table).Add(good).Raw({0x21, 0xF9, 0, 0}).Add(good).Finish(), 0, true, "", 2,
         3},
        {"frame after a graphic control block of size 0",
         Builder(6, 4, table).Add(good).Raw({0x21, 0xF9, 0, 0}).Add(good).Finish(), 1, false,
         "GIF: a graphic control block does not hold 4 bytes", 0, 0},
        {"application block name of 10 bytes", Builder(6, 4, table).Raw({0x21, 0xFF, 10}).Finish(),
         0, false, "GIF: an application block does not hold 11 bytes", 0, 0},
        {"file ending inside a graphic control block",
         Builder(6, 4, table).Add(good).Raw({0x21, 0xF9, 4, 0}).Finish(), 1, false,
         "GIF: the file ends inside an extension block", 0, 0},
        {"frame index past the frames", Builder(6, 4, table).Add(good).Finish(), 1, false,
         "GIF: the requested frame is not in the file", 0, 0},
        {"global table cut short",
         {'G', 'I', 'F', '8', '9', 'a', 6, 0, 4, 0, 0x81, 0, 0, 1, 2},
         0,
         false,
         "GIF: the file ends inside a colour table",
         0,
         0},
    };
    for (const auto& c : cases) {
        GifDecoded d(c.file, c.frame);
        EXPECT_EQ(d.ok, c.ok) << c.name;
        EXPECT_STREQ(d.gif.info.lastError, c.error) << c.name;
        if (c.ok) {
            EXPECT_EQ(d.gif.GetWidth(), c.width) << c.name;
            EXPECT_EQ(IndexAt(d.gif, 0, 0), c.index) << c.name;
        }
    }
}

// A decode the caller stops, and one without a stream, say why they failed.
TEST(GifDecode, StoppedAndStreamlessDecodesHaveATextEach) {
    const Bytes file = Builder(2, 2, Table(4)).Add(Solid(0, 0, 2, 2, 1)).Finish();
    RxImageGIF stopped;
    stopped.info.escape = 1;
    RxMemoryStream stream(const_cast<uint8_t*>(file.data()), int32_t(file.size()));
    EXPECT_FALSE(stopped.Decode(&stream));
    EXPECT_STREQ(stopped.info.lastError, "Cancelled");
    RxImageGIF streamless;
    EXPECT_FALSE(streamless.Decode(nullptr));
    EXPECT_STREQ(streamless.info.lastError, "null file handler");
}

TEST(GifDecode, BrokenLzwKeepsWhatWasDecoded) {
    Frame f = Solid(0, 0, 4, 2, 2);
    Bytes file = Builder(4, 2, Table(4)).Add(f).Finish();
    // The codes' sub-block starts after header 13, a table of 4 entries,
    // descriptor 10 and the code size byte: cut the data after its first pixels.
    const size_t data = 13 + 3 * 4 + 10 + 1;
    file[data] = 6; // a sub-block of 6 bytes: the clear code and the first line
    file.resize(data + 7);
    GifDecoded d(file, 0);
    ASSERT_TRUE(d.ok) << d.gif.info.lastError;
    EXPECT_EQ(IndexAt(d.gif, 0, 0), 2);
    EXPECT_EQ(IndexAt(d.gif, 3, 1), 0); // never written: index 0

    // Codes far beyond the table: the frame ends, nothing is read outside.
    Frame wild = Solid(0, 0, 8, 8, 1);
    for (size_t i = 0; i < wild.pixels.size(); i++)
        wild.pixels[i] = uint8_t(255 - i);
    Bytes garbage = Builder(8, 8, Table(4)).Add(wild).Finish();
    for (size_t i = data + 7; i + 2 < garbage.size(); i += 3)
        garbage[i] = 0xFF;
    GifDecoded g(garbage, 0);
    EXPECT_TRUE(g.ok);
}

TEST(GifDecode, ColourTablesAndTransparency) {
    Frame first = Solid(0, 0, 3, 2, 1);
    first.localTable = Table(8);
    for (auto& v : first.localTable)
        v = uint8_t(255 - v);
    Frame second = Solid(0, 0, 3, 2, 1);
    Frame third = Solid(0, 0, 3, 2, 2);
    third.transparent = 2;
    const Bytes file = Builder(3, 2, Table(4)).Add(first).Add(second).Add(third).Finish();
    // Frame 1 has no local table: the global one, not frame 0's.
    GifDecoded d(file, 1);
    ASSERT_TRUE(d.ok);
    const RGBQUAD c = d.gif.GetPixelColor(0, 0, false);
    EXPECT_EQ(c.rgbRed, 43);
    EXPECT_EQ(c.rgbGreen, 225);
    EXPECT_EQ(c.rgbBlue, 7);
    // Only frame 2 marks a transparent index; frame 0 carries it all the same,
    // and the palette is filled up to 256 entries with white.
    GifDecoded zero(file, 0);
    EXPECT_EQ(zero.gif.info.transparentIndex, 2);
    EXPECT_EQ(zero.gif.GetBpp(), 4);
    const RGBQUAD white = zero.gif.GetPaletteColor(12);
    EXPECT_EQ(white.rgbRed & white.rgbGreen & white.rgbBlue, 255);
}

TEST(GifDecode, CompositionByDisposalMethod) {
    const Bytes table = Table(4);
    Frame base = Solid(0, 0, 6, 4, 1);
    Frame a = Solid(1, 1, 2, 2, 2), b = Solid(3, 2, 3, 2, 3);
    a.pixels[0] = 0; // index 0 with transparency 0 is not drawn
    const struct {
        const char* name;
        int disposal;
        bool local;
        int width;
        std::vector<std::vector<int>> rows; // expected indices from the top
    } cases[] = {
        {"disposal 1 draws over the picture so far",
         1,
         false,
         6,
         {{1, 1, 1, 1, 1, 1}, {1, 1, 2, 1, 1, 1}, {1, 2, 2, 3, 3, 3}, {1, 1, 1, 3, 3, 3}}},
        {"disposal 2 composes the same way",
         2,
         false,
         6,
         {{1, 1, 1, 1, 1, 1}, {1, 1, 2, 1, 1, 1}, {1, 2, 2, 3, 3, 3}, {1, 1, 1, 3, 3, 3}}},
        {"disposal 3 gives the frame alone", 3, false, 3, {{3, 3, 3}, {3, 3, 3}}},
        {"a local table gives the frame alone", 1, true, 3, {{3, 3, 3}, {3, 3, 3}}},
    };
    for (const auto& c : cases) {
        Frame fa = a, fb = b;
        fa.disposal = fb.disposal = c.disposal;
        fa.transparent = 0;
        if (c.local) fa.localTable = fb.localTable = table;
        GifDecoded d(Builder(6, 4, table).Add(base).Add(fa).Add(fb).Finish(), 2);
        ASSERT_TRUE(d.ok) << c.name;
        ASSERT_EQ(d.gif.GetWidth(), c.width) << c.name;
        for (size_t y = 0; y < c.rows.size(); y++) {
            for (size_t x = 0; x < c.rows[y].size(); x++)
                EXPECT_EQ(IndexAt(d.gif, int(x), int(y)), c.rows[y][x])
                    << c.name << " " << x << "," << y;
        }
    }
}

TEST(GifDecode, LateBlocksTakeEffect) {
    const Bytes file = Builder(2, 2, Table(4))
                           .Add(Solid(0, 0, 2, 2, 1))
                           .Add(Solid(0, 0, 2, 2, 2))
                           .Comment("written after the frames")
                           .Loops(9)
                           .Finish();
    GifDecoded d(file, 0);
    ASSERT_TRUE(d.ok);
    EXPECT_STREQ(d.gif.GetComment(), "written after the frames");
    EXPECT_EQ(d.gif.GetLoops(), 9);
    EXPECT_EQ(d.gif.info.frameCount, 2);
}

TEST(GifDecode, TiledFileBecomesOne24BitPicture) {
    // No global table; tiles of 2 x 2 with their own tables cover 4 x 4.
    Builder builder(4, 4);
    for (int ty = 0; ty < 2; ty++) {
        for (int tx = 0; tx < 2; tx++) {
            Frame f = Solid(2 * tx, 2 * ty, 2, 2, uint8_t(tx + 2 * ty));
            f.localTable = Table(4);
            builder.Add(f);
        }
    }
    RxImage image(ImageFormat::GIF);
    const Bytes file = builder.Finish();
    ASSERT_TRUE(image.Decode(file.data(), uint32_t(file.size()), ImageFormat::GIF));
    ASSERT_EQ(image.GetBpp(), 24);
    ASSERT_EQ(image.GetWidth(), 4);
    EXPECT_EQ(image.info.frameCount, 4);
    EXPECT_EQ(image.info.frameIndex, 3);
    const Bytes t = Table(4);
    for (int y = 0; y < 4; y++) {
        for (int x = 0; x < 4; x++) {
            const int entry = x / 2 + 2 * (y / 2);
            const RGBQUAD c = image.GetPixelColor(x, 3 - y, false);
            EXPECT_EQ(c.rgbRed, t[3 * entry]) << x << "," << y;
            EXPECT_EQ(c.rgbBlue, t[3 * entry + 2]) << x << "," << y;
        }
    }
}

TEST(GifDecode, CodesWithoutALeadingClearCode) {
    // The first code is read as the first after a clear: a literal that adds
    // no table entry, so the code width grows where it would after a clear.
    const struct { int colours, minCodeSize; } cases[] = {{4, 2}, {16, 4}, {256, 8}};
    for (const auto& c : cases) {
        Frame f = Solid(0, 0, 8, 4, 0);
        for (size_t i = 0; i < f.pixels.size(); i++)
            f.pixels[i] = uint8_t((i * 7 + i / 8) % c.colours);
        f.minCodeSize = c.minCodeSize;
        f.leadingClear = false;
        GifDecoded d(Builder(8, 4, Table(c.colours)).Add(f).Finish(), 0);
        ASSERT_TRUE(d.ok) << c.colours;
        int wrong = 0;
        for (int y = 0; y < 4; y++) {
            for (int x = 0; x < 8; x++)
                wrong += IndexAt(d.gif, x, y) != f.pixels[size_t(y) * 8 + x];
        }
        EXPECT_EQ(wrong, 0) << c.colours << " colours";
        EXPECT_EQ(d.position, int32_t(d.bytes.size()) - 1) << "just before the trailer";
    }
}

TEST(GifDecode, ACommentCutShortEndsAtTheBytesRead) {
    Bytes file = Builder(2, 2, Table(4))
                     .Add(Solid(0, 0, 2, 2, 1))
                     .Raw({0x21, 0xFE, 10, 'a', 'b', 'c'}) // 10 announced, 3 there
                     .Finish();
    file.pop_back(); // no trailer: the file ends inside the comment
    // A codec object over memory that is not zero: past what the decoder
    // writes, a fresh comment has no terminator; an earlier one has its own.
    for (const char* earlier : {static_cast<const char*>(nullptr), "an earlier, longer comment"}) {
        void* memory = ::operator new(sizeof(RxImageGIF));
        std::memset(memory, 'x', sizeof(RxImageGIF));
        RxImageGIF* gif = new (memory) RxImageGIF;
        gif->SetComment(earlier);
        RxMemoryStream stream(file.data(), int32_t(file.size()));
        EXPECT_TRUE(gif->Decode(&stream));
        const char* comment = gif->GetComment();
        EXPECT_EQ(std::string(comment, strnlen(comment, 256)), "abc") << (earlier ? earlier : "");
        EXPECT_EQ(IndexAt(*gif, 1, 1), 1);
        gif->~RxImageGIF();
        ::operator delete(memory);
    }
}

TEST(GifDecode, ExtensionsWhoseDataEndsAtOnce) {
    // A block whose first sub-block is the 0 terminator has nothing more to
    // skip: the walk goes on with the next block.
    const Bytes app = {0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 0};
    const struct {
        const char* name;
        Bytes block;
    } cases[] = {
        {"empty comment", {0x21, 0xFE, 0}},
        {"application block without data", app},
    };
    for (const auto& c : cases) {
        const Bytes file = Builder(2, 2, Table(4))
                               .Add(Solid(0, 0, 2, 2, 1))
                               .Raw(c.block)
                               .Add(Solid(0, 0, 2, 2, 3))
                               .Finish();
        GifDecoded d(file, 1);
        ASSERT_TRUE(d.ok) << c.name << ": " << d.gif.info.lastError;
        EXPECT_EQ(d.gif.info.frameCount, 2) << c.name;
        EXPECT_EQ(IndexAt(d.gif, 1, 1), 3) << c.name;
    }
}

// A frame merged over the picture so far, or a tile, draws the pixels its
// data gives: where its data ends early, what lay below stays.
TEST(GifDecode, MergedFramesAndTilesDrawOnlyThePixelsTheirDataGives) {
    Frame base = Solid(0, 0, 4, 2, 1);
    Frame half = Solid(0, 0, 4, 2, 2);
    half.disposal = 1;
    half.pixels.resize(4); // the first row only, then the end code
    GifDecoded merged(Builder(4, 2, Table(4)).Add(base).Add(half).Finish(), 1);
    ASSERT_TRUE(merged.ok) << merged.gif.info.lastError;
    EXPECT_EQ(merged.position, int32_t(merged.bytes.size()) - 1) << "just before the trailer";
    for (int x = 0; x < 4; x++) {
        EXPECT_EQ(IndexAt(merged.gif, x, 0), 2) << x;
        EXPECT_EQ(IndexAt(merged.gif, x, 1), 1) << x;
    }

    // Tiles of 2 x 2 over a 4 x 3 screen; a third tile over the first gives
    // its first row only.
    Builder tiles(4, 3);
    for (int i = 0; i < 3; i++) {
        Frame tile = Solid(i == 1 ? 2 : 0, 0, 2, 2, uint8_t(i + 1));
        tile.localTable = Table(4);
        if (i == 2) tile.pixels.resize(2);
        tiles.Add(tile);
    }
    RxImage image(ImageFormat::GIF);
    const Bytes file = tiles.Finish();
    ASSERT_TRUE(image.Decode(file.data(), uint32_t(file.size()), ImageFormat::GIF));
    ASSERT_EQ(image.GetBpp(), 24);
    const Bytes t = Table(4);
    const int entries[2][4] = {{3, 3, 2, 2}, {1, 1, 2, 2}}; // from the top
    for (int y = 0; y < 2; y++) {
        for (int x = 0; x < 4; x++) {
            const RGBQUAD c = image.GetPixelColor(x, 2 - y, false);
            EXPECT_EQ(c.rgbRed, t[3 * entries[y][x]]) << x << "," << y;
            EXPECT_EQ(c.rgbGreen, t[3 * entries[y][x] + 1]) << x << "," << y;
        }
    }
}

// Frames as large as the screen that hold no data: thousands of them cost
// a decode no more than their bytes, whether they are tiles, frames merged
// one over the other, or frames that the one asked for does not need.
TEST(GifDecode, LargeFramesWithoutDataCostOnlyTheirBytes) {
    const int side = 4000, frames = 400;
    const auto animation = [&](Bytes table, int disposal, bool tiled) {
        Builder b(side, side, table);
        Frame f; // no pixels: the data is a clear code and the end code
        f.width = f.height = tiled ? side - 1 : side;
        b.Add(f);
        f.width = f.height = side;
        f.disposal = disposal;
        for (int i = 1; i < frames; i++)
            b.Add(f);
        return b.Finish();
    };
    const struct {
        const char* name;
        Bytes file;
        int frame, bpp;
    } cases[] = {
        {"tiles", animation({}, -1, true), 0, 24},
        {"frames merged over the first", animation(Table(256), 1, false), frames - 1, 8},
        {"frames drawn alone", animation(Table(256), 0, false), frames - 1, 8},
    };
    for (const auto& c : cases) {
        const std::clock_t start = std::clock();
        RxImage image(ImageFormat::GIF);
        image.info.frameIndex = c.frame;
        ASSERT_TRUE(image.Decode(c.file.data(), uint32_t(c.file.size()), ImageFormat::GIF))
            << c.name << ": " << image.info.lastError;
        const double seconds = double(std::clock() - start) / CLOCKS_PER_SEC;
        EXPECT_EQ(image.GetWidth(), side) << c.name;
        EXPECT_EQ(image.GetBpp(), c.bpp) << c.name;
        // The processor time of this process: far beyond what reading the
        // bytes takes, far below what touching each frame's area would.
        EXPECT_LT(seconds, 10.0) << c.name;
    }
}
