// Gathered blits under Wine: a long mixed sequence of picture operations
// (several pictures, every blend mode, tints, turns, zooms, the picture's
// scale, stretched and free quads, primitives in between, a turned view)
// draws the same frame, to the bit, and leaves the same GL state after
// every operation, whether blits are gathered into one draw or each drawn
// at once in immediate mode; so do runs of tinted blits, whose colours
// the driver draws in two forms; a run of tinted blits costs the same GL
// calls however long it is; and every flush point draws what was gathered,
// under the state before it.
#include <windows.h>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/gl/KBatchGL.h"
#include "engine/gl/KGraphicGL.h"
#include "engine/gl/KMeshGL.h"
#include "engine/gl/KQuadListGL.h"
#include "engine/gl/KScreenGL.h"
#include "engine/system/KSystem.h"
#include "gl_call_counter.h"
#include "imagelib/RxImage.h"
#include "tests/engine/gl/gl_pixels.h"
#include "tests/engine/mesh/mesh_shapes.h"

namespace {

using glpixels::Frame;
using glpixels::kHeight;
using glpixels::kWidth;

uint32_t rgba(int r, int g, int b, int a) {
    const uint8_t bytes[4] = {(uint8_t)r, (uint8_t)g, (uint8_t)b, (uint8_t)a};
    uint32_t v;
    std::memcpy(&v, bytes, 4);
    return v;
}

// A small linear congruential generator: the same operations both ways.
class Dice {
  public:
    uint32_t next() {
        _s = _s * 1664525u + 1013904223u;
        return _s >> 8;
    }
    int below(int n) { return (int)(next() % (uint32_t)n); }
    float in(float lo, float hi) { return lo + (hi - lo) * (float)(next() % 65536) / 65535.0f; }
    bool coin() { return (next() & 1) != 0; }

  private:
    uint32_t _s = 20240601u;
};

// GL state after one operation.
struct GlState {
    GLboolean blend, texturing;
    GLint source, dest, binding;
    GLfloat colour[4];
    int32_t bound;
    bool operator==(const GlState& o) const {
        return blend == o.blend && texturing == o.texturing && source == o.source &&
               dest == o.dest && binding == o.binding && bound == o.bound &&
               std::memcmp(colour, o.colour, sizeof colour) == 0;
    }
};

std::string describe(const GlState& s) {
    char text[200];
    std::snprintf(text, sizeof text,
                  "blend %d (%#x, %#x) texturing %d binding %d bound %d colour %g %g %g %g",
                  s.blend, s.source, s.dest, s.texturing, s.binding, s.bound, s.colour[0],
                  s.colour[1], s.colour[2], s.colour[3]);
    return text;
}

// Read without drawing what was gathered: the state is applied at once.
GlState readState() {
    GlState s = {};
    s.blend = glIsEnabled(GL_BLEND);
    s.texturing = glIsEnabled(GL_TEXTURE_2D);
    glGetIntegerv(GL_BLEND_SRC, &s.source);
    glGetIntegerv(GL_BLEND_DST, &s.dest);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &s.binding);
    glGetFloatv(GL_CURRENT_COLOR, s.colour);
    s.bound = KGraphicGL::s_boundTexture;
    return s;
}

// A sheet of soft-edged colour cells, a flare of two round glows and a
// picture of four coloured quadrants.
struct Pictures {
    std::vector<uint32_t> sheetPixels, flarePixels, quadPixels;
    KGraphicGL sheet, flare, quad;

