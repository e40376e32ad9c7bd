// Shapes for the rendering tests and their files.
#include "tests/engine/mesh/mesh_shapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "engine/KBatch.h"
#include "engine/KGraphic.h"
#include "engine/KMesh.h"
#include "engine/KScreen.h"
#include "imagelib/RxImage.h"
#include "tests/engine/d3d7/frames.h"
#include "tests/engine/mesh/mesh_support.h"

namespace meshtest {

namespace {

// Kept in double precision for the sphere, rotation and projection maths below.
const double kPi = 3.14159265358979323846;

// Prints up to four numbers, all passed as double, so every pattern may use only double
// conversions; counts and indices therefore go through "%.0f". A line longer than 255 characters
// is cut short by snprintf.
std::string format(const char* pattern, double a = 0, double b = 0, double c = 0, double d = 0) {
    char line[256];
    std::snprintf(line, sizeof line, pattern, a, b, c, d);
    return line;
}

// The unit normal of (p1 - p0) x (p2 - p0), worked out in double and rounded to float only at the
// end, so the binary files carry the normal of each face's own winding.
std::array<float, 3> faceNormal(const Shape& shape, const std::array<uint32_t, 3>& f) {
    const auto& p0 = shape.points[f[0]];
    const auto& p1 = shape.points[f[1]];
    const auto& p2 = shape.points[f[2]];
    const double e1[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
    const double e2[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
    const double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                         e1[0] * e2[1] - e1[1] * e2[0]};
    const double l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    return {(float)(n[0] / l), (float)(n[1] / l), (float)(n[2] / l)};
}

} // namespace

// Corner i takes x from bit 0, y from bit 1 and z from bit 2, each bit set meaning +1; corner 6 is
// (-1, 1, 1). Each normal points out along the corner's diagonal and is divided by sqrt 3 to
// length 1. Six quads split into twelve triangles.
Shape Cube() {
    Shape s;
    for (int i = 0; i < 8; i++) {
        const float p[3] = {i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f};
        s.points.push_back({p[0], p[1], p[2]});
        const float l = std::sqrt(3.0f);
        s.normals.push_back({p[0] / l, p[1] / l, p[2] / l});
    }
    s.texturePoints = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Each face: bottom-left, bottom-right, top-right, top-left seen from
    // outside (front, back, right, left, top, bottom).
    const uint32_t quads[6][4] = {{4, 5, 7, 6}, {1, 0, 2, 3}, {5, 1, 3, 7},
                                  {0, 4, 6, 2}, {6, 7, 3, 2}, {0, 1, 5, 4}};
    // Each quad q0-q1-q2-q3 becomes q0-q1-q2 and q0-q2-q3, keeping its winding; the texture faces
    // give the two triangles texture points 0-1-2 and 0-2-3, so each side shows the whole picture.
    for (const auto& q : quads) {
        s.faces.push_back({q[0], q[1], q[2]});
        s.textureFaces.push_back({0, 1, 2});
        s.faces.push_back({q[0], q[2], q[3]});
        s.textureFaces.push_back({0, 2, 3});
    }
    return s;
}

// A unit sphere: point 0 is the top, then stacks - 1 rings of slices points each, the ring k at
// angle pi * k / stacks down from +y, then the bottom. Slices 4, stacks 3: 2 + 4 * 2 = 10 points,
// the bottom at index 9, and 4 * (1 + 2 + 1) = 16 faces.
Shape Sphere(int slices, int stacks) {
    Shape s;
    s.points.push_back({0, 1, 0});
    for (int k = 1; k < stacks; k++) {
        const double phi = kPi * k / stacks;
        for (int j = 0; j < slices; j++) {
            // Angle 0 lies on +z; x = sin phi sin theta and z = sin phi cos theta.
            const double theta = 2 * kPi * j / slices;
            s.points.push_back({(float)(std::sin(phi) * std::sin(theta)), (float)std::cos(phi),
                                (float)(std::sin(phi) * std::cos(theta))});
        }
    }
    s.points.push_back({0, -1, 0});
    // On a unit sphere each point is its own outward normal.
    s.normals = s.points;
    const uint32_t bottom = (uint32_t)s.points.size() - 1;
    // j is taken modulo slices, so the column after the last is the first again and the band
    // closes.
    auto ring = [slices](int k, int j) { return (uint32_t)(1 + (k - 1) * slices + j % slices); };
    // Per column: a triangle from the top to the first ring, two triangles for each band between
    // neighbouring rings, and a triangle from the last ring to the bottom.
    for (int j = 0; j < slices; j++) {
        s.faces.push_back({0, ring(1, j), ring(1, j + 1)});
        for (int k = 1; k + 1 < stacks; k++) {
            s.faces.push_back({ring(k, j), ring(k + 1, j), ring(k + 1, j + 1)});
            s.faces.push_back({ring(k, j), ring(k + 1, j + 1), ring(k, j + 1)});
        }
        s.faces.push_back({ring(stacks - 1, j), bottom, ring(stacks - 1, j + 1)});
    }
    return s;
}

// Writes the shape in the scene export text layout with \r\n line ends. Only when a texture is
// named does it add the material list with its bitmap and the lists of texture points and texture
// faces.
std::string AseText(const Shape& s, const std::string& texture) {
    std::string t = "*3DSMAX_ASCIIEXPORT\t200\r\n";
    if (!texture.empty())
        t += "*MATERIAL_LIST {\r\n\t*MATERIAL 0 {\r\n\t\t*MAP_DIFFUSE {\r\n\t\t\t*BITMAP \"" +
             texture + "\"\r\n\t\t}\r\n\t}\r\n}\r\n";
    t += "*GEOMOBJECT {\r\n\t*MESH {\r\n";
    t += format("\t\t*MESH_NUMVERTEX %.0f\r\n\t\t*MESH_NUMFACES %.0f\r\n", s.points.size(),
                s.faces.size());
    t += "\t\t*MESH_VERTEX_LIST {\r\n";
    for (size_t i = 0; i < s.points.size(); i++)
        t += format("\t\t\t*MESH_VERTEX %4.0f\t%.6f\t%.6f\t%.6f\r\n", (double)i, s.points[i][0],
                    s.points[i][1], s.points[i][2]);
    t += "\t\t}\r\n\t\t*MESH_FACE_LIST {\r\n";
    // Each face line is printed in two parts; the edge flags after C are fixed text.
    for (size_t j = 0; j < s.faces.size(); j++)
        t += format("\t\t\t*MESH_FACE %4.0f:    A: %4.0f B: %4.0f", (double)j, s.faces[j][0],
                    s.faces[j][1]) +
             format(" C: %4.0f AB:    1 BC:    1 CA:    0\r\n", s.faces[j][2]);
    t += "\t\t}\r\n";
    if (!texture.empty()) {
        t += format("\t\t*MESH_NUMTVERTEX %.0f\r\n\t\t*MESH_TVERTLIST {\r\n",
                    s.texturePoints.size());
        for (size_t i = 0; i < s.texturePoints.size(); i++)
            t += format("\t\t\t*MESH_TVERT %.0f\t%.4f\t%.4f\t0.0000\r\n", (double)i,
                        s.texturePoints[i][0], s.texturePoints[i][1]);
        t += format("\t\t}\r\n\t\t*MESH_NUMTVFACES %.0f\r\n\t\t*MESH_TFACELIST {\r\n",
                    s.textureFaces.size());
        for (size_t j = 0; j < s.textureFaces.size(); j++)
            t += format("\t\t\t*MESH_TFACE %.0f\t%.0f\t%.0f\t%.0f\r\n", (double)j,
                        s.textureFaces[j][0], s.textureFaces[j][1], s.textureFaces[j][2]);
        t += "\t\t}\r\n";
    }
    return t + "\t}\r\n}\r\n";
}

// One frame and one mesh named "object"; each vertex line carries the position with zero texture
// coordinates, and each triangle names its points and, since the normals list runs beside the
// points, the same numbers again for its normals. With no materials the file brings no texture of
// its own.
std::string MilkShapeText(const Shape& s) {
    std::string t = "// MilkShape 3D ASCII\r\n\r\nFrames: 1\r\nFrame: 1\r\n\r\nMeshes: 1\r\n";
    t += "\"object\" 0 0\r\n" + format("%.0f\r\n", s.points.size());
    for (const auto& p : s.points)
        t += format("0 %.6f %.6f %.6f", p[0], p[1], p[2]) + " 0.000000 0.000000 -1\r\n";
    t += format("%.0f\r\n", s.normals.size());
    for (const auto& n : s.normals)
        t += format("%.6f %.6f %.6f\r\n", n[0], n[1], n[2]);
    t += format("%.0f\r\n", s.faces.size());
    for (const auto& f : s.faces)
        t += format("0 %.0f %.0f %.0f", f[0], f[1], f[2]) +
             format(" %.0f %.0f %.0f 1\r\n", f[0], f[1], f[2]);
    return t + "\r\nMaterials: 0\r\n";
}

// Six floats per point: position, then normal, so normals must have at least as many entries as
// points. A face with a texture face gets its corners' texture points with v turned into 1 - v;
// any other face keeps zero texture points. The counts written are the records' own sizes.
std::string BinaryFile(const Shape& s, const std::string& texture) {
    std::vector<std::vector<float>> points;
    for (size_t i = 0; i < s.points.size(); i++)
        points.push_back({s.points[i][0], s.points[i][1], s.points[i][2], s.normals[i][0],
                          s.normals[i][1], s.normals[i][2]});
    std::vector<BinaryFace> faces;
    for (size_t j = 0; j < s.faces.size(); j++) {
        BinaryFace f = {s.faces[j][0], s.faces[j][1], s.faces[j][2], {}, {}};
        const std::array<float, 3> n = faceNormal(s, s.faces[j]);
        for (int k = 0; k < 3; k++) {
            f.normal[k] = n[k];
            if (j < s.textureFaces.size()) {
                const auto& tp = s.texturePoints[s.textureFaces[j][k]];
                f.uv[k][0] = tp[0];
                f.uv[k][1] = 1 - tp[1];
            }
        }
        faces.push_back(f);
    }
    return BinaryMesh(texture, points, faces, (uint32_t)points.size(), (uint32_t)faces.size());
}

// Indexed by the enum's value, so the names must stay in the order of the enum's values.
const char* FormatName(Format format) {
    static const char* const kNames[] = {"scene export", "MilkShape", "binary"};
    return kNames[(int)format];
}

// Copies the two fixture pictures into the test's temporary folder on the first call only, so that
// a file written to that folder finds them beside it; returns that folder.
std::string ShapeFolder() {
    static bool copied = false;
    const std::string folder = testing::TempDir();
    if (!copied) {
        for (const char* name : {"twotone.png", "halfwhite.png"}) {
            std::ifstream in(Fixture(name), std::ios::binary);
            // Streaming the input's buffer copies the whole file, byte for byte.
            std::ofstream(folder + name, std::ios::binary) << in.rdbuf();
        }
        copied = true;
    }
    return folder;
}

// Writes the shape in the chosen format to a temporary file and loads it with texture loading
// asked for. The scene export and binary files only name a texture, which the mesh loads itself;
// the picture passed in is attached only to the MilkShape mesh, whose file names none, and stays
// the caller's.
bool LoadShape(KMesh& mesh, const Shape& shape, Format format, KGraphic* texture) {
    ShapeFolder();
    switch (format) {
    case Format::Ase:
        return mesh.LoadASE(
            TempFile("shape.ase", AseText(shape, texture ? "C:\\art\\twotone.png" : "")).c_str(), 1,
            1);
    case Format::MilkShape:
        if (!mesh.LoadMilkShapeASCII(TempFile("shape.txt", MilkShapeText(shape)).c_str(), 1, 1))
            return false;
        if (texture) mesh.SetTexture(texture);
        return true;
    case Format::Binary:
        return mesh.LoadMeshBinary(
            TempFile("shape.bin", BinaryFile(shape, texture ? "maps/twotone.png" : "")).c_str(), 1);
    }
    // Reached only by a value outside the three formats.
    return false;
}

// Projects onto the 320 by 480 window with a 45-degree vertical field of view, looking down -z
// with y up. The point (0, 0, -6) lands at (160, 240); (0, 1, -6) gives y / -z = 0.1667, divided
// by tan 22.5 = 0.4142 that is 0.4024, so py = (1 - 0.4024) * 240 = 143.4.
void Project(double x, double y, double z, double* px, double* py) {
    const double t = std::tan(22.5 * kPi / 180), aspect = 320.0 / 480.0;
    *px = (x / -z / (t * aspect) + 1) * 320 / 2;
    *py = (1 - y / -z / t) * 480 / 2;
}

namespace {

// The point turned by `degrees` about the axis (0 x, 1 y, 2 z),
// counter-clockwise looking down the axis at the origin.
void turn(double* p, int axis, double degrees) {
    // The other two axes in turn: about z, a is x and b is y, so 90 degrees takes (1, 0, 0) to (0,
    // 1, 0).
    const double c = std::cos(degrees * kPi / 180), s = std::sin(degrees * kPi / 180);
    const int a = (axis + 1) % 3, b = (axis + 2) % 3;
    const double pa = p[a], pb = p[b];
    p[a] = c * pa - s * pb;
    p[b] = s * pa + c * pb;
}

} // namespace

// The screen box (left, top, right, bottom) around the projected corners of the cube from -1 to
// +1, each corner turned about z, then y, then x, then scaled along each world axis and moved to
// placing.at. The box is not rounded, and its starting values are beaten by the first corner.
void ProjectedCubeBox(const Placing& placing, double box[4]) {
    box[0] = box[1] = 1e9;
    box[2] = box[3] = -1e9;
    for (int corner = 0; corner < 8; corner++) {
        double p[3] = {corner & 1 ? 1.0 : -1.0, corner & 2 ? 1.0 : -1.0, corner & 4 ? 1.0 : -1.0};
        for (int axis = 2; axis >= 0; axis--)
            turn(p, axis, placing.angles[axis]);
        double x, y;
        Project(p[0] * placing.scale[0] + placing.at[0], p[1] * placing.scale[1] + placing.at[1],
                p[2] * placing.scale[2] + placing.at[2], &x, &y);
        box[0] = std::min(box[0], x);
        box[1] = std::min(box[1], y);
        box[2] = std::max(box[2], x);
        box[3] = std::max(box[3], y);
    }
}

// The near cube at z -6 is drawn in one bracket and the far cube at (2, 0, -9) in a second; the
// second bracket passes clearDepth as Begin3D's first argument where the first passes 1, so two
// runs differ only there.
void NearThenFarInTwoBrackets(KMesh& nearCube, KMesh& farCube, uint8_t clearDepth) {
    nearCube.Begin3D(1, 0);
    nearCube.Render(0, 0, -6, 0, 0, 0);
    nearCube.End3D();
    farCube.Begin3D(clearDepth, 0);
    farCube.Render(2, 0, -9, 0, 0, 0);
    farCube.End3D();
}

// Scans all 320 by 480 pixels; right and bottom are one past the last drawn pixel. If nothing is
// drawn the box stays (320, 480, -1, -1), with left past right.
void DrawnBox(const std::function<bool(int x, int y)>& drawn, int box[4]) {
    const int width = 320, height = 480;
    box[0] = width;
    box[1] = height;
    box[2] = box[3] = -1;
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            if (!drawn(x, y)) continue;
            box[0] = std::min(box[0], x);
            box[1] = std::min(box[1], y);
            box[2] = std::max(box[2], x + 1);
            box[3] = std::max(box[3], y + 1);
        }
    }
}

