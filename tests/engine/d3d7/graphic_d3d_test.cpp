// The Direct3D picture under Wine: textures read back through locks of
// their surfaces (true colour, A4R4G4B4, X1R5G5B5, alpha from a second
// file, the colour key), texture sides, names kept for rebuilding, pixel
// arrays, screen grabs and copies, colour-keyed off-screen pictures, and
// every picture brought back after a forced surface loss. Expected texels
// come from ImageMagick's listing of the fixtures and the formats' bit
// layouts.
#include "engine/d3d7/KGraphicD3D.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/d3d7/KScreenD3D.h"
#include "tests/engine/d3d7/d3d_fixture.h"
#include "tests/engine/d3d7/frames.h"

namespace {

using namespace d3dtest;
using frames::Rgb;

const std::string kDir = std::string(QW_FIXTURES) + "/engine/";

std::string fixture(const char* name) {
    return kDir + name;
}

std::vector<unsigned char> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// A surface's pixels as stored (16 or 32 bits each), row by row, with its
// format.
struct Texels {
    DDPIXELFORMAT format = {};
    int width = 0, height = 0;
    std::vector<uint32_t> values;
    uint32_t At(int x, int y) const { return values[(size_t)y * width + x]; }
};

Texels read(IDirectDrawSurface7* surface) {
    Texels t;
    if (!surface) return t;
    DDSURFACEDESC2 desc;
    std::memset(&desc, 0, sizeof(desc));
    desc.dwSize = sizeof(desc);
    if (FAILED(surface->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr))) return t;
    t.format = desc.ddpfPixelFormat;
    t.width = (int)desc.dwWidth;
    t.height = (int)desc.dwHeight;
    const size_t bytes = t.format.dwRGBBitCount / 8;
    for (int y = 0; y < t.height; y++) {
        for (int x = 0; x < t.width; x++) {
            uint32_t v = 0;
            std::memcpy(&v,
                        static_cast<const uint8_t*>(desc.lpSurface) + (size_t)y * desc.lPitch +
                            (size_t)x * bytes,
                        bytes);
            t.values.push_back(v);
        }
    }
    surface->Unlock(nullptr);
    return t;
}

uint32_t argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return a << 24 | r << 16 | g << 8 | b;
}

class GraphicD3DTest : public testing::Test {
  protected:
    void SetUp() override {
        screen = &D3D();
        ASSERT_TRUE(KGraphicD3D::s_device);
        screen->SetClearColor(0, 0, 0, 1);
        screen->SetWorldView(0, 0, 0, 1, true);
    }
    KScreenD3D* screen = nullptr;
};

// ---- loading -------------------------------------------------------------------

struct SideCase {
    const char* file;
    float width, height, side;
};

class TextureSideTest : public GraphicD3DTest, public testing::WithParamInterface<SideCase> {};

// A file's texture is the smallest power of two that holds it, down to 1.
TEST_P(TextureSideTest, FileTextures) {
    const SideCase& c = GetParam();
    KGraphicD3D picture;
    ASSERT_TRUE(picture.LoadPicture(fixture(c.file).c_str(), true, true));
    EXPECT_EQ(c.width, picture.GetWidth());
    EXPECT_EQ(c.height, picture.GetHeight());
    EXPECT_EQ(c.side, picture.GetTextureWidth());
    const Texels t = read(picture.GetSurface());
    EXPECT_EQ((int)c.side, t.width);
    EXPECT_EQ((int)c.side, t.height);
}

INSTANTIATE_TEST_SUITE_P(Files, TextureSideTest,
                         testing::Values(SideCase{"wide.png", 300, 20, 512},
                                         SideCase{"rgba.png", 5, 3, 8},
                                         SideCase{"tiny.png", 3, 3, 4},
                                         SideCase{"dot.png", 1, 1, 1}));

