// The format dispatch: decode by code or by trying every codec, load and
// save through files, encode into memory, and the refusals.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "imagelib/RxCodecs.h"
#include "imagelib/RxImage.h"
#include "tests/imagelib/fixture_patterns.h"

using namespace fixture;

namespace {

// A path in $TMPDIR, or in the current folder when TMPDIR is unset or empty; each test here
// removes the files it makes there.
std::string TempPath(const char* name) {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : ".") + "/" + name;
}

// Counts reads and remembers where the first one started.
class WatchedStream : public RxMemoryStream {
  public:
    WatchedStream(uint8_t* block, int32_t length) : RxMemoryStream(block, length) {}
    // Only the first Read sets firstRead, to the stream position at that moment, so -1 means that
    // no codec has read anything yet.
    size_t Read(void* b, size_t e, size_t c) override {
        if (firstRead < 0) firstRead = position;
        return RxMemoryStream::Read(b, e, c);
    }
    int32_t firstRead = -1;
};

} // namespace

// Five junk bytes come before the PNG and the stream is seeked past them. A first read at 5 shows
// that trying every codec starts from the caller's position, not from the start of the block.
TEST(RxDispatch, TryingEveryCodecFindsThePngAtTheStreamPosition) {
    std::vector<uint8_t> bytes(5, 0xEE); // junk before the picture
    const std::vector<uint8_t> png = ReadFile(Path("rgb8.png"));
    bytes.insert(bytes.end(), png.begin(), png.end());
    WatchedStream stream(bytes.data(), static_cast<int32_t>(bytes.size()));
    ASSERT_TRUE(stream.Seek(5, 0));
    RxImage image(ImageFormat::Unknown);
    ASSERT_TRUE(image.Decode(&stream, ImageFormat::Unknown)) << image.info.lastError;
    EXPECT_EQ(stream.firstRead, 5);
    EXPECT_EQ(image.info.format, ImageFormat::PNG);
    EXPECT_EQ(image.GetWidth(), kWidth);
}

// The bytes i*7 match no codec. After the failure the stream is back at 3, where the caller left
// it, and the 2x2 picture keeps the same pixel memory.
TEST(RxDispatch, UnknownBytesFailAndRewindTheStream) {
    uint8_t junk[64];
    for (int i = 0; i < 64; i++)
        junk[i] = static_cast<uint8_t>(i * 7);
    RxMemoryStream stream(junk, 64);
    ASSERT_TRUE(stream.Seek(3, 0));
    RxImage image(2, 2, 24, ImageFormat::Unknown);
    void* const before = image.dib;
    EXPECT_FALSE(image.Decode(&stream, ImageFormat::Unknown));
    EXPECT_STREQ(image.info.lastError, "Decode: Unknown or wrong format");
    EXPECT_EQ(stream.Tell(), 3);
    EXPECT_EQ(image.dib, before);
}

TEST(RxDispatch, EveryFormatCodeIsAnsweredCleanly) {
    const std::vector<uint8_t> png = ReadFile(Path("rgb8.png"));
    // Each code from 0 to 20 is tried with PNG bytes, and only the PNG code and Unknown (which
    // tries every codec) may decode them. On the encode side the PNG code must write, and a code
    // whose entry has no encode function must fail with the dispatch message and leave the stream
    // empty; other codecs' encode results are not checked.
    for (uint32_t format = 0; format <= 20; format++) {
        // Codes without a codec (yet, or ever) are refused by the dispatch.
        const RxCodecEntry& codec = RxCodecFor(format);
        RxImage image(ImageFormat::Unknown);
        const bool ok = image.Decode(png.data(), static_cast<uint32_t>(png.size()), format);
        EXPECT_EQ(ok, format == ImageFormat::PNG || format == ImageFormat::Unknown) << format;
        // Unknown is left out because it decodes these bytes by trying every codec, so no failure
        // message is expected for it.
        if (!codec.decode && format != ImageFormat::Unknown) {
            EXPECT_STREQ(image.info.lastError, "Decode: Unknown or wrong format") << format;
        }
        RxImage picture(2, 2, 24, 0);
        RxMemoryStream out;
        ASSERT_TRUE(out.Open());
        const bool written = picture.Encode(&out, format);
        if (format == ImageFormat::PNG) {
            EXPECT_TRUE(written);
        }
        if (!codec.encode) {
            EXPECT_FALSE(written) << format;
            EXPECT_STREQ(picture.info.lastError, "Encode: Unknown format") << format;
            EXPECT_EQ(out.Size(), 0);
        }
    }
}

