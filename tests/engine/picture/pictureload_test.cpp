// Picture loading steps: extension choice, texture side, whole-file reads,
// decoding and the conversion of pixels into texels with the colour key.
#include "engine/picture/KPictureLoad.h"
#include "imagelib/RxImage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Found by the assertions' lookup in the global namespace.
static bool operator==(const KPixel& a, const KPixel& b) {
    // Compares all four channels, so two pixels that differ only in alpha are unequal. Being
    // static in the global namespace lets EXPECT_EQ find it for KPixel.
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}
static std::ostream& operator<<(std::ostream& o, const KPixel& p) {
    // The int() casts make each channel print as a number rather than as a character.
    return o << "(" << int(p.r) << "," << int(p.g) << "," << int(p.b) << "," << int(p.a) << ")";
}

namespace {

// A small picture held as rows from the top, read back bottom-up like a
// decoded image.
class GridSource : public KPixelSource {
  public:
    GridSource(int w, int h, std::vector<KPixel> topDown) : _w(w), _h(h), _px(topDown) {}
    KPixel Pixel(int32_t x, int32_t yFromBottom, bool withAlpha) const override {
        // Turns a bottom-up row into a stored top-down row. Example: with h = 2, yFromBottom 0
        // reads stored row 1, starting at index 1 * w + x.
        KPixel p = _px[(size_t)(_h - 1 - yFromBottom) * _w + x];
        if (!withAlpha) p.a = 0; // alpha only when asked for
        return p;
    }