    bool make() {
        sheetPixels.resize(256 * 256);
        for (int y = 0; y < 256; y++)
            for (int x = 0; x < 256; x++)
                sheetPixels[y * 256 + x] =
                    rgba(x, y, (x * y) & 255, (x % 32) * 8 + (y % 32) < 20 ? 0 : (x * 7 + y) & 255);
        flarePixels.resize(128 * 64);
        for (int y = 0; y < 64; y++)
            for (int x = 0; x < 128; x++) {
                const int cx = x % 64 - 32, cy = y - 32, d = cx * cx + cy * cy;
                flarePixels[y * 128 + x] =
                    rgba(255, 200, x < 64 ? 80 : 255, d >= 1024 ? 0 : 255 - d / 4);
            }
        quadPixels.resize(16 * 16);
        for (int y = 0; y < 16; y++)
            for (int x = 0; x < 16; x++)
                quadPixels[y * 16 + x] =
                    y < 8 ? (x < 8 ? rgba(255, 0, 0, 255) : rgba(0, 255, 0, 200))
                          : (x < 8 ? rgba(0, 0, 255, 120) : rgba(255, 255, 255, 255));
        if (!sheet.MakePictureFromArray(sheetPixels.data(), 256, 256, 1) ||
            !flare.MakePictureFromArray(flarePixels.data(), 128, 64, 1) ||
            !quad.MakePictureFromArray(quadPixels.data(), 16, 16, 1))
            return false;
        sheet.SetTextureQuality(true);
        flare.SetTextureQuality(true);
        quad.SetTextureWrap(true);
        reset();
        return true;
    }

    // Blending, scale and tint as made.
    void reset() {
        for (KGraphicGL* p : {&sheet, &flare, &quad}) {
            p->SetAlphaMode(KBlendMode::Normal);
            p->SetScale(1, 1);
            p->SetBlitColor(1, 1, 1, 1);
        }
        flare.SetAlphaMode(KBlendMode::Additive);
    }
};

class GatherTest : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        KSystem::s_messageBoxHandler = [](const char*, const char*) {};
        s_screen = new KScreenGL(false);
        ASSERT_TRUE(s_screen->CreateGameWindow(kWidth, kHeight, 32, true, "gathering"));
    }
    static void TearDownTestSuite() {
        KQuadListGL::SetGathering(true);
        s_screen->Terminate();
        delete s_screen;
        s_screen = nullptr;
    }
    void SetUp() override {
        ASSERT_NE(s_screen, nullptr);
        ASSERT_TRUE(_pictures.make());
    }
    void TearDown() override { KQuadListGL::SetGathering(true); }

    // A source rectangle inside a w x h picture.
    static void cell(Dice& d, int w, int h, float* s) {
        s[0] = (float)d.below(w - 4);
        s[1] = (float)d.below(h - 4);
        s[2] = s[0] + 4 + (float)d.below(w - (int)s[0] - 3);
        s[3] = s[1] + 4 + (float)d.below(h - (int)s[1] - 3);
    }
    static void tint(Dice& d, KGraphicGL& p) {
        if (d.below(3) == 0)
            p.SetBlitColor(1, 1, 1, 1);
        else
            p.SetBlitColor(d.in(0, 1.2f), d.in(0, 1), d.in(0, 1), d.in(0.2f, 1));
    }

    void particles(Dice& d, int count);
    int differingPixels(const std::function<void()>& scene);
    void oneOperation(Dice& d);
    // Draws the whole sequence; the state after each operation goes to `states`.
    std::vector<uint8_t> drawSequence(bool gathering, std::vector<GlState>* states);

    static KScreenGL* s_screen;
    Pictures _pictures;
};
KScreenGL* GatherTest::s_screen = nullptr;

// The play screen's particles: tinted, zoomed additive glows.
void GatherTest::particles(Dice& d, int count) {
    KGraphicGL& flare = _pictures.flare;
    for (int i = 0; i < count; i++) {
        flare.SetBlitColor(d.in(0, 1), d.in(0, 1), d.in(0, 1), 1);
        const float left = d.coin() ? 0.0f : 64.0f;
        flare.BlitAlphaRectFx(left, 0, left + 64, 64, d.below(360) - 52, d.below(520) - 52, 0,
                              d.in(0.05f, 2.5f), 1, false, false, 0, 0);
    }
}