// An array's texture is at least 4 texels wide.
TEST_F(GraphicD3DTest, ArrayTexturesAreAtLeastFour) {
    const struct {
        int width, height;
        float side;
    } cases[] = {{3, 3, 4}, {1, 1, 4}, {5, 3, 8}, {16, 16, 16}};
    for (const auto& c : cases) {
        std::vector<uint32_t> pixels((size_t)c.width * c.height, Rgba(1, 2, 3, 4));
        KGraphicD3D picture;
        ASSERT_TRUE(picture.MakePictureFromArray(pixels.data(), c.width, c.height, 1));
        EXPECT_EQ(c.side, picture.GetTextureWidth()) << c.width << "x" << c.height;
        EXPECT_EQ((float)c.width, picture.GetWidth());
    }
}

// Bytes B, G, R, A (A8R8G8B8) from ImageMagick's listing of rgba.png; the
// texels beyond the picture are clear.
TEST_F(GraphicD3DTest, TrueColourKeepsEveryPixelAndItsAlpha) {
    KGraphicD3D picture;
    ASSERT_TRUE(picture.LoadPicture(fixture("rgba.png").c_str(), true, false));
    const Texels t = read(picture.GetSurface());
    ASSERT_EQ(32u, t.format.dwRGBBitCount);
    EXPECT_EQ(0xFF000000u, t.format.dwRGBAlphaBitMask);
    EXPECT_EQ(0x00FF0000u, t.format.dwRBitMask);
    const struct {
        int x, y;
        uint32_t want;
    } cases[] = {{0, 0, argb(255, 255, 0, 0)},
                 {1, 0, argb(128, 0, 255, 0)},
                 {2, 0, argb(0, 0, 0, 255)},
                 {3, 0, argb(64, 255, 255, 255)},
                 {4, 0, argb(255, 10, 20, 30)},
                 {0, 2, argb(200, 200, 0, 200)},
                 {4, 2, argb(12, 4, 5, 6)},
                 {5, 0, 0},
                 {0, 3, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(c.want, t.At(c.x, c.y)) << c.x << "," << c.y << std::hex << " " << t.At(c.x, c.y);
}

// High colour: A4R4G4B4 for a picture with alpha (whatever the flag),
// X1R5G5B5 for one without and the flag off.
TEST_F(GraphicD3DTest, HighColourPacksIntoSixteenBits) {
    KGraphicD3D withAlpha, opaque, opaqueAsked;
    ASSERT_TRUE(withAlpha.LoadPicture(fixture("rgba.png").c_str(), false, false));
    ASSERT_TRUE(opaque.LoadPicture(fixture("keyed.png").c_str(), false, false));
    ASSERT_TRUE(opaqueAsked.LoadPicture(fixture("keyed.png").c_str(), false, true));
    const Texels a = read(withAlpha.GetSurface()), x = read(opaque.GetSurface()),
                 asked = read(opaqueAsked.GetSurface());
    ASSERT_EQ(16u, a.format.dwRGBBitCount);
    EXPECT_EQ(0xF000u, a.format.dwRGBAlphaBitMask);
    EXPECT_EQ(0x0F00u, a.format.dwRBitMask);
    ASSERT_EQ(16u, x.format.dwRGBBitCount);
    EXPECT_EQ(0u, x.format.dwRGBAlphaBitMask);
    EXPECT_EQ(0x7C00u, x.format.dwRBitMask);
    EXPECT_EQ(0xF000u, asked.format.dwRGBAlphaBitMask);
    const struct {
        const Texels* texels;
        int x, y;
        uint32_t want;
    } cases[] = {
        {&a, 0, 0, 0xFF00},     {&a, 1, 0, 0x80F0}, {&a, 2, 0, 0x000F}, {&a, 3, 0, 0x4FFF},
        {&a, 4, 0, 0xF011},     {&a, 0, 2, 0xCC0C}, {&x, 1, 0, 0x7C00}, {&x, 2, 0, 0x03E0},
        {&x, 4, 0, 0x001F},     {&x, 5, 0, 0x0421}, {&x, 5, 3, 0x0842}, {&asked, 1, 0, 0xFF00},
        {&asked, 5, 3, 0xF111},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.want, c.texels->At(c.x, c.y)) << c.x << "," << c.y;
}

// With the key on and magenta: transparent in the 32-bit and A4R4G4B4
// textures (whatever the alpha flag), opaque in X1R5G5B5.
TEST_F(GraphicD3DTest, ColourKeyClearsAlphaWhereThereIsAlpha) {
    KGraphicD3D trueColour, highAlpha, highOpaque;
    for (KGraphicD3D* p : {&trueColour, &highAlpha, &highOpaque})
        p->SetColorKey(true, 255, 0, 255);
    ASSERT_TRUE(trueColour.LoadPicture(fixture("keyed.png").c_str(), true, false));
    ASSERT_TRUE(highAlpha.LoadPicture(fixture("keyed.png").c_str(), false, true));
    ASSERT_TRUE(highOpaque.LoadPicture(fixture("keyed.png").c_str(), false, false));
    const Texels t = read(trueColour.GetSurface()), a = read(highAlpha.GetSurface()),
                 x = read(highOpaque.GetSurface());
    for (auto xy : {std::pair<int, int>{0, 0}, {3, 0}, {1, 1}, {5, 2}}) {
        EXPECT_EQ(argb(0, 255, 0, 255), t.At(xy.first, xy.second));
        EXPECT_EQ(0x0F0Fu, a.At(xy.first, xy.second));
        EXPECT_EQ(0x7C1Fu, x.At(xy.first, xy.second));
    }
    EXPECT_EQ(argb(255, 255, 0, 0), t.At(1, 0));
    EXPECT_EQ(0xFF00u, a.At(1, 0));
}

// The alpha comes from the blue of a second picture at the same place.
TEST_F(GraphicD3DTest, AlphaFromASecondPicture) {
    KGraphicD3D trueColour, highColour;
    ASSERT_TRUE(trueColour.LoadPictureWithAlpha(fixture("rgba.png").c_str(),
                                                fixture("alpha.png").c_str(), true));
    ASSERT_TRUE(highColour.LoadPictureWithAlpha(fixture("rgba.png").c_str(),
                                                fixture("alpha.png").c_str(), false));
    const Texels t = read(trueColour.GetSurface()), h = read(highColour.GetSurface());
    EXPECT_EQ(argb(255, 255, 0, 0), t.At(0, 0));
    EXPECT_EQ(argb(40, 0, 255, 0), t.At(1, 0));
    EXPECT_EQ(argb(90, 0, 0, 255), t.At(2, 0));
    EXPECT_EQ(argb(250, 255, 255, 255), t.At(3, 0));
    EXPECT_EQ(argb(0, 50, 60, 70), t.At(0, 1));
    EXPECT_EQ(0xF000u, h.format.dwRGBAlphaBitMask);
    EXPECT_EQ(0x20F0u, h.At(1, 0));
    EXPECT_STREQ(fixture("rgba.png").c_str(), trueColour.GetFileName());
    KGraphicD3D missing;
    EXPECT_FALSE(missing.LoadPictureWithAlpha(fixture("rgba.png").c_str(),
                                              fixture("missing.png").c_str(), true));
    EXPECT_STREQ("", missing.GetFileName());
}

// The extension is found as written (".tga", ".jpg", ".bmp", ".png"); a
// name in capitals or a GIF finds none. Failed loads keep no name.
TEST_F(GraphicD3DTest, ExtensionsAreTestedAsWritten) {
    const std::string names[] = {kDir + "RGBA.PNG",
                                 std::string(QW_FIXTURES) + "/imagelib/gif_palette.gif",
                                 kDir + "missing.png", kDir + "corrupt.png"};
    for (const std::string& name : names) {
        KGraphicD3D picture;
        EXPECT_FALSE(picture.LoadPicture(name.c_str(), true, true)) << name;
        EXPECT_EQ(0, picture.GetWidth()) << name;
        EXPECT_EQ(nullptr, picture.GetSurface()) << name;
        EXPECT_STREQ("", picture.GetFileName()) << name;
    }
    const std::vector<unsigned char> png = fileBytes(kDir + "rgba.png");
    KGraphicD3D memory;
    EXPECT_FALSE(
        memory.LoadPictureFromMemory("RGBA.PNG", png.data(), (uint32_t)png.size(), true, true));
    EXPECT_FALSE(memory.LoadPictureFromMemory("a.png", nullptr, 10, true, true));
    ASSERT_TRUE(
        memory.LoadPictureFromMemory("a.png", png.data(), (uint32_t)png.size(), true, true));
    EXPECT_EQ(5, memory.GetWidth());
    EXPECT_STREQ("a.png", memory.GetFileName()); // rebuilt from that file after a loss
}

// A name is kept for rebuilding only whole: 259 characters fit the field,
// 260 are refused.
TEST_F(GraphicD3DTest, NamesThatDoNotFitAreRefused) {
    const std::vector<unsigned char> png = fileBytes(kDir + "rgba.png");
    const std::string fits = std::string(KGraphicD3D::kNameSize - 5, 'a') + ".png";
    const std::string tooLong = std::string(KGraphicD3D::kNameSize - 4, 'a') + ".png";
    ASSERT_EQ(259u, fits.size());
    KGraphicD3D picture;
    ASSERT_TRUE(
        picture.LoadPictureFromMemory(fits.c_str(), png.data(), (uint32_t)png.size(), true, true));
    EXPECT_EQ(fits, picture.GetFileName());
    EXPECT_FALSE(picture.LoadPictureFromMemory(tooLong.c_str(), png.data(), (uint32_t)png.size(),
                                               true, true));
    EXPECT_STREQ("", picture.GetFileName());
    EXPECT_EQ(nullptr, picture.GetSurface());
    EXPECT_FALSE(picture.LoadPictureWithAlpha(fixture("rgba.png").c_str(), tooLong.c_str(), true));
    EXPECT_FALSE(picture.LoadPictureColorKeyAt(tooLong.c_str(), 0, 0));
}

// ---- arrays and the screen ---------------------------------------------------------

// Red and blue change places; the colour key plays no part and the
// caller's array is left alone.
TEST_F(GraphicD3DTest, ArrayBecomesATextureAsItIs) {
    std::vector<uint32_t> pixels = {Rgba(255, 0, 255, 255), Rgba(10, 20, 30, 40), Rgba(1, 2, 3, 4),
                                    Rgba(200, 100, 50, 0)};
    const std::vector<uint32_t> before = pixels;
    KGraphicD3D picture;
    picture.SetColorKey(true, 255, 0, 255);
    ASSERT_TRUE(picture.MakePictureFromArray(pixels.data(), 2, 2, 1));
    EXPECT_TRUE(pixels == before);
    const Texels t = read(picture.GetSurface());
    EXPECT_EQ(argb(255, 255, 0, 255), t.At(0, 0));
    EXPECT_EQ(argb(40, 10, 20, 30), t.At(1, 0));
    EXPECT_EQ(argb(4, 1, 2, 3), t.At(0, 1));
    EXPECT_EQ(argb(0, 200, 100, 50), t.At(1, 1));
    EXPECT_EQ(0u, t.At(2, 0));
    EXPECT_STREQ("", picture.GetFileName());
    EXPECT_FALSE(picture.MakePictureFromArray(nullptr, 2, 2, 1));
    EXPECT_FALSE(picture.MakePictureFromArray(pixels.data(), 0, 2, 1));
}

// A known frame: blue, a red square at (40, 100)-(50, 110).
void drawKnownFrame(KScreenD3D& screen) {
    screen.SetClearColor(0, 0, 1, 1);
    screen.SetWorldView(0, 0, 0, 1, true);
    KGraphicD3D picture;
    picture.DrawFilledRect(40, 100, 50, 110, 1, 0, 0, 1);
}

int g_calls = 0, g_firstRowSeen = -1;
void greenWhereRed(int x, int row, int* red, int* green, int* blue) {
    ++g_calls;
    if (x == 45 && *red == 255) g_firstRowSeen = std::max(g_firstRowSeen, row);
    if (*red == 255) {
        *red = 0;
        *green = 255;
        *blue = 0;
    }
}

// The texture is exactly the screen's size; every texel is opaque; the
// function sees every pixel, rows counted from the bottom.
TEST_F(GraphicD3DTest, GrabFromScreenCopiesTheBackBuffer) {
    drawKnownFrame(*screen);
    KGraphicD3D picture;
    g_calls = 0;
    g_firstRowSeen = -1;
    ASSERT_TRUE(picture.GrabFromScreen(greenWhereRed));
    EXPECT_EQ(kWidth * kHeight, g_calls);
    EXPECT_EQ(kHeight - 1 - 100, g_firstRowSeen);
    EXPECT_EQ((float)kWidth, picture.GetWidth());
    EXPECT_EQ((float)kWidth, picture.GetTextureWidth());
    EXPECT_EQ((float)kHeight, picture.GetTextureHeight());
    const Texels t = read(picture.GetSurface());
    ASSERT_EQ(kWidth, t.width);
    EXPECT_EQ(argb(255, 0, 255, 0), t.At(45, 105));
    EXPECT_EQ(argb(255, 0, 0, 255), t.At(5, 5));
    KGraphicD3D plain;
    ASSERT_TRUE(plain.GrabScreen());
    EXPECT_EQ(argb(255, 255, 0, 0), read(plain.GetSurface()).At(45, 105));
    // The scene goes on: drawing after the grab counts.
    plain.DrawFilledRect(0, 0, 10, 10, 0, 1, 1, 1);
    EXPECT_TRUE(frames::Near(frames::ReadD3D(*screen).At(5, 5), {0, 255, 255}, 0));
}

// A lock of the back buffer that fails leaves the picture empty and
// draws nothing through it.
TEST_F(GraphicD3DTest, GrabThatCannotLockFailsCleanly) {
    drawKnownFrame(*screen);
    IDirectDrawSurface7* back = screen->GetBackBuffer();
    screen->GetDevice()->EndScene();
    DDSURFACEDESC2 desc;
    std::memset(&desc, 0, sizeof(desc));
    desc.dwSize = sizeof(desc);
    ASSERT_EQ(DD_OK, back->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr));
    KGraphicD3D picture;
    EXPECT_FALSE(picture.GrabFromScreen(nullptr));
    back->Unlock(nullptr);
    EXPECT_EQ(nullptr, picture.GetSurface());
    EXPECT_EQ(0, picture.GetWidth());
    picture.BlitRect(0, 0, 10, 10, 0, 0, false, false); // nothing, no crash
    picture.DrawFilledRect(0, 0, 10, 10, 0, 1, 0, 1);   // the scene was begun again
    EXPECT_TRUE(frames::Near(frames::ReadD3D(*screen).At(5, 5), {0, 255, 0}, 0));
}

TEST_F(GraphicD3DTest, CopyScreenToTextureTakesTheRectangle) {
    drawKnownFrame(*screen);
    std::vector<uint32_t> pixels(64 * 128, Rgba(9, 9, 9, 255));
    KGraphicD3D picture;
    ASSERT_TRUE(picture.MakePictureFromArray(pixels.data(), 64, 128, 1));
    ASSERT_TRUE(picture.CopyScreenToTexture(40, 100, 16, 16));
    const Texels t = read(picture.GetSurface());
    EXPECT_EQ(0xFF0000u, t.At(45, 105) & 0xFFFFFF);
    EXPECT_EQ(0x0000FFu, t.At(52, 112) & 0xFFFFFF);
    EXPECT_EQ(0x090909u, t.At(39, 105) & 0xFFFFFF); // outside the rectangle
    KGraphicD3D empty;
    EXPECT_FALSE(empty.CopyScreenToTexture(0, 0, 16, 16));
}

// ---- colour-keyed pictures ------------------------------------------------------------

// An off-screen surface keyed by the colour at (0, 0) (magenta): the keyed
// fast blit leaves the background where the picture is magenta.
TEST_F(GraphicD3DTest, ColourKeyedPictureBlitsAroundItsKey) {
    KGraphicD3D picture;
    ASSERT_TRUE(picture.LoadPictureColorKeyAt(fixture("keyed.png").c_str(), 0, 0));
    EXPECT_TRUE(picture.IsColorKeyed());
    EXPECT_EQ(6, picture.GetWidth());
    DDSURFACEDESC2 desc;
    std::memset(&desc, 0, sizeof(desc));
    desc.dwSize = sizeof(desc);
    picture.GetSurface()->GetSurfaceDesc(&desc);
    EXPECT_TRUE(desc.ddsCaps.dwCaps & DDSCAPS_OFFSCREENPLAIN);
    EXPECT_FALSE(desc.ddsCaps.dwCaps & DDSCAPS_TEXTURE);
    DDCOLORKEY key;
    ASSERT_EQ(DD_OK, picture.GetSurface()->GetColorKey(DDCKEY_SRCBLT, &key));
    const Texels t = read(picture.GetSurface());
    EXPECT_EQ(t.At(0, 0), key.dwColorSpaceLowValue);
    EXPECT_EQ(key.dwColorSpaceLowValue, key.dwColorSpaceHighValue);

    screen->SetClearColor(0, 0, 1, 1);
    screen->SetWorldView(0, 0, 0, 1, true);
    picture.BlitAlphaRectNoFlip(0, 0, 6, 4, 100, 100);
    picture.BlitRectNoFlip(0, 0, 6, 4, 200, 100);
    const frames::Frame f = frames::ReadD3D(*screen);
    EXPECT_TRUE(frames::Near(f.At(100, 100), {0, 0, 255}, 0)); // magenta keyed out
    EXPECT_TRUE(frames::Near(f.At(101, 100), {255, 0, 0}, 0));
    EXPECT_TRUE(frames::Near(f.At(105, 103), {16, 16, 16}, 0));
    EXPECT_TRUE(frames::Near(f.At(200, 100), {255, 0, 255}, 0)); // unkeyed blit
    // A colour-keyed picture is no texture: the textured blits draw nothing.
    picture.BlitAlphaRect(0, 0, 6, 4, 150, 150, false, false);
    EXPECT_TRUE(frames::Near(frames::ReadD3D(*screen).At(151, 150), {0, 0, 255}, 0));
}

// The key's pixel must lie inside the picture: beyond it, no key is set.
TEST_F(GraphicD3DTest, KeyPointOutsideThePictureSetsNoKey) {
    const std::vector<unsigned char> png = fileBytes(kDir + "keyed.png");
    const struct { int16_t x, y; } outside[] = {{6, 0}, {0, 4}, {-1, 0}};
    for (const auto& p : outside) {
        KGraphicD3D picture;
        ASSERT_TRUE(picture.LoadPictureFromMemoryColorKeyAt("keyed.png", png.data(),
                                                            (uint32_t)png.size(), p.x, p.y));
        DDCOLORKEY key;
        EXPECT_NE(DD_OK, picture.GetSurface()->GetColorKey(DDCKEY_SRCBLT, &key))
            << p.x << "," << p.y;
    }
    KGraphicD3D inside;
    ASSERT_TRUE(inside.LoadPictureFromMemoryColorKeyAt("keyed.png", png.data(),
                                                       (uint32_t)png.size(), 5, 3));
    DDCOLORKEY key;
    ASSERT_EQ(DD_OK, inside.GetSurface()->GetColorKey(DDCKEY_SRCBLT, &key));
    EXPECT_EQ(0x101010u, key.dwColorSpaceLowValue & 0xFFFFFF);
}

// ---- surface loss ------------------------------------------------------------------

// The display mode set again loses every surface of the window; the next
// message processing builds the window's objects again and every picture
// with a file comes back from it with the same texels. The array picture's
// managed texture survived and is kept as it is.
TEST_F(GraphicD3DTest, SurfaceLossBringsEveryPictureBack) {
    std::vector<uint32_t> arrayPixels = Quadrants(16, 16);
    KGraphicD3D trueColour, highColour, withAlpha, keyed, array, memory;
    ASSERT_TRUE(trueColour.LoadPicture(fixture("rgba.png").c_str(), true, true));
    ASSERT_TRUE(highColour.LoadPicture(fixture("keyed.png").c_str(), false, false));
    ASSERT_TRUE(withAlpha.LoadPictureWithAlpha(fixture("rgba.png").c_str(),
                                               fixture("alpha.png").c_str(), false));
    ASSERT_TRUE(keyed.LoadPictureColorKeyAt(fixture("keyed.png").c_str(), 0, 0));
    ASSERT_TRUE(array.MakePictureFromArray(arrayPixels.data(), 16, 16, 1));
    const std::vector<unsigned char> png = fileBytes(kDir + "tiny.png");
    ASSERT_TRUE(memory.LoadPictureFromMemory(fixture("tiny.png").c_str(), png.data(),
                                             (uint32_t)png.size(), true, true));
    KGraphicD3D* const pictures[] = {&trueColour, &highColour, &withAlpha, &keyed, &array, &memory};
    std::vector<Texels> before;
    for (KGraphicD3D* p : pictures)
        before.push_back(read(p->GetSurface()));

    DEVMODEA mode;
    std::memset(&mode, 0, sizeof(mode));
    mode.dmSize = sizeof(mode);
    EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode);
    IDirectDraw7* directDraw = screen->GetDirectDraw();
    ASSERT_EQ(DD_OK, directDraw->SetDisplayMode(mode.dmPelsWidth, mode.dmPelsHeight,
                                                mode.dmBitsPerPel, 0, 0));
    directDraw->RestoreDisplayMode();
    IDirectDrawSurface7* lostBackBuffer = screen->GetBackBuffer();
    ASSERT_EQ(DDERR_SURFACELOST, screen->GetPrimarySurface()->IsLost());
    screen->ProcessEvents();
    EXPECT_EQ(DD_OK, screen->GetPrimarySurface()->IsLost());
    EXPECT_NE(lostBackBuffer, screen->GetBackBuffer());
    EXPECT_EQ(screen->GetDevice(), KGraphicD3D::s_device);
    for (size_t i = 0; i < std::size(pictures); i++) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(pictures[i]->GetSurface());
        const Texels after = read(pictures[i]->GetSurface());
        EXPECT_EQ(before[i].format.dwRGBBitCount, after.format.dwRGBBitCount);
        EXPECT_TRUE(before[i].values == after.values);
    }
    // The rebuilt window draws.
    drawKnownFrame(*screen);
    trueColour.BlitRect(0, 0, 1, 1, 0, 0, false, false);
    const frames::Frame f = frames::ReadD3D(*screen);
    EXPECT_TRUE(frames::Near(f.At(45, 105), {255, 0, 0}, 0));
    EXPECT_TRUE(frames::Near(f.At(0, 0), {255, 0, 0}, 0));
}