// Half a PNG cannot be read, so the decode fails with the codec's "Read Error", and the 3x3
// picture, its pixel index 9 and its GIF format all stay.
TEST(RxDispatch, FailedDecodeKeepsThePictureAndTakesTheError) {
    std::vector<uint8_t> png = ReadFile(Path("rgb8.png"));
    png.resize(png.size() / 2);
    RxImage image(3, 3, 8, ImageFormat::GIF);
    image.SetPixelIndex(1, 1, 9);
    EXPECT_FALSE(image.Decode(png.data(), static_cast<uint32_t>(png.size()), ImageFormat::PNG));
    EXPECT_STREQ(image.info.lastError, "Read Error");
    EXPECT_EQ(image.GetPixelIndex(1, 1), 9);
    EXPECT_EQ(image.info.format, ImageFormat::GIF);
}

// With escape at -1 the decode returns false, the existing pixel memory keeps its address, and
// escape is 0 again afterwards.
TEST(RxDispatch, SizeOnlyReadNeverFreesPixelsAndIsReset) {
    const std::vector<uint8_t> png = ReadFile(Path("rgb8.png"));
    RxImage image(3, 3, 8, 0);
    void* const before = image.dib;
    image.info.escape = -1;
    EXPECT_FALSE(image.Decode(png.data(), static_cast<uint32_t>(png.size()), ImageFormat::PNG));
    EXPECT_EQ(image.dib, before);
    EXPECT_EQ(image.info.escape, 0);
    // On an empty image the request runs (PNG treats it as a cancel), and is
    // still a one-off: the next decode reads the picture.
    RxImage empty(ImageFormat::Unknown);
    empty.info.escape = -1;
    EXPECT_FALSE(empty.Decode(png.data(), static_cast<uint32_t>(png.size()), ImageFormat::PNG));
    EXPECT_EQ(empty.info.escape, 0);
    // The decode before reset escape to 0, so this one reads the whole picture.
    EXPECT_TRUE(empty.Decode(png.data(), static_cast<uint32_t>(png.size()), ImageFormat::PNG));
}

