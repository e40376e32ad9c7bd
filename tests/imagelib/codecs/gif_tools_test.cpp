// GIF conformance against ImageMagick with files made at test time (native
// builds only): its files decode to the pixels it gives for the frame
// asked, and it reads the files of each of this codec's three coders with
// the same pixels and frame count. Debian's giflib, linked into the native
// tests only, gives the indices of frames that ImageMagick would turn into
// colours.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "imagelib/codecs/RxImageGIF.h"
#include "tests/imagelib/codecs/codec_files.h"
#include "tests/imagelib/codecs/gif_test_files.h"
#include "tests/imagelib/fixture_patterns.h"

using namespace codecfiles;

namespace {

constexpr int kWidth = 41, kHeight = 29;

struct GifTools : ::testing::Test {
    // Needs convert and identify on the path; src.ppm is a 41 × 29 binary PPM with red rising
    // along x (0 to 240), blue down y (0 to 224) and green in five levels cycling diagonally.
    void SetUp() override {
        ASSERT_TRUE(tools::Run("command -v convert && command -v identify"))
            << "ImageMagick comes with tools/setup.sh";
        std::string ppm =
            "P6\n" + std::to_string(kWidth) + " " + std::to_string(kHeight) + "\n255\n";
        for (int y = 0; y < kHeight; y++) {
            for (int x = 0; x < kWidth; x++) {
                ppm.push_back(char(x * 6));
                ppm.push_back(char((x + y) % 5 * 60));
                ppm.push_back(char(y * 8));
            }
        }
        ASSERT_TRUE(
            tools::WriteBytes(dir("src.ppm"), std::vector<uint8_t>(ppm.begin(), ppm.end())));
    }
    std::vector<uint8_t> File(const std::string& name) { return fixture::ReadFile(dir(name)); }
    // ImageMagick's pixels of one frame of x.gif (without its page offset,
    // or coalesced over the frames before it).
    Pnm Frame(int frame, bool coalesce) {
        // Coalescing writes every composed frame as im-0.ppm, im-1.ppm and so on and loads frame
        // k's; otherwise only frame k is converted, with +repage dropping its page offset.
        const std::string k = std::to_string(frame);
        const std::string cmd = coalesce ? "convert " + dir("x.gif") +
                                               " -coalesce +adjoin -depth 8 ppm:" + dir("im-%d.ppm")
                                         : "convert '" + dir("x.gif") + "[" + k +
                                               "]' +repage -depth 8 ppm:" + dir("im-" + k + ".ppm");
        // A failed conversion returns an empty Pnm.
        if (!tools::Run(cmd)) return Pnm();
        return LoadPnm(dir("im-" + k + ".ppm"));
    }
    tools::Scratch dir;
};

// giflib's reading of a file from memory: the screen and frame 0.
struct Giflib {
    explicit Giflib(const std::vector<uint8_t>& file) {
        struct Source {
            const std::vector<uint8_t>* bytes;
            size_t at;
        } source{&file, 0};
        // Captures nothing so it converts to giflib's InputFunc; it finds the cursor through
        // UserData, which DGifOpen sets to &source, and returns fewer than n bytes at the end.
        const InputFunc read = [](GifFileType* gif, GifByteType* out, int n) {
            auto* s = static_cast<Source*>(gif->UserData);
            const size_t count = std::min(size_t(n), s->bytes->size() - s->at);
            std::memcpy(out, s->bytes->data() + s->at, count);
            s->at += count;
            return int(count);
        };
        int error = 0;
        GifFileType* gif = DGifOpen(&source, read, &error);
        // When giflib cannot open the bytes, indices stay empty.
        if (!gif) return;
        // DGifSlurp reads every frame; only frame 0 and the screen size are kept, and a failed
        // read also leaves indices empty.
        if (DGifSlurp(gif) == GIF_OK && gif->ImageCount > 0) {
            const SavedImage& frame = gif->SavedImages[0];
            screenWidth = gif->SWidth, screenHeight = gif->SHeight;
            left = frame.ImageDesc.Left, top = frame.ImageDesc.Top;
            width = frame.ImageDesc.Width, height = frame.ImageDesc.Height;
            indices.assign(frame.RasterBits, frame.RasterBits + size_t(width) * height);
        }
        // source lives on this stack frame, so the file is closed before the constructor returns.
        DGifCloseFile(gif, &error);
    }
    int screenWidth = 0, screenHeight = 0, left = 0, top = 0, width = 0, height = 0;
    std::vector<uint8_t> indices; // rows from the top; empty when giflib refused
};

// How many of image's indices differ from giflib's (all when the sizes do).
size_t IndicesOff(const RxImage& image, const Giflib& truth) {
    // size_t(-1) stands for every pixel when giflib refused the file or the sizes differ.
    if (truth.indices.empty() || image.GetWidth() != truth.width ||
        image.GetHeight() != truth.height)
        return size_t(-1);
    size_t off = 0;
    for (int y = 0; y < truth.height; y++) {
        // RxImage rows run bottom-up, so giflib's row y is the image's row height - 1 - y: with
        // height 29, row 0 meets row 28.
        for (int x = 0; x < truth.width; x++)
            off += image.GetPixelIndex(x, truth.height - 1 - y) !=
                   truth.indices[size_t(y) * truth.width + x];
    }
    return off;
}

// The file with the clear code that opens frame 0's data taken out: the
// codes after it are moved down by its width and packed again.
std::vector<uint8_t> WithoutLeadingClear(const std::vector<uint8_t>& file) {
    const giffile::Blocks blocks(file);
    // A file without frames gives an empty result, as does one whose data opens with anything but
    // a clear code.
    if (blocks.dataStarts.empty()) return {};
    const size_t start = blocks.dataStarts[0];
    // The byte just before the data sub-blocks is the minimum code size.
    const int minCodeSize = file[start - 1];
    std::vector<uint8_t> data;
    size_t at = start;
    // Joins the frame's sub-block contents into one code stream; at ends on the zero terminator.
    for (; file[at]; at += file[at] + 1)
        data.insert(data.end(), file.begin() + at + 1, file.begin() + at + 1 + file[at]);
    const int width = minCodeSize + 1;
    // The first code's width bits must equal the clear code: with minCodeSize 8, (b0 | b1 << 8) %
    // 512 must be 256.
    if ((data[0] | data[1] << 8) % (1 << width) != 1 << minCodeSize) return {}; // not a clear
    std::vector<uint8_t> moved;
    // Output byte k is the 8 bits starting at bit width + 8k, so every later code moves down by
    // the clear code's width; bits past the last whole output byte are not written, so 10 data
    // bytes at width 9 give 8 bytes covering bits 9 to 72.
    for (size_t bit = width; bit + 8 <= data.size() * 8; bit += 8) {
        const uint32_t pair =
            data[bit / 8] | uint32_t(bit / 8 + 1 < data.size() ? data[bit / 8 + 1] : 0) << 8;
        moved.push_back(uint8_t(pair >> (bit % 8)));
    }
    // Everything before the data is copied, the minimum code size byte included.
    std::vector<uint8_t> out(file.begin(), file.begin() + start);
    for (size_t i = 0; i < moved.size(); i += 255) {
        const size_t n = std::min<size_t>(255, moved.size() - i);
        out.push_back(uint8_t(n));
        out.insert(out.end(), moved.begin() + i, moved.begin() + i + n);
    }
    // The terminator and all later blocks follow unchanged.
    out.insert(out.end(), file.begin() + at, file.end()); // the 0 and what follows
    return out;
}

// info.frameIndex is set before Decode to pick the frame the test compares.
RxImage DecodeFrame(const std::vector<uint8_t>& bytes, int frame) {
    RxImage image(ImageFormat::GIF);
    image.info.frameIndex = frame;
    image.Decode(bytes.data(), uint32_t(bytes.size()), ImageFormat::GIF);
    return image;
}

} // namespace