// The last blit of the first half is one that waits to be drawn where a
// renderer gathers blits; the second half starts with an untextured one.
void Draw2DFirst(KGraphic& picture) {
    picture.BlitAlphaRectFx(0, 0, 16, 16, 200, 300, 30, 2, 1, false, false, 0, 0);
    picture.BlitAlphaRect(0, 0, 16, 16, 40, 50, false, false);
    picture.BlitAlphaRectFx(0, 0, 16, 16, 120, 200, 0, 1.5f, 0.8f, false, false, 0, 0);
}

// A filled rectangle, then a plain blit and an alpha blit with different flip arguments.
void Draw2DSecond(KGraphic& picture) {
    picture.DrawFilledRect(100, 400, 140, 420, 0, 1, 0, 1);
    picture.BlitRect(0, 0, 16, 16, 250, 100, true, false);
    picture.BlitAlphaRect(0, 0, 16, 16, 60, 80, false, true);
}

namespace {

// At x and y 5000 and z -6 the mesh projects far off the window, so a render here runs through the
// 3D path without drawing a pixel; any change to the frame comes from state left behind.
void outOfSight(KMesh& mesh) {
    mesh.Render(5000, 5000, -6, 10, 20, 30);
}

// What happens inside the bracket, given the mesh that drew last.
using Inside = std::function<void(KMesh& mesh)>;

// One way of opening and closing brackets on meshes a and b; run calls inside once, with the mesh
// that rendered last, before the closing End3D if there is one.
struct BracketSequence {
    const char* what;
    void (*run)(KMesh& a, KMesh& b, const Inside& inside);
    bool flips; // left open: the frame is flipped instead of ended
};

const BracketSequence kBracketSequences[] = {
    {"one mesh",
     [](KMesh& a, KMesh&, const Inside& inside) {
         a.Begin3D(1, 0);
         outOfSight(a);
         inside(a);
         a.End3D();
     },
     false},
    {"begun on a, ended on b",
     [](KMesh& a, KMesh& b, const Inside& inside) {
         // The bracket is closed through the other mesh.
         a.Begin3D(1, 0);
         outOfSight(a);
         inside(a);
         b.End3D();
     },
     false},
    {"begun twice in one bracket",
     [](KMesh& a, KMesh&, const Inside& inside) {
         a.Begin3D(1, 0);
         outOfSight(a);
         // Opened a second time, with the other arguments, before it is closed.
         a.Begin3D(0, 1);
         outOfSight(a);
         inside(a);
         a.End3D();
     },
     false},
    {"a begins, b begins, a ends, b ends",
     [](KMesh& a, KMesh& b, const Inside& inside) {
         // Both meshes open, b renders, and the bracket is closed first through a, then through b.
         a.Begin3D(1, 0);
         b.Begin3D(1, 0);
         outOfSight(b);
         inside(b);
         a.End3D();
         b.End3D();
     },
     false},
    {"left open across a flip",
     [](KMesh& a, KMesh&, const Inside& inside) {
         // No End3D: CheckBracketsAgainstNoBracket flips the frame and then closes the bracket
         // through a before its next row.
         a.Begin3D(1, 0);
         outOfSight(a);
         inside(a);
     },
     true},
};

// A view change made inside a bracket, optionally followed by an out-of-sight render from the mesh
// that drew last.
struct InsideStep {
    const char* what;
    void (*view)(KScreen& screen); // null: no view change
    bool renderAfter;
};

void resetView(KScreen& s) {
    s.ResetView();
}
void clearingView(KScreen& s) {
    s.SetWorldView(-20, 15, 0, 1, true);
}
void movedView(KScreen& s) {
    s.SetWorldView(-20, 15, 0, 1, false);
}
void turnedView(KScreen& s) {
    s.SetWorldView(8, 20, -45, 0.75f, false);
}

// The same nine steps are drawn without a bracket to give each row its reference.
const InsideStep kInsideSteps[] = {
    {"nothing", nullptr, false},
    {"ResetView", resetView, false},
    {"ResetView, Render", resetView, true},
    {"clearing SetWorldView", clearingView, false},
    {"clearing SetWorldView, Render", clearingView, true},
    {"non-clearing SetWorldView", movedView, false},
    {"non-clearing SetWorldView, Render", movedView, true},
    {"turned view", turnedView, false},
    {"turned view, Render", turnedView, true},
};

// The number of pixels that differ, or -1 if the frames differ in size, so a size mismatch also
// fails a check for 0.
int differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    if (a.size() != b.size()) return -1;
    int n = 0;
    for (size_t i = 0; i < a.size(); i++)
        n += a[i] != b[i];
    return n;
}