void GatherTest::oneOperation(Dice& d) {
    KGraphicGL& sheet = _pictures.sheet;
    KGraphicGL& quad = _pictures.quad;
    KGraphicGL& any = d.coin() ? sheet : quad;
    const int anyW = &any == &sheet ? 256 : 16;
    float s[4];
    cell(d, anyW, anyW, s);
    const int dx = d.below(360) - 30, dy = d.below(520) - 30;
    const float fx = d.in(-30, 330), fy = d.in(-30, 490);
    const bool flipX = d.coin(), flipY = d.below(4) == 0;
    const float angle = d.below(3) == 0 ? 0.0f : d.in(-400, 400);
    const float zoom = d.coin() ? 1.0f : d.in(0.3f, 2.5f);
    switch (d.below(16)) {
    case 0:
        particles(d, 5 + d.below(80));
        break;
    case 1:
    case 2:
        any.BlitAlphaRectFx(s[0], s[1], s[2], s[3], dx, dy, angle, zoom, d.in(-0.2f, 1.3f), flipX,
                            flipY, d.in(-8, 8), d.in(-8, 8));
        break;
    case 3:
        any.BlitAlphaRectFxF(s[0], s[1], s[2], s[3], fx, fy, angle, zoom, d.in(0.1f, 1), flipX,
                             flipY, d.in(-4, 4), 0);
        break;
    case 4:
        any.BlitAlphaRect(s[0], s[1], s[2], s[3], dx, dy, flipX, flipY);
        break;
    case 5:
        any.BlitAlphaRectF(s[0], s[1], s[2], s[3], fx, fy, flipX, flipY);
        break;
    case 6:
        if (d.coin())
            any.BlitRect(s[0], s[1], s[2], s[3], dx, dy, flipX, flipY);
        else
            any.BlitRectF(s[0], s[1], s[2], s[3], fx, fy, flipX, flipY);
        break;
    case 7:
        if (d.coin())
            any.BlitRectFx(s[0], s[1], s[2], s[3], dx, dy, angle, zoom, flipX, flipY);
        else
            any.BlitRectFxF(s[0], s[1], s[2], s[3], fx, fy, angle, zoom, flipX, flipY);
        break;
    case 8:
        any.StretchBlit(s[0], s[1], s[2], s[3], fx, fy, fx + d.in(-40, 120), fy + d.in(-40, 120),
                        d.in(-0.5f, 1), d.coin() ? 0.0f : angle, flipX, flipY, d.in(-5, 5),
                        d.in(-5, 5));
        break;
    case 9: {
        const float x = fx, y = fy;
        // Free corners: no parallelogram, so the split of the quad shows.
        any.BlitArbitraryQuad(s[0], s[1], s[2], s[1], s[2], s[3], s[0], s[3], x, y,
                              x + d.in(10, 90), y + d.in(-10, 10), x + d.in(10, 90),
                              y + d.in(20, 90), x + d.in(-10, 10), y + d.in(20, 90));
        break;
    }
    case 10:
        quad.BlitWholeTexture((int16_t)dx, (int16_t)dy, (int16_t)(8 + d.below(60)),
                              (int16_t)(8 + d.below(60)), d.coin() ? 1.0f : 2.0f, angle);
        break;
    case 11:
        switch (d.below(3)) {
        case 0:
            any.DrawLine(fx, fy, d.in(0, 320), d.in(0, 480), d.in(0, 1), d.in(0, 1), 1,
                         d.in(0.3f, 1));
            break;
        case 1:
            any.DrawFilledRect(fx, fy, fx + d.in(2, 40), fy + d.in(2, 40), d.in(0, 1), 0.5f,
                               d.in(0, 1), d.coin() ? 1.0f : 0.4f);
            break;
        default:
            any.PlotPixel(fx, fy, 1, d.in(0, 1), 0, 1);
            break;
        }
        break;
    case 12:
        any.SetAlphaMode(static_cast<KBlendMode>(d.below(8)));
        break;
    case 13:
        sheet.SetScale(d.coin() ? 1.0f : d.in(0.5f, 1.8f), d.coin() ? 1.0f : d.in(0.5f, 1.8f));
        break;
    case 14:
        tint(d, any);
        break;
    default:
        if (d.below(4) == 0)
            s_screen->SetWorldView(d.in(-6, 6), d.in(-6, 6), d.in(-8, 8), d.in(0.9f, 1.1f), false);
        else
            s_screen->ResetView();
        break;
    }
}

