// The OpenGL mesh under Wine: a textured cube and a smooth sphere read from
// each of the three file formats, drawn in perspective with lighting, the
// depth test and blending; orthographic placement; and the 2D state that
// End3D gives back. Where pixels are expected, the places come from the
// 45-degree projection worked out here, not from the engine.
#include "engine/gl/KMeshGL.h"

#include <windows.h>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/gl/KBatchGL.h"
#include "engine/gl/KGraphicGL.h"
#include "tests/engine/gl/render_gl_fixture.h"
#include "tests/engine/mesh/mesh_shapes.h"
#include "tests/engine/mesh/mesh_support.h"

using namespace rendergl;

namespace {

using meshtest::Format;
using meshtest::FormatName;
using meshtest::kFormats;

class MeshGLTest : public RenderTest {
  protected:
    void SetUp() override {
        Screen();
        _firstDc = wglGetCurrentDC();
        _firstContext = wglGetCurrentContext();
        Clear(0, 0, 0.5f);
        // Made after the window: a picture made before it complains.
        _twotone.reset(new KGraphicGL());
        _halfWhite.reset(new KGraphicGL());
        _scratch.reset(new KGraphicGL());
        ASSERT_TRUE(
            _twotone->LoadPicture((meshtest::ShapeFolder() + "twotone.png").c_str(), true, true));
        ASSERT_TRUE(_halfWhite->LoadPicture((meshtest::ShapeFolder() + "halfwhite.png").c_str(),
                                            true, true));
    }

    void load(KMeshGL& mesh, const meshtest::Shape& shape, Format format, bool textured) {
        ASSERT_TRUE(meshtest::LoadShape(mesh, shape, format, textured ? _twotone.get() : nullptr));
        ASSERT_EQ(mesh.GetTexture() != nullptr, textured);
    }

    // The nearer cube two-tone, the farther one white.
    void loadNearAndFar(KMeshGL& nearCube, KMeshGL& farCube) {
        load(nearCube, meshtest::Cube(), Format::Ase, true);
        load(farCube, meshtest::Cube(), Format::Binary, false);
        farCube.SetTexture(_halfWhite.get());
    }

    // The window, the two-tone picture and the meshes for the shared
    // bracket tests.
    meshtest::BracketStage stage(KMeshGL& a, KMeshGL& b) {
        return {Screen(),
                *_twotone,
                a,
                b,
                *_scratch,
                _batch,
                [] { Clear(0, 0, 0.5f); },
                [] {
                    glClearColor(0, 0, 0.5f, 1);
                    glClear(GL_COLOR_BUFFER_BIT);
                },
                [] {
                    const std::vector<uint8_t> rgba = Frame(); // rows from the bottom
                    std::vector<uint32_t> out((size_t)kWidth * kHeight);
                    for (int y = 0; y < kHeight; y++)
                        for (int x = 0; x < kWidth; x++) {
                            const uint8_t* p = &rgba[((size_t)(kHeight - 1 - y) * kWidth + x) * 4];
                            out[(size_t)y * kWidth + x] = (uint32_t)p[0] << 16 | p[1] << 8 | p[2];
                        }
                    return out;
                },
                [this] {
                    _second.reset(new KScreenGL(true));
                    EXPECT_TRUE(
                        _second->CreateGameWindow(kWidth, kHeight, 32, true, "second window"));
                },
                [this] { _second.reset(); },
                [this] { wglMakeCurrent(_firstDc, _firstContext); }};
    }

    std::unique_ptr<KGraphicGL> _twotone, _halfWhite, _scratch;
    KBatchGL _batch;
    std::unique_ptr<KScreenGL> _second;
    HDC _firstDc = nullptr;
    HGLRC _firstContext = nullptr;
};

} // namespace

// The cube at depth 6 shows its front face only: a square from z = -5
// projected, red on the left and blue on the right (the MilkShape file has
// no texture points: every corner takes the texture's top-left red).
TEST_F(MeshGLTest, TexturedCubeInPerspective) {
    double left, top, right, bottom;
    meshtest::Project(-1, 1, -5, &left, &top);
    meshtest::Project(1, -1, -5, &right, &bottom);
    for (Format format : kFormats) {
        SCOPED_TRACE(FormatName(format));
        Clear(0, 0, 0.5f);
        KMeshGL cube;
        load(cube, meshtest::Cube(), format, true);
        cube.Begin3D(1, 0);
        cube.Render(0, 0, -6, 0, 0, 0);
        cube.End3D();
        const int inL = (int)left + 3, inR = (int)right - 3, inT = (int)top + 3,
                  inB = (int)bottom - 3;
        const bool split = format != Format::MilkShape;
        EXPECT_TRUE(Near(Pixel(inL, inT), 255, 0, 0, 8));
        EXPECT_TRUE(Near(Pixel(inL, inB), 255, 0, 0, 8));
        EXPECT_TRUE(Near(Pixel(inR, inT), split ? 0 : 255, 0, split ? 255 : 0, 8));
        EXPECT_TRUE(Near(Pixel(inR, inB), split ? 0 : 255, 0, split ? 255 : 0, 8));
        for (const auto& out : {std::pair<int, int>{(int)left - 3, 240},
                                {(int)right + 3, 240},
                                {160, (int)top - 3},
                                {160, (int)bottom + 3}})
            EXPECT_TRUE(Near(Pixel(out.first, out.second), 0, 0, 128, 2))
                << out.first << "," << out.second;
    }
}