struct Rgb {
    int r, g, b;
};

// A pixel (0xRRGGBB) within a few levels of the colour on each channel.
testing::AssertionResult closeTo(uint32_t pixel, const Rgb& want) {
    const Rgb got = {(int)(pixel >> 16 & 0xFF), (int)(pixel >> 8 & 0xFF), (int)(pixel & 0xFF)};
    if (std::abs(got.r - want.r) <= 4 && std::abs(got.g - want.g) <= 4 &&
        std::abs(got.b - want.b) <= 4)
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "(" << got.r << "," << got.g << "," << got.b << ") is not (" << want.r << ","
           << want.g << "," << want.b << ")";
}

// The view every row starts from: turned and zoomed, so that a view lost
// or left over shows.
void startView(const BracketStage& s) {
    s.clear();
    s.screen.SetWorldView(12, -7, 30, 1.5f, false);
}

void flip(const BracketStage& s) {
    s.screen.FlipBackBuffer(false, true);
    s.clearBackBuffer(); // whatever the swap left behind
}

// The 2D drawing after a step (and a flip) without any bracket, and how
// many pixels it draws.
struct Reference {
    std::vector<uint32_t> frame;
    int drawn;
};

// The drawing's reference: the start view, the step's view change, the flip if the row flips, and
// Draw2DSecond. drawn counts the pixels the drawing changed, so a check of equal frames can be
// shown to cover a visible drawing.
Reference drawnWithoutBracket(const BracketStage& s, const InsideStep& step, bool flips) {
    startView(s);
    if (step.view) step.view(s.screen);
    if (flips) flip(s);
    const std::vector<uint32_t> before = s.read();
    Draw2DSecond(s.picture);
    Reference r = {s.read(), 0};
    r.drawn = differing(before, r.frame);
    return r;
}

} // namespace