  private:
    int _w, _h;
    std::vector<KPixel> _px;
};

// Reads one RGBA texel from a square texture stored top row first. Example: side 4 and (x, y) =
// (2, 1) start at byte (1 * 4 + 2) * 4 = 24.
KPixel texel(const std::vector<uint8_t>& t, uint32_t side, int x, int y) {
    const uint8_t* p = &t[((size_t)y * side + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

const KColorKey kNoKey = {false, 0, 0, 0};
// The key is on and matches the colour (255, 0, 255).
const KColorKey kMagentaKey = {true, 255, 0, 255};

} // namespace

// Matching is case-sensitive, and GIF counts only when withGif is set. When a name holds several
// extensions, a fixed order decides: PNG wins over TGA, and BMP wins over JPG.
TEST(PictureLoad, FormatByExtension) {
    const struct {
        const char* name;
        bool withGif;
        uint32_t format;
    } cases[] = {
        {"items.png", true, 4},         {"logo.tga", true, 7},     {"photo.jpg", true, 3},
        {"old.bmp", true, 1},           {"anim.gif", true, 2},     {"anim.gif", false, 0},
        {"both.tga.png", true, 4},      {"both.png.tga", true, 4}, // list order, not position
        {"a.jpg.bmp", false, 1},        {"ITEMS.PNG", false, 0},   {"noextension", true, 0},
        {"data/x.png.backup", true, 4}, // a substring anywhere
    };
    for (const auto& c : cases)
        EXPECT_EQ(KPictureLoad::FormatForName(c.name, c.withGif), c.format) << c.name;
    EXPECT_EQ(KPictureLoad::FormatForName(nullptr, true), 0u);
    // Only letters change; the backslash separator is kept.
    EXPECT_EQ(KPictureLoad::LowerCase("DATA\\Items.PNG"), "data\\items.png");
}

// BMP 1, JPG 3, TGA 7, PNG 4 for the screenshot formats 0 to 3; no code
// (nothing saved) for others.
TEST(PictureLoad, ScreenshotFormats) {
    const struct {
        int32_t screenshot;
        uint32_t code;
    } cases[] = {{0, 1}, {1, 3}, {2, 7}, {3, 4}, {4, 0}, {7, 0}, {-1, 0}};
    // Values outside 0 to 3, negative ones included, map to 0.
    for (const auto& c : cases)
        EXPECT_EQ(c.code, KPictureLoad::ScreenshotImageFormat((KScreenshotFormat)c.screenshot))
            << c.screenshot;
}

TEST(PictureLoad, TextureSide) {
    const struct {
        int w, h;
        uint32_t side;
    } cases[] = {{1, 1, 4},       {3, 3, 4},          {4, 4, 4},       {5, 2, 8},
                 {320, 480, 512}, {1024, 1024, 1024}, {1025, 1, 2048}, {1, 8192, 8192},
                 {8193, 1, 0},    {0, 5, 0},          {5, -1, 0}};
    // The side is the smallest power of two, at least 4, that covers the larger dimension.
    // Example: 320 x 480 gives 512, and 1025 gives 2048. A dimension of zero or less, or one above
    // 8192, gives 0.
    for (const auto& c : cases)
        EXPECT_EQ(KPictureLoad::TextureSide(c.w, c.h), c.side) << c.w << " x " << c.h;
}

TEST(PictureLoad, ImagePixelsBecomeTexelsTopRowFirst) {
    const KPixel red = {255, 0, 0, 200}, magenta = {255, 0, 255, 128}, blue = {0, 0, 255, 10};
    // The top row is red, magenta, blue and the bottom row is blue, red, magenta. Magenta is the
    // only pixel the key matches.
    GridSource image(3, 2, {red, magenta, blue, blue, red, magenta});
    // Here the side is 4, so the texture has one unused column and two unused rows.
    const uint32_t side = KPictureLoad::TextureSide(3, 2);
    const struct {
        const char* what;
        bool hasAlpha;
        KColorKey key;
        // With the key on, the keyed pixel gets alpha 0 when this is true and 255 when it is
        // false. Unkeyed pixels keep their own alpha unless hasAlpha is off, in which case every
        // pixel becomes opaque.
        bool keyToTransparent;
        KPixel topLeft, keyed, untouchedTexel;
    } cases[] = {
        {"alpha, no key", true, kNoKey, true, red, magenta, {0, 0, 0, 0}},
        {"no alpha: opaque",
         false,
         kNoKey,
         true,
         {255, 0, 0, 255},
         {255, 0, 255, 255},
         {0, 0, 0, 0}},
        {"key, transparent", true, kMagentaKey, true, red, {255, 0, 255, 0}, {0, 0, 0, 0}},
        {"key, alpha flag off", true, kMagentaKey, false, red, {255, 0, 255, 255}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The texture starts zero-filled, so texels the picture does not cover must still read as
        // zero afterwards.
        std::vector<uint8_t> t(side * side * 4, 0);
        KPictureLoad::ImageToTexels(image, 3, 2, c.hasAlpha, c.key, c.keyToTransparent, side,
                                    t.data());
        EXPECT_EQ(texel(t, side, 0, 0), c.topLeft);
        EXPECT_EQ(texel(t, side, 1, 0), c.keyed);
        EXPECT_EQ(texel(t, side, 2, 1).b, 255); // bottom row, last column
        // Column 3 and row 2 lie outside the 3 x 2 picture.
        EXPECT_EQ(texel(t, side, 3, 0), c.untouchedTexel);
        EXPECT_EQ(texel(t, side, 0, 2), c.untouchedTexel);
    }
}

TEST(PictureLoad, AlphaFromASecondPicture) {
    GridSource colour(2, 1, {{10, 20, 30, 99}, {255, 0, 255, 99}});
    GridSource alpha(2, 1, {{0, 0, 77, 0}, {0, 0, 200, 0}});
    std::vector<uint8_t> t(4 * 4 * 4, 0);
    // Each texel's alpha is the blue channel of the alpha picture: 77 and 200 here. The keyed
    // colour pixel still ends at alpha 0, whatever the alpha picture holds there.
    KPictureLoad::ImagesWithAlphaToTexels(colour, alpha, 2, 1, kMagentaKey, 4, t.data());
    EXPECT_EQ(texel(t, 4, 0, 0), (KPixel{10, 20, 30, 77}));
    EXPECT_EQ(texel(t, 4, 1, 0), (KPixel{255, 0, 255, 0}));
}

TEST(PictureLoad, ArrayKeyChangesTheCallersArray) {
    // The four pixels are stored as RGBA bytes. The first and the last match the magenta key;
    // their fourth bytes, 255 and 7, show that alpha plays no part in matching.
    std::vector<uint8_t> bytes = {255, 0, 255, 255, 1, 2, 3, 4, 9, 9, 9, 9, 255, 0, 255, 7};
    uint32_t* pixels = reinterpret_cast<uint32_t*>(bytes.data());
    std::vector<uint8_t> t(4 * 4 * 4, 0xEE);
    // Keyed entries are zeroed in the caller's array itself. Other pixels are copied byte for
    // byte, alpha included.
    KPictureLoad::ArrayToTexels(pixels, 2, 2, kMagentaKey, 4, t.data());
    EXPECT_EQ(pixels[0], 0u);
    EXPECT_EQ(pixels[3], 0u);
    EXPECT_EQ(texel(t, 4, 1, 0), (KPixel{1, 2, 3, 4}));
    EXPECT_EQ(texel(t, 4, 0, 1), (KPixel{9, 9, 9, 9}));
    // Texel (1, 1) comes from pixel 3, which was keyed, so all four of its bytes are zero.
    EXPECT_EQ(texel(t, 4, 1, 1), (KPixel{0, 0, 0, 0}));
    EXPECT_EQ(texel(t, 4, 2, 0).a, 0xEE); // outside the picture: left alone
}

TEST(PictureLoad, ScreenCopyIsTurnedTopRowFirst) {
    // 2 x 2 screen, bottom row first: bottom (1,1,1) (255,0,255); top (5,6,7) (8,9,10)
    const std::vector<uint8_t> screen = {1, 1, 1, 0, 255, 0, 255, 0, 5, 6, 7, 0, 8, 9, 10, 0};
    std::vector<uint8_t> t(4 * 4 * 4, 0xEE);
    // With no callback and no key, the fourth screen byte is ignored and alpha is set to 255. The
    // screen rows are reversed, so the top screen row, starting (5, 6, 7), lands in texel row 0.
    KPictureLoad::ScreenToTexels(screen.data(), 2, 2, nullptr, kNoKey, 4, t.data());
    EXPECT_EQ(texel(t, 4, 0, 0), (KPixel{5, 6, 7, 255}));
    EXPECT_EQ(texel(t, 4, 1, 1), (KPixel{255, 0, 255, 255}));

    KPictureLoad::ScreenToTexels(screen.data(), 2, 2, nullptr, kMagentaKey, 4, t.data());
    // A keyed screen pixel becomes all zero, its colour included.
    EXPECT_EQ(texel(t, 4, 1, 1), (KPixel{0, 0, 0, 0}));
    EXPECT_EQ(texel(t, 4, 0, 1), (KPixel{1, 1, 1, 255}));

    auto invert = [](int x, int row, int* r, int* g, int* b) {
        // The row passed here counts from the bottom, as the screen copy is stored. Row 1 is
        // therefore the top row, which becomes texel row 0.
        if (x == 0 && row == 1) *r = 255 - *r, *g = 255 - *g, *b = 255 - *b;
    };
    KPictureLoad::ScreenToTexels(screen.data(), 2, 2, invert, kNoKey, 4, t.data());
    // 255 - 5, 255 - 6 and 255 - 7 give 250, 249 and 248. The bottom row at texel row 1 is left
    // unchanged.
    EXPECT_EQ(texel(t, 4, 0, 0), (KPixel{250, 249, 248, 255}));
    EXPECT_EQ(texel(t, 4, 0, 1), (KPixel{1, 1, 1, 255}));
}

TEST(PictureLoad, ReadWholeFile) {
    const std::string dir = testing::TempDir();
    const std::string full = dir + "qw-pictureload-full.bin",
                      empty = dir + "qw-pictureload-empty.bin";
    { std::ofstream(full, std::ios::binary) << "PNGDATA"; }
    { std::ofstream(empty, std::ios::binary); }
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(KPictureLoad::ReadWholeFile(full.c_str(), bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "PNGDATA");
    // An empty file fails just like a missing one.
    EXPECT_FALSE(KPictureLoad::ReadWholeFile(empty.c_str(), bytes));
    EXPECT_FALSE(KPictureLoad::ReadWholeFile((dir + "qw-pictureload-none.bin").c_str(), bytes));
}

// Two pixels, bottom row first (blue, green, red, fourth byte), read back
// by the TGA decoder; a format that saves nothing and a missing path write
// no file.
TEST(PictureLoad, SaveScreenshotPixels) {
    const std::string dir = testing::TempDir();
    const std::string tga = dir + "qw-screenshot.tga", none = dir + "qw-screenshot-none.bin";
    std::remove(none.c_str());
    const uint8_t pixels[] = {10, 20, 30, 255, 200, 100, 50, 255};
    ASSERT_TRUE(
        KPictureLoad::SaveScreenshotPixels(tga.c_str(), pixels, 2, 1, KScreenshotFormat::Tga));
    RxImage image(tga.c_str(), ImageFormat::TGA);
    ASSERT_EQ(image.GetWidth(), 2);
    ASSERT_EQ(image.GetHeight(), 1);
    const RGBQUAD left = image.GetPixelColor(0, 0), right = image.GetPixelColor(1, 0);
    // The red channel comes from the third byte of each four-byte pixel, and blue from the first.
    EXPECT_EQ((int)left.rgbRed, 30);
    EXPECT_EQ((int)left.rgbGreen, 20);
    EXPECT_EQ((int)left.rgbBlue, 10);
    EXPECT_EQ((int)right.rgbRed, 50);
    EXPECT_EQ((int)right.rgbBlue, 200);
    // Format 4 saves nothing: the call returns false and creates no file.
    EXPECT_FALSE(
        KPictureLoad::SaveScreenshotPixels(none.c_str(), pixels, 2, 1, (KScreenshotFormat)4));
    EXPECT_FALSE(std::ifstream(none).good());
    EXPECT_FALSE(KPictureLoad::SaveScreenshotPixels(nullptr, pixels, 2, 1, KScreenshotFormat::Png));
}

TEST(PictureLoad, TextureSideFromASmallestSide) {
    // A renderer whose file pictures need no side of 4 asks for 1.
    const struct {
        int w, h;
        uint32_t smallest, side;
    } cases[] = {{1, 1, 1, 1}, {3, 3, 1, 4},   {300, 20, 1, 512}, {2, 1, 1, 2},
                 {1, 1, 4, 4}, {9, 9, 16, 16}, {0, 1, 1, 0}};
    // The side is the smallest power of two that is at least the given smallest and covers both
    // dimensions. Example: 300 x 20 from 1 gives 512, and 9 x 9 from 16 gives 16. A zero dimension
    // still gives 0.
    for (const auto& c : cases)
        EXPECT_EQ(KPictureLoad::TextureSide(c.w, c.h, c.smallest), c.side)
            << c.w << " x " << c.h << " from " << c.smallest;
}

TEST(PictureLoad, DecodesByTheNameAsItStands) {
    const std::string dir = QW_FIXTURES "/engine/";
    RxImage* image = KPictureLoad::DecodeFile((dir + "rgba.png").c_str(), false);
    ASSERT_FALSE(KPictureLoad::IsEmpty(image));
    EXPECT_EQ(image->GetWidth(), 5);
    EXPECT_EQ(image->GetHeight(), 3);
    // The picture's top row is row 2 counted from the bottom.
    const KImagePixels pixels(*image);
    // In a picture 3 rows high, row 2 from the bottom is the top row.
    EXPECT_EQ(pixels.Pixel(0, 2, true), (KPixel{255, 0, 0, 255}));
    EXPECT_EQ(pixels.Pixel(1, 2, true), (KPixel{0, 255, 0, 128}));
    EXPECT_EQ(pixels.Pixel(4, 0, true), (KPixel{4, 5, 6, 12}));
    delete image;

    image = KPictureLoad::DecodeFile((dir + "corrupt.png").c_str(), false);
    // Unlike the null returns below, a corrupt PNG still yields an object. IsEmpty reports it, and
    // it must still be deleted.
    EXPECT_TRUE(KPictureLoad::IsEmpty(image)); // decoded, to nothing
    delete image;
    EXPECT_EQ(KPictureLoad::DecodeFile((dir + "archive.tar").c_str(), true), nullptr);
    EXPECT_EQ(KPictureLoad::DecodeFile((dir + "missing.png").c_str(), true), nullptr);
    EXPECT_TRUE(KPictureLoad::IsEmpty(nullptr));

    std::ifstream in(dir + "rgba.png", std::ios::binary);
    const std::vector<unsigned char> png((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
    const uint32_t size = (uint32_t)png.size();
    // The name, not the bytes, picks the decoder. These PNG bytes give no image under a .gif name
    // with the flag off, under an upper-case name, or with null data.
    EXPECT_EQ(KPictureLoad::DecodeMemory("a.gif", png.data(), size, false), nullptr);
    EXPECT_EQ(KPictureLoad::DecodeMemory("A.PNG", png.data(), size, true), nullptr);
    EXPECT_EQ(KPictureLoad::DecodeMemory("a.png", nullptr, size, true), nullptr);
    image = KPictureLoad::DecodeMemory("a.png", png.data(), size, false);
    ASSERT_FALSE(KPictureLoad::IsEmpty(image));
    EXPECT_EQ(image->GetWidth(), 5);
    delete image;
}
