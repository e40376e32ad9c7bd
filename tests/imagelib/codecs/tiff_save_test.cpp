// The TIFF codec's saving on files it writes itself: 1-bit colours, strips,
// the compression from the option word, grey and palette pages, pages into
// files, determinism, the multipage encoder's arguments and streams that
// throw or fail while writing. Runs natively and under Wine.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "imagelib/RxImage.h"
#include "imagelib/codecs/RxImageTIF.h"
#include "tests/imagelib/codecs/tiff_test_support.h"
#include "tests/imagelib/fixture_patterns.h"

namespace {

using namespace fixture;
using tifftest::Encoded;
using tifftest::FaultyStream;
using tifftest::OneOf;

// Black at entry 0 is written as min-is-white: the picture's palette turns
// round and its pixel bytes are inverted, so it shows the same and reads
// back as it is stored. Its transparent index turns with its colour, so a
// later save (a PNG here) has the same pixels clear.
TEST(Tiff, OneBitSaveIsMinIsWhiteAndKeepsTheClearPixels) {
    for (int transparent : {-1, 0, 1}) {
        SCOPED_TRACE(transparent);
        RxImage image(16, 2, 1, 0);
        image.SetPaletteColor(1, 255, 255, 255);
        image.Clear(0);
        image.SetPixelIndex(3, 1, 1);
        image.SetPixelIndex(9, 0, 1);
        image.info.transparentIndex = transparent;
        const std::vector<uint8_t> file = Encoded(image);
        ASSERT_FALSE(file.empty()) << image.info.lastError;
        EXPECT_EQ(RxImage::RgbQuadToColorref(image.GetPaletteColor(0)), 0xFFFFFFu);
        EXPECT_EQ(image.GetPixelIndex(3, 1), 0);
        EXPECT_EQ(image.GetPixelIndex(4, 1), 1);
        RxImage back(file.data(), static_cast<uint32_t>(file.size()), ImageFormat::TIF);
        ASSERT_NE(back.dib, nullptr);
        EXPECT_EQ(back.info.codecOptions, 4u); // CCITT Group 4
        for (int y = 0; y < 2; y++)
            for (int x = 0; x < 16; x++)
                ASSERT_EQ(back.GetPixelIndex(x, y), image.GetPixelIndex(x, y)) << x << "," << y;
        const std::vector<uint8_t> png = Encoded(image, ImageFormat::PNG);
        RxImage shown(png.data(), static_cast<uint32_t>(png.size()), ImageFormat::PNG);
        ASSERT_NE(shown.dib, nullptr) << shown.info.lastError;
        for (int y = 0; y < 2; y++)
            for (int x = 0; x < 16; x++) {
                const bool white = (x == 3 && y == 1) || (x == 9 && y == 0);
                ASSERT_EQ(back.GetPixelColor(x, y).rgbRed, white ? 255 : 0) << x << "," << y;
                ASSERT_EQ(shown.GetPixelColor(x, y).rgbRed, white ? 255 : 0) << x << "," << y;
                ASSERT_EQ(shown.IsTransparent(x, y), transparent == (white ? 1 : 0))
                    << x << "," << y;
            }
    }
}

// Any other pair of colours is written as a 1-bit palette page: it reads
// back in its own colours, and the picture itself is left as it was.
TEST(Tiff, OneBitColourPairSaveKeepsItsColours) {
    const RGBQUAD pairs[][2] = {{{255, 0, 0, 0}, {0, 0, 255, 0}},          // blue, red
                                {{255, 255, 255, 0}, {128, 128, 128, 0}}}; // white, grey
    for (const auto& pair : pairs) {
        SCOPED_TRACE(RxImage::RgbQuadToColorref(pair[0]));
        RxImage image(19, 3, 1, 0);
        image.SetPalette(pair, 2);
        for (int y = 0; y < 3; y++)
            for (int x = 0; x < 19; x++)
                image.SetPixelIndex(x, y, (x + y) % 3 == 0);
        const std::vector<uint8_t> file = Encoded(image);
        ASSERT_FALSE(file.empty()) << image.info.lastError;
        for (int i = 0; i < 2; i++)
            EXPECT_EQ(std::memcmp(&image.GetPalette()[i], &pair[i], 3), 0) << i;
        RxImage back(file.data(), static_cast<uint32_t>(file.size()), ImageFormat::TIF);
        ASSERT_NE(back.dib, nullptr) << back.info.lastError;
        ASSERT_EQ(back.GetBpp(), 1);
        EXPECT_EQ(back.info.codecOptions, 32773u); // PackBits: fax coding is for black and white
        for (int y = 0; y < 3; y++)
            for (int x = 0; x < 19; x++) {
                const RGBQUAD want = pair[(x + y) % 3 == 0];
                const RGBQUAD got = back.GetPixelColor(x, y, false);
                ASSERT_EQ(RxImage::RgbQuadToColorref(got), RxImage::RgbQuadToColorref(want))
                    << x << "," << y;
            }
    }
}

// Saves are cut into strips of libtiff's default size, 8 KiB of rows (JPEG
// strips rounded up to whole 8-row blocks), so a picture taller than one
// strip is written as several and reads back whole.
TEST(Tiff, SavesAreWrittenInStripsOfEightKilobytes) {
    const int width = 256, height = 300;
    const struct {
        const char* name;
        int bpp;
        bool alpha;
        uint32_t compression; // 0: the depth's default
        uint32_t rowBytes;
        bool lossy;
    } cases[] = {{"1-bit Group 4", 1, false, 0, 32, false},
                 {"8-bit PackBits", 8, false, 0, 256, false},
                 {"24-bit LZW", 24, false, 5, 768, false},
                 {"RGBA Deflate", 24, true, 8, 1024, false},
                 {"24-bit JPEG", 24, false, 0, 768, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RxImage image(width, height, c.bpp, 0);
        if (c.bpp <= 8) image.SetGrayPalette();
        for (int y = 0; y < height; y++)
            for (uint32_t i = 0; i < image.info.effWidth; i++)
                image.GetBits(y)[i] = static_cast<uint8_t>(i * 7 + y * 13);
        if (c.alpha) {
            image.AlphaCreate();
            for (int y = 0; y < height; y++)
                for (int x = 0; x < width; x++)
                    image.AlphaSet(x, y, static_cast<uint8_t>(x + y * 3));
        }
        image.info.codecOptions = c.compression;
        std::vector<uint8_t> file = Encoded(image);
        ASSERT_FALSE(file.empty()) << image.info.lastError;

        RxMemoryStream stream(file.data(), static_cast<uint32_t>(file.size()));
        TIFF* t = TiffStreamAdapter::Open(&stream, "r");
        ASSERT_NE(t, nullptr);
        uint32_t rowsPerStrip = 0;
        TIFFGetField(t, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
        const uint32_t strips = TIFFNumberOfStrips(t);
        TIFFClose(t);
        uint32_t expected = 8192 / c.rowBytes;
        if (c.lossy) expected = (expected + 7) / 8 * 8;
        EXPECT_EQ(rowsPerStrip, expected);
        EXPECT_EQ(strips, (height + expected - 1) / expected);

        RxImage back(file.data(), static_cast<uint32_t>(file.size()), ImageFormat::TIF);
        ASSERT_NE(back.dib, nullptr) << back.info.lastError;
        ASSERT_EQ(back.GetWidth(), width);
        ASSERT_EQ(back.GetHeight(), height);
        if (c.lossy) continue;
        EXPECT_EQ(std::memcmp(back.GetBits(0), image.GetBits(0), image.header.biSizeImage), 0);
        if (c.alpha) {
            ASSERT_NE(back.alpha, nullptr);
            EXPECT_EQ(std::memcmp(back.alpha, image.alpha, size_t(width) * height), 0);
        }
    }
}

// Tags of one page of a TIFF file in memory, as libtiff reads them.
struct WrittenTags {
    bool read = false;
    uint16_t compression = 0, photometric = 0;
    bool numbered = false;
    uint16_t pageIndex = 0, pageCount = 0;
};

WrittenTags TagsOf(std::vector<uint8_t> file, int page = 0) {
    WrittenTags tags;
    RxMemoryStream stream(file.data(), static_cast<int32_t>(file.size()));
    TIFF* t = TiffStreamAdapter::Open(&stream, "r");
    if (!t) return tags;
    if (TIFFSetDirectory(t, static_cast<tdir_t>(page))) {
        tags.read = true;
        TIFFGetField(t, TIFFTAG_COMPRESSION, &tags.compression);
        TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &tags.photometric);
        tags.numbered = TIFFGetField(t, TIFFTAG_PAGENUMBER, &tags.pageIndex, &tags.pageCount);
    }
    TIFFClose(t);
    return tags;
}

// A picture at the depth (13 × 5 unless said): grey-ramp palette and a
// pattern of indices, or a pattern of colours.
RxImage Pattern(int bpp, int width = 13, int height = 5) {
    RxImage image(width, height, bpp, 0);
    if (bpp <= 8) image.SetGrayPalette();
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            if (bpp <= 8) {
                image.SetPixelIndex(x, y, static_cast<uint8_t>((x * 7 + y * 3) % (1 << bpp)));
            } else {
                uint8_t* p = image.GetBits(y) + 3 * x;
                p[0] = Blue(x, y), p[1] = Green(x, y), p[2] = Red(x, y);
            }
        }
    return image;
}

// The codec option word is the compression a save writes, when libtiff
// writes it for the page. Any other value (a scheme libtiff only reads, an
// unknown one, a code beyond 16 bits, option bits of another codec, a
// scheme the page cannot take) gives the depth's own: CCITT Group 4 (4) at
// 1 bit, none (1) at 4, PackBits (32773) at 8, JPEG (7) at 24.
TEST(Tiff, OptionWordIsTheCompressionWritten) {
    const struct {
        int bpp;
        uint32_t word;
        uint16_t written;
    } cases[] = {
        {24, 0, 7},         {24, 1, 1},          {24, 5, 5},     {24, 8, 8},     {24, 32946, 32946},
        {24, 32773, 32773}, {24, 6, 7},          {24, 32809, 7}, {24, 32766, 7}, {24, 0x10005, 7},
        {24, 0x80, 7},      {24, 4, 7},          {8, 0, 32773},  {8, 5, 5},      {8, 7, 7},
        {8, 3, 32773},      {8, 0x10001, 32773}, {4, 0, 1},      {4, 8, 8},      {4, 7, 1},
        {1, 0, 4},          {1, 2, 2},           {1, 3, 3},      {1, 5, 5},      {1, 7, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.bpp) + " bits, word " + std::to_string(c.word));
        RxImage image = Pattern(c.bpp);
        image.info.codecOptions = c.word;
        const std::vector<uint8_t> file = Encoded(image);
        ASSERT_FALSE(file.empty()) << image.info.lastError;
        const WrittenTags tags = TagsOf(file);
        ASSERT_TRUE(tags.read);
        EXPECT_EQ(tags.compression, c.written);
        RxImage back(file.data(), static_cast<uint32_t>(file.size()), ImageFormat::TIF);
        ASSERT_NE(back.dib, nullptr) << back.info.lastError;
        EXPECT_EQ(back.info.codecOptions, c.written);
        if (c.written == 7) continue; // lossy
        ASSERT_EQ(back.GetBpp(), c.bpp);
        for (int y = 0; y < 5; y++)
            for (int x = 0; x < 13; x++)
                ASSERT_EQ(RxImage::RgbQuadToColorref(back.GetPixelColor(x, y, false)),
                          RxImage::RgbQuadToColorref(image.GetPixelColor(x, y, false)))
                    << x << "," << y;
    }
}