// The references are all drawn before any bracket: state a bracket leaves
// behind must not reach them.
void CheckBracketsAgainstNoBracket(const BracketStage& s) {
    // Index 0 holds the rows without a flip and index 1 those with one, each in the order of
    // kInsideSteps.
    std::vector<Reference> references[2];
    for (bool flips : {false, true})
        for (const InsideStep& step : kInsideSteps)
            references[flips].push_back(drawnWithoutBracket(s, step, flips));
    for (const BracketSequence& sequence : kBracketSequences) {
        for (size_t i = 0; i < std::size(kInsideSteps); i++) {
            const InsideStep& step = kInsideSteps[i];
            const Reference& without = references[sequence.flips][i];
            SCOPED_TRACE(std::string(sequence.what) + " / " + step.what);
            // A drawing that changes 400 pixels or fewer could match its reference without showing
            // anything left by the bracket.
            EXPECT_GT(without.drawn, 400);
            startView(s);
            // The step's view change and render happen inside the bracket, on the mesh the
            // sequence hands over.
            sequence.run(s.a, s.b, [&](KMesh& mesh) {
                if (step.view) step.view(s.screen);
                if (step.renderAfter) outOfSight(mesh);
            });
            if (sequence.flips) flip(s);
            Draw2DSecond(s.picture);
            EXPECT_EQ(differing(without.frame, s.read()), 0)
                << "pixels unlike the drawing without a bracket; it draws " << without.drawn;
            if (sequence.flips) s.a.End3D(); // the next row starts with no bracket open
        }
    }
}

