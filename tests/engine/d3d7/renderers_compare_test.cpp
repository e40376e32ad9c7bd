// Both renderers side by side under Wine: the same scenes drawn through
// KScreenGL/KGraphicGL and through KScreenD3D/KGraphicD3D, read back from
// each back buffer and compared pixel by pixel. Where the two renderers are
// built to place things differently (the Direct3D pivot and view centre on
// a pixel centre, the zoom of BlitRectFx keeping the top-left corner, the
// stretched quad one row lower, the whole texture upright, the fast blit's
// start at the screen edge, the line's start, the blend of translucent
// rectangles), the difference is
// asserted: each renderer's shape where the construction puts it, and the
// Direct3D pixels equal to the OpenGL ones moved by that difference.
// Side-by-side pictures of every scene are written to frames\ for a look.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/d3d7/KGraphicD3D.h"
#include "engine/gl/KGraphicGL.h"
#include "tests/engine/d3d7/d3d_fixture.h"
#include "tests/engine/d3d7/frames.h"

using frames::Frame;
using frames::Rgb;

namespace {

using namespace d3dtest;

// Blending and colour conversion round differently on the two drivers.
const int kTolerance = 3;
// The clear colour (0.2, 0.4, 0.6) as bytes, exact on both.
const Rgb kBackground = {51, 102, 153};

struct Box {
    int x1, y1, x2, y2; // window pixels, right and bottom excluded
};

bool operator==(const Box& a, const Box& b) {
    return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
}

std::ostream& operator<<(std::ostream& o, const Box& b) {
    return o << "[" << b.x1 << "," << b.x2 << ")x[" << b.y1 << "," << b.y2 << ")";
}

Box shifted(const Box& b, int dx, int dy) {
    return {b.x1 + dx, b.y1 + dy, b.x2 + dx, b.y2 + dy};
}

Box grown(const Box& b, int by) {
    return {std::max(0, b.x1 - by), std::max(0, b.y1 - by), std::min(kWidth, b.x2 + by),
            std::min(kHeight, b.y2 + by)};
}

// The pixels of the region (within the window) that are not the background.
Box drawnIn(const Frame& f, const Box& region) {
    const Box r = grown(region, 0);
    Box b = {r.x2, r.y2, r.x1, r.y1};
    for (int y = r.y1; y < r.y2; y++) {
        for (int x = r.x1; x < r.x2; x++) {
            if (frames::Near(f.At(x, y), kBackground, 8)) continue;
            b = {std::min(b.x1, x), std::min(b.y1, y), std::max(b.x2, x + 1),
                 std::max(b.y2, y + 1)};
        }
    }
    return b;
}

// Whether Direct3D's pixel p + shift is the OpenGL pixel p; with
// `sampling`, a neighbour of p + shift will do: a texture sampled exactly
// on the edge between two texels may give either.
bool matches(const Frame& gl, const Frame& d3d, int x, int y, int dx, int dy, bool sampling) {
    const Rgb a = gl.At(x, y);
    if (frames::Near(a, d3d.At(x + dx, y + dy), kTolerance)) return true;
    if (!sampling) return false;
    static const int kNear[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const auto& n : kNear)
        if (frames::Near(a, d3d.At(x + dx + n[0], y + dy + n[1]), kTolerance)) return true;
    return false;
}

// Pixels p of the region where Direct3D's p + shift is not the OpenGL p.
testing::AssertionResult sameMoved(const Frame& gl, const Frame& d3d, const Box& region, int dx,
                                   int dy, bool sampling = false) {
    int wrong = 0;
    std::string first;
    for (int y = region.y1; y < region.y2; y++) {
        for (int x = region.x1; x < region.x2; x++) {
            if (matches(gl, d3d, x, y, dx, dy, sampling)) continue;
            const Rgb a = gl.At(x, y), b = d3d.At(x + dx, y + dy);
            if (wrong++ < 3) {
                char text[96];
                std::snprintf(text, sizeof(text), " (%d,%d) gl (%d,%d,%d) d3d (%d,%d,%d);", x, y,
                              a.r, a.g, a.b, b.r, b.g, b.b);
                first += text;
            }
        }
    }
    if (wrong == 0) return testing::AssertionSuccess();
    return testing::AssertionFailure() << wrong << " pixels differ:" << first;
}

struct Pictures {
    KGraphic* sprite = nullptr; // 32 x 16 quadrants
    KGraphic* tile = nullptr;   // 16 x 16 quadrants
    KGraphic* glaze = nullptr;  // 16 x 16 of (200, 100, 50) with alpha 64
};

using Scene = std::function<void(KScreen&, Pictures&)>;

void startFrame(KScreen& screen) {
    screen.SetClearColor(0.2f, 0.4f, 0.6f, 1);
    screen.SetWorldView(0, 0, 0, 1, true);
}

class SideBySide : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        s_spritePixels = Quadrants(32, 16);
        s_tilePixels = Quadrants(16, 16);
        s_glazePixels.assign(16 * 16, Rgba(200, 100, 50, 64));
        GL();
        make(s_gl, [] { return new KGraphicGL(); });
        D3D();
        make(s_d3d, [] { return new KGraphicD3D(); });
    }
    static void TearDownTestSuite() {
        for (Pictures* p : {&s_gl, &s_d3d}) {
            delete p->sprite;
            delete p->tile;
            delete p->glaze;
            *p = Pictures();
        }
    }
    static void make(Pictures& p, const std::function<KGraphic*()>& create) {
        p.sprite = create();
        p.tile = create();
        p.glaze = create();
        EXPECT_TRUE(p.sprite->MakePictureFromArray(s_spritePixels.data(), 32, 16, 1));
        EXPECT_TRUE(p.tile->MakePictureFromArray(s_tilePixels.data(), 16, 16, 1));
        EXPECT_TRUE(p.glaze->MakePictureFromArray(s_glazePixels.data(), 16, 16, 1));
    }

    // The scene on both renderers; `after` runs before each read (a flip).
    void draw(const char* name, const Scene& scene,
              const std::function<void(KScreen&)>& after = nullptr) {
        KScreenGL& gl = GL();
        scene(gl, s_gl);
        if (after) after(gl);
        _gl = frames::ReadGL(kWidth, kHeight);
        KScreenD3D& d3d = D3D();
        scene(d3d, s_d3d);
        if (after) after(d3d);
        _d3d = frames::ReadD3D(d3d);
        UseGL();
        ASSERT_EQ(_d3d.width, kWidth);
        frames::SavePng(frames::SideBySide(_gl, _d3d),
                        frames::OutputPath(std::string(name) + ".png"));
    }

    static std::vector<uint32_t> s_spritePixels, s_tilePixels, s_glazePixels;
    static Pictures s_gl, s_d3d;
    Frame _gl, _d3d;
};
std::vector<uint32_t> SideBySide::s_spritePixels, SideBySide::s_tilePixels,
    SideBySide::s_glazePixels;
