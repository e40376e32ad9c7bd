// The Direct3D mesh under Wine: a textured cube and a smooth sphere read
// from each of the three file formats, drawn in perspective with lighting,
// the depth test and blending, beside the same scenes drawn by the OpenGL
// mesh; orthographic placement; and the 2D state that End3D gives back.
// The two renderers light by different lights (OpenGL: a light by the eye
// with a full ambient part; Direct3D: a point light far behind the eye), so
// frames are compared whole where both are saturated (faces turned to the
// eye) and by their outlines elsewhere.
#include "engine/d3d7/KMeshD3D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/d3d7/KBatchD3D.h"
#include "engine/d3d7/KGraphicD3D.h"
#include "engine/gl/KGraphicGL.h"
#include "engine/gl/KMeshGL.h"
#include "engine/system/KSystem.h"
#include "tests/engine/d3d7/d3d_fixture.h"
#include "tests/engine/d3d7/frames.h"
#include "tests/engine/mesh/mesh_shapes.h"

using frames::Frame;
using frames::Rgb;
using meshtest::Format;
using meshtest::FormatName;
using meshtest::kFormats;

namespace {

using namespace d3dtest;

const Rgb kBackground = {0, 153, 0}; // a green no mesh here shows

// A scene drawn with a mesh of either renderer: the mesh is loaded, then
// drawn between Begin3D and End3D.
using Scene = std::function<void(KMesh& mesh)>;

struct Textures {
    std::unique_ptr<KGraphic> twotone, halfWhite;
};

void loadTextures(Textures& t, KGraphic* twotone, KGraphic* halfWhite) {
    t.twotone.reset(twotone);
    t.halfWhite.reset(halfWhite);
    const std::string folder = meshtest::ShapeFolder();
    EXPECT_TRUE(t.twotone->LoadPicture((folder + "twotone.png").c_str(), true, true));
    EXPECT_TRUE(t.halfWhite->LoadPicture((folder + "halfwhite.png").c_str(), true, true));
}

bool background(const Rgb& p) {
    return frames::Near(p, kBackground, 2);
}

// Pixels of b unlike every pixel of a at the same place and next to it
// (`colour`), or drawn where a shows the background at the same place and
// next to it, or the other way round (not `colour`).
int unmatched(const Frame& a, const Frame& b, bool colour, int tolerance = 8) {
    if (colour) return frames::Unmatched(a, b, 1, tolerance);
    return frames::Unmatched(
        a, b, 1, [](const Rgb& p, const Rgb& q) { return background(p) == background(q); });
}

int covered(const Frame& f) {
    return frames::Covered(f, kBackground);
}

class MeshD3DTest : public testing::Test {
  protected:
    void SetUp() override {
        KSystem::s_messageBoxHandler = QuietMessageBox;
        GL();
        loadTextures(_gl, new KGraphicGL(), new KGraphicGL());
        screen = &D3D();
        ASSERT_TRUE(KMeshD3D::s_device);
        loadTextures(_d3d, new KGraphicD3D(), new KGraphicD3D());
    }
    void TearDown() override {
        _second.reset();
        UseGL();
        _gl = Textures();
    }

    void clearD3D() {
        screen->SetClearColor(0, 0.6f, 0, 1);
        screen->SetWorldView(0, 0, 0, 1, true);
    }

    // The scene on the Direct3D window with a Direct3D mesh.
    Frame drawD3D(const Scene& scene) {
        D3D();
        clearD3D();
        KMeshD3D mesh;
        scene(mesh);
        return frames::ReadD3D(*screen);
    }

    // The same scene on the OpenGL window with an OpenGL mesh.
    Frame drawGL(const Scene& scene) {
        KScreenGL& gl = GL();
        gl.SetClearColor(0, 0.6f, 0, 1);
        gl.SetWorldView(0, 0, 0, 1, true);
        KMeshGL mesh;
        scene(mesh);
        const Frame f = frames::ReadGL(kWidth, kHeight);
        D3D();
        return f;
    }

    // Whose textures a scene uses: the mesh's renderer's.
    Textures& textures(KMesh& mesh) { return dynamic_cast<KMeshD3D*>(&mesh) ? _d3d : _gl; }