namespace {

// The 2D drawing after the steps: the bracket table's, and one about the
// window's centre, which the turned and zoomed view keeps on the window.
void drawAround(KGraphic& picture) {
    Draw2DSecond(picture);
    picture.DrawFilledRect(120, 200, 200, 280, 1, 1, 0, 1);
    picture.BlitAlphaRectFx(0, 0, 16, 16, 152, 232, 0, 3, 1, false, false, 0, 0);
    picture.BlitRect(0, 0, 16, 16, 120, 290, false, false);
}

// A whole bracket on a whose only render is out of sight, so it draws nothing.
void bracket(const BracketStage& s) {
    s.a.Begin3D(1, 0);
    outOfSight(s.a);
    s.a.End3D();
}

// The step, then a bracket drawn out of sight.
template <void (*step)(const BracketStage&)> void thenBracket(const BracketStage& s) {
    step(s);
    bracket(s);
}

// The left half: the centre's drawing is cut through.
void clip(const BracketStage& s) {
    s.screen.SetClipRect(0, 0, 160, 480);
}

// The second window is made, deleted, and the first window made current again.
void secondMadeAndDeleted(const BracketStage& s) {
    s.makeSecond();
    s.dropSecond();
    s.backToFirst();
}

// The second window stays alive; drawnAfter drops it once the frame has been read.
void secondAlive(const BracketStage& s) {
    s.makeSecond();
    s.backToFirst();
}

// A full-screen switch: Xvfb has no other display mode, so Direct3D builds
// its window and device again, windowed; OpenGL keeps its context and is
// switched back. The new back buffer holds nothing of the frame.
void rebuild(const BracketStage& s) {
    s.screen.SetFullscreen(true);
    // Switched back only if the switch to full screen took effect.
    if (s.screen.IsFullscreen()) s.screen.SetFullscreen(false);
    s.clearBackBuffer();
}

// One sprite queued in the batch at (150, 240).
void batchSprite(const BracketStage& s) {
    s.batch.BlitAlphaRect(0, 0, 16, 16, 150, 240, false, false);
}

// The batch alone, begun and ended with no bracket: the drawing the batch steps must match.
void batchAlone(const BracketStage& s) {
    s.batch.Begin(&s.picture);
    batchSprite(s);
    s.batch.End();
}

const char* kPictureName = "twotone.png";

// Loads the copied two-tone picture into the scratch picture, which is not drawn afterwards.
void loadPicture(const BracketStage& s) {
    EXPECT_TRUE(s.scratch.LoadPicture((ShapeFolder() + kPictureName).c_str(), true, true));
}

// One static buffer, so the pointer handed to MakePictureFromArray stays valid for the rest of the
// run, including the later UpdatePictureFromArray call that is passed no pixels.
std::vector<uint32_t>& arrayPixels() {
    static std::vector<uint32_t> pixels(16 * 16, 0xFF00FF00u);
    return pixels;
}

void makeFromArray(const BracketStage& s) {
    EXPECT_TRUE(s.scratch.MakePictureFromArray(arrayPixels().data(), 16, 16, 1));
}

// A frame to take a screenshot of: the background alone would look the
// same turned.
void drawBeforeScreenshot(const BracketStage& s) {
    s.picture.DrawFilledRect(100, 150, 180, 250, 1, 0, 1, 1);
    s.picture.BlitAlphaRectFx(0, 0, 16, 16, 200, 260, 0, 2, 1, false, false, 0, 0);
}

// The file holds the frame as it was, whatever the view (a full-size
// stretch may move an edge by a pixel); the frame is put back as it was.
void scaledScreenshot(const BracketStage& s) {
    drawBeforeScreenshot(s);
    // The frame as read before the screenshot is taken, to compare with the saved file.
    const frames::Frame before = {320, 480, s.read()};
    const std::string path = ShapeFolder() + "scaled_shot.bmp";
    EXPECT_TRUE(s.screen.SaveBackBuffer(path.c_str(), KScreenshotFormat::Bmp, 320, 480));
    RxImage image(path.c_str(), ImageFormat::BMP);
    ASSERT_EQ(image.GetWidth(), 320);
    ASSERT_EQ(image.GetHeight(), 480);
    frames::Frame shot = {320, 480, {}};
    // The frame's row y is read from the image's row 479 - y, and each pixel is packed as 0xRRGGBB
    // like the frames read from the window.
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 320; x++) {
            const RGBQUAD c = image.GetPixelColor(x, 479 - y, false);
            shot.pixels.push_back((uint32_t)c.rgbRed << 16 | (uint32_t)c.rgbGreen << 8 | c.rgbBlue);
        }
    EXPECT_EQ(frames::Unmatched(before, shot, 1, 0), 0)
        << "pixels of the screenshot unlike the frame there and next to it";
    // The file is removed once it has been checked.
    std::remove(path.c_str());
}