Pictures SideBySide::s_gl, SideBySide::s_d3d;

const Box kWhole = {0, 0, kWidth, kHeight};
const bool kFlips[4][2] = {{false, false}, {true, false}, {false, true}, {true, true}};

// Every blit family unturned and unzoomed, with each flip, alpha, the tint,
// every blend mode, free quads, fast blits, rectangles and points: drawn
// alike by both renderers.
void unturnedScene(KScreen& screen, Pictures& p) {
    startFrame(screen);
    KGraphic& s = *p.sprite;
    for (int i = 0; i < 4; i++) {
        const int x = 8 + 40 * i;
        const bool fx = kFlips[i][0], fy = kFlips[i][1];
        s.BlitRect(0, 0, 32, 16, x, 8, fx, fy);
        s.BlitAlphaRect(0, 0, 32, 16, x, 32, fx, fy);
        s.BlitRectF(0, 0, 32, 16, (float)x, 56, fx, fy);
        s.BlitAlphaRectF(0, 0, 32, 16, (float)x, 80, fx, fy);
        s.BlitAlphaRectFx(0, 0, 32, 16, x, 104, 0, 1, 1, fx, fy, 5, 3);
        s.BlitAlphaRectFxF(0, 0, 32, 16, (float)x, 128, 0, 1, 0.5f, fx, fy, 0, 0);
        s.BlitRectFx(0, 0, 32, 16, x, 152, 0, 1, fx, fy);
        s.BlitRectFxF(0, 0, 32, 16, (float)x, 176, 0, 1, fx, fy);
    }
    s.BlitRect(8, 4, 24, 12, 168, 8, false, false); // a part of the source
    s.BlitRectNoFlip(0, 0, 32, 16, 200, 8);
    s.BlitRectNoFlip(0, 0, 32, 16, 300, 8); // crosses the right edge
    s.BlitArbitraryQuad(0, 0, 32, 0, 32, 16, 0, 16, 168, 32, 200, 32, 200, 48, 168, 48);
    s.BlitArbitraryQuad(0, 0, 32, 0, 32, 16, 0, 16, 208, 32, 272, 32, 272, 64, 208, 64);
    s.DrawFilledRect(168, 80, 200, 100, 1, 0.6f, 0.2f, 1);
    s.DrawFilledRect(208, 80, 240, 100, 0.2f, 1, 0.4f, 0.4f);
    s.PlotPixel(250.5f, 90.5f, 1, 1, 1, 1);
    for (int mode = 0; mode < 7; mode++) {
        p.glaze->SetAlphaMode((KBlendMode)mode);
        p.glaze->BlitAlphaRect(0, 0, 16, 16, 8 + 24 * mode, 200, false, false);
    }
    p.glaze->SetAlphaMode(KBlendMode::Normal);
    s.SetBlitColor(0.6f, 1, 0.2f, 0.4f);
    s.BlitAlphaRect(0, 0, 32, 16, 8, 224, false, false);
    s.BlitAlphaRectFx(0, 0, 32, 16, 48, 224, 0, 1, 0.5f, false, false, 0, 0);
    s.SetBlitColor(1, 1, 1, 1);
}