// Each case quantises src.ppm, optionally interlaced or stretched to exactly 300 × 200 by the '!'
// flag, and frame 0 must match ImageMagick's pixels of it.
TEST_F(GifTools, SingleFramesAsImageMagickGivesThem) {
    const char* cases[] = {
        "-colors 50",
        "-colors 50 -interlace GIF",
        "-colors 2",
        "-colors 7 -interlace GIF",
        "-colors 200 -resize 300x200!",
    };
    for (const char* args : cases) {
        ASSERT_TRUE(tools::Run("convert " + dir("src.ppm") + " " + args + " " + dir("x.gif")))
            << args;
        const RxImage image = DecodeFrame(File("x.gif"), 0);
        EXPECT_TRUE(SamePixels(image, Frame(0, false))) << args;
    }
}

TEST_F(GifTools, TransparentPixelsAsImageMagickMarksThem) {
    // After quantising to 16 colours, those within 20% of black become transparent.
    ASSERT_TRUE(tools::Run("convert " + dir("src.ppm") +
                           " -colors 16 -fuzz 20% -transparent 'rgb(0,0,0)' " + dir("x.gif")));
    // The extracted alpha map is 0 exactly where ImageMagick's pixel is transparent.
    ASSERT_TRUE(
        tools::Run("convert " + dir("x.gif") + " -alpha extract -depth 8 pgm:" + dir("a.pgm")));
    const Pnm alpha = LoadPnm(dir("a.pgm"));
    const Pnm colour = Frame(0, false);
    const RxImage image = DecodeFrame(File("x.gif"), 0);
    ASSERT_NE(image.dib, nullptr);
    // The decoder must report a transparent index for this file.
    ASSERT_GE(image.info.transparentIndex, 0);
    int transparent = 0;
    for (int y = 0; y < kHeight; y++) {
        for (int x = 0; x < kWidth; x++) {
            const bool clear = alpha.At(x, y, 0) == 0;
            transparent += clear;
            // Transparency must match pixel for pixel, with the image's rows flipped; only opaque
            // pixels have their colours compared.
            ASSERT_EQ(image.IsTransparent(x, kHeight - 1 - y), clear) << x << "," << y;
            if (clear) continue;
            const RGBQUAD c = image.GetPixelColor(x, kHeight - 1 - y, false);
            ASSERT_EQ(c.rgbRed, colour.At(x, y, 0));
            ASSERT_EQ(c.rgbGreen, colour.At(x, y, 1));
            ASSERT_EQ(c.rgbBlue, colour.At(x, y, 2));
        }
    }
    // At least one pixel must have become transparent, so the loop checked both kinds.
    EXPECT_GT(transparent, 0);
}

