// The OpenGL picture under Wine: pictures loaded into textures (read back
// with glGetTexImage) and every drawing operation checked by pixels read
// back from the back buffer of a real KScreenGL window.
#include "engine/gl/KGraphicGL.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine/gl/KQuadListGL.h"
#include "engine/gl/KScreenGL.h"
#include "engine/system/KSystem.h"
#include "tests/engine/gl/gl_pixels.h"

namespace {

// Fixture pictures for these tests are read from the engine folder under the QW_FIXTURES
// directory, which the build passes in as a string macro.
const std::string kDir = std::string(QW_FIXTURES) + "/engine/";

using glpixels::kHeight;
using glpixels::kWidth;
using glpixels::Near;
using glpixels::Pixel;
using glpixels::Rgba;
using glpixels::Texel;
using glpixels::Texels;

// RGB within two units (llvmpipe rounds blending and filtering).
#define EXPECT_PIXEL(x, y, r, g, b)                                                                \
    EXPECT_TRUE(Near(Pixel(x, y), r, g, b, 2)) << "at " << x << "," << y

// Exact match on all four channels, alpha included, unlike Near, which checks only RGB and allows
// a difference of up to two per channel.
bool same(const Rgba& a, const Rgba& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Packs the bytes through memcpy, so the integer's memory holds r, g, b, a in that order on any
// host, which is the byte order MakePictureFromArray reads back as texels.
uint32_t rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    const uint8_t bytes[4] = {r, g, b, a};
    uint32_t v;
    std::memcpy(&v, bytes, 4);
    return v;
}

// 16 x 16: top left red, top right green, bottom left blue, bottom right white.
std::vector<uint32_t> quadrants() {
    // Row-major with row 0 at the top, so index y * 16 + x; each quadrant is an 8 x 8 cell.
    std::vector<uint32_t> px(16 * 16);
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++)
            px[y * 16 + x] = y < 8 ? (x < 8 ? rgba(255, 0, 0, 255) : rgba(0, 255, 0, 255))
                                   : (x < 8 ? rgba(0, 0, 255, 255) : rgba(255, 255, 255, 255));
    return px;
}

// The width is cast to size_t before the multiply, so the element count is computed as size_t
// rather than int.
std::vector<uint32_t> filled(int w, int h, uint32_t colour) {
    return std::vector<uint32_t>((size_t)w * h, colour);
}

// A missing file leaves the stream failed and yields an empty vector rather than throwing.
std::vector<uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The handler installed in SetUpTestSuite stores the last caption and message here, so a test can
// check what the engine would have shown.
std::string g_lastCaption, g_lastMessage;
void recordMessageBox(const char* caption, const char* message) {
    g_lastCaption = caption;
    g_lastMessage = message;
}

// One KScreenGL window is shared by every test in the suite; each test gets a fresh fixture object
// with its own 16 x 16 quadrant picture.
class GraphicTest : public testing::Test {
  protected:
    // The message box handler is installed before the window is created, so messages raised while
    // the window is being made are recorded too.
    static void SetUpTestSuite() {
        KSystem::s_messageBoxHandler = recordMessageBox;
        s_screen = new KScreenGL(false);
        ASSERT_TRUE(s_screen->CreateGameWindow(kWidth, kHeight, 32, true, "pictures"));
    }
    static void TearDownTestSuite() {
        s_screen->Terminate();
        delete s_screen;
        s_screen = nullptr;
    }
    // Every test starts from a black back buffer with blending off and a white current colour.
    // Pixel checks that expect 0, 0, 0 outside a blit depend on this.
    void SetUp() override {
        ASSERT_NE(s_screen, nullptr);
        s_screen->SetClearColor(0, 0, 0, 0);
        s_screen->SetWorldView(0, 0, 0, 1, true);
        glDisable(GL_BLEND);
        glColor4f(1, 1, 1, 1);
        _quad = quadrants();
        ASSERT_TRUE(_picture.MakePictureFromArray(_quad.data(), 16, 16, 1));
    }
    static KScreenGL* s_screen;
    std::vector<uint32_t> _quad;
    KGraphicGL _picture;
};
// Set in SetUpTestSuite and reset to null in TearDownTestSuite; SetUp asserts on it so that a
// failed window creation stops each test early.
KScreenGL* GraphicTest::s_screen = nullptr;

// Checks the four quadrant colours of a 16 x 16 blit at (x, y), by the
// colour each corner should show: 0 red, 1 green, 2 blue, 3 white.
void expectQuadrants(int x, int y, int tl, int tr, int bl, int br, int half = 8) {
    // Indexed by the corner codes 0 to 3 that callers pass in.
    static const int kColours[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    // Each sample lies two pixels inside its cell's outer corner, away from edges where filtering
    // blends colours. With x = 10 and half = 8, the top-right sample is (23, 22), inside the cell
    // 18..25 x 20..27. Zoomed blits pass half = 16.
    const int corners[4][3] = {{x + 2, y + 2, tl},
                               {x + 2 * half - 3, y + 2, tr},
                               {x + 2, y + 2 * half - 3, bl},
                               {x + 2 * half - 3, y + 2 * half - 3, br}};
    for (const auto& c : corners) {
        const int* want = kColours[c[2]];
        // c[2] holds the expected colour code for that corner.
        EXPECT_PIXEL(c[0], c[1], want[0], want[1], want[2]);
    }
}

} // namespace