TEST_F(SideBySide, UnturnedBlitsPrimitivesBlendModesAndTintMatch) {
    draw("unturned", unturnedScene);
    EXPECT_TRUE(sameMoved(_gl, _d3d, kWhole, 0, 0));
    // Colours both must show, from the blend equations: (200, 100, 50) with
    // alpha 64/255 over the background (51, 102, 153), whose alpha is 1.
    const struct {
        int x, y;
        Rgb want;
    } kColours[] = {
        {16, 208, {101, 127, 166}},  // 0: source alpha, destination alpha
        {40, 208, {88, 101, 127}},   // 1: source alpha, one minus source alpha
        {64, 208, {238, 176, 165}},  // 2: one, one minus source alpha
        {88, 208, {38, 76, 115}},    // 3: zero, one minus source alpha
        {112, 208, {101, 127, 166}}, // 4: source alpha, one
        {136, 208, {200, 100, 50}},  // 5: one, zero
        {160, 208, {201, 177, 190}}, // 6: one minus source alpha, one
        // tint (0.6, 1, 0.2, 0.4) on red, green and white texels
        {12, 228, {92, 61, 92}},
        {36, 228, {31, 163, 92}},
        {36, 236, {92, 163, 112}},
        // the tint's alpha times the blit's 0.5 on a red texel
        {52, 228, {71, 82, 122}},
        // (0.2, 1, 0.4) with alpha 0.4, and an opaque (1, 0.6, 0.2)
        {224, 90, {51, 163, 133}},
        {184, 90, {255, 153, 51}},
        // the point on a pixel centre
        {250, 90, {255, 255, 255}},
    };
    for (const auto& c : kColours) {
        EXPECT_TRUE(frames::Near(_gl.At(c.x, c.y), c.want, kTolerance))
            << "OpenGL at " << c.x << "," << c.y << ": " << _gl.At(c.x, c.y);
        EXPECT_TRUE(frames::Near(_d3d.At(c.x, c.y), c.want, kTolerance))
            << "Direct3D at " << c.x << "," << c.y << ": " << _d3d.At(c.x, c.y);
    }
}

