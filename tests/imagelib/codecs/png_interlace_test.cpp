// PNG decoding of interlaced files against their non-interlaced twins (both
// written by libpng at test time), files too short for their picture, and
// streams of the caller's that throw under the codec.
#include <gtest/gtest.h>
#include <png.h>

#include <csetjmp>
#include <string>
#include <vector>

#include "imagelib/RxImage.h"
#include "imagelib/codecs/RxImagePNG.h"
#include "tests/imagelib/codecs/codec_test_support.h"
#include "tests/imagelib/codecs/png_bytes.h"
#include "tests/imagelib/fixture_patterns.h"

namespace {

struct PngType {
    int colourType;
    int bitDepth;
    bool transparency; // a tRNS chunk
};

void Append(png_structp png, png_bytep data, size_t length) {
    auto* file = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    file->insert(file->end(), data, data + length);
}

// A picture of varied samples of the type, through libpng's writer.
std::vector<uint8_t> Write(const PngType& t, uint32_t width, uint32_t height, bool interlaced) {
    std::vector<uint8_t> file;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &file, Append, nullptr);
    png_set_IHDR(png, info, width, height, t.bitDepth, t.colourType,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (t.colourType == PNG_COLOR_TYPE_PALETTE) {
        png_color palette[256];
        png_byte alphas[256];
        for (int i = 0; i < 256; i++) {
            palette[i] = {png_byte(i * 7), png_byte(255 - i), png_byte(i * 3 + 1)};
            alphas[i] = png_byte(255 - 5 * i);
        }
        png_set_PLTE(png, info, palette, 1 << t.bitDepth);
        if (t.transparency) png_set_tRNS(png, info, alphas, 1 << t.bitDepth, nullptr);
    }
    png_write_info(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    std::vector<png_byte> row(rowBytes);
    // Every row in every pass: libpng takes from each what the pass holds.
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; pass++) {
        for (uint32_t y = 0; y < height; y++) {
            for (size_t i = 0; i < rowBytes; i++)
                row[i] = png_byte((i * 37 + y * 101 + (i * y) % 13) * 7);
            png_write_row(png, row.data());
        }
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return file;
}

std::string Describe(const PngType& t, uint32_t width, uint32_t height) {
    return "type " + std::to_string(t.colourType) + ", " + std::to_string(t.bitDepth) + " bits" +
           (t.transparency ? " with tRNS, " : ", ") + std::to_string(width) + " x " +
           std::to_string(height);
}

// The first difference between the two decodes, or "".
std::string Difference(const RxImage& a, const RxImage& b) {
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight() || a.GetBpp() != b.GetBpp())
        return "size or depth";
    if ((a.alpha == nullptr) != (b.alpha == nullptr)) return "alpha plane";
    if (a.info.transparentIndex != b.info.transparentIndex) return "transparent index";
    for (int y = 0; y < a.GetHeight(); y++) {
        for (int x = 0; x < a.GetWidth(); x++) {
            const RGBQUAD p = a.GetPixelColor(x, y, true), q = b.GetPixelColor(x, y, true);
            if (p.rgbRed != q.rgbRed || p.rgbGreen != q.rgbGreen || p.rgbBlue != q.rgbBlue ||
                p.rgbReserved != q.rgbReserved)
                return "pixel " + std::to_string(x) + "," + std::to_string(y);
        }
    }
    return "";
}

} // namespace