// After a TIFF decode the codec option word holds the file's compression,
// for the next TIFF save. To the other codecs it is no option: a save or a
// decode through them gives what it gives with a word of 0. (An
// uncompressed page holds 1, GIF's plain codes, in every tile of a 24-bit
// picture too; LZW 5, JPEG's baseline and greyscale bits; Deflate 32946,
// JPEG's greyscale decoding bit.)
TEST(Tiff, KeptCompressionIsNoOptionForOtherCodecs) {
    const struct {
        const char* name;
        int bpp;
        uint32_t compression; // of the TIFF file decoded
        uint32_t format;      // saved as
    } saves[] = {{"1-bit uncompressed as GIF", 1, 1, ImageFormat::GIF},
                 {"24-bit uncompressed as GIF", 24, 1, ImageFormat::GIF},
                 {"24-bit LZW as JPEG", 24, 5, ImageFormat::JPG}};
    for (const auto& c : saves) {
        SCOPED_TRACE(c.name);
        RxImage picture = Pattern(c.bpp, 40, 30);
        picture.info.codecOptions = c.compression;
        const std::vector<uint8_t> file = Encoded(picture);
        RxImage image(file.data(), static_cast<uint32_t>(file.size()), ImageFormat::TIF);
        ASSERT_NE(image.dib, nullptr) << image.info.lastError;
        ASSERT_EQ(image.info.codecOptions, c.compression);
        RxImage plain(image);
        plain.info.codecOptions = 0;
        const std::vector<uint8_t> saved = Encoded(image, c.format);
        ASSERT_FALSE(saved.empty()) << image.info.lastError;
        EXPECT_TRUE(saved == Encoded(plain, c.format));
    }
    RxImage deflate = Pattern(24);
    deflate.info.codecOptions = 32946;
    const std::vector<uint8_t> file = Encoded(deflate);
    RxImage image(file.data(), static_cast<uint32_t>(file.size()), ImageFormat::TIF);
    ASSERT_EQ(image.info.codecOptions, 32946u);
    ASSERT_TRUE(image.Load(Path("jpeg_colour.jpg").c_str(), ImageFormat::JPG));
    EXPECT_EQ(image.GetBpp(), 24);
}