// ---- loading ------------------------------------------------------------------

TEST_F(GraphicTest, PngWithAlphaLoadsIntoASquareTexture) {
    KGraphicGL picture;
    // The 5 x 3 picture goes into an 8-wide texture. Texels keep straight, non-premultiplied
    // colour (green 255 at alpha 128), and padding past the picture, such as (5, 0) and (0, 3),
    // reads as transparent black.
    ASSERT_TRUE(picture.LoadPicture((kDir + "rgba.png").c_str(), true, true));
    EXPECT_EQ(picture.GetWidth(), 5);
    EXPECT_EQ(picture.GetHeight(), 3);
    ASSERT_EQ(picture.GetTextureWidth(), 8);
    // The 8 passed to Texel below is the texture row width, not the picture width.
    const std::vector<uint8_t> t = Texels(picture);
    const struct {
        int x, y;
        Rgba want;
    } cases[] = {{0, 0, {255, 0, 0, 255}},    {1, 0, {0, 255, 0, 128}},   {2, 0, {0, 0, 255, 0}},
                 {3, 0, {255, 255, 255, 64}}, {0, 2, {200, 0, 200, 200}}, {4, 2, {4, 5, 6, 12}},
                 {5, 0, {0, 0, 0, 0}},        {0, 3, {0, 0, 0, 0}}};
    for (const auto& c : cases)
        EXPECT_TRUE(same(Texel(t, 8, c.x, c.y), c.want))
            << c.x << "," << c.y << ": " << Texel(t, 8, c.x, c.y);
}

TEST_F(GraphicTest, ColourKeyAtAPointTurnsThatColourTransparent) {
    KGraphicGL picture;
    // The colour found at (0, 0) becomes alpha 0 wherever it occurs, while its RGB stays 255, 0,
    // 255. Other colours stay opaque.
    ASSERT_TRUE(picture.LoadPictureColorKeyAt((kDir + "keyed.png").c_str(), 0, 0));
    EXPECT_EQ(picture.GetTextureWidth(), 8);
    const std::vector<uint8_t> t = Texels(picture);
    for (auto xy : {std::pair<int, int>{0, 0}, {3, 0}, {1, 1}, {5, 2}})
        EXPECT_TRUE(same(Texel(t, 8, xy.first, xy.second), {255, 0, 255, 0}))
            << xy.first << "," << xy.second;
    EXPECT_TRUE(same(Texel(t, 8, 1, 0), {255, 0, 0, 255}));
    EXPECT_TRUE(same(Texel(t, 8, 5, 3), {16, 16, 16, 255}));
}

TEST_F(GraphicTest, CapitalExtensionLoadsAndTheCallersTextStays) {
    // The name is kept in a const static array, so the check below confirms that loading left its
    // last eight characters, "RGBA.PNG", as they were.
    static const char kName[] = QW_FIXTURES "/engine/RGBA.PNG"; // read-only text
    KGraphicGL picture;
    EXPECT_TRUE(picture.LoadPicture(kName, true, true));
    EXPECT_EQ(picture.GetWidth(), 5);
    EXPECT_STREQ(kName + std::strlen(kName) - 8, "RGBA.PNG");
}

TEST_F(GraphicTest, FailedLoadsLeaveThePictureEmpty) {
    // A missing file, a damaged PNG and a file that is not a picture. Each one is loaded over a
    // good picture, so the test also covers what happens to the earlier texture.
    const std::string names[] = {kDir + "missing.png", kDir + "corrupt.png", kDir + "archive.tar"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        KGraphicGL picture;
        ASSERT_TRUE(picture.LoadPicture((kDir + "rgba.png").c_str(), true, true));
        const GLuint old = picture.GetTextureName();
        EXPECT_FALSE(picture.LoadPicture(name.c_str(), true, true));
        EXPECT_EQ(picture.GetWidth(), 0);
        EXPECT_EQ(picture.GetHeight(), 0);
        EXPECT_FALSE(glIsTexture(old)); // the old texture went, no new one came
    }
}