// Every colour type and bit depth, at sizes where some of the seven passes
// have no rows or no columns, and where they all have some.
TEST(PngInterlace, FilesDecodeAsTheirNonInterlacedTwins) {
    const PngType types[] = {
        {PNG_COLOR_TYPE_GRAY, 1, false},        {PNG_COLOR_TYPE_GRAY, 2, false},
        {PNG_COLOR_TYPE_GRAY, 4, false},        {PNG_COLOR_TYPE_GRAY, 8, false},
        {PNG_COLOR_TYPE_GRAY, 16, false},       {PNG_COLOR_TYPE_GRAY_ALPHA, 8, false},
        {PNG_COLOR_TYPE_GRAY_ALPHA, 16, false}, {PNG_COLOR_TYPE_RGB, 8, false},
        {PNG_COLOR_TYPE_RGB, 16, false},        {PNG_COLOR_TYPE_RGB_ALPHA, 8, false},
        {PNG_COLOR_TYPE_RGB_ALPHA, 16, false},  {PNG_COLOR_TYPE_PALETTE, 1, false},
        {PNG_COLOR_TYPE_PALETTE, 2, false},     {PNG_COLOR_TYPE_PALETTE, 4, true},
        {PNG_COLOR_TYPE_PALETTE, 8, true},
    };
    const uint32_t sizes[][2] = {{1, 1}, {1, 9}, {9, 1}, {2, 3}, {5, 4}, {8, 8}, {33, 17}};
    for (const PngType& t : types) {
        for (const auto& size : sizes) {
            const std::string what = Describe(t, size[0], size[1]);
            const std::vector<uint8_t> plain = Write(t, size[0], size[1], false);
            const std::vector<uint8_t> interlaced = Write(t, size[0], size[1], true);
            ASSERT_FALSE(plain.empty()) << what;
            RxImage a(plain.data(), uint32_t(plain.size()), ImageFormat::PNG);
            RxImage b(interlaced.data(), uint32_t(interlaced.size()), ImageFormat::PNG);
            ASSERT_NE(a.dib, nullptr) << what << ": " << a.info.lastError;
            ASSERT_NE(b.dib, nullptr) << what << ": " << b.info.lastError;
            EXPECT_EQ(Difference(a, b), "") << what;
        }
    }
}

// Zero pixels packed as tightly as zlib packs them (about 1,028 bytes into
// one) fit the bytes they take; half of those bytes cannot hold the picture,
// and the decode fails before it makes the alpha plane or reads a row,
// where a file that could still hold it fails where its data ends.
TEST(PngInterlace, AFileTooShortForItsPictureFailsBeforeAnyRow) {
    const std::vector<uint8_t> whole = pngbytes::InterlacedRgba(1000, 1000);
    const size_t data = whole.size() - 33 - 12 - 12; // less header, IDAT head and CRC, IEND
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        bool decodes;
        bool rowsRead;
    } cases[] = {
        {"whole", whole, true, true},
        {"half its data", pngbytes::InterlacedRgba(1000, 1000, data / 2), false, false},
        {"all but 8 bytes of its data", pngbytes::InterlacedRgba(1000, 1000, data - 8), false,
         true},
    };
    for (const auto& c : cases) {
        RxMemoryStream stream(const_cast<uint8_t*>(c.bytes.data()), int32_t(c.bytes.size()));
        RxImagePNG codec;
        ASSERT_EQ(codec.Decode(&stream), c.decodes) << c.what << ": " << codec.info.lastError;
        if (!c.decodes) {
            EXPECT_STREQ(codec.info.lastError, "Read Error") << c.what;
        }
        EXPECT_EQ(codec.alpha != nullptr, c.rowsRead) << c.what;
    }
}

// A caller's stream that throws while libpng reads or writes through it:
// the exception stays out of libpng, the call fails as a short read or
// write would, and libpng's structures are freed.
TEST(PngStreams, AStreamThatThrowsIsAFailedReadOrWrite) {
    const std::vector<uint8_t> png = fixture::ReadFile(fixture::Path("rgba8_interlaced.png"));
    for (size_t allowed : {size_t(0), size_t(60), png.size() - 20}) {
        codectest::ThrowingStream in(png, allowed);
        RxImagePNG codec;
        EXPECT_FALSE(codec.Decode(&in)) << allowed;
        EXPECT_STREQ(codec.info.lastError, "Read Error") << allowed;
    }
    RxImage picture(40, 30, 24, ImageFormat::Unknown);
    picture.Clear(0x80);
    for (size_t allowed : {size_t(0), size_t(100)}) {
        codectest::ThrowingStream out(allowed);
        EXPECT_FALSE(picture.Encode(&out, ImageFormat::PNG)) << allowed;
        EXPECT_STREQ(picture.info.lastError, "Error saving PNG file") << allowed;
    }
}
