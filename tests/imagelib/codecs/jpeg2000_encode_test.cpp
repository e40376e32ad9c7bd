// The JPEG-2000 family codec's encoder: every format it writes reads back
// with the same pixels, what it refuses to write, and the quality as the
// target size. Runs natively and under Wine.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "imagelib/RxImage.h"
#include "imagelib/RxStream.h"
#include "imagelib/codecs/RxImageJPEG2000.h"

namespace {

using Bytes = std::vector<uint8_t>;

RxImage GreyImage(int w, int h) {
    RxImage image(w, h, 8, 0);
    image.SetGrayPalette();
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            image.SetPixelIndex(x, y, static_cast<uint8_t>(x * 40 + y * 7));
    return image;
}

RxImage ColourImage(int w, int h) {
    RxImage image(w, h, 24, 0);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            image.SetPixelColor(x, y, RGBQUAD{uint8_t(x * 3), uint8_t(y * 5), uint8_t(x * y), 0});
    return image;
}

// Every format written and read back gives the same pixels (JP2 and JPC
// at quality 100, which is lossless).
TEST(Jpeg2000, OwnFilesReadBack) {
    for (uint32_t format : {ImageFormat::JP2, ImageFormat::JPC, ImageFormat::PGX, ImageFormat::PNM,
                            ImageFormat::RAS}) {
        for (bool grey : {true, false}) {
            if (format == ImageFormat::PGX && !grey) continue;
            SCOPED_TRACE(std::to_string(format) + (grey ? " grey" : " colour"));
            RxImage image = grey ? GreyImage(37, 11) : ColourImage(37, 11);
            image.info.quality = 100;
            uint8_t* bytes = nullptr;
            int32_t size = 0;
            ASSERT_TRUE(image.Encode(bytes, size, format)) << image.info.lastError;
            RxImage back(bytes, static_cast<uint32_t>(size), ImageFormat::Unknown);
            std::free(bytes);
            ASSERT_NE(back.dib, nullptr) << back.info.lastError;
            ASSERT_EQ(back.GetBpp(), grey ? 8 : 24);
            for (int y = 0; y < 11; y++)
                for (int x = 0; x < 37; x++)
                    ASSERT_EQ(RxImage::RgbQuadToColorref(back.GetPixelColor(x, y, false)),
                              RxImage::RgbQuadToColorref(image.GetPixelColor(x, y, false)))
                        << x << "," << y;
        }
    }
}

struct EncodeRefusal {
    const char* name;
    int bpp;
    bool greyPalette;
    uint32_t format;
    const char* error;
};

const EncodeRefusal kEncodeRefusals[] = {
    {"colour palette", 8, false, ImageFormat::JP2, "JasPer can save only RGB or GrayScale images"},
    // A black-and-white palette is not the identity grey ramp.
    {"1-bit palette", 1, false, ImageFormat::PNM, "JasPer can save only RGB or GrayScale images"},
    {"colour as PGX", 24, false, ImageFormat::PGX, "PGX can save only GrayScale images"},
};

TEST(Jpeg2000, EncoderRefusals) {
    for (const EncodeRefusal& r : kEncodeRefusals) {
        SCOPED_TRACE(r.name);
        RxImage image(4, 4, r.bpp, 0);
        if (r.bpp == 8) {
            image.SetGrayPalette();
            if (!r.greyPalette) image.SetPaletteColor(3, 200, 0, 0);
        } else if (r.bpp == 1) {
            image.SetPaletteColor(1, 255, 255, 255);
        }
        RxMemoryStream stream;
        ASSERT_TRUE(stream.Open());
        EXPECT_FALSE(image.Encode(&stream, r.format));
        EXPECT_STREQ(image.info.lastError, r.error);
    }
    // The codec itself, asked for a format outside the family.
    RxImage image = ColourImage(4, 4);
    RxImageJPEG2000 codec;
    codec.Ghost(&image);
    RxMemoryStream stream;
    ASSERT_TRUE(stream.Open());
    EXPECT_FALSE(codec.Encode(&stream, ImageFormat::PNG));
    EXPECT_STREQ(codec.info.lastError, "error: cannot encode image\n");
}

// quality × 0.01 is the target size as a fraction of the raw size.
TEST(Jpeg2000, QualityIsTheTargetSizeFraction) {
    RxImage image(64, 64, 24, 0);
    uint32_t seed = 1;
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++) {
            seed = seed * 1103515245u + 12345u;
            image.SetPixelColor(
                x, y, RGBQUAD{uint8_t(seed >> 8), uint8_t(seed >> 16), uint8_t(seed >> 24), 0});
        }
    const int32_t raw = 64 * 64 * 3;
    for (int quality : {10, 50, 90}) {
        image.info.quality = static_cast<uint8_t>(quality);
        uint8_t* bytes = nullptr;
        int32_t size = 0;
        ASSERT_TRUE(image.Encode(bytes, size, ImageFormat::JPC));
        std::free(bytes);
        EXPECT_LE(size, raw * quality / 100 + 64) << quality;
        EXPECT_GE(size, raw * quality / 100 * 8 / 10) << quality;
    }
}

} // namespace
