// Fixtures written by ImageMagick and netpbm (tests/fixtures/imagelib/codecs,
// made by make-codec-fixtures.py) decode to the same pixels as ImageMagick's
// own decode of each file, committed beside it as NAME.rgba. Runs on every
// platform from the committed files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imagelib/RxImage.h"
#include "tests/imagelib/fixture_patterns.h"

namespace {

// How each fixture's alpha is checked against the fourth byte of the truth. With Dropped, no alpha
// is compared at all, and only the colours of pixels whose truth alpha is non-zero are checked.
enum class Alpha {
    Plane,        // the picture keeps an alpha plane equal to the file's alpha
    Transparency, // fully transparent pixels come back transparent (index or colour key)
    Dropped,      // the file's alpha is not kept: colours only
};

// One decode to check: the file, the format code passed to Decode, the depth GetBpp must report,
// the alpha rule and the frame to select. A file may appear more than once with different frames,
// as ico_sizes.ico does with frames 0 to 2.
struct Fixture {
    const char* name;
    uint32_t format;
    // The depth of the decoded picture, not of the file: the 16- and 32-bit files in the table
    // below are all expected back at 24.
    int bpp;
    Alpha alpha;
    // Written into info.frameIndex before Decode; 0 for the files that hold a single picture.
    int frame;
    const char* truth; // ImageMagick's decode, when not NAME.rgba
    // Bits per channel of 16-bit pixels: this library widens them by a shift
    // (low bits 0) where ImageMagick repeats the top bits, so only the top
    // bits are compared there.
    int redBits = 8, greenBits = 8, blueBits = 8;
};

// The 16-bit BMP and TGA entries and the TGA with a 16-bit colour map carry 5 or 6 bits per
// channel, so their truth bytes are masked to those top bits before comparing. The 32-bit BMPs
// expect their alpha dropped, while the 32-bit ICO and TGA files expect it kept as a plane.
const Fixture kFixtures[] = {
    {"bmp1.bmp", ImageFormat::BMP, 1, Alpha::Dropped, 0, nullptr},
    {"bmp4.bmp", ImageFormat::BMP, 4, Alpha::Dropped, 0, nullptr},
    {"bmp4_rle.bmp", ImageFormat::BMP, 4, Alpha::Dropped, 0, nullptr},
    {"bmp4_topdown.bmp", ImageFormat::BMP, 4, Alpha::Dropped, 0, nullptr},
    {"bmp8.bmp", ImageFormat::BMP, 8, Alpha::Dropped, 0, nullptr},
    {"bmp8_os2.bmp", ImageFormat::BMP, 8, Alpha::Dropped, 0, nullptr},
    {"bmp8_rle.bmp", ImageFormat::BMP, 8, Alpha::Dropped, 0, nullptr},
    {"bmp16_555.bmp", ImageFormat::BMP, 24, Alpha::Dropped, 0, nullptr, 5, 5, 5},
    {"bmp16_565.bmp", ImageFormat::BMP, 24, Alpha::Dropped, 0, nullptr, 5, 6, 5},
    {"bmp24.bmp", ImageFormat::BMP, 24, Alpha::Dropped, 0, nullptr},
    {"bmp24_im.bmp", ImageFormat::BMP, 24, Alpha::Dropped, 0, nullptr},
    {"bmp24_topdown.bmp", ImageFormat::BMP, 24, Alpha::Dropped, 0, nullptr},
    {"bmp24_v5.bmp", ImageFormat::BMP, 24, Alpha::Dropped, 0, nullptr},
    {"bmp32_v5.bmp", ImageFormat::BMP, 24, Alpha::Dropped, 0, nullptr},
    {"bmp32_rgba_v5.bmp", ImageFormat::BMP, 24, Alpha::Dropped, 0, nullptr},
    {"bmp32_xbgr.bmp", ImageFormat::BMP, 24, Alpha::Dropped, 0, nullptr},
    {"ico4_mask.ico", ImageFormat::ICO, 4, Alpha::Transparency, 0, nullptr},
    {"ico8_mask.ico", ImageFormat::ICO, 8, Alpha::Transparency, 0, nullptr},
    {"ico32.ico", ImageFormat::ICO, 24, Alpha::Plane, 0, nullptr},
    {"ico_sizes.ico", ImageFormat::ICO, 24, Alpha::Plane, 0, "ico_sizes.ico.0.png"},
    {"ico_sizes.ico", ImageFormat::ICO, 24, Alpha::Plane, 1, "ico_sizes.ico.1.rgba"},
    {"ico_sizes.ico", ImageFormat::ICO, 24, Alpha::Plane, 2, "ico_sizes.ico.2.rgba"},
    {"tga8_cmap.tga", ImageFormat::TGA, 8, Alpha::Dropped, 0, nullptr},
    {"tga8_cmap_rle.tga", ImageFormat::TGA, 8, Alpha::Dropped, 0, nullptr},
    {"tga8_cmap16_first.tga", ImageFormat::TGA, 8, Alpha::Dropped, 0, nullptr, 5, 5, 5},
    {"tga8_grey.tga", ImageFormat::TGA, 8, Alpha::Dropped, 0, nullptr},
    {"tga16.tga", ImageFormat::TGA, 24, Alpha::Dropped, 0, nullptr, 5, 5, 5},
    {"tga24.tga", ImageFormat::TGA, 24, Alpha::Dropped, 0, nullptr},
    {"tga24_rle.tga", ImageFormat::TGA, 24, Alpha::Dropped, 0, nullptr},
    {"tga24_top.tga", ImageFormat::TGA, 24, Alpha::Dropped, 0, nullptr},
    {"tga32.tga", ImageFormat::TGA, 24, Alpha::Plane, 0, nullptr},
    {"tga32_rle.tga", ImageFormat::TGA, 24, Alpha::Plane, 0, nullptr},
    {"tga32_top.tga", ImageFormat::TGA, 24, Alpha::Plane, 0, nullptr},
    {"pcx1.pcx", ImageFormat::PCX, 1, Alpha::Dropped, 0, nullptr},
    {"pcx4_packed.pcx", ImageFormat::PCX, 4, Alpha::Dropped, 0, nullptr},
    {"pcx4_planes.pcx", ImageFormat::PCX, 4, Alpha::Dropped, 0, nullptr},
    {"pcx8.pcx", ImageFormat::PCX, 8, Alpha::Dropped, 0, nullptr},
    {"pcx24.pcx", ImageFormat::PCX, 24, Alpha::Dropped, 0, nullptr},
    {"pcx24_im.pcx", ImageFormat::PCX, 24, Alpha::Dropped, 0, nullptr},
    {"wbmp.wbmp", ImageFormat::WBMP, 1, Alpha::Dropped, 0, nullptr},
    {"wbmp200.wbmp", ImageFormat::WBMP, 1, Alpha::Dropped, 0, nullptr},
};

std::string CodecPath(const std::string& name) {
    // Fixtures and truth files share the codecs directory of the fixture tree.
    return fixture::Path("codecs/" + name);
}

// The truth as RGBA rows, top row first: raw bytes, or a PNG of them.
bool ReadTruth(const Fixture& f, int w, int h, std::vector<uint8_t>& rgba) {
    // Each ico_sizes.ico frame needs a truth of its own, so those entries name one instead of
    // using NAME.rgba.
    const std::string name = f.truth ? f.truth : std::string(f.name) + ".rgba";
    const std::vector<uint8_t> bytes = fixture::ReadFile(CodecPath(name));
    // A name of more than four characters ending in .png is decoded with this library's PNG
    // reader; any other truth is taken as raw RGBA bytes.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0) {
        RxImage png(bytes.data(), static_cast<uint32_t>(bytes.size()), ImageFormat::PNG);
        // A PNG that fails to decode, or whose size differs from the decoded picture, gives false,
        // and the caller's ASSERT then reports the decoded w x h.
        if (!png.dib || png.GetWidth() != w || png.GetHeight() != h) return false;
        rgba.resize(static_cast<size_t>(w) * h * 4);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                // GetPixelColor counts rows from the bottom, so truth row y (from the top) is read
                // at h - 1 - y; with h = 16, the top row comes from row 15.
                const RGBQUAD c = png.GetPixelColor(x, h - 1 - y, true);
                uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
                p[0] = c.rgbRed, p[1] = c.rgbGreen, p[2] = c.rgbBlue;
                // A PNG without alpha is taken as fully opaque, so every one of its pixels has its
                // colour compared.
                p[3] = png.alpha ? c.rgbReserved : 255;
            }
        return true;
    }
    rgba = bytes;
    // Raw truth must be exactly w * h * 4 bytes; for a 13 × 5 decode that is 260, and any other
    // length means the decode's size is wrong.
    return rgba.size() == static_cast<size_t>(w) * h * 4;
}

} // namespace