// with runs the step with a bracket around it or next to it; without gives the same 2D state with
// no bracket.
struct AroundStep {
    const char* what;
    void (*with)(const BracketStage& s);
    void (*without)(const BracketStage& s); // null: nothing
};

const AroundStep kAroundSteps[] = {
    {"a clip rectangle set before the bracket", thenBracket<clip>, clip},
    {"SetPerspective outside a bracket",
     [](const BracketStage& s) { s.a.SetPerspective(45, 320.0 / 480.0, 0.1, 500); }, nullptr},
    {"a batch begun after a Render, ended after End3D",
     [](const BracketStage& s) {
         // The batch is begun after a render inside the bracket and gets its sprite only after
         // End3D.
         s.a.Begin3D(1, 0);
         outOfSight(s.a);
         s.batch.Begin(&s.picture);
         s.a.End3D();
         batchSprite(s);
         s.batch.End();
     },
     batchAlone},
    {"a batch begun after a Render, ended after a view change closed the bracket",
     [](const BracketStage& s) {
         // The bracket is never closed by End3D; the view change comes between the batch's Begin
         // and its sprite.
         s.a.Begin3D(1, 0);
         outOfSight(s.a);
         s.batch.Begin(&s.picture);
         turnedView(s.screen);
         batchSprite(s);
         s.batch.End();
     },
     [](const BracketStage& s) {
         turnedView(s.screen);
         batchAlone(s);
     }},
    {"LoadPicture", loadPicture, nullptr},
    {"LoadPicture, then a bracket", thenBracket<loadPicture>, nullptr},
    {"LoadPictureWithAlpha",
     [](const BracketStage& s) {
         const std::string folder = ShapeFolder();
         EXPECT_TRUE(s.scratch.LoadPictureWithAlpha((folder + kPictureName).c_str(),
                                                    (folder + "halfwhite.png").c_str(), true));
     },
     nullptr},
    {"UpdatePictureFromArray",
     [](const BracketStage& s) {
         // The picture is made from the array, then updated from the same buffer.
         makeFromArray(s);
         s.scratch.UpdatePictureFromArray();
     },
     makeFromArray},
    {"GrabFromScreen",
     [](const BracketStage& s) { EXPECT_TRUE(s.scratch.GrabFromScreen(nullptr)); }, nullptr},
    {"GrabScreen", [](const BracketStage& s) { EXPECT_TRUE(s.scratch.GrabScreen()); }, nullptr},
    {"a scaled screenshot", scaledScreenshot, drawBeforeScreenshot},
    {"a second window made and deleted", secondMadeAndDeleted, nullptr},
    {"a second window made and deleted, then a bracket", thenBracket<secondMadeAndDeleted>,
     nullptr},
    {"a bracket while a second window lives", thenBracket<secondAlive>, secondAlive},
    {"a device rebuild", rebuild, nullptr},
    {"a device rebuild inside a bracket",
     [](const BracketStage& s) {
         s.a.Begin3D(1, 0);
         outOfSight(s.a);
         rebuild(s);
         s.a.End3D();
     },
     nullptr},
};

