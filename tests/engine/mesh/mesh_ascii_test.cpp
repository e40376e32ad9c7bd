// The two ASCII mesh readers (scene export and MilkShape 3D ASCII) on small
// files written for these tests: geometry after centring and normals,
// texture coordinates and the texture path, line ends, and every failure
// with the messages it shows. Expected values are worked out by hand from
// the files.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/engine/mesh/mesh_support.h"

using namespace meshtest;

namespace {

// Expected position and vertex normal of one mesh point, compared field by field with MeshVertex.
struct Vertex {
    float x, y, z, nx, ny, nz;
};
// Expected corner indices and face normal of one triangle.
struct Face {
    uint32_t a, b, c;
    float nx, ny, nz;
};

// fan.ase and fan.txt: corners (1,1,1), (2,1,1), (1,2,1), (1,1,2) and an
// unused (3,3,3); faces 0-1-2 (normal +z), 0-2-3 (+x), 0-3-1 (+y). The box
// (0,0,0)-(3,3,3) centres on 1.5. Vertex 0 is used by all three faces and
// gets the mean of the first two; the unused vertex gets the last face's.
const std::vector<Vertex> kFanVertices = {{-0.5f, -0.5f, -0.5f, 0.5f, 0, 0.5f},
                                          {0.5f, -0.5f, -0.5f, 0, 0.5f, 0.5f},
                                          {-0.5f, 0.5f, -0.5f, 0.5f, 0, 0.5f},
                                          {-0.5f, -0.5f, 0.5f, 0.5f, 0.5f, 0},
                                          {1.5f, 1.5f, 1.5f, 0, 1, 0}};
// Each expected face normal is the cross product of the face's first two edges. For 0-1-2, (1,0,0)
// and (0,1,0) give +z. The vertex normals then follow: vertex 1 lies on faces 0 and 2 and gets (+z
// + +y) / 2 = (0, 0.5, 0.5).
const std::vector<Face> kFanFaces = {{0, 1, 2, 0, 0, 1}, {0, 2, 3, 1, 0, 0}, {0, 3, 1, 0, 1, 0}};

// quad.ase: x 10..20, y 0..4; the box starts at the origin, so x moves by
// -10 (not -15) and y by -2; scale applies before the centring.
const std::vector<Face> kQuadFaces = {{0, 1, 2, 0, 0, 1}, {0, 2, 3, 0, 0, 1}};

enum class Reader { Ase, MilkShape };

// loadTexture defaults to 0, so callers that leave it out read geometry without asking for a
// texture.
bool load(TestMesh& mesh, Reader reader, const std::string& path, float scale = 1,
          uint8_t loadTexture = 0) {
    return reader == Reader::Ase ? mesh.LoadASE(path.c_str(), scale, loadTexture)
                                 : mesh.LoadMilkShapeASCII(path.c_str(), scale, loadTexture);
}

void expectGeometry(const TestMesh& mesh, const std::vector<Vertex>& vertices,
                    const std::vector<Face>& faces) {
    // ASSERT rather than EXPECT: a wrong count stops the helper before the loops index past the
    // mesh's arrays.
    ASSERT_EQ(mesh.GetPointCount(), vertices.size());
    ASSERT_EQ(mesh.GetFaceCount(), faces.size());
    for (size_t i = 0; i < vertices.size(); i++) {
        const MeshVertex& got = mesh.GetVertices()[i];
        const Vertex& want = vertices[i];
        const float g[6] = {got.x, got.y, got.z, got.nx, got.ny, got.nz};
        const float w[6] = {want.x, want.y, want.z, want.nx, want.ny, want.nz};
        // Fields 0 to 2 are the position and 3 to 5 the normal, which is what the field number in
        // a failure message refers to.
        for (int k = 0; k < 6; k++)
            EXPECT_NEAR(g[k], w[k], 1e-6) << "vertex " << i << " field " << k;
    }
    for (size_t j = 0; j < faces.size(); j++) {
        const MeshFace& got = mesh.GetFaces()[j];
        EXPECT_EQ(got.a, faces[j].a);
        EXPECT_EQ(got.b, faces[j].b);
        EXPECT_EQ(got.c, faces[j].c);
        EXPECT_NEAR(got.nx, faces[j].nx, 1e-6) << "face " << j;
        EXPECT_NEAR(got.ny, faces[j].ny, 1e-6) << "face " << j;
        EXPECT_NEAR(got.nz, faces[j].nz, 1e-6) << "face " << j;
    }
}

// A failed load must leave no points, no faces and no texture behind.
void expectEmpty(const TestMesh& mesh) {
    EXPECT_EQ(mesh.GetPointCount(), 0u);
    EXPECT_EQ(mesh.GetFaceCount(), 0u);
    EXPECT_EQ(mesh.GetTexture(), nullptr);
}

} // namespace