// One shape per 80 x 80 cell: the region to look in, where OpenGL puts it,
// how far Direct3D's lies from it, and whether Direct3D samples its texture
// on texel edges there (its quad's edges lie on pixel centres).
struct Placed {
    const char* what;
    Box region;
    Box gl;
    int dx, dy;
    bool sampling;
};

const Placed kPlaced[] = {
    // Turned 90, 180 and 270 degrees about the centre of a 32 x 16 sprite at
    // (dx, dy): OpenGL about (dx + 16, dy + 8), Direct3D about the pixel
    // centre half a pixel right of and above it.
    {"turned 90", {0, 0, 80, 80}, {32, 24, 48, 56}, 1, 0, false},
    {"turned 180", {80, 0, 160, 80}, {104, 32, 136, 48}, 1, -1, false},
    {"turned 270", {160, 0, 240, 80}, {192, 24, 208, 56}, 0, -1, false},
    // Turned 90 degrees about the centre moved by (4, 2).
    {"turned 90 about (4, 2)", {240, 0, 320, 80}, {274, 30, 290, 62}, 1, 0, false},
    // Zoomed twice about the centre: alike.
    {"zoomed 2", {0, 80, 80, 160}, {8, 104, 72, 136}, 0, 0, false},
    // BlitRectFx zoomed twice: OpenGL about the centre, Direct3D keeping the
    // top-left corner at (112, 116).
    {"opaque zoomed 2", {80, 80, 160, 160}, {104, 112, 136, 128}, 8, 4, false},
    {"opaque turned 90", {160, 80, 240, 160}, {192, 104, 208, 136}, 1, 0, false},
    // The picture's scale (2, 1.5) after a turn of 90 degrees about the
    // centre: 32 wide and 48 high.
    {"scaled and turned 90", {240, 80, 320, 160}, {264, 88, 296, 136}, 1, 0, false},
    // Stretched: Direct3D one row lower.
    {"stretched", {0, 160, 80, 240}, {8, 176, 72, 208}, 0, 1, true},
    {"stretched and mirrored", {80, 160, 160, 240}, {88, 176, 152, 208}, 0, 1, true},
    // Stretched onto 40 x 20, half transparent, turned 90 degrees about the
    // centre moved by (4, 2), (200, 196): Direct3D one row lower and one
    // column right.
    {"stretched, turned about (4, 2), half transparent",
     {160, 160, 240, 240},
     {188, 180, 208, 220},
     1,
     1,
     true},
    // Float places (x.75) kept, turned 90 degrees about the centre, and for
    // the blended blit about the centre moved by (1.5, 0.5).
    {"opaque float turned 90", {0, 240, 80, 320}, {33, 257, 49, 289}, 1, 0, false},
    {"float turned 90 about (1.5, 0.5)", {80, 240, 160, 320}, {114, 259, 130, 291}, 1, 0, false},
};

void placedScene(KScreen& screen, Pictures& p) {
    startFrame(screen);
    KGraphic& s = *p.sprite;
    s.BlitAlphaRectFx(0, 0, 32, 16, 24, 32, 90, 1, 1, false, false, 0, 0);
    s.BlitAlphaRectFx(0, 0, 32, 16, 104, 32, 180, 1, 1, false, false, 0, 0);
    s.BlitAlphaRectFx(0, 0, 32, 16, 184, 32, 270, 1, 1, false, false, 0, 0);
    s.BlitAlphaRectFx(0, 0, 32, 16, 264, 32, 90, 1, 1, false, false, 4, 2);
    s.BlitAlphaRectFx(0, 0, 32, 16, 24, 112, 0, 2, 1, false, false, 0, 0);
    s.BlitRectFx(8, 4, 24, 12, 112, 116, 0, 2, false, false);
    s.BlitRectFx(0, 0, 32, 16, 184, 112, 90, 1, false, false);
    s.StretchBlit(0, 0, 32, 16, 8, 176, 72, 208, 1, 0, false, false, 0, 0);
    s.StretchBlit(0, 0, 32, 16, 88, 176, 152, 208, 1, 0, true, false, 0, 0);
    s.SetScale(2, 1.5f);
    s.BlitAlphaRectFx(0, 0, 32, 16, 264, 104, 90, 1, 1, false, false, 0, 0);
    s.SetScale(1, 1);
    s.StretchBlit(0, 0, 32, 16, 176, 184, 216, 204, 0.5f, 90, false, false, 4, 2);
    s.SetTextureQuality(true);
    s.BlitRectFx(0, 0, 32, 16, 24, 344, 0, 2, false, false);
    s.SetTextureQuality(false);
    s.BlitRectFxF(0, 0, 32, 16, 24.75f, 264.75f, 90, 1, false, false);
    s.BlitAlphaRectFxF(0, 0, 32, 16, 104.75f, 264.75f, 90, 1, 1, false, false, 1.5f, 0.5f);
    s.DrawLine(170, 250, 230, 280, 1, 1, 0, 1);
}