    // The nearer cube two-tone, the farther one white.
    void loadNearAndFar(KMeshD3D& nearCube, KMeshD3D& farCube) {
        ASSERT_TRUE(
            meshtest::LoadShape(nearCube, meshtest::Cube(), Format::Ase, _d3d.twotone.get()));
        ASSERT_TRUE(meshtest::LoadShape(farCube, meshtest::Cube(), Format::Binary, nullptr));
        farCube.SetTexture(_d3d.halfWhite.get());
    }

    // The window, the two-tone picture and the meshes for the shared
    // bracket tests.
    // The second window is made hidden (destroying a shown one waits).
    meshtest::BracketStage stage(KMeshD3D& a, KMeshD3D& b) {
        KScreenD3D* s = screen;
        return {*s,
                *_d3d.twotone,
                a,
                b,
                _scratch,
                _batch,
                [this] { clearD3D(); },
                [s] {
                    D3DRECT whole = {{0}, {0}, {kWidth}, {kHeight}};
                    s->GetDevice()->Clear(1, &whole, D3DCLEAR_TARGET, s->GetClearColor(), 1.0f, 0);
                },
                [this, s] { return frames::ReadD3D(_second ? *_second : *s).pixels; },
                [this] {
                    _second.reset(new KScreenD3D(true));
                    _second->SetVisible(0);
                    EXPECT_TRUE(
                        _second->CreateGameWindow(kWidth, kHeight, 32, true, "second window"));
                },
                [this] { _second.reset(); },
                [] {}};
    }

    KScreenD3D* screen = nullptr;
    Textures _gl, _d3d;
    KGraphicD3D _scratch;
    KBatchD3D _batch;
    std::unique_ptr<KScreenD3D> _second;
};

} // namespace

// The cube at depth 6 facing the eye shows its front face, the square of
// z = -5 projected, red on the left and blue on the right (the MilkShape
// file has no texture points: all red); both renderers saturate it, so the
// frames match. Turned, the outlines match.
TEST_F(MeshD3DTest, TexturedCubeInPerspectiveMatchesOpenGL) {
    double left, top, right, bottom;
    meshtest::Project(-1, 1, -5, &left, &top);
    meshtest::Project(1, -1, -5, &right, &bottom);
    for (Format format : kFormats) {
        for (bool turned : {false, true}) {
            SCOPED_TRACE(std::string(FormatName(format)) + (turned ? " turned" : ""));
            const Scene scene = [&](KMesh& mesh) {
                ASSERT_TRUE(meshtest::LoadShape(mesh, meshtest::Cube(), format,
                                                textures(mesh).twotone.get()));
                mesh.Begin3D(1, 0);
                mesh.Render(0, 0, -6, turned ? 20.0f : 0, turned ? 35.0f : 0, 0);
                mesh.End3D();
            };
            const Frame gl = drawGL(scene), d3d = drawD3D(scene);
            const int area = covered(d3d);
            EXPECT_LE(unmatched(gl, d3d, !turned), area / 100);
            EXPECT_LE(unmatched(d3d, gl, !turned), area / 100);
            if (turned) continue;
            const bool split = format != Format::MilkShape;
            const int l = (int)left + 3, r = (int)right - 3, t = (int)top + 3, b = (int)bottom - 3;
            EXPECT_TRUE(frames::Near(d3d.At(l, t), {255, 0, 0}, 8)) << d3d.At(l, t);
            EXPECT_TRUE(frames::Near(d3d.At(r, b), {split ? 0 : 255, 0, split ? 255 : 0}, 8))
                << d3d.At(r, b);
            EXPECT_TRUE(background(d3d.At((int)left - 3, 240)));
            EXPECT_TRUE(background(d3d.At((int)right + 3, 240)));
            EXPECT_TRUE(background(d3d.At(160, (int)top - 3)));
            EXPECT_TRUE(background(d3d.At(160, (int)bottom + 3)));
        }
    }
}

namespace {

std::vector<int> redRow(const Frame& f, int y, int x0, int x1) {
    std::vector<int> values;
    for (int x = x0; x <= x1; x++)
        values.push_back(f.At(x, y).r);
    return values;
}

} // namespace