// Up to 8 bits a palette is written as grey (min-is-black) only when it is
// the grey ramp of its depth, entry i = i × 255 / (colours − 1); any other
// (the 16 darkest greys at 4 bits, say) as a palette. Either way the file
// reads back with the same palette and indices.
TEST(Tiff, GreyOnlyForTheRampOfTheDepth) {
    const struct {
        const char* name;
        int bpp;
        int step; // entry i is grey i × step
        uint16_t photometric;
    } cases[] = {{"4-bit ramp", 4, 17, PHOTOMETRIC_MINISBLACK},
                 {"4-bit dark greys", 4, 1, PHOTOMETRIC_PALETTE},
                 {"4-bit half ramp", 4, 8, PHOTOMETRIC_PALETTE},
                 {"8-bit ramp", 8, 1, PHOTOMETRIC_MINISBLACK}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RxImage image = Pattern(c.bpp);
        for (uint32_t i = 0; i < image.header.biClrUsed; i++) {
            const uint8_t v = static_cast<uint8_t>(i * c.step);
            image.SetPaletteColor(static_cast<uint8_t>(i), v, v, v);
        }
        const std::vector<uint8_t> file = Encoded(image);
        ASSERT_FALSE(file.empty()) << image.info.lastError;
        EXPECT_EQ(TagsOf(file).photometric, c.photometric);
        RxImage back(file.data(), static_cast<uint32_t>(file.size()), ImageFormat::TIF);
        ASSERT_NE(back.dib, nullptr) << back.info.lastError;
        ASSERT_EQ(back.GetBpp(), c.bpp);
        for (uint32_t i = 0; i < image.header.biClrUsed; i++)
            ASSERT_EQ(std::memcmp(&back.GetPalette()[i], &image.GetPalette()[i], 3), 0) << i;
        EXPECT_EQ(std::memcmp(back.GetBits(0), image.GetBits(0), image.header.biSizeImage), 0);
    }
}