// The frame after the steps and the drawing, and how many pixels the
// drawing changed; a second window made goes after the frame is read, and
// a clip rectangle set is widened to the whole window.
Reference drawnAfter(const BracketStage& s, void (*steps)(const BracketStage&)) {
    // Both runs of a step start from the same turned and zoomed view.
    startView(s);
    if (steps) steps(s);
    const std::vector<uint32_t> before = s.read();
    drawAround(s.picture);
    Reference r = {s.read(), 0};
    r.drawn = differing(before, r.frame);
    // Cleared after the frame is read, so the next step starts with one window and the whole
    // window open to drawing.
    s.dropSecond();
    s.screen.SetClipRect(0, 0, 320, 480);
    return r;
}

} // namespace

// For each step, the frame without it and the frame with it must match pixel for pixel, and the
// drawing must change more than 1000 pixels for the match to mean something.
void CheckStepsAroundBrackets(const BracketStage& s) {
    for (const AroundStep& step : kAroundSteps) {
        SCOPED_TRACE(step.what);
        const Reference without = drawnAfter(s, step.without);
        EXPECT_GT(without.drawn, 1000);
        const Reference with = drawnAfter(s, step.with);
        EXPECT_EQ(differing(without.frame, with.frame), 0)
            << "pixels unlike the drawing without the step; it draws " << without.drawn
            << ", the step's " << with.drawn;
    }
}

