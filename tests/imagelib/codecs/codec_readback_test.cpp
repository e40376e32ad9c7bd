// Files this library writes are read back by the independent tools with the
// same pixels: ImageMagick's identify gives their size and convert ... rgba:
// their pixels (netpbm's pcxtoppm for a 1-bit PCX, which ImageMagick reads
// with its colours swapped). Native only: the tools run on the build machine
// (registered for the native build alone).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "imagelib/RxImage.h"
#include "tests/imagelib/codecs/tool_run.h"
#include "tests/imagelib/fixture_patterns.h"

namespace {

RGBQUAD Quad(uint8_t r, uint8_t g, uint8_t b) {
    RGBQUAD q;
    q.rgbRed = r, q.rgbGreen = g, q.rgbBlue = b, q.rgbReserved = 0;
    return q;
}

// A 13 × 5 picture (odd width: padded rows) at the depth; at 1 bit in
// black and white, or in the pair of colours given.
RxImage Picture(int bpp, bool withAlpha, const RGBQUAD* pair) {
    RxImage image(13, 5, bpp, 0);
    for (uint32_t i = 0; i < image.header.biClrUsed; i++)
        image.SetPaletteColor(static_cast<uint8_t>(i), static_cast<uint8_t>(i * 37),
                              static_cast<uint8_t>(255 - i * 11), static_cast<uint8_t>(i * 5 + 3));
    if (bpp == 1) {
        image.SetPaletteColor(0, 0, 0, 0);
        image.SetPaletteColor(1, 255, 255, 255);
        if (pair) image.SetPalette(pair, 2);
    }
    for (int y = 0; y < 5; y++)
        for (int x = 0; x < 13; x++) {
            if (bpp <= 8)
                image.SetPixelIndex(x, y, static_cast<uint8_t>((x * 7 + y * 3) % (1 << bpp)));
            else
                image.SetPixelColor(
                    x, y, Quad(fixture::Red(x, y), fixture::Green(x, y), fixture::Blue(x, y)));
        }
    if (withAlpha) {
        image.AlphaCreate();
        for (int y = 0; y < 5; y++)
            for (int x = 0; x < 13; x++)
                image.AlphaSet(x, y, fixture::Alpha(x, y));
    }
    return image;
}

struct Case {
    const char* name;
    uint32_t format;
    int bpp;
    bool alpha;
    int transparentIndex;
    const char* reader;            // how the tool decodes the file to RGBA rows
    const RGBQUAD* pair = nullptr; // a 1-bit picture's colours, when not black and white
};

const char kMagick[] = "convert %s -auto-orient -depth 8 rgba:-";
const char kPcxToPpm[] = "pcxtoppm %s | convert ppm:- -depth 8 rgba:-";
const char kWbmpToPbm[] = "wbmptopbm %s | convert pbm:- -depth 8 rgba:-";

// Pairs in both orders, so that the darker colour is written as 0 either
// way; WBMP has black and white only.
const RGBQUAD kWhiteBlack[2] = {{255, 255, 255, 0}, {0, 0, 0, 0}};
const RGBQUAD kRedBlue[2] = {{0, 0, 255, 0}, {255, 0, 0, 0}};
const RGBQUAD kNavyYellow[2] = {{128, 0, 0, 0}, {0, 255, 255, 0}};

const Case kCases[] = {
    {"1.bmp", ImageFormat::BMP, 1, false, -1, kMagick},
    {"4.bmp", ImageFormat::BMP, 4, false, -1, kMagick},
    {"8.bmp", ImageFormat::BMP, 8, false, -1, kMagick},
    {"24.bmp", ImageFormat::BMP, 24, false, -1, kMagick},
    {"4.ico", ImageFormat::ICO, 4, false, -1, kMagick},
    {"8.ico", ImageFormat::ICO, 8, false, 3, kMagick},
    {"24.ico", ImageFormat::ICO, 24, false, -1, kMagick},
    {"32.ico", ImageFormat::ICO, 24, true, -1, kMagick},
    {"8.tga", ImageFormat::TGA, 8, false, -1, kMagick},
    {"24.tga", ImageFormat::TGA, 24, false, -1, kMagick},
    {"32.tga", ImageFormat::TGA, 24, true, -1, kMagick},
    {"1.pcx", ImageFormat::PCX, 1, false, -1, kPcxToPpm},
    {"1-white-black.pcx", ImageFormat::PCX, 1, false, -1, kPcxToPpm, kWhiteBlack},
    {"1-red-blue.pcx", ImageFormat::PCX, 1, false, -1, kPcxToPpm, kRedBlue},
    {"1-navy-yellow.pcx", ImageFormat::PCX, 1, false, -1, kPcxToPpm, kNavyYellow},
    {"4.pcx", ImageFormat::PCX, 4, false, -1, kMagick},
    {"8.pcx", ImageFormat::PCX, 8, false, -1, kMagick},
    {"24.pcx", ImageFormat::PCX, 24, false, -1, kMagick},
    {"1.wbmp", ImageFormat::WBMP, 1, false, -1, kMagick},
    {"1-netpbm.wbmp", ImageFormat::WBMP, 1, false, -1, kWbmpToPbm},
    {"1-white-black.wbmp", ImageFormat::WBMP, 1, false, -1, kMagick, kWhiteBlack},
    {"1-white-black-netpbm.wbmp", ImageFormat::WBMP, 1, false, -1, kWbmpToPbm, kWhiteBlack},
};

} // namespace

TEST(CodecReadback, ToolsReadWhatThisLibraryWrites) {
    tools::Scratch scratch;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        RxImage image = Picture(c.bpp, c.alpha, c.pair);
        image.info.transparentIndex = c.transparentIndex;
        const std::string path = scratch(c.name);
        ASSERT_TRUE(image.Save(path.c_str(), c.format)) << image.info.lastError;
        EXPECT_EQ(tools::Output("identify -format '%w %h' " + path), "13 5");
        char command[512];
        std::snprintf(command, sizeof(command), c.reader, path.c_str());
        const std::string rgba = tools::Output(command);
        ASSERT_EQ(rgba.size(), 13u * 5 * 4);
        int mismatches = 0;
        for (int y = 0; y < 5 && mismatches < 5; y++)
            for (int x = 0; x < 13 && mismatches < 5; x++) {
                const uint8_t* t = reinterpret_cast<const uint8_t*>(&rgba[(y * 13 + x) * 4]);
                const int row = 4 - y;
                const RGBQUAD want = image.GetPixelColor(x, row, true);
                const int wantAlpha = c.alpha                       ? want.rgbReserved
                                      : image.IsTransparent(x, row) ? 0
                                                                    : 255;
                bool same = t[3] == wantAlpha;
                if (wantAlpha)
                    same = same && t[0] == want.rgbRed && t[1] == want.rgbGreen &&
                           t[2] == want.rgbBlue;
                if (!same) {
                    ADD_FAILURE() << "pixel " << x << "," << y << " from the top: tool read "
                                  << int(t[0]) << "," << int(t[1]) << "," << int(t[2]) << ","
                                  << int(t[3]);
                    mismatches++;
                }
            }
    }
}