std::vector<uint8_t> GatherTest::drawSequence(bool gathering, std::vector<GlState>* states) {
    KQuadListGL::SetGathering(gathering);
    _pictures.reset();
    s_screen->SetClearColor(0.1f, 0.2f, 0.3f, 0.5f);
    s_screen->SetWorldView(0, 0, 0, 1, true);
    Dice d;
    for (int i = 0; i < 3000; i++) {
        if (i == 1500) particles(d, KQuadListGL::kCapacity + 900); // more than the list holds
        oneOperation(d);
        states->push_back(readState());
    }
    return Frame();
}

} // namespace

TEST_F(GatherTest, MixedSequenceDrawsTheSameFrameGatheredOrNot) {
    std::vector<GlState> statesOff, statesOn;
    const std::vector<uint8_t> off = drawSequence(false, &statesOff);
    const std::vector<uint8_t> on = drawSequence(true, &statesOn);

    int differing = 0, firstAt = -1;
    for (size_t i = 0; i < off.size(); i += 4) {
        if (std::memcmp(&off[i], &on[i], 4) == 0) continue;
        if (firstAt < 0) firstAt = (int)(i / 4);
        differing++;
    }
    EXPECT_EQ(differing, 0) << "first at x " << firstAt % kWidth << ", row " << firstAt / kWidth;
    int changed = 0;
    for (size_t i = 0; i + 4 < off.size(); i += 4)
        changed += std::memcmp(&off[i], &off[i + 4], 3) != 0;
    EXPECT_GT(changed, 30000); // the sequence did draw all over the frame

    ASSERT_EQ(statesOff.size(), statesOn.size());
    for (size_t i = 0; i < statesOff.size(); i++)
        ASSERT_TRUE(statesOff[i] == statesOn[i])
            << "after operation " << i << ":\n  at once  " << describe(statesOff[i])
            << "\n  gathered " << describe(statesOn[i]);
}

// Pixels that differ between a scene drawn with gathering off and on.
int GatherTest::differingPixels(const std::function<void()>& scene) {
    std::vector<uint8_t> frames[2];
    for (int gathering = 0; gathering < 2; gathering++) {
        KQuadListGL::SetGathering(gathering != 0);
        _pictures.reset();
        s_screen->SetClearColor(0, 0, 0, 1);
        s_screen->SetWorldView(0, 0, 0, 1, true);
        scene();
        frames[gathering] = Frame();
    }
    int differing = 0;
    for (size_t i = 0; i < frames[0].size(); i += 4)
        differing += std::memcmp(&frames[0][i], &frames[1][i], 3) != 0;
    return differing;
}

// A picture of one-pixel checks, so that a level's difference in how a
// pixel is covered or sampled shows.
std::vector<uint32_t> checks(int side) {
    std::vector<uint32_t> px((size_t)side * side);
    for (int y = 0; y < side; y++)
        for (int x = 0; x < side; x++)
            px[y * side + x] = ((x + y) & 1) ? rgba(250, 40, 90, 255) : rgba(20, 200, 60, 0);
    return px;
}