// A white sphere of radius 1 at depth 4: the same outline on both
// renderers. Direct3D's light stands far behind the eye, so only the rim,
// turned away from it, is darker than the middle; flat shading shows the
// faces as steps, smooth shading has none.
TEST_F(MeshD3DTest, SphereOutlineMatchesOpenGLAndSmoothShadingHasNoSteps) {
    for (Format format : kFormats) {
        for (int32_t mode : {0, 1}) {
            SCOPED_TRACE(std::string(FormatName(format)) + (mode ? " smooth" : " flat"));
            const Scene scene = [&](KMesh& mesh) {
                ASSERT_TRUE(meshtest::LoadShape(mesh, meshtest::Sphere(24, 16), format, nullptr));
                mesh.SetShadingMode(mode);
                mesh.Begin3D(1, 0);
                mesh.Render(0, 0, -4, 0, 0, 0);
                mesh.End3D();
            };
            const Frame gl = drawGL(scene), d3d = drawD3D(scene);
            const int area = covered(d3d);
            EXPECT_GT(area, 50000);
            EXPECT_LE(unmatched(gl, d3d, false), area / 200);
            EXPECT_LE(unmatched(d3d, gl, false), area / 200);
            const std::vector<int> inside = redRow(d3d, 240, 16, 304);
            const std::vector<int> whole = redRow(d3d, 240, 12, 308); // to the rim
            EXPECT_GE(inside[160 - 16] - *std::min_element(whole.begin(), whole.end()), 25);
            if (mode)
                EXPECT_LE(meshtest::LargestStep(inside), 10);
            else
                EXPECT_GE(meshtest::LargestStep(inside), 25);
        }
    }
}

// Whichever is drawn first, the nearer cube (depth 6, two-tone) hides the
// farther one (depth 9, white, to the right) where they overlap.
TEST_F(MeshD3DTest, DepthTestKeepsTheNearerCubeInFront) {
    for (bool nearFirst : {true, false}) {
        SCOPED_TRACE(nearFirst ? "near first" : "far first");
        clearD3D();
        KMeshD3D nearCube, farCube;
        loadNearAndFar(nearCube, farCube);
        nearCube.Begin3D(1, 0);
        if (nearFirst) nearCube.Render(0, 0, -6, 0, 0, 0);
        farCube.Render(2, 0, -9, 0, 0, 0);
        if (!nearFirst) nearCube.Render(0, 0, -6, 0, 0, 0);
        nearCube.End3D();
        const Frame f = frames::ReadD3D(*screen);
        EXPECT_TRUE(frames::Near(f.At(100, 240), {255, 0, 0}, 8)) << f.At(100, 240);
        EXPECT_TRUE(frames::Near(f.At(250, 240), {0, 0, 255}, 8)) << f.At(250, 240);
        EXPECT_TRUE(frames::Near(f.At(300, 240), {255, 255, 255}, 8)) << f.At(300, 240);
    }
}

// A second bracket with clearDepth 0 keeps the depth the first left: the
// farther cube stays hidden behind the nearer one; with 1 it is drawn over.
TEST_F(MeshD3DTest, ClearDepthZeroKeepsTheDepthOfTheBracketBefore) {
    const struct {
        uint8_t clearDepth;
        Rgb want; // at (250, 240), where the two overlap
    } cases[] = {{0, {0, 0, 255}}, {1, {255, 255, 255}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "clearDepth " << (int)c.clearDepth);
        clearD3D();
        KMeshD3D nearCube, farCube;
        loadNearAndFar(nearCube, farCube);
        meshtest::NearThenFarInTwoBrackets(nearCube, farCube, c.clearDepth);
        const Frame f = frames::ReadD3D(*screen);
        EXPECT_TRUE(frames::Near(f.At(250, 240), c.want, 8)) << f.At(250, 240);
        EXPECT_TRUE(frames::Near(f.At(300, 240), {255, 255, 255}, 8)) << f.At(300, 240);
    }
}