// Checks that rendering a mesh textured with the picture leaves the picture's wrap setting as it
// was for later 2D blits.
void CheckWrapKeptAfterMesh(const BracketStage& s) {
    const struct {
        bool repeat;
        Rgb wrapped; // the second copy's left half
    } cases[] = {{false, {0, 0, 255}}, {true, {255, 0, 0}}};
    // Texels 16 to 23 of the 16-texel two-tone picture: its red left half
    // again when it repeats, its last column (blue) when it clamps.
    auto blit = [&s] { s.picture.BlitRect(0, 0, 32, 16, 100, 100, false, false); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.repeat ? "repeat" : "clamp");
        s.picture.SetTextureWrap(c.repeat);
        s.clear();
        blit();
        const std::vector<uint32_t> before = s.read();
        EXPECT_TRUE(closeTo(before[(size_t)108 * 320 + 120], c.wrapped));

        // The mesh is given the picture itself, so a wrap setting changed by the mesh would reach
        // the 2D blit.
        s.a.SetTexture(&s.picture);
        s.a.Begin3D(1, 0);
        outOfSight(s.a);
        s.a.End3D();
        s.clear();
        blit();
        const std::vector<uint32_t> after = s.read();
        EXPECT_TRUE(closeTo(after[(size_t)108 * 320 + 120], c.wrapped));
        // The whole frame after the bracket must equal the one before, not just the checked pixel.
        EXPECT_EQ(differing(before, after), 0);
    }
}

// The largest absolute difference between neighbouring values, or 0 for fewer than two: {3, 7, 5}
// gives max(4, 2) = 4.
int LargestStep(const std::vector<int>& values) {
    int step = 0;
    for (size_t i = 1; i < values.size(); i++)
        step = std::max(step, std::abs(values[i] - values[i - 1]));
    return step;
}

} // namespace meshtest