// ---- drawing state -----------------------------------------------------------------------

// The tint is clamped to 0..1 and switched off by (1, 1, 1, 1); an unknown
// blend preset keeps the picture's factors.
TEST_F(GraphicD3DTest, TintIsClampedAndUnknownPresetsChangeNothing) {
    std::vector<uint32_t> white(4 * 4, Rgba(255, 255, 255, 255));
    KGraphicD3D picture;
    ASSERT_TRUE(picture.MakePictureFromArray(white.data(), 4, 4, 1));
    picture.SetBlitColor(2, 0.5f, -1, 1);
    picture.BlitAlphaRect(0, 0, 4, 4, 10, 10, false, false);
    picture.SetBlitColor(1, 1, 1, 1);
    picture.BlitAlphaRect(0, 0, 4, 4, 20, 10, false, false);
    picture.DrawFilledRect(30, 10, 34, 14, 0.4f, 0.4f, 0.4f, 1); // grey (102, 102, 102)
    picture.SetAlphaMode(KBlendMode::Additive);
    picture.SetAlphaMode((KBlendMode)7);
    picture.DrawFilledRect(30, 10, 34, 14, 1, 0, 0, 0.5f);
    const frames::Frame f = frames::ReadD3D(*screen);
    EXPECT_TRUE(frames::Near(f.At(11, 11), {255, 127, 0}, 1)) << f.At(11, 11);
    EXPECT_TRUE(frames::Near(f.At(21, 11), {255, 255, 255}, 0)) << f.At(21, 11);
    // Half red added to the grey whole; blended normally it would be
    // (178, 51, 51).
    EXPECT_TRUE(frames::Near(f.At(31, 11), {229, 102, 102}, 1)) << f.At(31, 11);
}

