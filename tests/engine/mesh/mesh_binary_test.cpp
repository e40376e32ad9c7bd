// The binary mesh file: reading files laid out byte by byte in the test,
// the checks that keep a damaged file from being trusted, and saving then
// reading back byte for byte.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/engine/mesh/mesh_support.h"

using namespace meshtest;

namespace {

// Each row is one vertex record as the reader must return it: position x, y, z, then normal x, y,
// z. Normals such as (9, 9, 9) are not unit length, so any recomputing or normalising by the
// reader would show.
const std::vector<std::vector<float>> kPoints = {
    {1, 2, 3, 9, 9, 9}, {4, 5, 6, 0, 0, -1}, {7, 8, 9, 0.5f, 0.25f, 0}};
// Normals and texture points that no reader would compute: they must come
// back as they stand.
const std::vector<BinaryFace> kFaces = {
    {0, 1, 2, {7, 7, 7}, {{0.1f, 0.2f}, {0.3f, 0.4f}, {0.5f, 0.6f}}},
    {2, 1, 0, {0, 0, 0}, {{1, 1}, {2, 2}, {-1, -2}}}};

// Lays out the three points and two faces with counts 3 and 2, then writes the given four bytes
// over the start of the file, where the magic sits.
std::string goodFile(const std::string& magic = " d3k") {
    std::string bytes = BinaryMesh("maps/wood.bmp", kPoints, kFaces, 3, 2);
    bytes.replace(0, 4, magic);
    return bytes;
}

} // namespace

// Both magics are expected to load the same records, so nothing here depends on the first four
// bytes.
TEST(MeshBinaryReader, ReadsRecordsAsTheyStandWhateverTheMagic) {
    for (const char* magic : {" d3k", "XXXX"}) {
        SCOPED_TRACE(magic);
        MessageLog log;
        TestMesh mesh;
        // A second argument of 0 leaves the texture unloaded: the name is still kept, but no
        // texture path is tried, as the last two checks show.
        ASSERT_TRUE(mesh.LoadMeshBinary(TempFile("good.bin", goodFile(magic)).c_str(), 0));
        EXPECT_TRUE(log.Shown().empty());
        ASSERT_EQ(mesh.GetPointCount(), 3u);
        ASSERT_EQ(mesh.GetFaceCount(), 2u);
        for (size_t i = 0; i < 3; i++) {
            const MeshVertex& v = mesh.GetVertices()[i];
            const float got[6] = {v.x, v.y, v.z, v.nx, v.ny, v.nz};
            for (int k = 0; k < 6; k++)
                EXPECT_EQ(got[k], kPoints[i][k]) << i << "," << k;
        }
        for (size_t j = 0; j < 2; j++) {
            const MeshFace& f = mesh.GetFaces()[j];
            EXPECT_EQ(f.a, kFaces[j].a);
            EXPECT_EQ(f.c, kFaces[j].c);
            EXPECT_EQ(f.nx, kFaces[j].normal[0]);
            for (int k = 0; k < 3; k++) {
                EXPECT_EQ(f.corner[k].u, kFaces[j].uv[k][0]);
                EXPECT_EQ(f.corner[k].v, kFaces[j].uv[k][1]);
            }
        }
        EXPECT_STREQ(mesh.GetTextureName(), "maps/wood.bmp");
        EXPECT_TRUE(mesh.texturePaths.empty());
    }
}