TEST_F(GifTools, AnimationsAsImageMagickComposesThem) {
    // A four-colour strip whose palette -remap imposes on every frame below, so all frames share
    // red, lime, blue and yellow.
    ASSERT_TRUE(
        tools::Run("convert -size 1x4 xc:red xc:lime xc:blue xc:yellow -append " + dir("pal.gif")));
    const struct {
        const char* name;
        const char* frames; // after the first, full-screen frame
        const char* dispose;
        bool coalesce; // compare with ImageMagick's composed frame, else the frame alone
    } cases[] = {
        {"disposal 1, frames apart",
         "-page +2+3 xc:lime -page +20+10 xc:blue -page +30+1 xc:yellow", "None", true},
        {"disposal 2, frames over each other",
         "-page +5+5 xc:lime -page +5+5 xc:blue -page +5+5 xc:yellow", "Background", true},
        {"disposal 3, frames alone", "-page +2+3 xc:lime -page +20+10 xc:blue", "Previous", false},
    };
    for (const auto& c : cases) {
        // Each file is a full-screen red frame, then 9 × 7 frames at the given page offsets, all
        // with the case's disposal method.
        ASSERT_TRUE(tools::Run(std::string("convert -dispose ") + c.dispose + " -size " +
                               std::to_string(kWidth) + "x" + std::to_string(kHeight) +
                               " xc:red -size 9x7 " + c.frames + " -remap " + dir("pal.gif") + " " +
                               dir("x.gif")))
            << c.name;
        const std::vector<uint8_t> bytes = File("x.gif");
        // identify prints one line per frame, so wc -l counts the frames.
        const int frames = std::stoi(tools::Output("identify " + dir("x.gif") + " | wc -l"));
        // Frame 0 is the plain red screen; the later frames are compared with the composed picture
        // or, for Previous, with the frame alone.
        for (int frame = 1; frame < frames; frame++) {
            const RxImage image = DecodeFrame(bytes, frame);
            EXPECT_EQ(image.info.frameCount, frames);
            EXPECT_TRUE(SamePixels(image, Frame(frame, c.coalesce)))
                << c.name << " frame " << frame;
        }
    }
}

