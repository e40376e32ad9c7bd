// What every mesh shares apart from its files: centring, normals, the
// texture path rule, texture ownership and the shading dispatch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/mesh/KMeshGeometry.h"
#include "tests/engine/mesh/mesh_support.h"

using namespace meshtest;

// Shifts the vertices so that the box around them, widened to take in the origin, is centred on
// the origin. Second case, x: -4 and -2 give a box from -4 to 0 with centre -2, so both move by +2
// to -2 and 0; a lone vertex (1, 1, 1) gives a box from 0 to 1 and lands on 0.5.
TEST(MeshGeometry, CentringBoxAlwaysHoldsTheOrigin) {
    const struct {
        std::vector<MeshVertex> in;
        std::vector<float> want; // x, y, z per vertex
    } cases[] = {
        {{{10, 0, 0, 0, 0, 0}, {20, 0, 0, 0, 0, 0}}, {0, 0, 0, 10, 0, 0}},
        {{{-4, -2, 6, 0, 0, 0}, {-2, -8, 2, 0, 0, 0}}, {-2, 2, 3, 0, -4, -1}},
        {{{1, 1, 1, 0, 0, 0}}, {0.5f, 0.5f, 0.5f}},
        {{}, {}},
    };
    // Taken by value: the cases are const, and CenterVertices edits its vector in place.
    for (auto c : cases) {
        KMeshGeometry::CenterVertices(c.in);
        // An empty list stays empty, and the size check keeps the loop below in range.
        ASSERT_EQ(c.in.size() * 3, c.want.size());
        for (size_t i = 0; i < c.in.size(); i++) {
            EXPECT_FLOAT_EQ(c.in[i].x, c.want[3 * i]);
            EXPECT_FLOAT_EQ(c.in[i].y, c.want[3 * i + 1]);
            EXPECT_FLOAT_EQ(c.in[i].z, c.want[3 * i + 2]);
        }
    }
}

// The normal is (p1 - p0) x (p2 - p0) scaled to length 1. First case: (3, 0, 0) x (0, 5, 0) = (0,
// 0, 15), giving (0, 0, 1); swapping the last two points turns it to -z. Three points on one line
// must give (0, 0, 0).
TEST(MeshGeometry, FaceNormalIsTheUnitCrossProductOrZero) {
    const struct {
        float p[3][3];
        float want[3];
    } cases[] = {
        {{{0, 0, 0}, {3, 0, 0}, {0, 5, 0}}, {0, 0, 1}},
        {{{0, 0, 0}, {0, 5, 0}, {3, 0, 0}}, {0, 0, -1}},
        {{{1, 1, 1}, {1, 1, 4}, {1, 3, 1}}, {-1, 0, 0}},
        {{{0, 0, 0}, {1, 1, 0}, {0, 0, 1}}, {0.70710678f, -0.70710678f, 0}},
        {{{2, 2, 2}, {2, 2, 2}, {3, 3, 3}}, {0, 0, 0}}, // no area
    };
    for (const auto& c : cases) {
        MeshVertex v[3];
        for (int i = 0; i < 3; i++)
            v[i] = {c.p[i][0], c.p[i][1], c.p[i][2], 0, 0, 0};
        float n[3];
        KMeshGeometry::FaceNormal(v[0], v[1], v[2], n);
        for (int k = 0; k < 3; k++)
            EXPECT_NEAR(n[k], c.want[k], 1e-7) << k;
    }
}

// With one face, or none, the vertex normals are left as they were; the 7s show whether anything
// was written.
TEST(MeshGeometry, VertexNormalsNeedTwoFaces) {
    std::vector<MeshVertex> vertices = {{0, 0, 0, 7, 7, 7}, {1, 0, 0, 7, 7, 7}, {0, 1, 0, 7, 7, 7}};
    MeshFace face = {};
    face.c = 2;
    face.b = 1;
    face.nz = 1;
    // A single face, 0-1-2, whose face normal is +z.
    KMeshGeometry::ComputeVertexNormals(vertices, {face});
    EXPECT_EQ(vertices[0].nx, 7); // one face: left as they were
    KMeshGeometry::ComputeVertexNormals(vertices, {});
    EXPECT_EQ(vertices[2].nz, 7);
}