// The rows where a line from (x1, y1) to (x2, y2) crosses the pixel
// columns from x1 + 1 to x2 - 2, the line's pixels being `colour`; -1 for a
// column it leaves empty or crosses more than once.
std::vector<int> lineRows(const Frame& f, int x1, int x2, int y1, int y2, const Rgb& colour) {
    std::vector<int> rows;
    for (int x = x1 + 1; x <= x2 - 2; x++) {
        int row = -1, count = 0;
        for (int y = y1 - 3; y <= y2 + 3; y++)
            if (frames::Near(f.At(x, y), colour, kTolerance)) row = y, count++;
        rows.push_back(count == 1 ? row : -1);
    }
    return rows;
}

TEST_F(SideBySide, TurnedZoomedAndStretchedBlitsLandWhereEachRendererPutsThem) {
    draw("placed", placedScene);
    for (const Placed& c : kPlaced) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(drawnIn(_gl, c.region), c.gl);
        EXPECT_EQ(drawnIn(_d3d, shifted(c.region, c.dx, c.dy)), shifted(c.gl, c.dx, c.dy));
        EXPECT_TRUE(sameMoved(_gl, _d3d, grown(c.gl, 1), c.dx, c.dy, c.sampling));
    }
    // Turned a quarter counter-clockwise: the red top-left corner of the
    // sprite comes to the bottom left.
    EXPECT_TRUE(frames::Near(_gl.At(34, 52), {255, 0, 0}, kTolerance)) << _gl.At(34, 52);
    EXPECT_TRUE(frames::Near(_gl.At(46, 26), {255, 255, 255}, kTolerance)) << _gl.At(46, 26);
    // Zoomed twice with linear filtering: OpenGL about the centre, Direct3D
    // keeping the top-left corner, sampling alike. The pixel whose centre
    // lies a quarter texel left of the edge between red and green mixes
    // them 3 : 1 (nearest would be red). Where the filter reaches past the
    // texture's edge (left, top, right) both clamp to the edge texel, so
    // the outer pixels take their neighbours' colour; below the picture's
    // last row the texture holds transparent texels, on both.
    const Box filtered = {8, 336, 72, 368};
    EXPECT_EQ(drawnIn(_gl, {0, 320, 160, 400}), filtered);
    EXPECT_EQ(drawnIn(_d3d, {0, 320, 160, 400}), shifted(filtered, 16, 8));
    EXPECT_TRUE(sameMoved(_gl, _d3d, {8, 336, 72, 367}, 16, 8));
    const struct {
        int x, y;
        Rgb want;
    } kFiltered[] = {{39, 340, {191, 64, 0}}, {8, 340, {255, 0, 0}},     {9, 340, {255, 0, 0}},
                     {20, 336, {255, 0, 0}},  {20, 337, {255, 0, 0}},    {71, 340, {0, 255, 0}},
                     {70, 340, {0, 255, 0}},  {71, 360, {255, 255, 255}}};
    for (const auto& c : kFiltered) {
        EXPECT_TRUE(frames::Near(_gl.At(c.x, c.y), c.want, kTolerance))
            << "OpenGL at " << c.x << "," << c.y << ": " << _gl.At(c.x, c.y);
        EXPECT_TRUE(frames::Near(_d3d.At(c.x + 16, c.y + 8), c.want, kTolerance))
            << "Direct3D at " << c.x + 16 << "," << c.y + 8 << ": " << _d3d.At(c.x + 16, c.y + 8);
    }
    // Half transparent, turned: the red corner, at the bottom left, half
    // over the background.
    EXPECT_TRUE(frames::Near(_gl.At(190, 218), {153, 51, 76}, kTolerance)) << _gl.At(190, 218);
    EXPECT_TRUE(frames::Near(_d3d.At(191, 219), {153, 51, 76}, kTolerance)) << _d3d.At(191, 219);
    // The line (170, 250)-(230, 280), one pixel per column: OpenGL starts it
    // at (169, 249) and Direct3D half a pixel left of and above (170, 250).
    // Each renderer's rows lie within a pixel of its own line's and of the
    // other's.
    const std::vector<int> glRows = lineRows(_gl, 170, 230, 250, 280, {255, 255, 0});
    const std::vector<int> d3dRows = lineRows(_d3d, 170, 230, 250, 280, {255, 255, 0});
    for (size_t i = 0; i < glRows.size(); i++) {
        const double x = 171 + (double)i + 0.5;
        SCOPED_TRACE(testing::Message() << "column " << x - 0.5);
        EXPECT_NEAR(glRows[i] + 0.5, 249 + (x - 169) * 31 / 61, 1.0);
        EXPECT_NEAR(d3dRows[i] + 0.5, 250 + (x - 170) * 30 / 60, 1.0);
        EXPECT_LE(std::abs(glRows[i] - d3dRows[i]), 1);
    }
}