namespace {

// Red of the row's pixels from x0 to x1.
std::vector<int> row(int y, int x0, int x1) {
    std::vector<int> values;
    for (int x = x0; x <= x1; x++)
        values.push_back(Pixel(x, y).r);
    return values;
}

} // namespace

// A white sphere of radius 1 at depth 4 spans x 10..310 on the middle row
// (its outline seen in perspective). The light stands at (1, 1, 1) before
// the eye: the left edge, turned away from it, is darker than the middle.
// Flat shading shows the faces as steps; smooth shading has none.
TEST_F(MeshGLTest, SphereIsLitAndSmoothWhenShadedSmooth) {
    for (Format format : kFormats) {
        for (int32_t mode : {0, 1}) {
            SCOPED_TRACE(std::string(FormatName(format)) + (mode ? " smooth" : " flat"));
            Clear(0, 0, 0);
            KMeshGL sphere;
            load(sphere, meshtest::Sphere(24, 16), format, false);
            sphere.SetShadingMode(mode);
            sphere.Begin3D(1, 0);
            sphere.Render(0, 0, -4, 0, 0, 0);
            sphere.End3D();
            EXPECT_EQ(Pixel(5, 240).r, 0);
            EXPECT_EQ(Pixel(315, 240).r, 0);
            const std::vector<int> inside = row(240, 16, 304);
            const int middle = inside[160 - 16], edge = inside[0];
            EXPECT_GT(middle - edge, mode ? 10 : 100) << edge << " .. " << middle;
            if (mode)
                EXPECT_LE(meshtest::LargestStep(inside), 4);
            else
                EXPECT_GE(meshtest::LargestStep(inside), 30);
        }
    }
}

// Whichever is drawn first, the nearer cube (depth 6, two-tone) hides the
// farther one (depth 9, white, to the right) where they overlap.
TEST_F(MeshGLTest, DepthTestKeepsTheNearerCubeInFront) {
    for (bool nearFirst : {true, false}) {
        SCOPED_TRACE(nearFirst ? "near first" : "far first");
        Clear(0, 0, 0.5f);
        KMeshGL nearCube, farCube;
        loadNearAndFar(nearCube, farCube);
        nearCube.Begin3D(1, 0);
        if (nearFirst) nearCube.Render(0, 0, -6, 0, 0, 0);
        farCube.Render(2, 0, -9, 0, 0, 0);
        if (!nearFirst) nearCube.Render(0, 0, -6, 0, 0, 0);
        nearCube.End3D();
        EXPECT_TRUE(Near(Pixel(100, 240), 255, 0, 0, 8));
        EXPECT_TRUE(Near(Pixel(250, 240), 0, 0, 255, 8));
        EXPECT_TRUE(Near(Pixel(300, 240), 255, 255, 255, 8));
    }
}

// A second bracket with clearDepth 0 keeps the depth the first left: the
// farther cube stays hidden behind the nearer one; with 1 it is drawn over.
TEST_F(MeshGLTest, ClearDepthZeroKeepsTheDepthOfTheBracketBefore) {
    const struct {
        uint8_t clearDepth;
        int r, g, b; // at (250, 240), where the two overlap
    } cases[] = {{0, 0, 0, 255}, {1, 255, 255, 255}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "clearDepth " << (int)c.clearDepth);
        Clear(0, 0, 0.5f);
        KMeshGL nearCube, farCube;
        loadNearAndFar(nearCube, farCube);
        meshtest::NearThenFarInTwoBrackets(nearCube, farCube, c.clearDepth);
        EXPECT_TRUE(Near(Pixel(250, 240), c.r, c.g, c.b, 8));
        EXPECT_TRUE(Near(Pixel(300, 240), 255, 255, 255, 8));
    }
}