TEST(MeshBinaryReader, DamagedFilesFailAndLeaveTheMeshEmpty) {
    const std::string good = goodFile();
    std::string badIndex = good;
    // Header 272 bytes, 24 bytes per point, 96 per face, and C lies 8 bytes into a face: 272 + 72
    // + 96 + 8 = 448. Face 1 is {2, 1, 0}, so its C is 0, and the byte written makes it read as 3,
    // one past the last of the three vertices.
    badIndex[272 + 3 * 24 + 96 + 8] = 3; // face 1's C = the vertex count
    std::string hugeCounts = good;
    // Bytes 264 to 271 hold the two 32-bit counts; all 0xFF makes each the largest 32-bit value,
    // far more records than the file holds.
    hugeCounts.replace(264, 8, std::string(8, '\xFF'));
    // Only zero counts are reported; every other damaged file is expected to fail with no message
    // at all.
    const std::vector<Message> zeroCount = {{"", "Error _faceCount <= 0 || _pointCount <= 0"}};
    const struct {
        const char* name;
        std::string bytes;
        std::vector<Message> messages;
    } cases[] = {
        {"no faces", BinaryMesh("", kPoints, {}, 3, 0), zeroCount},
        {"no vertices", BinaryMesh("", {}, kFaces, 0, 2), zeroCount},
        {"header cut short", good.substr(0, 200), {}},
        {"empty file", "", {}},
        {"one byte missing", good.substr(0, good.size() - 1), {}},
        {"counts past the file", hugeCounts, {}},
        {"face index = vertex count", badIndex, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MessageLog log;
        TestMesh mesh;
        // Asked to load the texture as well, every case must still fail and leave no points,
        // faces, texture name or texture paths behind.
        EXPECT_FALSE(mesh.LoadMeshBinary(TempFile("bad.bin", c.bytes).c_str(), 1));
        EXPECT_EQ(mesh.GetPointCount(), 0u);
        EXPECT_EQ(mesh.GetFaceCount(), 0u);
        EXPECT_STREQ(mesh.GetTextureName(), "");
        EXPECT_TRUE(mesh.texturePaths.empty());
        EXPECT_EQ(log.Shown(), c.messages);
    }
    MessageLog log;
    TestMesh mesh;
    // A file that cannot be opened also fails without a message.
    EXPECT_FALSE(mesh.LoadMeshBinary(Fixture("missing.bin").c_str(), 1));
    EXPECT_TRUE(log.Shown().empty());
}

TEST(MeshBinaryReader, TextureNameIsCutToItsFieldAndLoadedFromTheMeshFolder) {
    MessageLog log;
    TestMesh mesh;
    const std::string longName(300, 'n');
    ASSERT_TRUE(mesh.LoadMeshBinary(
        TempFile("long.bin", BinaryMesh(longName, kPoints, kFaces, 3, 2)).c_str(), 1));
    // Only the first 259 of the 300 characters are kept, and the load still succeeds.
    EXPECT_EQ(std::string(mesh.GetTextureName()), longName.substr(0, 259));

    const std::string path = TempFile("named.bin", goodFile());
    ASSERT_TRUE(mesh.LoadMeshBinary(path.c_str(), 1));
    ASSERT_EQ(mesh.texturePaths.size(), 2u);
    // The mesh file's folder, up to and including its last '/', '\\' or ':', then only the file
    // part of the stored name, with every '/' turned into '\\' as the texture path rule writes it.
    std::string want = path.substr(0, path.find_last_of("/\\:") + 1) + "wood.bmp";
    for (char& ch : want)
        if (ch == '/') ch = '\\';
    EXPECT_EQ(mesh.texturePaths[1].first, want);
    EXPECT_TRUE(mesh.texturePaths[1].second);
    // The texture loaded from the mesh folder belongs to the mesh.
    EXPECT_TRUE(mesh.OwnsTexture());
    EXPECT_TRUE(log.Shown().empty());
}

// The saved file is checked against the layout written out by hand; read
// back and saved again it gives the same bytes.
TEST(MeshBinaryWriter, SavesTheLayoutAndReadsBackByteForByte) {
    MessageLog log;
    TestMesh mesh;
    // Loads the four-corner fixture; the saved bytes must then match the layout written out below.
    ASSERT_TRUE(mesh.LoadASE(Fixture("textured.ase").c_str(), 1, 0));
    const std::string first = TempFile("saved1.bin", "");
    ASSERT_TRUE(mesh.SaveMeshBinary(first.c_str()));

    // textured.ase: corners (-2,-1), (2,-1), (2,1), (-2,1) at z 0 (centred
    // already), faces 0-1-2 and 0-2-3 facing +z, so every normal is +z.
    const std::vector<std::vector<float>> points = {
        {-2, -1, 0, 0, 0, 1}, {2, -1, 0, 0, 0, 1}, {2, 1, 0, 0, 0, 1}, {-2, 1, 0, 0, 0, 1}};
    const std::vector<BinaryFace> faces = {{0, 1, 2, {0, 0, 1}, {{0, 0.75f}, {1, 0.75f}, {1, 0}}},
                                           {0, 2, 3, {0, 0, 1}, {{0.5f, 1}, {1, 0}, {0, 0}}}};
    const std::string saved = FileBytes(first);
    // The texture name is saved as it stands in the scene file, drive letter and backslashes
    // included.
    EXPECT_EQ(saved, BinaryMesh("C:\\maps\\wood.bmp", points, faces, 4, 2));

    TestMesh again;
    // Read back without its texture and saved again; equal bytes show that the read lost or
    // changed nothing the file holds, texture or not.
    ASSERT_TRUE(again.LoadMeshBinary(first.c_str(), 0));
    const std::string second = TempFile("saved2.bin", "");
    ASSERT_TRUE(again.SaveMeshBinary(second.c_str()));
    EXPECT_EQ(FileBytes(second), saved);
    EXPECT_STREQ(again.GetTextureName(), "C:\\maps\\wood.bmp");
}

TEST(MeshBinaryWriter, FailuresAreReported) {
    TestMesh empty;
    // A mesh with nothing loaded is refused.
    EXPECT_FALSE(empty.SaveMeshBinary(TempFile("empty.bin", "").c_str()));
    TestMesh mesh;
    ASSERT_TRUE(mesh.LoadASE(Fixture("quad.ase").c_str(), 1, 0));
    // A file in a folder that does not exist cannot be created.
    EXPECT_FALSE(mesh.SaveMeshBinary((Fixture("no-such-folder") + "/mesh.bin").c_str()));
#ifndef _WIN32
    // Every write to this device fails for want of space.
    EXPECT_FALSE(mesh.SaveMeshBinary("/dev/full"));
#endif
}
