// Mesh records: the vertex and face of a mesh in memory, which are also the
// records of the engine's binary mesh file, and that file's header. The file
// holds a 272-byte header, then the vertex records, then the face records,
// nothing else; every number is little-endian. Encode and Decode turn the
// records into those bytes and back, field by field.
#pragma once

#include <cstddef>
#include <cstdint>

struct MeshVertex {
    float x, y, z;
    float nx, ny, nz; // vertex normal
};

// A face's corner: its texture point and 16 bytes that the file keeps as 0.
struct MeshCorner {
    float u, v;
    uint8_t reserved[16];
};

struct MeshFace {
    uint32_t a, b, c;     // vertex indices
    float nx, ny, nz;     // face normal
    MeshCorner corner[3]; // A, B, C
};

// A corner as a renderer draws it (the Direct3D vertex of position, normal
// and one texture point, 32 bytes).
struct RenderVertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};

// The binary file's header as it lies in the file (read and written byte by
// byte through the offsets below, never as a whole).
struct MeshFileHeader {
    uint8_t magic[4];
    char textureName[260];
    uint32_t pointCount;
    uint32_t faceCount;
};

static_assert(sizeof(MeshFileHeader) == 272, "file header");
static_assert(offsetof(MeshFileHeader, textureName) == 4, "texture name");
static_assert(offsetof(MeshFileHeader, pointCount) == 264, "point count");
static_assert(offsetof(MeshFileHeader, faceCount) == 268, "face count");
static_assert(sizeof(MeshVertex) == 24, "vertex record");
static_assert(sizeof(RenderVertex) == 32, "render vertex");
static_assert(offsetof(MeshVertex, nx) == 12, "vertex normal");
static_assert(sizeof(MeshCorner) == 24, "corner");
static_assert(sizeof(MeshFace) == 96, "face record");
static_assert(offsetof(MeshFace, nx) == 12, "face normal");
static_assert(offsetof(MeshFace, corner) == 24, "corner A");
static_assert(offsetof(MeshFace, corner) + sizeof(MeshCorner) == 48, "corner B");

namespace KMeshRecords {

const size_t kHeaderSize = sizeof(MeshFileHeader);
const size_t kVertexSize = sizeof(MeshVertex);
const size_t kFaceSize = sizeof(MeshFace);
const size_t kTextureNameOffset = offsetof(MeshFileHeader, textureName);
const size_t kTextureNameSize = sizeof(MeshFileHeader::textureName);
const size_t kPointCountOffset = offsetof(MeshFileHeader, pointCount);
const size_t kFaceCountOffset = offsetof(MeshFileHeader, faceCount);
// The file's first bytes: " d3k". Written, never checked on reading.
const uint8_t kMagic[4] = {0x20, 0x64, 0x33, 0x6B};

void EncodeVertex(const MeshVertex& vertex, uint8_t* out);
MeshVertex DecodeVertex(const uint8_t* in);
// The corners' reserved bytes are written as 0 and read as 0.
void EncodeFace(const MeshFace& face, uint8_t* out);
MeshFace DecodeFace(const uint8_t* in);

uint32_t ReadU32(const uint8_t* in);
void WriteU32(uint32_t value, uint8_t* out);

// Bytes a file of these counts takes, in 64 bits (no overflow for any u32).
uint64_t FileSize(uint32_t pointCount, uint32_t faceCount);

} // namespace KMeshRecords