// Each face gives three render vertices in the order a, b, c, with positions from those vertices
// and texture points from the face's corners. Flat shading copies the face's normal as stored
// (here not unit length: 7 and 9); smooth shading copies each vertex's own normal.
TEST(MeshGeometry, RenderVerticesCarryFaceOrVertexNormals) {
    const std::vector<MeshVertex> vertices = {
        {0, 0, 0, 1, 0, 0}, {1, 0, 0, 0, 1, 0}, {0, 1, 0, 0, 0, 1}, {1, 1, 0, 0.5f, 0.5f, 0}};
    MeshFace first = {}, second = {};
    // Fields in order: a, b, c, the face normal's x, y, z, then the three corners' u and v.
    first = {0, 1, 2, 0, 0, 7, {{0.1f, 0.2f, {}}, {0.3f, 0.4f, {}}, {0.5f, 0.6f, {}}}};
    second = {3, 2, 1, 0, 0, 9, {{1, 2, {}}, {3, 4, {}}, {5, 6, {}}}};
    for (bool smooth : {false, true}) {
        const std::vector<RenderVertex> out =
            KMeshGeometry::RenderVertices(vertices, {first, second}, smooth);
        ASSERT_EQ(out.size(), 6u);
        // The second face lists 3, 2, 1, so its render vertices follow straight after the first
        // face's three.
        const uint32_t order[6] = {0, 1, 2, 3, 2, 1};
        const float uv[6][2] = {{0.1f, 0.2f}, {0.3f, 0.4f}, {0.5f, 0.6f}, {1, 2}, {3, 4}, {5, 6}};
        for (int i = 0; i < 6; i++) {
            const MeshVertex& v = vertices[order[i]];
            EXPECT_EQ(out[i].x, v.x);
            EXPECT_EQ(out[i].y, v.y);
            EXPECT_EQ(out[i].nx, smooth ? v.nx : 0);
            EXPECT_EQ(out[i].nz, smooth ? v.nz : (i < 3 ? 7 : 9));
            EXPECT_EQ(out[i].u, uv[i][0]);
            EXPECT_EQ(out[i].v, uv[i][1]);
        }
    }
}