// Scaled unevenly, turned about all three axes and moved off the axis: the
// cube covers the box its corners project to when each is turned about z,
// then y, then x, then scaled, then moved (another order misses it by 3
// pixels or more).
TEST_F(MeshGLTest, ScaledTurnedAndMovedCubeLandsWhereItsCornersProject) {
    const meshtest::Placing placing = {{1.2, 0.6, 0.9}, {25, 40, 30}, {0.4, 1.5, -10}};
    double want[4];
    meshtest::ProjectedCubeBox(placing, want);
    KMeshGL cube;
    load(cube, meshtest::Cube(), Format::Ase, false);
    cube.SetScale(1.2f, 0.6f, 0.9f);
    cube.Begin3D(1, 0);
    cube.Render(0.4f, 1.5f, -10, 25, 40, 30);
    cube.End3D();
    const std::vector<uint8_t> f = Frame();
    int box[4];
    meshtest::DrawnBox(
        [&](int x, int y) {
            const uint8_t* p = &f[((size_t)(kHeight - 1 - y) * kWidth + x) * 4];
            return !(p[0] < 3 && p[1] < 3 && std::abs(p[2] - 128) < 3);
        },
        box);
    for (int i = 0; i < 4; i++)
        EXPECT_NEAR(box[i], want[i], 1) << "edge " << i;
}

// A half-transparent white texture over the dark blue background: source
// alpha over one minus source alpha gives the mean; over destination alpha
// (1 on this window) the sum; without blending the white alone.
TEST_F(MeshGLTest, BlendingShowsTheBackgroundThrough) {
    const struct {
        uint8_t blending;
        bool normal;
        int r, g, b;
    } cases[] = {{1, true, 128, 128, 191}, {1, false, 128, 128, 255}, {0, true, 255, 255, 255}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.blending) + (c.normal ? " normal" : " destination alpha"));
        Clear(0, 0, 0.5f);
        KMeshGL cube;
        load(cube, meshtest::Cube(), Format::Ase, false);
        cube.SetTexture(_halfWhite.get());
        cube.SetBlending(c.blending, 0.5f);
        cube.SetBlendMode(c.normal);
        cube.Begin3D(1, 0);
        cube.Render(0, 0, -6, 0, 0, 0);
        cube.End3D();
        EXPECT_TRUE(Near(Pixel(160, 240), c.r, c.g, c.b, 6));
    }
}

// In orthographic mode one unit is one pixel and y counts from the top:
// a 40-pixel cube drawn at y 0 shows its lower half at the top edge.
TEST_F(MeshGLTest, OrthographicPlacesYFromTheTop) {
    Clear(0, 0, 0);
    KMeshGL cube;
    load(cube, meshtest::Cube(), Format::Ase, true);
    cube.SetScale(20, 20, 20);
    cube.Begin3D(1, 1);
    cube.Render(160, 0, 0, 0, 0, 0);
    cube.Render(60, 240, 0, 0, 0, 0);
    cube.End3D();
    const struct {
        int x, y;
        int colour; // 0 background, 1 red half, 2 blue half
    } points[] = {{150, 5, 1},  {170, 5, 2},  {160, 25, 0}, {45, 230, 1},
                  {75, 250, 2}, {35, 240, 0}, {85, 240, 0}, {60, 265, 0}};
    for (const auto& p : points) {
        const Rgba got = Pixel(p.x, p.y);
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y << " " << got);
        const bool want[3] = {Brightness(got) == 0, got.r > 30 && got.b == 0,
                              got.b > 30 && got.r == 0};
        EXPECT_TRUE(want[p.colour]);
    }
}

// 2D drawing right before Begin3D and right after End3D lands exactly where
// it does without the bracket, whatever the world view and whichever 3D mode
// ran (an untextured mesh drawn last, too, which switches texturing off).
TEST_F(MeshGLTest, TwoDDrawingAroundA3DBracketLandsAsWithoutIt) {
    const struct {
        float x, y, angle, zoom;
        uint8_t orthographic;
    } views[] = {{0, 0, 0, 1, 0}, {12, -7, 0, 1, 1}, {5, 9, 30, 1.5f, 0}};
    KMeshGL cube, sphere;
    load(cube, meshtest::Cube(), Format::Ase, true);
    load(sphere, meshtest::Sphere(8, 6), Format::MilkShape, false);
    for (const auto& v : views) {
        SCOPED_TRACE(testing::Message() << v.x << "," << v.y << " " << v.angle << " " << v.zoom);
        Clear(0, 0, 0.5f);
        Screen().SetWorldView(v.x, v.y, v.angle, v.zoom, false);
        meshtest::Draw2DFirst(*_twotone);
        meshtest::Draw2DSecond(*_twotone);
        const std::vector<uint8_t> without = Frame();

        Clear(0, 0, 0.5f);
        Screen().SetWorldView(v.x, v.y, v.angle, v.zoom, false);
        meshtest::Draw2DFirst(*_twotone);
        cube.Begin3D(1, v.orthographic);
        cube.Render(5000, 5000, -6, 10, 20, 30); // out of sight: only the state changes
        sphere.SetShadingMode(1);
        sphere.Render(5000, 5000, -6, 0, 0, 0);
        cube.End3D();
        meshtest::Draw2DSecond(*_twotone);
        EXPECT_TRUE(Frame() == without);
    }
}