// Every pixel of a in the colour of the same pixel of b.
::testing::AssertionResult SameColours(const RxImage& a, const RxImage& b) {
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight())
        return ::testing::AssertionFailure() << "sizes differ";
    for (int y = 0; y < a.GetHeight(); y++)
        for (int x = 0; x < a.GetWidth(); x++)
            if (RxImage::RgbQuadToColorref(a.GetPixelColor(x, y, false)) !=
                RxImage::RgbQuadToColorref(b.GetPixelColor(x, y, false)))
                return ::testing::AssertionFailure() << "pixel " << x << "," << y << " differs";
    return ::testing::AssertionSuccess();
}

std::string TempPath(const char* name) {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : ".") + "/" + name;
}

// Pages into a file opened for writing only, as Save opens it, or for
// reading and writing: every page reaches the file, numbered with its
// index from 0 and the page count, and reads back as it was.
TEST(Tiff, PagesIntoAFileOpenedForWritingOnly) {
    RxImage colour(Path("rgb_lzw.tif").c_str(), ImageFormat::TIF);
    RxImage grey = Pattern(8), bits = Pattern(1);
    RxImage* pages[3] = {&colour, &grey, &bits};
    const std::string path = TempPath("rx_tiff_pages.tif");
    for (const char* mode : {"wb", "w+b"}) {
        SCOPED_TRACE(mode);
        FILE* f = std::fopen(path.c_str(), mode);
        ASSERT_NE(f, nullptr);
        const bool written = colour.Encode(f, pages, 3, ImageFormat::TIF);
        std::fclose(f);
        ASSERT_TRUE(written) << colour.info.lastError;
        const std::vector<uint8_t> file = ReadFile(path);
        for (int page = 0; page < 3; page++) {
            SCOPED_TRACE(page);
            const WrittenTags tags = TagsOf(file, page);
            ASSERT_TRUE(tags.read);
            EXPECT_TRUE(tags.numbered);
            EXPECT_EQ(tags.pageIndex, page);
            EXPECT_EQ(tags.pageCount, 3);
            RxImage back(ImageFormat::Unknown);
            back.info.frameIndex = page;
            ASSERT_TRUE(
                back.Decode(file.data(), static_cast<uint32_t>(file.size()), ImageFormat::TIF))
                << back.info.lastError;
            EXPECT_EQ(back.info.frameCount, 3);
            ASSERT_EQ(back.GetBpp(), pages[page]->GetBpp());
            if (page != 0) { // page 0 is JPEG
                EXPECT_TRUE(SameColours(back, *pages[page]));
            }
        }
    }
    std::remove(path.c_str());
    // Into a stream that already holds a TIFF file: the pages follow its own.
    const std::vector<uint8_t> first = Encoded(grey);
    RxMemoryStream stream;
    ASSERT_TRUE(stream.Open());
    ASSERT_EQ(stream.Write(first.data(), 1, first.size()), first.size());
    ASSERT_TRUE(stream.Seek(0, SEEK_SET)); // as a file just opened for reading and writing
    ASSERT_TRUE(colour.Encode(&stream, pages + 1, 2, ImageFormat::TIF)) << colour.info.lastError;
    std::vector<uint8_t> three(stream.buffer, stream.buffer + stream.Size());
    EXPECT_FALSE(TagsOf(three, 0).numbered);
    EXPECT_EQ(TagsOf(three, 2).pageIndex, 1);
    RxImage last(ImageFormat::Unknown);
    last.info.frameIndex = 2;
    ASSERT_TRUE(last.Decode(three.data(), static_cast<uint32_t>(three.size()), ImageFormat::TIF));
    EXPECT_EQ(last.info.frameCount, 3);
    EXPECT_TRUE(SameColours(last, bits));
}