// At scale 2 the quad spans x 20..40 and y 0..8 before centring. The box from the origin centres
// on 20 and 4, giving x 0..20 and y -4..4.
TEST(MeshAsciiReaders, ReadGeometryCentredWithNormals) {
    const struct {
        Reader reader;
        const char* file;
        float scale;
        std::vector<Vertex> vertices;
        std::vector<Face> faces;
    } cases[] = {
        {Reader::Ase,
         "quad.ase",
         1,
         {{0, -2, 0, 0, 0, 1}, {10, -2, 0, 0, 0, 1}, {10, 2, 0, 0, 0, 1}, {0, 2, 0, 0, 0, 1}},
         kQuadFaces},
        {Reader::Ase,
         "quad.ase",
         2,
         {{0, -4, 0, 0, 0, 1}, {20, -4, 0, 0, 0, 1}, {20, 4, 0, 0, 0, 1}, {0, 4, 0, 0, 0, 1}},
         kQuadFaces},
        {Reader::Ase, "fan.ase", 1, kFanVertices, kFanFaces},
        {Reader::MilkShape, "fan.txt", 1, kFanVertices, kFanFaces},
    };
    for (const auto& c : cases) {
        // Names the file and scale in any failure, since all four cases share the loop.
        SCOPED_TRACE(std::string(c.file) + " scale " + std::to_string(c.scale));
        MessageLog log;
        TestMesh mesh;
        ASSERT_TRUE(load(mesh, c.reader, Fixture(c.file), c.scale));
        expectGeometry(mesh, c.vertices, c.faces);
        // A successful load shows no message at all.
        EXPECT_TRUE(log.Shown().empty());
        // These files have no bitmap, so the texture name stays empty.
        EXPECT_STREQ(mesh.GetTextureName(), "");
    }
}

namespace {

// Base ASE text for the tests below: three vertices, one face, CRLF line ends and tabs between
// coordinates. The failure cases each change one substring of it with replaced().
const char kTriangleAse[] = "*MESH {\r\n"
                            " *MESH_NUMVERTEX 3\r\n"
                            " *MESH_NUMFACES 1\r\n"
                            " *MESH_VERTEX_LIST {\r\n"
                            "  *MESH_VERTEX 0\t0.0\t0.0\t0.0\r\n"
                            "  *MESH_VERTEX 1\t1.0\t0.0\t0.0\r\n"
                            "  *MESH_VERTEX 2\t0.0\t1.0\t0.0\r\n"
                            " }\r\n"
                            " *MESH_FACE_LIST {\r\n"
                            "  *MESH_FACE 0:  A: 0 B: 1 C: 2 AB: 1 BC: 1 CA: 1\r\n"
                            " }\r\n"
                            "}\r\n";

// The MilkShape form of the same triangle. The failure cases change its mesh name, the number
// after it, the vertex count or the triangle count.
const char kTriangleMilkShape[] = "Meshes: 1\r\n"
                                  "\"object\" 0 0\r\n"
                                  "3\r\n"
                                  "0 0.0 0.0 0.0 0.0 0.0 -1\r\n"
                                  "0 1.0 0.0 0.0 0.0 0.0 -1\r\n"
                                  "0 0.0 1.0 0.0 0.0 0.0 -1\r\n"
                                  "1\r\n"
                                  "0.0 0.0 1.0\r\n"
                                  "1\r\n"
                                  "0 0 1 2 0 0 0 1\r\n";

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    // Moving at past the inserted text keeps the search from matching inside the replacement, so a
    // replacement that contains from does not loop.
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

// The triangle (0,0,0), (1,0,0), (0,1,0): centred on (0.5, 0.5, 0).
const std::vector<Vertex> kTriangle = {
    {-0.5f, -0.5f, 0, 0, 0, 0}, {0.5f, -0.5f, 0, 0, 0, 0}, {-0.5f, 0.5f, 0, 0, 0, 0}};

} // namespace