// Scaled unevenly, turned about all three axes and moved off the axis: the
// cube covers the box its corners project to when each is turned about z,
// then y, then x, then scaled, then moved (another order misses it by 3
// pixels or more), as on OpenGL.
TEST_F(MeshD3DTest, ScaledTurnedAndMovedCubeLandsWhereItsCornersProject) {
    const meshtest::Placing placing = {{1.2, 0.6, 0.9}, {25, 40, 30}, {0.4, 1.5, -10}};
    double want[4];
    meshtest::ProjectedCubeBox(placing, want);
    clearD3D();
    KMeshD3D cube;
    ASSERT_TRUE(meshtest::LoadShape(cube, meshtest::Cube(), Format::Ase, nullptr));
    cube.SetScale(1.2f, 0.6f, 0.9f);
    cube.Begin3D(1, 0);
    cube.Render(0.4f, 1.5f, -10, 25, 40, 30);
    cube.End3D();
    const Frame f = frames::ReadD3D(*screen);
    int box[4];
    meshtest::DrawnBox([&](int x, int y) { return !background(f.At(x, y)); }, box);
    for (int i = 0; i < 4; i++)
        EXPECT_NEAR(box[i], want[i], 1) << "edge " << i;
}

// A half-transparent white texture over the background: source alpha over
// one minus source alpha gives the mean; over destination alpha (1 on this
// back buffer) the sum; without blending the white alone.
TEST_F(MeshD3DTest, BlendingShowsTheBackgroundThrough) {
    const struct {
        uint8_t blending;
        bool normal;
        Rgb want;
    } cases[] = {
        {1, true, {128, 204, 128}}, {1, false, {128, 255, 128}}, {0, true, {255, 255, 255}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.blending) + (c.normal ? " normal" : " destination alpha"));
        clearD3D();
        KMeshD3D cube;
        ASSERT_TRUE(meshtest::LoadShape(cube, meshtest::Cube(), Format::Ase, nullptr));
        cube.SetTexture(_d3d.halfWhite.get());
        cube.SetBlending(c.blending, 0.5f);
        cube.SetBlendMode(c.normal);
        cube.Begin3D(1, 0);
        cube.Render(0, 0, -6, 0, 0, 0);
        cube.End3D();
        const Rgb got = frames::ReadD3D(*screen).At(160, 240);
        EXPECT_TRUE(frames::Near(got, c.want, 6)) << got;
    }
}

// In orthographic mode one unit is one pixel and y counts from the top:
// a 40-pixel cube drawn at y 0 shows its lower half at the top edge.
TEST_F(MeshD3DTest, OrthographicPlacesYFromTheTop) {
    clearD3D();
    KMeshD3D cube;
    ASSERT_TRUE(meshtest::LoadShape(cube, meshtest::Cube(), Format::Ase, _d3d.twotone.get()));
    cube.SetScale(20, 20, 20);
    cube.Begin3D(1, 1);
    cube.Render(160, 0, 0, 0, 0, 0);
    cube.Render(60, 240, 0, 0, 0, 0);
    cube.End3D();
    const Frame f = frames::ReadD3D(*screen);
    const struct {
        int x, y;
        int colour; // 0 background, 1 red half, 2 blue half
    } points[] = {{150, 5, 1},  {170, 5, 2},  {160, 25, 0}, {45, 230, 1},
                  {75, 250, 2}, {35, 240, 0}, {85, 240, 0}, {60, 265, 0}};
    for (const auto& p : points) {
        const Rgb got = f.At(p.x, p.y);
        const bool want[3] = {background(got), got.r > 30 && got.b == 0, got.b > 30 && got.r == 0};
        EXPECT_TRUE(want[p.colour]) << p.x << "," << p.y << " " << got;
    }
}