// The renderers' own constructions: the whole texture (OpenGL shows it
// turned half a turn, Direct3D upright), the fast blit left of the screen
// (Direct3D starts at the edge with the whole source), the line (OpenGL
// starts one pixel left and up), and a translucent rectangle of an additive
// picture (OpenGL blends it normally, Direct3D with the picture's factors).
void constructionsScene(KScreen& screen, Pictures& p) {
    startFrame(screen);
    p.tile->BlitWholeTexture(8, 8, 64, 64, 1, 0);
    p.sprite->BlitRectNoFlip(0, 0, 32, 16, -10, 96);
    p.sprite->DrawLine(100, 100, 140, 100, 1, 1, 0, 1);
    p.sprite->SetAlphaMode(KBlendMode::Additive);
    p.sprite->DrawFilledRect(168, 96, 200, 112, 1, 0, 0, 0.5f);
    p.sprite->SetAlphaMode(KBlendMode::Normal);
}

TEST_F(SideBySide, EachRendererKeepsItsOwnConstructions) {
    draw("constructions", constructionsScene);
    const Rgb red = {255, 0, 0}, green = {0, 255, 0}, blue = {0, 0, 255}, white = {255, 255, 255};
    const struct {
        int x, y;
        Rgb gl, d3d;
    } kPoints[] = {
        {20, 20, white, red}, {60, 20, blue, green}, {20, 60, green, blue},
        {60, 60, red, white}, {8, 100, green, red}, // source column 18 against column 8
    };
    for (const auto& c : kPoints) {
        EXPECT_TRUE(frames::Near(_gl.At(c.x, c.y), c.gl, kTolerance))
            << "OpenGL at " << c.x << "," << c.y << ": " << _gl.At(c.x, c.y);
        EXPECT_TRUE(frames::Near(_d3d.At(c.x, c.y), c.d3d, kTolerance))
            << "Direct3D at " << c.x << "," << c.y << ": " << _d3d.At(c.x, c.y);
    }
    EXPECT_EQ(drawnIn(_gl, {0, 8, 80, 72}), (Box{8, 8, 72, 72}));
    EXPECT_EQ(drawnIn(_d3d, {0, 8, 80, 72}), (Box{8, 8, 72, 72}));
    EXPECT_EQ(drawnIn(_gl, {0, 90, 80, 120}), (Box{0, 96, 22, 112}));
    EXPECT_EQ(drawnIn(_d3d, {0, 90, 80, 120}), (Box{0, 96, 32, 112}));
    EXPECT_EQ(drawnIn(_gl, {90, 90, 150, 110}), (Box{99, 99, 140, 100}));
    EXPECT_EQ(drawnIn(_d3d, {90, 90, 150, 110}), (Box{100, 99, 140, 100}));
    // (1, 0, 0) at alpha 0.5 over the background: normal and additive.
    EXPECT_TRUE(frames::Near(_gl.At(184, 104), {153, 51, 76}, kTolerance)) << _gl.At(184, 104);
    EXPECT_TRUE(frames::Near(_d3d.At(184, 104), {178, 102, 153}, kTolerance)) << _d3d.At(184, 104);
}