// One face keeps the vertex normals at 0; any line end will do.
TEST(MeshAsciiReaders, OneFaceKeepsVertexNormalsAtZeroWhateverTheLineEnds) {
    // CRLF, a carriage return alone and a line feed alone: each must work as a line end for both
    // readers.
    for (const char* lineEnd : {"\r\n", "\r", "\n"}) {
        for (Reader reader : {Reader::Ase, Reader::MilkShape}) {
            // The base texts use CRLF throughout, so this one replacement rewrites every line end.
            const std::string text = replaced(
                reader == Reader::Ase ? kTriangleAse : kTriangleMilkShape, "\r\n", lineEnd);
            SCOPED_TRACE(text);
            MessageLog log;
            TestMesh mesh;
            ASSERT_TRUE(load(mesh, reader, TempFile("triangle", text)));
            // The face normal is (1,0,0) x (0,1,0) = +z, and the centre (0.5, 0.5, 0) comes from
            // the box (0,0,0)-(1,1,0).
            expectGeometry(mesh, kTriangle, {{0, 1, 2, 0, 0, 1}});
            EXPECT_TRUE(log.Shown().empty());
        }
    }
}

// Every case passes loadTexture 1 and must fail, leave the mesh empty and show exactly the listed
// messages in order; an empty list means the failure is silent.
TEST(MeshAsciiReaders, FailuresShowTheirMessagesAndLeaveTheMeshEmpty) {
    const std::vector<Message> none;
    // "no face count" swaps the space after *MESH_NUMFACES for a tab, and the message names the
    // key with its trailing space. "a count past any file" uses 4294967295, the largest 32-bit
    // unsigned value, and fails the same way as a count of 4. "text ends inside a vertex" cuts at
    // the first tab-1.0-tab-0.0-CR, which falls in vertex 2, so the file stops after that vertex's
    // x.
    const struct {
        Reader reader;
        const char* name;
        // "text ends before the vertices" declares 30 vertices but has only 3 lines. "text ends
        // before the triangles" declares 2 triangles, has one line and drops the final line end.
        std::string text;
        // The first string of each message is its text and the second the key or path it refers
        // to, empty when there is none.
        std::vector<Message> messages;
    } cases[] = {
        {Reader::Ase,
         "no vertex count",
         replaced(kTriangleAse, "*MESH_NUMVERTEX", "*MESH_NUMVERTS"),
         {{"Missing chunk", "*MESH_NUMVERTEX"}, {"No Vertices", ""}}},
        {Reader::Ase,
         "vertex count 0",
         replaced(kTriangleAse, "NUMVERTEX 3", "NUMVERTEX 0"),
         {{"No Vertices", ""}}},
        {Reader::Ase,
         "negative vertex count",
         replaced(kTriangleAse, "NUMVERTEX 3", "NUMVERTEX -3"),
         {{"No Vertices", ""}}},
        {Reader::Ase,
         "no face count",
         replaced(kTriangleAse, "NUMFACES 1", "NUMFACES\t1"),
         {{"Missing chunk", "*MESH_NUMFACES "}, {"No faces in this asc", ""}}},
        {Reader::Ase,
         "face count 0",
         replaced(kTriangleAse, "NUMFACES 1", "NUMFACES 0"),
         {{"No faces in this asc", ""}}},
        {Reader::Ase,
         "no vertex list",
         replaced(kTriangleAse, "VERTEX_LIST", "VERTEX_LOST"),
         {{"Missing chunk", "*MESH_VERTEX_LIST"}}},
        {Reader::Ase,
         "a vertex missing",
         replaced(kTriangleAse, "NUMVERTEX 3", "NUMVERTEX 4"),
         {{"Missing chunk", "*MESH_VERTEX "}}},
        {Reader::Ase,
         "a count past any file",
         replaced(kTriangleAse, "NUMVERTEX 3", "NUMVERTEX 4294967295"),
         {{"Missing chunk", "*MESH_VERTEX "}}},
        {Reader::Ase,
         "no face list",
         replaced(kTriangleAse, "FACE_LIST", "FACE_LOST"),
         {{"no faces node found! (*MESH_FACE_LIST)", ""}}},
        {Reader::Ase,
         "a face missing",
         replaced(kTriangleAse, "NUMFACES 1", "NUMFACES 2"),
         {{"Missing chunk", "*MESH_FACE"}}},
        {Reader::Ase, "face index = vertex count", replaced(kTriangleAse, "C: 2", "C: 3"), none},
        {Reader::Ase, "negative face index", replaced(kTriangleAse, "B: 1", "B: -1"), none},
        {Reader::Ase, "text ends inside a vertex",
         std::string(kTriangleAse).substr(0, std::string(kTriangleAse).find("\t1.0\t0.0\r")), none},
        {Reader::Ase,
         "texture points declared, no list",
         replaced(kTriangleAse, " }\r\n}", " }\r\n *MESH_NUMTVERTEX 2\r\n}\r\n*BITMAP \"\""),
         {{"Missing chunk", "*MESH_TVERTLIST"}}},
        {Reader::MilkShape,
         "no mesh named object",
         replaced(kTriangleMilkShape, "\"object\"", "\"thing\""),
         {{"No Vertices", ""}}},
        {Reader::MilkShape,
         "mesh with material 1",
         replaced(kTriangleMilkShape, "\"object\" 0 0", "\"object\" 0 1"),
         {{"No Vertices", ""}}},
        {Reader::MilkShape,
         "vertex count 0",
         replaced(kTriangleMilkShape, "0 0\r\n3\r\n", "0 0\r\n0\r\n"),
         {{"No Vertices", ""}}},
        {Reader::MilkShape,
         "triangle count 0",
         replaced(kTriangleMilkShape, "1\r\n0 0 1 2", "0\r\n0 0 1 2"),
         {{"No faces in this asc", ""}}},
        {Reader::MilkShape, "triangle index = vertex count",
         replaced(kTriangleMilkShape, "0 0 1 2 0", "0 0 1 3 0"), none},
        {Reader::MilkShape, "vertex line without z",
         replaced(kTriangleMilkShape, "0 1.0 0.0 0.0 0.0 0.0 -1", "0 1.0 0.0"), none},
        {Reader::MilkShape, "text ends before the vertices",
         replaced(kTriangleMilkShape, "0 0\r\n3\r\n", "0 0\r\n30\r\n"), none},
        {Reader::MilkShape, "text ends before the triangles",
         replaced(kTriangleMilkShape, "\r\n1\r\n0 0 1 2 0 0 0 1\r\n", "\r\n2\r\n0 0 1 2 0 0 0 1"),
         none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MessageLog log;
        TestMesh mesh;
        EXPECT_FALSE(load(mesh, c.reader, TempFile("broken", c.text), 1, 1));
        expectEmpty(mesh);
        // Lists compare in order, so in "no vertex count" the missing chunk message must come
        // before the vertex count message.
        EXPECT_EQ(log.Shown(), c.messages);
    }
}

TEST(MeshAsciiReaders, MissingFileShowsItsName) {
    for (Reader reader : {Reader::Ase, Reader::MilkShape}) {
        MessageLog log;
        TestMesh mesh;
        const std::string path = Fixture("missing.ase");
        EXPECT_FALSE(load(mesh, reader, path));
        expectEmpty(mesh);
        // The message carries the full path that was asked for.
        EXPECT_EQ(log.Shown(), (std::vector<Message>{{"File not found", path}}));
    }
}

// textured.ase (carriage returns alone end its lines): texture points
// (0, .25), (1, .25), (1, 1), (.5, 0); texture faces 0-1-2, 3-2-7 (7 is past
// the four points) and a third for a face that does not exist.
TEST(MeshAseReader, TextureCoordinatesTurnVOverAndTheTextureComesFromTheMeshFolder) {
    MessageLog log;
    TestMesh mesh;
    ASSERT_TRUE(mesh.LoadASE(Fixture("textured.ase").c_str(), 1, 1));
    // Three texture faces for two faces show this message, yet the load still succeeds.
    EXPECT_EQ(log.Shown(),
              (std::vector<Message>{{"Texture mapping count doesn't match polygon count", ""}}));
    ASSERT_EQ(mesh.GetFaceCount(), 2u);
    // v is turned over as 1 - v: point (0, 0.25) becomes (0, 0.75) and (0.5, 0) becomes (0.5, 1).
    // Face 1's third corner names point 7, past the four points, and reads (0, 0).
    const float want[2][3][2] = {{{0, 0.75f}, {1, 0.75f}, {1, 0}}, {{0.5f, 1}, {1, 0}, {0, 0}}};
    for (int j = 0; j < 2; j++)
        for (int k = 0; k < 3; k++) {
            EXPECT_FLOAT_EQ(mesh.GetFaces()[j].corner[k].u, want[j][k][0]) << j << "," << k;
            EXPECT_FLOAT_EQ(mesh.GetFaces()[j].corner[k].v, want[j][k][1]) << j << "," << k;
        }
    // The name keeps the full path written in the file; only the path handed to the texture loader
    // is built from the mesh folder.
    EXPECT_STREQ(mesh.GetTextureName(), "C:\\maps\\wood.bmp");
    // The expected loader path is the fixtures folder with every slash turned into a backslash,
    // followed by the bitmap's file name without its own folder.
    std::string folder = std::string(QW_FIXTURES) + "/engine/mesh/";
    for (char& ch : folder)
        if (ch == '/') ch = '\\';
    ASSERT_EQ(mesh.texturePaths.size(), 1u);
    EXPECT_EQ(mesh.texturePaths[0].first, folder + "wood.bmp");
    EXPECT_FALSE(mesh.texturePaths[0].second);
    EXPECT_TRUE(mesh.OwnsTexture());
    // CountedPicture::s_live counts live texture pictures: one while the mesh owns its texture,
    // and none after Free.
    EXPECT_EQ(CountedPicture::s_live, 1);
    mesh.Free();
    EXPECT_EQ(CountedPicture::s_live, 0);
    // Free also clears the texture name.
    EXPECT_STREQ(mesh.GetTextureName(), "");
}

// Each case changes one thing from textured.ase. With loadTexture 0, no path is asked for and
// LoadFlag stays 0. A failing loader is asked once, shows "Could not load texture" before the
// mismatch message and leaves LoadFlag at 1. An empty bitmap name asks for no path but keeps
// LoadFlag at 1.
TEST(MeshAseReader, TextureChoices) {
    const std::string textured = FileBytes(Fixture("textured.ase"));
    const struct {
        const char* name;
        std::string text;
        uint8_t loadTexture;
        bool failTextures;
        std::vector<Message> messages;
        size_t pathsAsked;
        bool textureCoordinates;
        uint8_t loadFlagAfter;
    } cases[] = {
        {"texture not asked for",
         textured,
         0,
         false,
         {{"Texture mapping count doesn't match polygon count", ""}},
         0,
         true,
         0},
        {"texture does not load",
         textured,
         1,
         true,
         {{"Could not load texture", ""},
          {"Texture mapping count doesn't match polygon count", ""}},
         1,
         true,
         1},
        {"empty texture name",
         replaced(textured, "\"C:\\maps\\wood.bmp\"", "\"\""),
         1,
         false,
         {{"Texture mapping count doesn't match polygon count", ""}},
         0,
         true,
         1},
        {"no bitmap key", replaced(textured, "*BITMAP", "*BATMAP"), 1, false, {}, 0, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MessageLog log;
        TestMesh mesh;
        // Set before loading, so the texture request fails in the "texture does not load" case.
        mesh.failTextures = c.failTextures;
        ASSERT_TRUE(mesh.LoadASE(TempFile("choice.ase", c.text).c_str(), 1, c.loadTexture));
        EXPECT_EQ(log.Shown(), c.messages);
        EXPECT_EQ(mesh.texturePaths.size(), c.pathsAsked);
        // None of the four cases ends with a texture: it is not asked for, fails to load, has no
        // name or has no key.
        EXPECT_EQ(mesh.GetTexture(), nullptr);
        // Face 0's first corner is the turned point (0, 0.25), so 0.75 shows the texture
        // coordinates were read. Without a *BITMAP key they stay 0, no mismatch message is shown,
        // and LoadFlag ends at 0 although 1 was passed.
        EXPECT_EQ(mesh.GetFaces()[0].corner[0].v, c.textureCoordinates ? 0.75f : 0.0f);
        EXPECT_EQ(mesh.LoadFlag(), c.loadFlagAfter);
    }
}

// The MilkShape reader asks for no texture even with loadTexture 1, and every corner keeps texture
// coordinates (0, 0).
TEST(MeshMilkShapeReader, ReadsTheObjectMeshAndNoTexture) {
    MessageLog log;
    TestMesh mesh;
    ASSERT_TRUE(mesh.LoadMilkShapeASCII(Fixture("fan.txt").c_str(), 0.5f, 1));
    EXPECT_TRUE(mesh.texturePaths.empty());
    EXPECT_EQ(mesh.GetTexture(), nullptr);
    ASSERT_EQ(mesh.GetPointCount(), 5u);
    EXPECT_FLOAT_EQ(mesh.GetVertices()[4].x, 0.75f); // 1.5 * 0.5, box 0..1.5
    for (const MeshFace& face : mesh.GetFaces())
        for (const MeshCorner& corner : face.corner) {
            EXPECT_EQ(corner.u, 0);
            EXPECT_EQ(corner.v, 0);
        }
}