// Zoom 0 or alpha 0 or below draw nothing.
TEST_F(GraphicD3DTest, NothingAtZoomZeroOrAlphaZero) {
    std::vector<uint32_t> pixels = Quadrants(16, 16);
    KGraphicD3D picture;
    ASSERT_TRUE(picture.MakePictureFromArray(pixels.data(), 16, 16, 1));
    picture.BlitAlphaRectFx(0, 0, 16, 16, 10, 10, 0, 0, 1, false, false, 0, 0);
    picture.BlitAlphaRectFx(0, 0, 16, 16, 40, 10, 0, 1, 0, false, false, 0, 0);
    picture.BlitAlphaRectFxF(0, 0, 16, 16, 70, 10, 0, 1, -0.5f, false, false, 0, 0);
    picture.BlitRectFx(0, 0, 16, 16, 100, 10, 30, 0, false, false);
    const frames::Frame f = frames::ReadD3D(*screen);
    for (int x : {12, 42, 72, 102})
        EXPECT_TRUE(frames::Near(f.At(x, 12), {0, 0, 0}, 0)) << x;
}

// The whole texture repeated three times: three copies each way with the
// wrap flag, the edge texels stretched without it.
TEST_F(GraphicD3DTest, WholeTextureRepeatsOnlyWithWrap) {
    std::vector<uint32_t> pixels = Quadrants(16, 16);
    KGraphicD3D picture;
    ASSERT_TRUE(picture.MakePictureFromArray(pixels.data(), 16, 16, 1));
    picture.SetTextureWrap(true);
    picture.BlitWholeTexture(0, 0, 96, 96, 3, 0);
    picture.SetTextureWrap(false);
    picture.BlitWholeTexture(100, 0, 96, 96, 3, 0);
    const frames::Frame f = frames::ReadD3D(*screen);
    // Copies of 32 x 32: red top-left, white bottom-right quarters.
    EXPECT_TRUE(frames::Near(f.At(40, 8), {255, 0, 0}, 0)) << f.At(40, 8);
    EXPECT_TRUE(frames::Near(f.At(88, 88), {255, 255, 255}, 0)) << f.At(88, 88);
    EXPECT_TRUE(frames::Near(f.At(72, 40), {255, 0, 0}, 0)) << f.At(72, 40);
    // Clamped: one copy, then its last column and row stretched.
    EXPECT_TRUE(frames::Near(f.At(104, 4), {255, 0, 0}, 0)) << f.At(104, 4);
    EXPECT_TRUE(frames::Near(f.At(190, 4), {0, 255, 0}, 0)) << f.At(190, 4);
    EXPECT_TRUE(frames::Near(f.At(104, 90), {0, 0, 255}, 0)) << f.At(104, 90);
    EXPECT_TRUE(frames::Near(f.At(190, 90), {255, 255, 255}, 0)) << f.At(190, 90);
}

// Every picture is on the live list from its construction to its end.
TEST_F(GraphicD3DTest, LiveListFollowsThePictures) {
    const size_t count = KGraphicD3D::LivePictures().size();
    KGraphicD3D* a = new KGraphicD3D();
    KGraphicD3D* b = new KGraphicD3D();
    ASSERT_EQ(count + 2, KGraphicD3D::LivePictures().size());
    EXPECT_EQ(b, KGraphicD3D::LivePictures().back());
    delete a;
    EXPECT_EQ(count + 1, KGraphicD3D::LivePictures().size());
    EXPECT_EQ(b, KGraphicD3D::LivePictures().back());
    delete b;
    EXPECT_EQ(count, KGraphicD3D::LivePictures().size());
}

} // namespace