// TIFF files written to memory are the same bytes each time: the gaps
// libtiff seeks over are zeros.
TEST(Tiff, MemoryEncodesAreDeterministic) {
    for (uint32_t compression : {0u, 1u, 5u, 8u, 32773u}) {
        RxImage image(Path("rgb_lzw.tif").c_str(), ImageFormat::TIF);
        image.AlphaCreate();
        image.AlphaSet(2, 3, 40);
        image.info.codecOptions = compression;
        const std::vector<uint8_t> a = Encoded(image), b = Encoded(image);
        ASSERT_FALSE(a.empty()) << compression;
        EXPECT_EQ(a, b) << compression;
        RxImage back(a.data(), static_cast<uint32_t>(a.size()), ImageFormat::TIF);
        ASSERT_NE(back.alpha, nullptr) << compression;
        // 0 is the depth's default, JPEG: lossy.
        if (compression != 0) {
            EXPECT_EQ(back.AlphaGet(2, 3), 40) << compression;
        }
    }
}

TEST(Tiff, MultipageEncoderArguments) {
    RxImage image(4, 4, 24, 0);
    RxMemoryStream stream;
    ASSERT_TRUE(stream.Open());
    RxImage* none[2] = {&image, nullptr};
    const struct {
        RxStream* stream;
        RxImage** images;
        int32_t count;
        const char* error;
    } cases[] = {{nullptr, none, 1, "invalid file pointer"},
                 {&stream, nullptr, 1, "multipage TIFF, no images!"},
                 {&stream, none, 0, "multipage TIFF, no images!"},
                 {&stream, none, 2, "Bad image pointer"}};
    for (const auto& c : cases) {
        EXPECT_FALSE(image.Encode(c.stream, c.images, c.count, ImageFormat::TIF));
        EXPECT_STREQ(image.info.lastError, c.error);
    }
    EXPECT_FALSE(image.Encode(&stream, none, 1, ImageFormat::PNG));
    EXPECT_STREQ(image.info.lastError, "Multipage Encode, Unsupported operation for this format");
}