TEST_F(GifTools, LocalTablesCommentAndLoops) {
    // Frames of different colours: ImageMagick gives the later ones tables of their own.
    ASSERT_TRUE(tools::Run("convert -comment 'from ImageMagick' -loop 0 " + dir("src.ppm") +
                           " -colors 8 \\( " + dir("src.ppm") + " -negate -colors 4 \\) " +
                           dir("x.gif")));
    ASSERT_NE(tools::Output("identify -verbose " + dir("x.gif")).find("Colormap"),
              std::string::npos);
    const std::vector<uint8_t> bytes = File("x.gif");
    for (int frame = 0; frame < 2; frame++)
        EXPECT_TRUE(SamePixels(DecodeFrame(bytes, frame), Frame(frame, false))) << frame;
    // Comment and loop count are read through RxImageGIF directly; the const_cast only fits
    // RxMemoryStream's non-const pointer.
    RxImageGIF gif;
    RxMemoryStream stream(const_cast<uint8_t*>(bytes.data()), int32_t(bytes.size()));
    ASSERT_TRUE(gif.Decode(&stream));
    EXPECT_STREQ(gif.GetComment(), "from ImageMagick");
    EXPECT_EQ(gif.GetLoops(), 0);
}

TEST_F(GifTools, ImageMagickReadsEachCodersFiles) {
    // Every coder is tried at 1, 4, 8 and 24 bits on a 123 × 58 picture.
    for (uint32_t coder : {RxGifCoder::Rle, RxGifCoder::Plain, RxGifCoder::Lzw}) {
        for (int bpp : {1, 4, 8, 24}) {
            RxImage image(kWidth * 3, kHeight * 2, bpp, ImageFormat::Unknown);
            // Only paletted depths get a palette, one entry per index.
            for (int i = 0; bpp <= 8 && i < (1 << bpp); i++)
                image.SetPaletteColor(uint8_t(i), uint8_t(i * 29), uint8_t(i * 3),
                                      uint8_t(255 - i));
            for (int y = 0; y < image.GetHeight(); y++) {
                for (int x = 0; x < image.GetWidth(); x++) {
                    const int v = (x / 5 + y / 3) * 7 + (x % 3 == 0 ? y : 0);
                    if (bpp == 24) {
                        image.SetPixelColor(x, y,
                                            RGBQUAD{uint8_t(v), uint8_t(x), uint8_t(y * 3), 0});
                    } else {
                        // The value is reduced to the palette: at 1 bit only v % 2 survives.
                        image.SetPixelIndex(x, y, uint8_t(v % (1 << bpp)));
                    }
                }
            }
            image.info.codecOptions = coder;
            ASSERT_TRUE(tools::WriteBytes(dir("x.gif"), Encoded(image, ImageFormat::GIF)));
            // At 24 bits the file holds tiles of up to 17 × 15 pixels: ceil(123 / 17) = 8 by
            // ceil(58 / 15) = 4 gives 32 frames; paletted pictures are one frame.
            const int tiles = bpp == 24 ? ((kWidth * 3 + 16) / 17) * ((kHeight * 2 + 14) / 15) : 1;
            EXPECT_EQ(std::stoi(tools::Output("identify " + dir("x.gif") + " | wc -l")), tiles)
                << coder << " " << bpp;
            // Tiles lie side by side: flattened they are the picture.
            ASSERT_TRUE(tools::Run("convert " + dir("x.gif") +
                                   " -layers flatten -depth 8 ppm:" + dir("im.ppm")));
            EXPECT_TRUE(SamePixels(image, LoadPnm(dir("im.ppm"))))
                << "coder " << coder << ", " << bpp << " bits";
        }
    }
}