// Runs of tinted blits, the way the prizes page draws its dark
// silhouettes: a zoomed backdrop, then blits tinted half-transparent black
// that each leave white behind. The driver draws a quad whose colour was
// given before the draw began differently from one with a colour per
// vertex, a level apart here and there; the gathered quads must reach it
// in the same form as the blits drawn at once do.
TEST_F(GatherTest, TintedRunsDrawTheSameGatheredOrNot) {
    std::vector<uint32_t> px = checks(256);
    KGraphicGL picture;
    ASSERT_TRUE(picture.MakePictureFromArray(px.data(), 256, 256, 1));
    picture.SetTextureQuality(false);
    for (float zoom : {0.5f, 0.6f, 0.75f, 0.9f, 1.5f}) {
        const auto scene = [&] {
            picture.SetBlitColor(1, 1, 1, 1);
            picture.BlitAlphaRectFx(0, 0, 160, 240, 80, 120, 0, 2, 1, false, false, 0, 0);
            picture.SetBlitColor(0, 0, 0, 0.5f);
            for (int i = 0; i < 40; i++) {
                const float sx = (float)(i % 5) * 13, sy = (float)(i / 5) * 11;
                picture.BlitAlphaRectFx(sx, sy, sx + 89 + i % 7, sy + 92 - i % 5,
                                        (i % 5) * 60 + i % 3, (i / 5) * 55 + i % 4, 0, zoom, 1,
                                        false, false, 0, 0);
            }
            picture.SetBlitColor(1, 1, 1, 1);
        };
        EXPECT_EQ(differingPixels(scene), 0) << "zoom " << zoom;
    }
}

// The point of gathering: a run of tinted, zoomed blits of one picture,
// each in its own colour and leaving white behind as the particles do,
// costs the same GL calls however long it is. A few blits before the count
// leave the same state for both runs.
TEST_F(GatherTest, TintedRunCostsNoGlCallPerBlit) {
    ASSERT_TRUE(GlCallCounter::Install());
    uint64_t calls[2];
    const int lengths[2] = {20, 2000};
    for (int run = 0; run < 2; run++) {
        Dice d;
        particles(d, 5);
        KQuadListGL::Flush();
        GlCallCounter::Reset();
        particles(d, lengths[run]);
        KQuadListGL::Flush();
        calls[run] = GlCallCounter::Total();
    }
    EXPECT_EQ(calls[1], calls[0]);
}

namespace {

const int kTolerance = 6;

// The pixel at (x, y) as it is, without drawing what was gathered.
glpixels::Rgba unflushed(int x, int y) {
    uint8_t p[4] = {0, 0, 0, 0};
    glReadBuffer(GL_BACK);
    glReadPixels(x, kHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2], p[3]};
}

// Texel (x, y) of a picture's texture, rows as uploaded.
glpixels::Rgba texel(const KGraphicGL& picture, int x, int y) {
    return glpixels::Texel(glpixels::Texels(picture), (size_t)picture.GetTextureWidth(), x, y);
}

void expectPixel(int x, int y, int r, int g, int b) {
    EXPECT_TRUE(glpixels::Near(glpixels::Pixel(x, y), r, g, b, kTolerance))
        << "at " << x << "," << y;
}

// A picture made from pixels the test keeps alive (the picture keeps the
// array for UpdatePictureFromArray).
struct HeldPicture {
    std::vector<uint32_t> pixels;
    KGraphicGL picture;
    bool make(std::vector<uint32_t> from, int width, int height) {
        pixels = std::move(from);
        return picture.MakePictureFromArray(pixels.data(), width, height, 1);
    }
};

} // namespace