TEST(CodecConformance, ToolWrittenFilesDecodeToTheToolsOwnPixels) {
    for (const Fixture& f : kFixtures) {
        SCOPED_TRACE(std::string(f.name) + " frame " + std::to_string(f.frame));
        const std::vector<uint8_t> file = fixture::ReadFile(CodecPath(f.name));
        // ASSERT returns from the whole test body, so a missing file or a failed decode here skips
        // every fixture after it.
        ASSERT_FALSE(file.empty());
        RxImage image(f.format);
        // Must be set before Decode, which is handed the whole file and has to know which picture
        // of a multi-picture file to produce.
        image.info.frameIndex = f.frame;
        ASSERT_TRUE(image.Decode(file.data(), static_cast<uint32_t>(file.size()), f.format))
            << image.info.lastError;
        EXPECT_EQ(image.GetBpp(), f.bpp);
        EXPECT_EQ(image.info.format, f.format);
        const int w = image.GetWidth(), h = image.GetHeight();
        std::vector<uint8_t> truth;
        // The truth is sized by the decode's width and height, so a wrongly sized decode fails
        // here instead of indexing past the truth.
        ASSERT_TRUE(ReadTruth(f, w, h, truth)) << w << " x " << h;
        int mismatches = 0;
        // Both loops stop once five mismatches are counted, so each fixture reports at most five
        // pixels before the next one starts.
        for (int y = 0; y < h && mismatches < 5; y++) {
            for (int x = 0; x < w && mismatches < 5; x++) {
                const uint8_t* t = &truth[(static_cast<size_t>(y) * w + x) * 4];
                const int row = h - 1 - y;
                const RGBQUAD c = image.GetPixelColor(x, row, true);
                bool same = true;
                if (f.alpha == Alpha::Plane) {
                    // The picture must have an alpha plane, and each pixel's alpha must equal the
                    // truth's byte exactly.
                    same = image.alpha && c.rgbReserved == t[3];
                } else if (f.alpha == Alpha::Transparency) {
                    // Only whether the pixel is transparent is compared, against a truth alpha of
                    // exactly 0; a partial alpha in the truth counts as opaque.
                    same = image.IsTransparent(x, row) == (t[3] == 0);
                }
                const auto top = [](uint8_t v, int bits) {
                    // Keeps the top bits of a truth byte: with bits = 5 the mask is 0xFF << 3 &
                    // 0xFF = 0xF8, so ImageMagick's 0xFF becomes 0xF8, which is 31 widened by a
                    // shift of 3. With 8 bits the mask is 0xFF and the byte is unchanged.
                    return v & (0xFF << (8 - bits)) & 0xFF;
                };
                // The colour under a fully transparent truth pixel is never compared; only the
                // alpha rule above applies there.
                if (t[3] != 0)
                    same = same && c.rgbRed == top(t[0], f.redBits) &&
                           c.rgbGreen == top(t[1], f.greenBits) &&
                           c.rgbBlue == top(t[2], f.blueBits);
                if (!same) {
                    // y is reported from the top, as the truth is laid out, not as the row passed
                    // to GetPixelColor.
                    ADD_FAILURE() << "pixel " << x << "," << y << " from the top: got "
                                  << int(c.rgbRed) << "," << int(c.rgbGreen) << ","
                                  << int(c.rgbBlue) << "," << int(c.rgbReserved) << " want "
                                  << int(t[0]) << "," << int(t[1]) << "," << int(t[2]) << ","
                                  << int(t[3]);
                    mismatches++;
                }
            }
        }
    }
}