TEST(RxDispatch, LoadKeepsTheFirstAttemptsMessage) {
    RxImage missing(ImageFormat::Unknown);
    EXPECT_FALSE(missing.Load(Path("no-such-file.png").c_str(), ImageFormat::JPG));
    EXPECT_STREQ(missing.info.lastError, "file not found");

    // A PNG asked for as a TGA: the first attempt fails, trying all succeeds.
    RxImage wrongCode(ImageFormat::Unknown);
    EXPECT_TRUE(wrongCode.Load(Path("rgb8.png").c_str(), ImageFormat::TGA));
    EXPECT_EQ(wrongCode.info.format, ImageFormat::PNG);

    // Unreadable as anything: the first attempt's message stays.
    const std::string junk = TempPath("rx_dispatch_junk.png");
    FILE* f = std::fopen(junk.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("not a picture at all", f);
    std::fclose(f);
    RxImage unreadable(ImageFormat::Unknown);
    EXPECT_FALSE(unreadable.Load(junk.c_str(), ImageFormat::PNG));
    EXPECT_STREQ(unreadable.info.lastError, "Not a PNG file");
    RxImage any(ImageFormat::Unknown);
    // With Unknown there is no named codec to try first, so the generic dispatch message is what
    // remains.
    EXPECT_FALSE(any.Load(junk.c_str(), ImageFormat::Unknown));
    EXPECT_STREQ(any.info.lastError, "Decode: Unknown or wrong format");
    std::remove(junk.c_str());
}

TEST(RxDispatch, SaveAndLoadThroughFiles) {
    RxImage image(5, 4, 24, 0);
    // The value read back is turned into the same packed form with RgbQuadToColorref, so a swapped
    // channel order would show as a different number.
    image.SetPixelColor(4, 3, 0x00112233u);
    const std::string path = TempPath("rx_dispatch_save.png");
    ASSERT_TRUE(image.Save(path.c_str(), ImageFormat::PNG)) << image.info.lastError;
    RxImage back(path.c_str(), ImageFormat::PNG);
    ASSERT_NE(back.dib, nullptr) << back.info.lastError;
    EXPECT_EQ(RxImage::RgbQuadToColorref(back.GetPixelColor(4, 3)), 0x00112233u);
    std::remove(path.c_str());

    RxImage unsaved(2, 2, 24, 0);
    unsaved.SetError("kept");
    // The folder does not exist, so the file cannot be opened, and the error set before the save
    // is left as it was.
    EXPECT_FALSE(unsaved.Save(TempPath("no-such-dir/x.png").c_str(), ImageFormat::PNG));
    EXPECT_STREQ(unsaved.info.lastError, "kept");
}

TEST(RxDispatch, FailedSaveLeavesNoFile) {
    const std::string path = TempPath("rx_dispatch_failed_save.img");
    RxImage picture(2, 2, 24, 0), oneBit(2, 2, 1, 0), empty(ImageFormat::Unknown);
    const struct {
        RxImage* image;
        uint32_t format;
        const char* message;
    } cases[] = {
        {&empty, ImageFormat::PNG, "null image!!!"},
        {&picture, ImageFormat::WMF, "Save WMF not supported"},
        {&oneBit, ImageFormat::TGA, "Bit depth must be 8 or 24"},
        {&picture, 99, "Encode: Unknown format"},
    };
    for (const auto& c : cases) {
        // Each failure is tried both with no file and over an existing "old" file. Either way no
        // file may remain at the path, so a failed save also removes a file that was there before.
        for (bool existed : {false, true}) {
            if (existed) {
                FILE* f = std::fopen(path.c_str(), "wb");
                ASSERT_NE(f, nullptr);
                std::fputs("old", f);
                std::fclose(f);
            }
            EXPECT_FALSE(c.image->Save(path.c_str(), c.format));
            EXPECT_STREQ(c.image->info.lastError, c.message);
            FILE* f = std::fopen(path.c_str(), "rb");
            EXPECT_EQ(f, nullptr) << c.format << (existed ? " over a file" : "");
            if (f) std::fclose(f);
            std::remove(path.c_str());
        }
    }
}

TEST(RxDispatch, EncodeIntoMemoryHandsTheBlockOver) {
    RxImage image(6, 2, 8, 0);
    uint8_t* block = nullptr;
    int32_t size = 0;
    // Encode into memory allocates the block itself, and the caller frees it with std::free, as
    // done below.
    ASSERT_TRUE(image.Encode(block, size, ImageFormat::PNG));
    ASSERT_NE(block, nullptr);
    EXPECT_GT(size, 8);
    EXPECT_EQ(std::memcmp(block, "\x89PNG", 4), 0);
    RxImage back(block, static_cast<uint32_t>(size), ImageFormat::Unknown);
    EXPECT_EQ(back.GetWidth(), 6);
    uint8_t* const same = block;
    // The refusal leaves the earlier block untouched, so it is still freed exactly once.
    EXPECT_FALSE(image.Encode(block, size, ImageFormat::PNG)); // must be null on entry
    EXPECT_EQ(block, same);
    std::free(block);

    uint8_t* none = nullptr;
    int32_t noSize = -5;
    // An unsupported format and an empty image both fail before any block is made, so none stays
    // null.
    EXPECT_FALSE(image.Encode(none, noSize, ImageFormat::WMF));
    EXPECT_EQ(none, nullptr);
    RxImage empty(ImageFormat::Unknown);
    EXPECT_FALSE(empty.Encode(none, noSize, ImageFormat::PNG));
    EXPECT_STREQ(empty.info.lastError, "null image!!!");
    EXPECT_EQ(none, nullptr);
}

TEST(RxDispatch, MultiPageOnlyForGifAndTiff) {
    RxImage image(2, 2, 24, 0);
    RxImage* pages[1] = {&image};
    RxMemoryStream out;
    ASSERT_TRUE(out.Open());
    // Pages given for PNG, BMP and the unknown code 99 are all refused with one message, even with
    // a single page.
    for (uint32_t format : {uint32_t{ImageFormat::PNG}, uint32_t{ImageFormat::BMP}, 99u}) {
        EXPECT_FALSE(image.Encode(&out, pages, 1, format));
        EXPECT_STREQ(image.info.lastError,
                     "Multipage Encode, Unsupported operation for this format");
    }
}

TEST(RxDispatch, NullStreamsAreRefused) {
    RxImage image(2, 2, 24, 0);
    // A null stream or FILE is refused before any codec runs, and neither failed decode frees the
    // 2x2 picture.
    EXPECT_FALSE(image.Encode(static_cast<RxStream*>(nullptr), ImageFormat::PNG));
    EXPECT_STREQ(image.info.lastError, "null file handler");
    EXPECT_FALSE(image.Decode(static_cast<RxStream*>(nullptr), ImageFormat::PNG));
    EXPECT_FALSE(image.Decode(static_cast<FILE*>(nullptr), ImageFormat::PNG));
    EXPECT_NE(image.dib, nullptr);
}

TEST(RxDispatch, ConstructorsFromFileHandleAndStream) {
    FILE* f = std::fopen(Path("palette8.png").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // After a decode from a FILE the handle is at end of file and still open, so the caller still
    // owns it and closes it.
    RxImage fromFile(f, ImageFormat::PNG);
    EXPECT_EQ(fromFile.GetWidth(), kWidth);
    EXPECT_EQ(std::fgetc(f), EOF); // the caller's file stays open
    std::fclose(f);
    std::vector<uint8_t> bytes = ReadFile(Path("grey4.png"));
    RxMemoryStream stream(bytes.data(), static_cast<int32_t>(bytes.size()));
    // Unknown on a stream detects the PNG. The 4-bit grey fixture keeps 4 bits per pixel, and
    // rgba8.png gives colour type 4, the type of an image with an alpha plane.
    RxImage fromStream(&stream, ImageFormat::Unknown);
    EXPECT_EQ(fromStream.GetBpp(), 4);
    RxImage fromName(Path("rgba8.png").c_str(), ImageFormat::PNG);
    EXPECT_EQ(fromName.GetColorType(), 4);
}

// The picture limit is the image's own: a caller lowers it and each codec
// refuses a picture past it, raises it and a larger picture is made. The
// limits stay the caller's after a decode.
TEST(RxImageLimits, ThePictureLimitIsTheImagesOwn) {
    // There is one fixture per codec. A limit of 16 bytes is below every fixture's picture, so
    // each codec must refuse it and leave no pixel memory. Back at the default, the same image
    // loads, and the limit it holds afterwards is still the one the caller set.
    const struct {
        const char* file;
        uint32_t format;
    } files[] = {
        {"jpeg_colour.jpg", ImageFormat::JPG},  {"rgb8.png", ImageFormat::PNG},
        {"gif_palette.gif", ImageFormat::GIF},  {"codecs/pcx8.pcx", ImageFormat::PCX},
        {"rgb.jp2", ImageFormat::JP2},          {"codecs/bmp24.bmp", ImageFormat::BMP},
        {"codecs/tga24.tga", ImageFormat::TGA},
    };
    for (const auto& f : files) {
        RxLimits limits = RxLimits::Defaults();
        limits.pictureBytes = 16;
        RxImage image(ImageFormat::Unknown);
        image.SetLimits(limits);
        EXPECT_FALSE(image.Load(fixture::Path(f.file).c_str(), f.format)) << f.file;
        EXPECT_EQ(image.dib, nullptr) << f.file;
        limits.pictureBytes = RxLimits::kDefaultPictureBytes;
        image.SetLimits(limits);
        ASSERT_TRUE(image.Load(fixture::Path(f.file).c_str(), f.format))
            << f.file << ": " << image.info.lastError;
        EXPECT_EQ(image.GetLimits().pictureBytes, RxLimits::kDefaultPictureBytes) << f.file;
    }
    // 16000 rows of 16004 bytes: past the default, within a raised limit.
    RxImage big(ImageFormat::Unknown);
    // 16001 one-byte pixels pad to 16004 bytes per row, so 16000 rows need 256,064,000 bytes. That
    // is over the default limit (16000 by 16000, 256,000,000 bytes, is accepted in the creation
    // test) and exactly the raised pictureBytes given below.
    EXPECT_EQ(big.Create(16001, 16000, 8, 0), nullptr);
    big.SetLimits({256064000, RxLimits::kDefaultWorkingBytes, RxLimits::kDefaultWorkNs});
    EXPECT_NE(big.Create(16001, 16000, 8, 0), nullptr) << big.info.lastError;
    // An image emptied by a transfer keeps its limits, and still makes
    // pictures.
    RxImage taken(ImageFormat::Unknown);
    EXPECT_TRUE(taken.Transfer(big));
    EXPECT_EQ(big.GetLimits().pictureBytes, 256064000u);
    EXPECT_NE(big.Create(4, 4, 24, 0), nullptr);
}