TEST_F(GraphicTest, MemoryPicturesChooseTheDecoderByExactExtension) {
    const std::vector<uint8_t> png = fileBytes(kDir + "rgba.png");
    KGraphicGL picture;
    // Extensions are matched case-sensitively: "gif" is refused and so is "A.PNG", even though the
    // bytes are a valid PNG. A null buffer is refused as well.
    EXPECT_FALSE(picture.LoadPictureFromMemory("a.gif", png.data(), png.size(), true, true));
    EXPECT_FALSE(picture.LoadPictureFromMemory("A.PNG", png.data(), png.size(), true, true));
    EXPECT_FALSE(picture.LoadPictureFromMemory("a.png", nullptr, 10, true, true));
    ASSERT_TRUE(picture.LoadPictureFromMemory("a.png", png.data(), png.size(), true, true));
    EXPECT_TRUE(same(Texel(Texels(picture), 8, 1, 0), {0, 255, 0, 128}));

    const std::vector<uint8_t> keyed = fileBytes(kDir + "keyed.png");
    // The colour key at (0, 0) works the same way from memory as from a file.
    ASSERT_TRUE(picture.LoadPictureFromMemoryColorKeyAt("k.png", keyed.data(), keyed.size(), 0, 0));
    EXPECT_TRUE(same(Texel(Texels(picture), 8, 3, 0), {255, 0, 255, 0}));
}

// A JPEG from memory, as the engine loads its pictures: the texels are the
// pixels djpeg decoded from the same file (both are libjpeg-turbo).
TEST_F(GraphicTest, MemoryJpegBecomesTheTexture) {
    const std::string dir = std::string(QW_FIXTURES) + "/imagelib/";
    const std::vector<uint8_t> jpeg = fileBytes(dir + "jpeg_colour.jpg");
    // The header is 13 bytes (3 + 6 + 4), followed by 16 * 12 pixels of three bytes each, which is
    // what the size assertion checks.
    const std::vector<uint8_t> ppm = fileBytes(dir + "jpeg_colour.ppm"); // "P6\n16 12\n255\n"
    ASSERT_EQ(ppm.size(), 13u + 16 * 12 * 3);
    KGraphicGL picture;
    // The width of 16 is already a power of two, so the texture row width used below is 16.
    ASSERT_TRUE(picture.LoadPictureFromMemory("shot.jpg", jpeg.data(), jpeg.size(), true, false));
    EXPECT_EQ(picture.GetWidth(), 16);
    EXPECT_EQ(picture.GetHeight(), 12);
    const std::vector<uint8_t> t = Texels(picture);
    for (int y = 0; y < 12; y++) {
        for (int x = 0; x < 16; x++) {
            const uint8_t* p = &ppm[13 + (y * 16 + x) * 3];
            ASSERT_TRUE(same(Texel(t, 16, x, y), {p[0], p[1], p[2], 255})) << x << "," << y;
        }
    }
    // A one-byte JPEG buffer fails to decode.
    EXPECT_FALSE(picture.LoadPictureFromMemory("cut.jpg", jpeg.data(), 1, true, false));
}

TEST_F(GraphicTest, AlphaFromASecondFile) {
    KGraphicGL picture;
    const std::string keyed = kDir + "keyed.png";
    // The same file supplies both colour and alpha, so each texel's alpha equals its own blue
    // byte: red (255, 0, 0) gets alpha 0, pure blue gets 255, and grey 9 gets 9.
    ASSERT_TRUE(picture.LoadPictureWithAlpha(keyed.c_str(), keyed.c_str(), true));
    const std::vector<uint8_t> t = Texels(picture);
    EXPECT_TRUE(same(Texel(t, 8, 1, 0), {255, 0, 0, 0})); // alpha = the blue byte
    EXPECT_TRUE(same(Texel(t, 8, 4, 0), {0, 0, 255, 255}));
    EXPECT_TRUE(same(Texel(t, 8, 5, 0), {9, 9, 9, 9}));
    // A failure in either file, the alpha file or the colour file, leaves the picture with width
    // 0.
    EXPECT_FALSE(picture.LoadPictureWithAlpha(keyed.c_str(), (kDir + "missing.png").c_str(), true));
    EXPECT_EQ(picture.GetWidth(), 0);
    EXPECT_FALSE(picture.LoadPictureWithAlpha((kDir + "corrupt.png").c_str(), keyed.c_str(), true));
    EXPECT_EQ(picture.GetWidth(), 0);
}

TEST_F(GraphicTest, ArrayPicturesReplaceTheirTexture) {
    const struct {
        int w, h;
        float side;
    } sizes[] = {{320, 480, 512}, {3, 3, 4}, {1, 1, 4}};
    KGraphicGL picture;
    std::vector<uint32_t> pixels = filled(320, 480, rgba(1, 2, 3, 4));
    GLuint previous = 0;
    for (const auto& s : sizes) {
        ASSERT_TRUE(picture.MakePictureFromArray(pixels.data(), s.w, s.h, 1));
        EXPECT_EQ(picture.GetTextureWidth(), s.side);
        EXPECT_EQ(picture.GetWidth(), s.w);
        if (previous) {
            EXPECT_FALSE(glIsTexture(previous)); // released, not leaked
        }
        previous = picture.GetTextureName();
    }
    // A null pixel pointer or a zero width is refused.
    EXPECT_FALSE(picture.MakePictureFromArray(nullptr, 1, 1, 1));
    EXPECT_FALSE(picture.MakePictureFromArray(pixels.data(), 0, 1, 1));

    // UpdatePictureFromArray rereads the array last passed to MakePictureFromArray (here the 1 x 1
    // case), so that array must stay alive. The change shows in texel (0, 0) of the 4-wide
    // texture.
    pixels[0] = rgba(9, 8, 7, 6);
    picture.UpdatePictureFromArray();
    EXPECT_TRUE(same(Texel(Texels(picture), 4, 0, 0), {9, 8, 7, 6}));
}