// The same for writing, a page and a multipage file: each write throws,
// or fails, in turn, and the encode fails with the codec's own text (never
// reports a file it did not finish) until the stream fails no more.
TEST(Tiff, AStreamThatThrowsOrFailsIsAFailedWrite) {
    RxImage image(Path("rgb_lzw.tif").c_str(), ImageFormat::TIF);
    ASSERT_NE(image.dib, nullptr);
    const std::vector<std::string> texts = {"initialization fail", "Error saving TIFF file",
                                            "Error saving TIFF directory"};
    for (auto fault : {FaultyStream::Fault::ThrowOnWrite, FaultyStream::Fault::FailWrite})
        for (bool pages : {false, true}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(fault)) + (pages ? " pages" : " page"));
            for (int n = 1;; n++) {
                SCOPED_TRACE(n);
                ASSERT_LT(n, 1000);
                FaultyStream stream(fault, n);
                ASSERT_TRUE(stream.Open());
                RxImage* list[2] = {&image, &image};
                const bool written = pages ? image.Encode(&stream, list, 2, ImageFormat::TIF)
                                           : image.Encode(&stream, ImageFormat::TIF);
                if (written) {
                    RxImage back(stream.buffer, static_cast<uint32_t>(stream.Size()),
                                 ImageFormat::TIF);
                    ASSERT_NE(back.dib, nullptr) << back.info.lastError;
                    EXPECT_EQ(back.info.frameCount, pages ? 2 : 1);
                    break;
                }
                EXPECT_TRUE(OneOf(image.info.lastError, texts)) << image.info.lastError;
            }
        }
}

} // namespace