// Each operation that changes or reads GL state or the frame draws the
// gathered blits first, under the state in force before it. Each row
// queues a blit (the quad picture at (100, 100), its red cell over the
// dark blue background, unless the row says otherwise), sees it gathered
// and not yet drawn, acts, and reads without drawing what is still
// gathered: the blit must show there with the colour it has under the
// state before the act. A flush left out leaves it undrawn; one moved
// after the act's change draws it changed (moved, untextured, sampled or
// blended otherwise, clipped away, lit or not). `then` checks what the act
// itself did: drawn over the blit, a real change, or what a grab, a copy
// or a screenshot holds.
TEST_F(GatherTest, EveryFlushPointDrawsWhatWasGatheredUnderTheStateBeforeIt) {
    KGraphicGL& quad = _pictures.quad;
    const uint32_t green = rgba(0, 255, 0, 255), yellow = rgba(255, 255, 0, 255);
    HeldPicture solid, live, doomed, reloaded, canvas;
    ASSERT_TRUE(solid.make(std::vector<uint32_t>(8 * 8, green), 8, 8));
    ASSERT_TRUE(live.make(_pictures.quadPixels, 16, 16));
    ASSERT_TRUE(doomed.make(_pictures.quadPixels, 16, 16));
    ASSERT_TRUE(reloaded.make(_pictures.quadPixels, 16, 16));
    ASSERT_TRUE(canvas.make(std::vector<uint32_t>((size_t)kWidth * kHeight, 0), kWidth, kHeight));
    std::vector<uint32_t> allYellow(16 * 16, yellow);
    KGraphicGL grab;
    KMeshGL bracket, cube;
    ASSERT_TRUE(meshtest::LoadShape(cube, meshtest::Cube(), meshtest::Format::MilkShape, nullptr));
    cube.SetScale(4, 4, 4); // an 8-pixel square in the orthographic bracket
    const std::string shot = testing::TempDir() + "qw_gather.bmp";

    const auto blitAt = [](KGraphicGL& p, int x, int y) {
        p.BlitAlphaRect(0, 0, 16, 16, x, y, false, false);
    };
    // A 2D blit inside an orthographic 3D bracket: the same place as
    // without it, lit by the bracket's light. With GL's first normal and
    // material, and the light at (1, 1, 1) edge-on to the quad, that is the
    // model's ambient 0.2 times the material's 0.2 plus the light's ambient
    // 1 times 0.2: 0.24 of the texel's colour.
    const int lit = 61;
    const auto blitInBracket = [&] {
        bracket.Begin3D(1, 1);
        glNormal3f(0, 0, 1);
        blitAt(quad, 100, 100);
    };
    // Green alpha 200 over the background.
    const glpixels::Rgba blendedGreen = {0, 200, 28, 255};
    const glpixels::Rgba red = {255, 0, 0, 255};

    const struct {
        const char* name;
        std::function<void()> queue; // null: the quad picture at (100, 100)
        std::function<void()> act;
        int x, y;                   // where the queued blit shows
        glpixels::Rgba want;        // drawn under the state before the act
        std::function<void()> then; // null: nothing more to see
    } points[] = {
        {"the view", nullptr, [&] { s_screen->SetWorldView(40, 0, 0, 1, false); }, 102, 102, red,
         [&] {
             blitAt(quad, 100, 200);
             expectPixel(142, 202, 255, 0, 0);
         }},
        {"a filled rectangle", nullptr,
         [&] { quad.DrawFilledRect(104, 100, 112, 108, 0, 1, 0, 1); }, 102, 102, red,
         [&] { expectPixel(105, 102, 0, 255, 0); }},
        // The picture's line starts one pixel left and up: a level line.
        {"a line", nullptr, [&] { quad.DrawLine(105, 103.5f, 113, 102.5f, 0, 1, 0, 1); }, 102, 102,
         red, [&] { expectPixel(106, 102, 0, 255, 0); }},
        {"a point", nullptr, [&] { quad.PlotPixel(105.5f, 102.5f, 0, 1, 0, 1); }, 102, 102, red,
         [&] { expectPixel(105, 102, 0, 255, 0); }},
        {"the window's line", nullptr,
         [&] { KScreenGL::DrawLine(104, 102.5f, 112, 102.5f, 0, 1, 0, 1, kHeight); }, 102, 102, red,
         [&] { expectPixel(106, 102, 0, 255, 0); }},
        {"the batch's line", nullptr,
         [&] { KBatchGL::DrawLine(104, 102.5f, 112, 102.5f, 0, 1, 0, 1); }, 102, 102, red,
         [&] { expectPixel(106, 102, 0, 255, 0); }},
        {"a blit of another picture", nullptr,
         [&] { solid.picture.BlitAlphaRect(0, 0, 8, 8, 104, 100, false, false); }, 102, 102, red,
         [&] { expectPixel(105, 102, 0, 255, 0); }},
        // Additive would add the background's blue to the red.
        {"another blend mode", nullptr,
         [&] {
             quad.SetAlphaMode(KBlendMode::Additive);
             quad.BlitAlphaRect(0, 0, 8, 8, 200, 100, false, false);
         },
         102, 102, red, [&] { expectPixel(202, 102, 255, 0, 128); }},
        // Opaque, the green cell would show without the background.
        {"an opaque blit", nullptr, [&] { quad.BlitRect(8, 0, 16, 8, 200, 100, false, false); },
         110, 102, blendedGreen, [&] { expectPixel(202, 102, 0, 255, 0); }},
        {"a turned blit", nullptr,
         [&] { solid.picture.BlitAlphaRectFx(0, 0, 8, 8, 104, 100, 90, 1, 1, false, false, 0, 0); },
         102, 102, red, [&] { expectPixel(105, 102, 0, 255, 0); }},
        // Zoomed four times about (108, 108): (107, 90) samples 7/8 into the
        // red cell's last texel column, pure red when nearest, mixed with
        // the green cell beside it when linear.
        {"the filtering",
         [&] { quad.BlitAlphaRectFx(0, 0, 16, 16, 100, 100, 0, 4, 1, false, false, 0, 0); },
         [&] { quad.SetTextureQuality(true); }, 107, 90, red,
         [&] {
             quad.BlitAlphaRectFx(0, 0, 16, 16, 100, 300, 0, 4, 1, false, false, 0, 0);
             EXPECT_GT(glpixels::Pixel(107, 290).g, 40);
             quad.SetTextureQuality(false);
         }},
        // Twice the picture's width: x 118 samples u = 1.16, the red cell
        // again when repeating, the green cell's edge when clamped.
        {"the wrapping", [&] { quad.BlitAlphaRect(0, 0, 32, 32, 100, 100, false, false); },
         [&] { quad.SetTextureWrap(false); }, 118, 102, red,
         [&] {
             quad.BlitAlphaRect(0, 0, 32, 32, 100, 300, false, false);
             expectPixel(118, 302, blendedGreen.r, blendedGreen.g, blendedGreen.b);
             quad.SetTextureWrap(true);
         }},
        {"a screen grab", nullptr, [&] { grab.GrabFromScreen(nullptr); }, 102, 102, red,
         [&] { EXPECT_TRUE(glpixels::Near(texel(grab, 102, 102), 255, 0, 0, kTolerance)); }},
        // The back buffer's rectangle at the blit (drawing rows 368 to 383)
        // into the same texels.
        {"a screen copy", nullptr, [&] { canvas.picture.CopyScreenToTexture(96, 368, 16, 16); },
         102, 102, red,
         [&] {
             EXPECT_TRUE(glpixels::Near(texel(canvas.picture, 102, kHeight - 1 - 102), 255, 0, 0,
                                        kTolerance));
         }},
        {"the clip rectangle", nullptr, [&] { s_screen->SetClipRect(200, 0, kWidth, kHeight); },
         102, 102, red,
         [&] {
             quad.DrawFilledRect(0, 0, kWidth, kHeight, 0, 1, 0, 1);
             expectPixel(250, 102, 0, 255, 0);
             expectPixel(102, 102, 255, 0, 0);
             glDisable(GL_SCISSOR_TEST);
         }},
        {"finishing", nullptr, [&] { quad.Finish(); }, 102, 102, red, nullptr},
        {"a screenshot", nullptr,
         [&] { s_screen->SaveBackBuffer(shot.c_str(), KScreenshotFormat::Bmp, 0, 0); }, 102, 102,
         red,
         [&] {
             RxImage image(shot.c_str(), ImageFormat::BMP);
             ASSERT_NE(nullptr, image.dib) << image.info.lastError;
             const RGBQUAD p = image.GetPixelColor(102, kHeight - 1 - 102, false);
             EXPECT_EQ(255, p.rgbRed);
             EXPECT_EQ(0, p.rgbGreen);
             EXPECT_EQ(0, p.rgbBlue);
         }},
        {"a full list", nullptr,
         [&] {
             for (int i = 0; i < KQuadListGL::kCapacity; i++)
                 quad.BlitAlphaRect(0, 0, 8, 8, 300, 90, false, false);
         },
         102, 102, red, nullptr},
        {"a picture's array uploaded again", [&] { blitAt(live.picture, 100, 100); },
         [&] {
             for (int y = 0; y < 8; y++)
                 for (int x = 0; x < 8; x++)
                     live.pixels[y * 16 + x] = yellow;
             live.picture.UpdatePictureFromArray();
         },
         102, 102, red,
         [&] {
             blitAt(live.picture, 200, 100);
             expectPixel(202, 102, 255, 255, 0);
         }},
        {"a picture freed", [&] { blitAt(doomed.picture, 100, 100); },
         [&] { doomed.picture.FreePicture(); }, 102, 102, red, nullptr},
        {"a picture made again", [&] { blitAt(reloaded.picture, 100, 100); },
         [&] { reloaded.picture.MakePictureFromArray(allYellow.data(), 16, 16, 1); }, 102, 102, red,
         [&] {
             expectPixel(102, 102, 255, 0, 0);
             blitAt(reloaded.picture, 200, 100);
             expectPixel(202, 102, 255, 255, 0);
         }},
        // Blits still gathered at the flip would land over the fade.
        {"the fade",
         nullptr,
         [&] {
             s_screen->SetFade(0.5f);
             s_screen->FlipBackBuffer(false, false);
             s_screen->SetFade(1.0f);
         },
         102,
         102,
         {128, 0, 0, 255},
         nullptr},
        {"a mesh's perspective", nullptr,
         [&] { bracket.SetPerspective(45, (double)kWidth / kHeight, 0.1, 500); }, 102, 102, red,
         nullptr},
        {"the end of a 3D bracket",
         blitInBracket,
         [&] { bracket.End3D(); },
         102,
         102,
         {lit, 0, 0, 255},
         nullptr},
        // The untextured cube's square (104 to 112, 100 to 108) is lit like
        // the blit.
        {"a mesh drawn",
         blitInBracket,
         [&] { cube.Render(108, 104, 0, 0, 0, 0); },
         102,
         102,
         {lit, 0, 0, 255},
         [&] {
             EXPECT_TRUE(glpixels::Near(unflushed(105, 102), lit, lit, lit, kTolerance));
             bracket.End3D();
         }},
    };
    for (const auto& point : points) {
        SCOPED_TRACE(point.name);
        _pictures.reset();
        s_screen->SetClearColor(0, 0, 0.5f, 1);
        s_screen->SetWorldView(0, 0, 0, 1, true);
        glColor4f(1, 1, 1, 1);
        if (point.queue)
            point.queue();
        else
            blitAt(quad, 100, 100);
        EXPECT_EQ(KQuadListGL::PendingQuads(), 1);
        EXPECT_TRUE(glpixels::Near(unflushed(point.x, point.y), 0, 0, 128, kTolerance))
            << "drawn before the act";
        point.act();
        EXPECT_TRUE(glpixels::Near(unflushed(point.x, point.y), point.want.r, point.want.g,
                                   point.want.b, kTolerance));
        EXPECT_LE(KQuadListGL::PendingQuads(), 1);
        if (point.then) point.then();
    }
    DeleteFileA(shot.c_str());
}
