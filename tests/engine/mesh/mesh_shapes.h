// Shapes for the rendering tests, written out in each mesh file format by
// the test itself: a cube whose every face shows the whole texture, and a
// sphere of slices and stacks. Points and faces run counter-clockwise seen
// from outside.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class KBatch;
class KGraphic;
class KMesh;
class KScreen;

namespace meshtest {

struct Shape {
    std::vector<std::array<float, 3>> points;
    std::vector<std::array<float, 3>> normals; // per point, for the binary file
    std::vector<std::array<uint32_t, 3>> faces;
    std::vector<std::array<float, 2>> texturePoints; // v upwards, as the exports write it
    std::vector<std::array<uint32_t, 3>> textureFaces;
};

// Corners at +-1; texture points (0,0), (1,0), (1,1), (0,1) on every face
// with the texture's top row at the face's top.
Shape Cube();
// Radius 1 about the origin; point normals are the unit points.
Shape Sphere(int slices, int stacks);

// The shape as an ASCII scene export; with a texture name, its *BITMAP and
// the texture lists.
std::string AseText(const Shape& shape, const std::string& texture);
// The shape as the MilkShape ASCII mesh "object" (CR LF line ends).
std::string MilkShapeText(const Shape& shape);
// The shape as a binary mesh file with its face normals, its point normals
// and the texture points as the readers keep them (v turned over).
std::string BinaryFile(const Shape& shape, const std::string& texture);

enum class Format { Ase, MilkShape, Binary };
const Format kFormats[3] = {Format::Ase, Format::MilkShape, Format::Binary};
const char* FormatName(Format format);

// The temporary folder, where the shapes' files are written, with the
// texture fixtures "twotone.png" (left half red, right half blue, 16 x 16)
// and "halfwhite.png" (white, alpha 128) copied into it.
std::string ShapeFolder();

// The shape written in the format to the shape folder and read back into
// the mesh (scale 1, textures loaded). With `texture`, the scene export and
// the binary file name the two-tone texture (from other folders: the mesh
// file's own folder is where it is looked for); the MilkShape file names
// none and gets `texture` through SetTexture. False when the read fails.
bool LoadShape(KMesh& mesh, const Shape& shape, Format format, KGraphic* texture);

// Window point of the eye-space point (x, y, z) under the 45-degree
// perspective of Begin3D on a 320 x 480 window, worked out here.
void Project(double x, double y, double z, double* px, double* py);

// A cube's placing in perspective: scaled by `scale`, turned by `angles`
// (degrees about x, y, z) and moved to `at` (eye space).
struct Placing {
    double scale[3], angles[3], at[3];
};
// The window rectangle (left, top, right, bottom) that holds the projected
// corners of the cube of Cube() placed so: each corner turned about z, then
// y, then x, then scaled, then moved, worked out here.
void ProjectedCubeBox(const Placing& placing, double box[4]);
// The nearer cube at (0, 0, -6) in a bracket clearing the depth, then the
// farther one at (2, 0, -9) in a bracket of its own with `clearDepth`.
void NearThenFarInTwoBrackets(KMesh& nearCube, KMesh& farCube, uint8_t clearDepth);
// The rectangle (left, top, right, bottom, right and bottom excluded) of
// the 320 x 480 window's pixels that `drawn` says are drawn.
void DrawnBox(const std::function<bool(int x, int y)>& drawn, int box[4]);

// Two halves of a 2D scene with a 16 x 16 picture: the first is drawn
// before a 3D bracket, the second after it (and both without one).
void Draw2DFirst(KGraphic& picture);
void Draw2DSecond(KGraphic& picture);

// A renderer's window, a 16 x 16 picture, two meshes, a second picture for
// loads and copies and a sprite batch for the bracket tests, with what the
// tests cannot do through the engine: clearing the back buffer without a
// view change, reading it, and switching between two windows.
struct BracketStage {
    KScreen& screen;
    KGraphic& picture;
    KMesh& a;
    KMesh& b;
    KGraphic& scratch;
    KBatch& batch;
    // The window cleared to its background with the view at rest.
    std::function<void()> clear;
    // The back buffer cleared to the same background by the renderer's own
    // interface, which leaves every engine state alone.
    std::function<void()> clearBackBuffer;
    // The 320 x 480 back buffer of the window drawn in as 0xRRGGBB, row 0
    // at the top.
    std::function<std::vector<uint32_t>()> read;
    // A second window of the renderer (320 x 480, with a depth buffer),
    // made: the engine draws in it from then on; deleted, when there is one;
    // and the first window drawn in again where a program can ask for that
    // itself (OpenGL: its context made current by hand; a Direct3D program
    // has no way, and goes on with the second window's device).
    std::function<void()> makeSecond, dropSecond, backToFirst;
};

// Every way a 3D bracket opens and closes (a alone; begun on a and ended on
// b; begun twice in one bracket; a begins, b begins, a ends, b ends; left
// open across a flip), each with every step inside the bracket (nothing;
// ResetView; a clearing and a non-clearing SetWorldView; a turned view; each
// view change with a Render after it), under a turned and zoomed view: the
// 2D drawing that follows must match the same drawing after the same view
// steps (and flip) without any bracket. The meshes draw out of sight, so
// that only the state changes.
void CheckBracketsAgainstNoBracket(const BracketStage& stage);

// Steps around a bracket, or in place of one, under a turned and zoomed
// view, each judged against the same 2D drawing without the step: a clip
// rectangle set before the bracket; a second window made and deleted, and
// alive; a device rebuild (a full-screen switch, which Xvfb cannot give),
// alone and inside a bracket; a sprite batch begun inside a bracket after a
// Render and ended after End3D or after a view change that closed it; a
// picture loaded, updated or taken from the screen, and a scaled
// screenshot, under the view; SetPerspective outside a bracket.
void CheckStepsAroundBrackets(const BracketStage& stage);

// A picture set to clamp, and one set to repeat, used as a's texture in a
// bracket: blitted in 2D afterwards with a source twice its width, the
// picture keeps its own wrapping, as before the mesh used it. `picture` is
// the two-tone one.
void CheckWrapKeptAfterMesh(const BracketStage& stage);

// The largest difference between neighbouring values.
int LargestStep(const std::vector<int>& values);

} // namespace meshtest