TEST_F(GifTools, ImageMagickReadsMultipageFiles) {
    // Three pages of 8, 4 and 1 bits, each with a palette of biClrUsed entries whose red shifts by
    // 70 per page.
    RxImage a(20, 10, 8, 0), b(7, 5, 4, 0), c(30, 12, 1, 0);
    RxImage* pages[] = {&a, &b, &c};
    for (int p = 0; p < 3; p++) {
        RxImage& page = *pages[p];
        for (uint32_t i = 0; i < page.header.biClrUsed; i++)
            page.SetPaletteColor(uint8_t(i), uint8_t(i * 5 + p * 70), uint8_t(i), uint8_t(200 - i));
        for (int y = 0; y < page.GetHeight(); y++) {
            for (int x = 0; x < page.GetWidth(); x++)
                page.SetPixelIndex(x, y, uint8_t(x * 3 + y + p));
        }
    }
    // Page b is placed at (4, 2) on the screen.
    b.info.xOffset = 4;
    b.info.yOffset = 2;
    for (uint32_t coder : {RxGifCoder::Rle, RxGifCoder::Plain, RxGifCoder::Lzw}) {
        for (RxImage* page : pages)
            page->info.codecOptions = coder;
        RxImage holder(ImageFormat::Unknown);
        FILE* f = std::fopen(dir("x.gif").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        // holder carries only the error text; the three pages are written as one file.
        ASSERT_TRUE(holder.Encode(f, pages, 3, ImageFormat::GIF)) << holder.info.lastError;
        std::fclose(f);
        // The screen takes the largest page, 30 × 12, and head -1 keeps the first of identify's
        // per-frame lines.
        EXPECT_EQ(tools::Output("identify -format '%W %H %n\\n' " + dir("x.gif") + " | head -1"),
                  "30 12 3\n");
        for (int frame = 0; frame < 3; frame++)
            EXPECT_TRUE(SamePixels(*pages[frame], Frame(frame, false))) << coder << " " << frame;
    }
}

TEST_F(GifTools, DataWithoutALeadingClearCodeAsGiflibReadsIt) {
    // Plain codes written without the clear code, and ImageMagick's LZW
    // data (strings from the table) with its opening clear code taken out.
    giffile::Frame plain;
    // 32 plain pixels of indices 0 to 3 at minimum code size 2, written with no clear code.
    plain.width = 8, plain.height = 4, plain.minCodeSize = 2, plain.leadingClear = false;
    for (int i = 0; i < 32; i++)
        plain.pixels.push_back(uint8_t((i * 7 + i / 8) % 4));
    ASSERT_TRUE(tools::Run("convert " + dir("src.ppm") + " -colors 50 " + dir("x.gif")));
    const std::vector<uint8_t> lzw = File("x.gif"), stripped = WithoutLeadingClear(lzw);
    ASSERT_FALSE(stripped.empty()) << "ImageMagick's data opens with a clear code";
    // Without its clear code ImageMagick's file still means the same to giflib.
    EXPECT_EQ(Giflib(stripped).indices, Giflib(lzw).indices);
    const struct {
        const char* name;
        std::vector<uint8_t> file;
    } cases[] = {
        {"plain codes", giffile::Builder(8, 4, giffile::Table(4)).Add(plain).Finish()},
        {"ImageMagick's LZW codes", stripped},
    };
    for (const auto& c : cases) {
        const Giflib truth(c.file);
        ASSERT_FALSE(truth.indices.empty()) << c.name;
        // The codec must match giflib's indices exactly, not only the colours.
        EXPECT_EQ(IndicesOff(DecodeFrame(c.file, 0), truth), 0u) << c.name;
    }
}

TEST_F(GifTools, ASingleFrameAtOffsetsAsGiflibAndImageMagickReadIt) {
    RxImage image(kWidth, kHeight, 8, ImageFormat::Unknown);
    for (int i = 0; i < 256; i++)
        image.SetPaletteColor(uint8_t(i), uint8_t(i), uint8_t(255 - i), uint8_t(i * 5));
    for (int y = 0; y < kHeight; y++) {
        for (int x = 0; x < kWidth; x++)
            image.SetPixelIndex(x, y, uint8_t(x * 5 + y * 3));
    }
    // The offsets move the frame on the screen, which must grow to 48 × 32 to hold it.
    image.info.xOffset = 7;
    image.info.yOffset = 3;
    const std::vector<uint8_t> file = Encoded(image, ImageFormat::GIF);
    const Giflib truth(file);
    EXPECT_EQ(truth.screenWidth, kWidth + 7);
    EXPECT_EQ(truth.screenHeight, kHeight + 3);
    EXPECT_EQ(truth.left, 7);
    EXPECT_EQ(truth.top, 3);
    EXPECT_EQ(IndicesOff(image, truth), 0u);
    ASSERT_TRUE(tools::WriteBytes(dir("x.gif"), file));
    // identify reports the screen size and the page offsets as +7 +3.
    EXPECT_EQ(tools::Output("identify -format '%W %H %X %Y' " + dir("x.gif")),
              std::to_string(kWidth + 7) + " " + std::to_string(kHeight + 3) + " +7 +3");
    // ImageMagick's frame, repaged, must match the decoder's frame.
    EXPECT_TRUE(SamePixels(DecodeFrame(file, 0), Frame(0, false)));
}