namespace {
GLint textureParameter(KGraphicGL& picture, GLenum name) {
    // Pending quads are drawn first, because they depend on the current binding. s_boundTexture is
    // then set to match the texture bound here, so KGraphicGL's record agrees with the actual GL
    // binding.
    KQuadListGL::Flush();
    glBindTexture(GL_TEXTURE_2D, picture.GetTextureName());
    KGraphicGL::s_boundTexture = (int32_t)picture.GetTextureName();
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
}
} // namespace

TEST_F(GraphicTest, FilteringAndWrapping) {
    const GLint clamp = 0x812F; // GL_CLAMP_TO_EDGE: Mesa's context offers it
    KGraphicGL picture;
    // Wrapping set before the load applies to the texture that the load creates.
    picture.SetTextureWrap(true); // kept for the next load
    ASSERT_TRUE(picture.LoadPicture((kDir + "rgba.png").c_str(), true, true));
    EXPECT_EQ(textureParameter(picture, GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(textureParameter(picture, GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    // The defaults are nearest filtering and the wrap mode set earlier. Turning quality on
    // switches minification to linear, and SetTextureWrap(false) on a loaded picture changes its
    // wrap to clamp.
    picture.SetTextureQuality(true);
    EXPECT_EQ(textureParameter(picture, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    picture.SetTextureWrap(false);
    EXPECT_EQ(textureParameter(picture, GL_TEXTURE_WRAP_T), clamp);
    picture.BindTextureRepeat();
    EXPECT_EQ(textureParameter(picture, GL_TEXTURE_WRAP_T), GL_REPEAT);
    // Pictures from arrays always clamp.
    picture.SetTextureWrap(true);
    ASSERT_TRUE(picture.MakePictureFromArray(_quad.data(), 16, 16, 1));
    EXPECT_EQ(textureParameter(picture, GL_TEXTURE_WRAP_S), clamp);
}

TEST_F(GraphicTest, PictureBeforeTheScreenSizeWarns) {
    // With the static screen width at zero, constructing a KGraphicGL reports through the message
    // box handler. The width is restored before the second construction, which must stay silent.
    const int16_t width = KGraphicGL::s_screenWidth;
    KGraphicGL::s_screenWidth = 0;
    g_lastCaption.clear();
    { KGraphicGL early; }
    KGraphicGL::s_screenWidth = width;
    EXPECT_EQ(g_lastCaption, "Screen Dimensions not specified, you will not see anything");
    EXPECT_EQ(g_lastMessage, "KGraphicGL::SetScreenSize Not Called!");
    g_lastCaption.clear();
    { KGraphicGL later; }
    EXPECT_EQ(g_lastCaption, "");
}

// ---- blits ----------------------------------------------------------------------

TEST_F(GraphicTest, BlitRectAndItsFlips) {
    const struct {
        bool flipX, flipY;
        int tl, tr, bl, br;
    } cases[] = {{false, false, 0, 1, 2, 3},
                 {true, false, 1, 0, 3, 2},
                 {false, true, 2, 3, 0, 1},
                 {true, true, 3, 2, 1, 0}};
    // Each flip case moves 30 pixels to the right, and each of the five blit forms uses its own
    // row 40 pixels apart, so no draw overlaps another.
    int x = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(x);
        _picture.BlitRect(0, 0, 16, 16, x, 20, c.flipX, c.flipY);
        expectQuadrants(x, 20, c.tl, c.tr, c.bl, c.br);
        _picture.BlitAlphaRect(0, 0, 16, 16, x, 60, c.flipX, c.flipY);
        expectQuadrants(x, 60, c.tl, c.tr, c.bl, c.br);
        // Angle 0, zoom 1 and alpha 1 make this Fx blit draw the same result as the plain blit.
        _picture.BlitAlphaRectFx(0, 0, 16, 16, x, 100, 0, 1, 1, c.flipX, c.flipY, 0, 0);
        expectQuadrants(x, 100, c.tl, c.tr, c.bl, c.br);
        _picture.BlitRectF(0, 0, 16, 16, (float)x, 140, c.flipX, c.flipY);
        expectQuadrants(x, 140, c.tl, c.tr, c.bl, c.br);
        _picture.BlitAlphaRectF(0, 0, 16, 16, (float)x, 180, c.flipX, c.flipY);
        expectQuadrants(x, 180, c.tl, c.tr, c.bl, c.br);
        x += 30;
    }
    // The source corners (8, 0) and (16, 8) give an 8 x 8 region drawn at 200..207 x 20..27.
    // Pixels at 208 and 199 show nothing was drawn past it.
    _picture.BlitRectNoFlip(8, 0, 16, 8, 200, 20); // a source rectangle: the green cell
    EXPECT_PIXEL(200, 20, 0, 255, 0);
    EXPECT_PIXEL(207, 27, 0, 255, 0);
    EXPECT_PIXEL(208, 20, 0, 0, 0);
    EXPECT_PIXEL(199, 20, 0, 0, 0);
    // The source (0, 8) to (8, 16) is the blue bottom-left cell.
    _picture.BlitAlphaRectNoFlip(0, 8, 8, 16, 200, 60);
    EXPECT_PIXEL(203, 63, 0, 0, 255);
}

TEST_F(GraphicTest, TurnedAndZoomedBlits) {
    // Angle 90 turns counter-clockwise about the destination centre.
    _picture.BlitAlphaRectFx(0, 0, 16, 16, 20, 20, 90, 1, 1, false, false, 0, 0);
    // A counter-clockwise quarter turn brings green to the top left, white to the top right, red
    // to the bottom left and blue to the bottom right.
    expectQuadrants(20, 20, 1, 3, 0, 2);
    _picture.BlitRectFx(0, 0, 16, 16, 60, 20, 180, 1, false, false);
    expectQuadrants(60, 20, 3, 2, 1, 0);
    _picture.BlitRectFxF(0, 0, 16, 16, 100, 20, -90, 1, false, false);
    // -90 and 270 give the same clockwise quarter turn.
    expectQuadrants(100, 20, 2, 0, 3, 1);
    _picture.BlitAlphaRectFxF(0, 0, 16, 16, 140, 20, 270, 1, 1, false, false, 0, 0);
    expectQuadrants(140, 20, 2, 0, 3, 1);

    // Zoom 2 about the centre (28, 88): covers 20..52 x 80..112.
    _picture.BlitAlphaRectFx(0, 0, 16, 16, 28, 88, 0, 2, 1, false, false, 0, 0);
    expectQuadrants(20, 80, 0, 1, 2, 3, 16);
    _picture.BlitRectFx(0, 0, 16, 16, 88, 88, 0, 2, false, false);
    expectQuadrants(80, 80, 0, 1, 2, 3, 16);
    // The picture's own scale applies like a zoom.
    _picture.SetScale(2, 2);
    // Scale 2 with destination (148, 88) gives centre (156, 96), so the picture covers 140..172 x
    // 80..112, as a zoom of 2 would.
    _picture.BlitAlphaRectFx(0, 0, 16, 16, 148, 88, 0, 1, 1, false, false, 0, 0);
    _picture.SetScale(1, 1);
    expectQuadrants(140, 80, 0, 1, 2, 3, 16);
}

TEST_F(GraphicTest, TurningAboutAnOffsetCentre) {
    // 20 x 10 source, left half red, right half green, turned 90 degrees about
    // (dx + 10, dy + 5): now 10 wide and 20 tall, green on top.
    std::vector<uint32_t> px(20 * 10);
    for (int i = 0; i < 200; i++)
        px[i] = i % 20 < 10 ? rgba(255, 0, 0, 255) : rgba(0, 255, 0, 255);
    KGraphicGL wide;
    ASSERT_TRUE(wide.MakePictureFromArray(px.data(), 20, 10, 1));
    // The centre is (110, 105). After the quarter turn the picture covers x 105..115 and y
    // 95..115, so x = 103 and x = 117 lie outside it.
    wide.BlitAlphaRectFx(0, 0, 20, 10, 100, 100, 90, 1, 1, false, false, 0, 0);
    EXPECT_PIXEL(110, 97, 0, 255, 0);
    EXPECT_PIXEL(110, 113, 255, 0, 0);
    EXPECT_PIXEL(106, 96, 0, 255, 0);
    EXPECT_PIXEL(103, 105, 0, 0, 0);
    EXPECT_PIXEL(117, 105, 0, 0, 0);

    // Half a turn about the centre moved 8 to the right: lands on 16..32.
    _picture.BlitAlphaRectFx(0, 0, 16, 16, 200, 100, 180, 1, 1, false, false, 8, 0);
    expectQuadrants(216, 100, 3, 2, 1, 0);
    EXPECT_PIXEL(205, 105, 0, 0, 0);
}

TEST_F(GraphicTest, AlphaZeroOrNegativeAndZoomZeroDrawNothing) {
    const float alphas[] = {0, -0.5f};
    // Zero and negative alpha both draw nothing, and so does zoom 0 in both Fx forms. The single
    // black check below covers all four draws.
    for (float a : alphas)
        _picture.BlitAlphaRectFx(0, 0, 16, 16, 10, 10, 0, 1, a, false, false, 0, 0);
    _picture.BlitAlphaRectFx(0, 0, 16, 16, 10, 10, 0, 0, 1, false, false, 0, 0);
    _picture.BlitRectFx(0, 0, 16, 16, 10, 10, 0, 0, false, false);
    EXPECT_PIXEL(12, 12, 0, 0, 0);
    // Half alpha over black halves the colour.
    _picture.BlitAlphaRectFx(0, 0, 16, 16, 50, 10, 0, 1, 0.5f, false, false, 0, 0);
    // 255 * 0.5 = 127.5, which falls within the two-unit tolerance of 128.
    EXPECT_PIXEL(52, 12, 128, 0, 0);
}

TEST_F(GraphicTest, StretchBlit) {
    // The destination is 32 x 48 with corners (100, 100) and (132, 148). Samples sit two pixels
    // inside each corner, and x = 133 lies just past the right edge.
    _picture.StretchBlit(0, 0, 16, 16, 100, 100, 132, 148, 1, 0, false, false, 0, 0);
    EXPECT_PIXEL(102, 102, 255, 0, 0);
    EXPECT_PIXEL(130, 102, 0, 255, 0);
    EXPECT_PIXEL(102, 146, 0, 0, 255);
    EXPECT_PIXEL(130, 146, 255, 255, 255);
    EXPECT_PIXEL(133, 120, 0, 0, 0);
    // A negative alpha counts as 1 here (unlike BlitAlphaRectFx).
    _picture.StretchBlit(0, 0, 16, 16, 200, 100, 216, 116, -1, 0, true, false, 0, 0);
    // With flipX the left and right halves swap at the same 16 x 16 size.
    expectQuadrants(200, 100, 1, 0, 3, 2);
    // Turned half a turn about its centre.
    _picture.StretchBlit(0, 0, 16, 16, 200, 200, 232, 232, 1, 180, false, false, 0, 0);
    expectQuadrants(200, 200, 3, 2, 1, 0, 16);
}

TEST_F(GraphicTest, ArbitraryQuadAndWholeTexture) {
    // Source corners map in order onto an axis-aligned 32 x 32 destination, which matches a zoom-2
    // blit at (200, 10).
    _picture.BlitArbitraryQuad(0, 0, 16, 0, 16, 16, 0, 16, 200, 10, 232, 10, 232, 42, 200, 42);
    expectQuadrants(200, 10, 0, 1, 2, 3, 16);
    // The whole texture, shown turned by half a turn.
    _picture.BlitWholeTexture(20, 200, 16, 16, 1, 0);
    expectQuadrants(20, 200, 3, 2, 1, 0);
}

// ---- primitives, blending, tint and the state left behind -------------------------

TEST_F(GraphicTest, RectanglesLinesAndPoints) {
    glEnable(GL_BLEND);
    // The rectangle is exclusive at its right and bottom edges: it fills x 10..39 and y 10..29, so
    // x = 40 and y = 30 stay black.
    _picture.DrawFilledRect(10, 10, 40, 30, 0, 1, 0, 1); // opaque even with blending on
    EXPECT_PIXEL(10, 10, 0, 255, 0);
    EXPECT_PIXEL(39, 29, 0, 255, 0);
    EXPECT_PIXEL(40, 20, 0, 0, 0);
    EXPECT_PIXEL(20, 30, 0, 0, 0);
    _picture.DrawFilledRect(10, 10, 20, 20, 1, 0, 0, 0.5f); // blended over the green
    // Half red over full green: red 255 * 0.5 rounds to 128 and green 255 * (1 - 0.5) to 127.
    EXPECT_PIXEL(15, 15, 128, 127, 0);

    // A point at a pixel's centre lights only that pixel.
    _picture.PlotPixel(50.5f, 60.5f, 1, 1, 0, 1);
    EXPECT_PIXEL(50, 60, 255, 255, 0);
    EXPECT_PIXEL(51, 60, 0, 0, 0);

    // The horizontal line runs along y = 200.5, which is a pixel-row boundary, so the rasteriser
    // may light row 199 or row 200. Each of the 58 columns from 101 to 158 must light exactly one
    // of them, and columns beyond the ends stay dark.
    _picture.DrawLine(100.5f, 200.5f, 160.5f, 200.5f, 0, 0, 1, 1);
    int lit = 0;
    for (int x = 101; x < 159; x++) {
        const Rgba a = Pixel(x, 199), b = Pixel(x, 200);
        lit += (a.b > 200) != (b.b > 200); // one of the two rows, never both
    }
    EXPECT_EQ(lit, 58);
    EXPECT_PIXEL(97, 199, 0, 0, 0);
    EXPECT_PIXEL(162, 200, 0, 0, 0);
}

TEST_F(GraphicTest, StateLeftBehind) {
    _picture.BlitAlphaRect(0, 0, 16, 16, 0, 0, false, false);
    // An alpha blit leaves blending on and records its texture as bound.
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(KGraphicGL::s_boundTexture, (int32_t)_picture.GetTextureName());

    _picture.DrawFilledRect(0, 0, 1, 1, 1, 0, 0, 1);
    // A filled rectangle turns off texturing and blending, marks no texture as bound (-1) and
    // restores a white current colour, whose four components sum to 4.
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(KGraphicGL::s_boundTexture, -1);
    float colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(colour[0] + colour[1] + colour[2] + colour[3], 4);

    // The next blit binds and enables again.
    _picture.BlitRect(0, 0, 16, 16, 100, 100, false, false);
    expectQuadrants(100, 100, 0, 1, 2, 3);
}

TEST_F(GraphicTest, BlitColourTintsAndIsResetByTurningBlits) {
    std::vector<uint32_t> white = filled(8, 8, rgba(255, 255, 255, 255));
    KGraphicGL picture;
    ASSERT_TRUE(picture.MakePictureFromArray(white.data(), 8, 8, 1));
    // Each component is clamped to 0..1, so (2, 0, -1, 1) becomes opaque red, and the tint
    // multiplies the white texels.
    picture.SetBlitColor(2, 0, -1, 1); // clamped to red
    picture.BlitAlphaRect(0, 0, 8, 8, 10, 10, false, false);
    EXPECT_PIXEL(12, 12, 255, 0, 0);
    picture.BlitRect(0, 0, 8, 8, 30, 10, false, false); // the colour stays set
    EXPECT_PIXEL(32, 12, 255, 0, 0);
    picture.SetBlitColor(0, 1, 0, 0.5f);
    // Green at alpha 0.5 over black gives 255 * 0.5, about 128.
    picture.BlitAlphaRectFx(0, 0, 8, 8, 50, 10, 0, 1, 1, false, false, 0, 0);
    EXPECT_PIXEL(52, 12, 0, 128, 0);
    picture.BlitRect(0, 0, 8, 8, 70, 10, false, false); // reset to white by the turning blit
    EXPECT_PIXEL(72, 12, 255, 255, 255);
    // A tint of all ones counts as no tint.
    picture.SetBlitColor(1, 1, 1, 1); // off
    picture.BlitAlphaRect(0, 0, 8, 8, 90, 10, false, false);
    EXPECT_PIXEL(92, 12, 255, 255, 255);
}

TEST_F(GraphicTest, EveryBlendMode) {
    // The factors each blend mode is expected to use. Mode 7 is expected to keep mode 6's factors.
    enum Factor { Zero, One, SrcAlpha, OneMinusSrcAlpha, DstAlpha };
    const struct {
        int mode;
        Factor source, dest;
    } modes[] = {{0, SrcAlpha, DstAlpha},    {1, SrcAlpha, OneMinusSrcAlpha},
                 {2, One, OneMinusSrcAlpha}, {3, Zero, OneMinusSrcAlpha},
                 {4, SrcAlpha, One},         {5, One, Zero},
                 {6, OneMinusSrcAlpha, One}, {7, OneMinusSrcAlpha, One}}; // 7 keeps 6
    std::vector<uint32_t> px = filled(4, 4, rgba(255, 128, 0, 128));
    KGraphicGL picture;
    ASSERT_TRUE(picture.MakePictureFromArray(px.data(), 4, 4, 1));
    // The source texel is (255, 128, 0) at alpha 128.
    const float src[3] = {1, 128 / 255.f, 0}, sa = 128 / 255.f, dst[3] = {0.2f, 0.4f, 0.6f};
    int x = 10;
    for (const auto& m : modes) {
        SCOPED_TRACE(m.mode);
        // The backdrop is drawn with alpha 1, and its alpha is then read back from the
        // framebuffer, so the DstAlpha factor uses whatever alpha the window actually stores.
        picture.DrawFilledRect((float)x, 10, (float)x + 4, 14, dst[0], dst[1], dst[2], 1);
        const float da = Pixel(x, 10).a / 255.f;
        const auto factor = [&](Factor f) {
            return f == Zero ? 0 : f == One ? 1 : f == SrcAlpha ? sa : f == DstAlpha ? da : 1 - sa;
        };
        picture.SetAlphaMode(static_cast<KBlendMode>(m.mode));
        picture.BlitAlphaRect(0, 0, 4, 4, x, 10, false, false);
        int want[3];
        for (int i = 0; i < 3; i++) {
            // For example, mode 1 red is 1 * 0.502 + 0.2 * 0.498 = 0.602, and 255 * 0.602 rounds
            // to 153. The sum is capped at 1 before scaling.
            const float v = src[i] * factor(m.source) + dst[i] * factor(m.dest);
            want[i] = (int)std::lround(255 * (v > 1 ? 1 : v));
        }
        EXPECT_PIXEL(x + 1, 11, want[0], want[1], want[2]);
        x += 10;
    }
}

// ---- textures from the screen --------------------------------------------------------

namespace {
// row counts up from the bottom of the screen, so row >= kHeight - 8 with x < 8 picks out the
// top-left 8 x 8 area. There the red channel is inverted: 255 becomes 0.
void invertRedAtTopLeft(int x, int row, int* r, int*, int*) {
    if (x < 8 && row >= kHeight - 8) *r = 255 - *r;
}
} // namespace

TEST_F(GraphicTest, GrabbedScreenDrawsBack) {
    _picture.BlitRect(0, 0, 16, 16, 0, 0, false, false);
    KGraphicGL grab;
    ASSERT_TRUE(grab.GrabFromScreen(nullptr));
    EXPECT_EQ(grab.GetWidth(), kWidth);
    EXPECT_EQ(grab.GetHeight(), kHeight);
    // The screen goes into a 512-wide texture. Texel row 0 holds the top of the screen, so texel
    // (2, 2) is the red cell, and texels past the screen's width or height read as zero.
    EXPECT_EQ(grab.GetTextureWidth(), 512);
    const std::vector<uint8_t> t = Texels(grab);
    EXPECT_TRUE(same(Texel(t, 512, 2, 2), {255, 0, 0, 255}));
    EXPECT_TRUE(same(Texel(t, 512, 400, 10), {0, 0, 0, 0})); // beyond the screen: cleared
    EXPECT_TRUE(same(Texel(t, 512, 10, 500), {0, 0, 0, 0}));
    const GLuint first = grab.GetTextureName();

    // The second grab runs the per-pixel function and deletes the first grab's texture.
    ASSERT_TRUE(grab.GrabFromScreen(invertRedAtTopLeft));
    EXPECT_FALSE(glIsTexture(first));
    // The back buffer is cleared again before drawing, so what follows shows only the grabbed
    // copy.
    s_screen->SetWorldView(0, 0, 0, 1, true);
    grab.BlitRect(0, 0, kWidth, kHeight, 0, 0, false, false);
    EXPECT_PIXEL(2, 2, 0, 0, 0); // red inverted by the per-pixel function
    EXPECT_PIXEL(12, 2, 0, 255, 0);
    EXPECT_PIXEL(12, 12, 255, 255, 255);

    // With the colour key on, the key colour grabs transparent.
    _picture.BlitRect(0, 0, 16, 16, 0, 0, false, false);
    KGraphicGL keyed;
    // With green as the key, green pixels grab with alpha 0. The blue clear colour set below then
    // shows through them, while red and black stay opaque.
    keyed.SetColorKey(true, 0, 255, 0);
    ASSERT_TRUE(keyed.GrabFromScreen(nullptr));
    s_screen->SetClearColor(0, 0, 1, 1);
    s_screen->SetWorldView(0, 0, 0, 1, true);
    keyed.BlitAlphaRect(0, 0, kWidth, kHeight, 0, 0, false, false);
    EXPECT_PIXEL(12, 2, 0, 0, 255);
    EXPECT_PIXEL(2, 2, 255, 0, 0);
    EXPECT_PIXEL(100, 100, 0, 0, 0); // black is opaque
}

TEST_F(GraphicTest, FrontBufferGrabAndScreenCopy) {
    _picture.BlitRect(0, 0, 16, 16, 0, kHeight - 16, false, false); // bottom left corner
    KGraphicGL copy;
    std::vector<uint32_t> px = filled(256, 256, rgba(9, 9, 9, 255));
    ASSERT_TRUE(copy.MakePictureFromArray(px.data(), 256, 256, 1));
    // Drawing coordinates: texel row 0 is the bottom row of the screen.
    ASSERT_TRUE(copy.CopyScreenToTexture(0, 0, 16, 16));
    const std::vector<uint8_t> t = Texels(copy);
    EXPECT_TRUE(same(Texel(t, 256, 2, 2), {0, 0, 255, 255})) << Texel(t, 256, 2, 2);
    EXPECT_TRUE(same(Texel(t, 256, 12, 12), {0, 255, 0, 255})) << Texel(t, 256, 12, 12);
    EXPECT_TRUE(same(Texel(t, 256, 20, 2), {9, 9, 9, 255})) << Texel(t, 256, 20, 2);

    // The back buffer is presented first, so GrabScreen has the drawn frame to read. The grab
    // again fills a 512-wide texture at screen size.
    s_screen->FlipBackBuffer(false, true);
    KGraphicGL front;
    EXPECT_TRUE(front.GrabScreen());
    EXPECT_EQ(front.GetWidth(), kWidth);
    EXPECT_EQ(front.GetTextureWidth(), 512);
}
