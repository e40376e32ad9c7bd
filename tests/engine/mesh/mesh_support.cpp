// What the mesh file tests share.
#include "tests/engine/mesh/mesh_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace meshtest {

// Each CountedPicture constructor raises this and each destructor lowers it, so it starts at zero.
int CountedPicture::s_live = 0;
std::vector<Message> MessageLog::s_messages;

std::string Fixture(const char* name) {
    return std::string(QW_FIXTURES) + "/engine/mesh/" + name;
}

std::string TempFile(const std::string& name, const std::string& bytes) {
    // The same name gives the same path, so writing it again replaces the earlier file.
    const std::string path = testing::TempDir() + "qw-mesh-" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void PutU32(std::string& bytes, uint32_t value) {
    // Least significant byte first: 0x01020304 is written as 04 03 02 01.
    for (int i = 0; i < 4; i++)
        bytes += (char)(value >> (8 * i) & 0xFF);
}

void PutFloat(std::string& bytes, float value) {
    uint32_t bits;
    // Copies the float's bits unchanged, so PutU32 writes its IEEE layout.
    std::memcpy(&bits, &value, 4);
    PutU32(bytes, bits);
}

std::string BinaryMesh(const std::string& textureName,
                       const std::vector<std::vector<float>>& points,
                       const std::vector<BinaryFace>& faces, uint32_t pointCount,
                       uint32_t faceCount) {
    std::string bytes = " d3k";
    std::string name = textureName.substr(0, 260);
    // Cut or padded with zeros to exactly 260 bytes, keeping the header at 272.
    name.resize(260, '\0');
    bytes += name;
    // Counts are written as given, not taken from the vectors, so a file can disagree with its own
    // contents.
    PutU32(bytes, pointCount);
    PutU32(bytes, faceCount);
    for (const std::vector<float>& p : points)
        for (float v : p)
            PutFloat(bytes, v);
    for (const BinaryFace& f : faces) {
        PutU32(bytes, f.a);
        PutU32(bytes, f.b);
        PutU32(bytes, f.c);
        for (float v : f.normal)
            PutFloat(bytes, v);
        for (const auto& uv : f.uv) {
            PutFloat(bytes, uv[0]);
            PutFloat(bytes, uv[1]);
            // Each of the three texture points takes 8 bytes plus 16 zeros, so a face is 12 + 12 +
            // 72 = 96 bytes.
            bytes.append(16, '\0');
        }
    }
    return bytes;
}

} // namespace meshtest