// However a bracket opens and closes, and whatever view step happens inside
// it, 2D drawing after it lands as it does after the same steps without it;
// and so does 2D drawing after every step around a bracket that must leave
// the window's 2D state as it was (another window, the clip rectangle, a
// full-screen switch, a batch, picture loads and copies, a screenshot, a
// perspective outside a bracket).
TEST_F(MeshGLTest, EveryBracketSequencePutsBackThe2DState) {
    KMeshGL a, b;
    load(a, meshtest::Cube(), Format::Ase, true);
    load(b, meshtest::Cube(), Format::Ase, false);
    meshtest::CheckBracketsAgainstNoBracket(stage(a, b));
    meshtest::CheckStepsAroundBrackets(stage(a, b));
}

// A mesh binds its texture repeating; the picture's own blits keep the
// picture's wrapping.
TEST_F(MeshGLTest, APictureKeepsItsWrappingAfterAMeshUsedIt) {
    KMeshGL a, b;
    load(a, meshtest::Cube(), Format::Ase, false);
    load(b, meshtest::Cube(), Format::Ase, false);
    meshtest::CheckWrapKeptAfterMesh(stage(a, b));
}

// A bracket left open leaves nothing behind for a later one: its End3D puts
// back the window's 2D state for the view in force, whether the open
// bracket was the same mesh's or another's.
TEST_F(MeshGLTest, EachBracketPutsBackTheStateItFound) {
    for (bool sameMesh : {true, false}) {
        SCOPED_TRACE(sameMesh ? "same mesh" : "another mesh");
        Clear(0, 0, 0.5f);
        meshtest::Draw2DSecond(*_twotone);
        const std::vector<uint8_t> without = Frame();

        KMeshGL open, other;
        load(open, meshtest::Cube(), Format::Ase, false);
        load(other, meshtest::Cube(), Format::Ase, false);
        KMeshGL& mesh = sameMesh ? open : other;
        Clear(0, 0, 0.5f);
        Screen().SetWorldView(40, -30, 30, 1.5f, false);
        open.Begin3D(1, 0); // never ended
        Clear(0, 0, 0.5f);
        mesh.Begin3D(1, 0);
        mesh.Render(5000, 5000, -6, 0, 0, 0); // out of sight: only the state changes
        mesh.End3D();
        meshtest::Draw2DSecond(*_twotone);
        EXPECT_TRUE(Frame() == without);
    }
}

// Deleting the window whose context is in use makes the window in use
// before it current again, with its size for the pictures to flip against
// and its 2D state: its drawing lands as before the other window was made.
TEST_F(MeshGLTest, DeletingTheWindowInUseGivesTheEarlierOneItsContextBack) {
    const auto draw = [this] {
        _twotone->DrawFilledRect(120, 200, 200, 280, 1, 1, 0, 1);
        _twotone->BlitAlphaRectFx(0, 0, 16, 16, 152, 232, 0, 3, 1, false, false, 0, 0);
    };
    Clear(0, 0, 0.5f);
    Screen().SetWorldView(12, -7, 30, 1.5f, false);
    draw();
    const std::vector<uint8_t> without = Frame();

    Clear(0, 0, 0.5f);
    Screen().SetWorldView(12, -7, 30, 1.5f, false);
    {
        KScreenGL other(true);
        ASSERT_TRUE(other.CreateGameWindow(200, 300, 32, true, "other window"));
        EXPECT_EQ(300, KGraphicGL::s_screenHeight);
    }
    EXPECT_EQ(_firstContext, wglGetCurrentContext());
    EXPECT_EQ(kWidth, KGraphicGL::s_screenWidth);
    EXPECT_EQ(kHeight, KGraphicGL::s_screenHeight);
    draw();
    EXPECT_TRUE(Frame() == without);
    wglMakeCurrent(_firstDc, _firstContext); // the next tests draw here, whatever happened
}