// The result is the mesh path up to and including its last '\\', '/' or ':', plus the texture path
// after its own last such separator, with '/' written as '\\'. So "D:wood.bmp" loses its drive,
// "C:ship.ase" keeps "C:", and a mesh path with no separator gives the bare file name.
TEST(MeshTexturePath, FolderOfTheMeshAndFileOfTheTexture) {
    const struct {
        const char* mesh;
        const char* texture;
        const char* want;
    } cases[] = {
        {"data\\ship.ase", "C:\\maps\\wood.bmp", "data\\wood.bmp"},
        {"data\\ship.ase", "wood.bmp", "data\\wood.bmp"},
        {"data/models/ship.ase", "maps/wood.bmp", "data\\models\\wood.bmp"},
        {"ship.ase", "C:\\maps\\wood.bmp", "wood.bmp"},
        {"C:ship.ase", "wood.bmp", "C:wood.bmp"},
        {"data\\ship.ase", "D:wood.bmp", "data\\wood.bmp"},
        {"data\\", "wood.bmp", "data\\wood.bmp"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KMeshBase::TexturePath(c.mesh, c.texture), c.want) << c.mesh << " " << c.texture;
}

// tan of half the field of view times the near distance: tan 45 = 1,
// tan 22.5 = sqrt(2) - 1, tan 30 = 1 / sqrt(3); to a millionth, since the
// angle goes through a single-precision pi / 360.
TEST(MeshFrustum, HalfHeightOfTheNearPlane) {
    const struct {
        double fieldOfView, nearZ, want;
    } cases[] = {
        {90, 2, 2},
        {45, 0.1, 0.1 * (1.4142135623730951 - 1)},
        {60, 3, 3 / 1.7320508075688772},
        {0, 5, 0},
    };
    // The tolerance scales with the expected value, so a zero field of view must give exactly 0.
    for (const auto& c : cases)
        EXPECT_NEAR(KMeshBase::FrustumHalfHeight(c.fieldOfView, c.nearZ), c.want, c.want * 1e-6)
            << c.fieldOfView << " " << c.nearZ;
}

// s_live counts the CountedPicture objects alive: the caller's picture plus the one the mesh loads
// make 2.
TEST(MeshTexture, ACallersPictureStaysTheCallers) {
    MessageLog log;
    {
        CountedPicture mine;
        TestMesh mesh;
        ASSERT_TRUE(mesh.LoadASE(Fixture("textured.ase").c_str(), 1, 1));
        ASSERT_TRUE(mesh.OwnsTexture());
        EXPECT_EQ(CountedPicture::s_live, 2);
        mesh.SetTexture(&mine); // the loaded texture goes
        EXPECT_EQ(CountedPicture::s_live, 1);
        EXPECT_EQ(mesh.GetTexture(), &mine);
        EXPECT_FALSE(mesh.OwnsTexture());
        // A read that asks for a texture but loads none keeps the caller's
        // picture attached and never takes it over.
        ASSERT_TRUE(mesh.LoadMilkShapeASCII(Fixture("fan.txt").c_str(), 1, 1));
        EXPECT_EQ(mesh.GetTexture(), &mine);
        // Free leaves the caller's picture attached as well.
        mesh.Free();
        EXPECT_EQ(mesh.GetTexture(), &mine);
        // A failed load neither deletes the caller's picture nor leaves another one alive.
        EXPECT_FALSE(mesh.LoadASE(Fixture("missing.ase").c_str(), 1, 1));
        EXPECT_EQ(CountedPicture::s_live, 1);
    }
    // The mesh and the caller's picture are both gone here, and no picture is left alive.
    EXPECT_EQ(CountedPicture::s_live, 0);
}

// Handing the mesh back the texture it loaded must keep it owned: the count stays at 1 and falls
// to 0 once the mesh goes.
TEST(MeshTexture, ItsOwnTextureGivenBackStaysItsOwn) {
    MessageLog log;
    {
        TestMesh mesh;
        ASSERT_TRUE(mesh.LoadASE(Fixture("textured.ase").c_str(), 1, 1));
        KGraphic* loaded = mesh.GetTexture();
        mesh.SetTexture(loaded);
        EXPECT_EQ(mesh.GetTexture(), loaded);
        EXPECT_TRUE(mesh.OwnsTexture());
        EXPECT_EQ(CountedPicture::s_live, 1);
    }
    // Freed with the mesh, not leaked.
    EXPECT_EQ(CountedPicture::s_live, 0);
}

// Mode 0 draws flat once, mode 1 smooth once, and any other value, such as 2 or -1, draws neither;
// TestMesh's flat and smooth record which drawing ran.
TEST(MeshRender, ShadingModeChoosesTheDrawing) {
    const struct {
        int32_t mode;
        int flat, smooth;
    } cases[] = {{0, 1, 0}, {1, 0, 1}, {2, 0, 0}, {-1, 0, 0}};
    for (const auto& c : cases) {
        TestMesh mesh;
        mesh.SetShadingMode(c.mode);
        mesh.Render(0, 0, 0, 0, 0, 0);
        EXPECT_EQ(mesh.flat, c.flat) << c.mode;
        EXPECT_EQ(mesh.smooth, c.smooth) << c.mode;
    }
}