// The view: a 32 x 16 sprite centred on the window's centre (160, 240),
// under an offset, a zoom, a turn, and a turn with an offset. OpenGL turns
// and zooms about the pixel corner at the centre and turns the offset with
// the view; Direct3D turns and zooms about the pixel centre there and moves
// by the offset as it stands.
struct View {
    const char* what;
    float x, y, angle, zoom;
    Box gl, d3d;
};

const View kViews[] = {
    {"offset", 15, 10, 0, 1, {159, 222, 191, 238}, {159, 222, 191, 238}},
    {"zoom", 0, 0, 0, 2, {128, 224, 192, 256}, {127, 223, 191, 255}},
    {"turn", 0, 0, 90, 1, {152, 224, 168, 256}, {152, 225, 168, 257}},
    {"turn and offset", 30, 0, 90, 1, {152, 194, 168, 226}, {182, 225, 198, 257}},
};

TEST_F(SideBySide, WorldViewOffsetTurnAndZoom) {
    for (const View& v : kViews) {
        SCOPED_TRACE(v.what);
        draw((std::string("view ") + v.what).c_str(), [&](KScreen& screen, Pictures& p) {
            startFrame(screen);
            screen.SetWorldView(v.x, v.y, v.angle, v.zoom, false);
            p.sprite->BlitRect(0, 0, 32, 16, 144, 232, false, false);
            screen.ResetView();
        });
        EXPECT_EQ(drawnIn(_gl, kWhole), v.gl);
        EXPECT_EQ(drawnIn(_d3d, kWhole), v.d3d);
        EXPECT_TRUE(sameMoved(_gl, _d3d, v.gl, v.d3d.x1 - v.gl.x1, v.d3d.y1 - v.gl.y1));
    }
}

// The flip's fade darkens the shown frame alike, blended by its own
// factors: the scene's last blit leaves a picture's additive ones behind
// (black added would change nothing). The back buffer holds the shown
// frame afterwards on both.
void additiveLastScene(KScreen& screen, Pictures& p) {
    unturnedScene(screen, p);
    p.glaze->SetAlphaMode(KBlendMode::Additive);
    p.glaze->BlitAlphaRect(0, 0, 16, 16, 280, 440, false, false);
    p.glaze->SetAlphaMode(KBlendMode::Normal);
}

TEST_F(SideBySide, FadeDarkensTheFrameAlike) {
    draw("fade", additiveLastScene, [](KScreen& screen) {
        screen.SetFade(0.5f);
        screen.FlipBackBuffer(false, false);
        screen.SetFade(1.0f);
    });
    EXPECT_TRUE(sameMoved(_gl, _d3d, kWhole, 0, 0));
    EXPECT_TRUE(frames::Near(_d3d.At(300, 300), {25, 51, 76}, kTolerance)) << _d3d.At(300, 300);
    EXPECT_TRUE(frames::Near(_d3d.At(12, 12), {127, 0, 0}, kTolerance)) << _d3d.At(12, 12);
    EXPECT_TRUE(frames::Near(_gl.At(300, 300), {25, 51, 76}, kTolerance)) << _gl.At(300, 300);
}

} // namespace