// 2D drawing right before Begin3D and right after End3D lands exactly where
// it does without the bracket, whatever the world view and whichever 3D mode
// ran (an untextured mesh drawn last, too).
TEST_F(MeshD3DTest, TwoDDrawingAroundA3DBracketLandsAsWithoutIt) {
    const struct {
        float x, y, angle, zoom;
        uint8_t orthographic;
    } views[] = {{0, 0, 0, 1, 0}, {12, -7, 0, 1, 1}, {5, 9, 30, 1.5f, 0}};
    KMeshD3D cube, sphere;
    ASSERT_TRUE(meshtest::LoadShape(cube, meshtest::Cube(), Format::Ase, _d3d.twotone.get()));
    ASSERT_TRUE(meshtest::LoadShape(sphere, meshtest::Sphere(8, 6), Format::MilkShape, nullptr));
    for (const auto& v : views) {
        SCOPED_TRACE(testing::Message() << v.x << "," << v.y << " " << v.angle << " " << v.zoom);
        clearD3D();
        screen->SetWorldView(v.x, v.y, v.angle, v.zoom, false);
        meshtest::Draw2DFirst(*_d3d.twotone);
        meshtest::Draw2DSecond(*_d3d.twotone);
        const Frame without = frames::ReadD3D(*screen);

        clearD3D();
        screen->SetWorldView(v.x, v.y, v.angle, v.zoom, false);
        meshtest::Draw2DFirst(*_d3d.twotone);
        cube.Begin3D(1, v.orthographic);
        cube.Render(5000, 5000, -6, 10, 20, 30); // out of sight: only the state changes
        sphere.SetShadingMode(1);
        sphere.Render(5000, 5000, -6, 0, 0, 0);
        cube.End3D();
        meshtest::Draw2DSecond(*_d3d.twotone);
        EXPECT_EQ(frames::Unmatched(without, frames::ReadD3D(*screen), 0, 0), 0);
    }
}

// However a bracket opens and closes, and whatever view step happens inside
// it, 2D drawing after it lands as it does after the same steps without it;
// and so does 2D drawing after every step around a bracket that must leave
// the window's 2D state as it was (another window, the clip rectangle, a
// device rebuild, a batch, picture loads and copies, a screenshot, a
// perspective outside a bracket).
TEST_F(MeshD3DTest, EveryBracketSequencePutsBackThe2DState) {
    KMeshD3D a, b;
    ASSERT_TRUE(meshtest::LoadShape(a, meshtest::Cube(), Format::Ase, _d3d.twotone.get()));
    ASSERT_TRUE(meshtest::LoadShape(b, meshtest::Cube(), Format::Ase, nullptr));
    meshtest::CheckBracketsAgainstNoBracket(stage(a, b));
    meshtest::CheckStepsAroundBrackets(stage(a, b));
}

// A mesh binds its texture for repeating; the picture's own blits keep the
// picture's wrapping.
TEST_F(MeshD3DTest, APictureKeepsItsWrappingAfterAMeshUsedIt) {
    KMeshD3D a, b;
    ASSERT_TRUE(meshtest::LoadShape(a, meshtest::Cube(), Format::Ase, nullptr));
    ASSERT_TRUE(meshtest::LoadShape(b, meshtest::Cube(), Format::Ase, nullptr));
    meshtest::CheckWrapKeptAfterMesh(stage(a, b));
}

// A bracket left open leaves nothing behind for a later one: its End3D puts
// back the window's 2D state for the view in force, whether the open
// bracket was the same mesh's or another's.
TEST_F(MeshD3DTest, EachBracketPutsBackTheStateItFound) {
    for (bool sameMesh : {true, false}) {
        SCOPED_TRACE(sameMesh ? "same mesh" : "another mesh");
        clearD3D();
        meshtest::Draw2DSecond(*_d3d.twotone);
        const Frame without = frames::ReadD3D(*screen);

        KMeshD3D open, other;
        ASSERT_TRUE(meshtest::LoadShape(open, meshtest::Cube(), Format::Ase, nullptr));
        ASSERT_TRUE(meshtest::LoadShape(other, meshtest::Cube(), Format::Ase, nullptr));
        KMeshD3D& mesh = sameMesh ? open : other;
        clearD3D();
        screen->SetWorldView(40, -30, 30, 1.5f, false);
        open.Begin3D(1, 0); // never ended
        clearD3D();
        mesh.Begin3D(1, 0);
        mesh.Render(5000, 5000, -6, 0, 0, 0); // out of sight: only the state changes
        mesh.End3D();
        meshtest::Draw2DSecond(*_d3d.twotone);
        EXPECT_EQ(frames::Unmatched(without, frames::ReadD3D(*screen), 0, 0), 0);
    }
}
