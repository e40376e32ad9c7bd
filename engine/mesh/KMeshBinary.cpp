// The engine's binary mesh file: reading and writing. The file is checked
// before anything is allocated: its size must hold the header and the
// records the header counts, and every read must return what it asked for.
// The binary reader's messages have no caption.
#include <cstdio>
#include <new>
#include <vector>

#include "engine/mesh/KMeshBase.h"
#include "engine/mesh/KMeshGeometry.h"
#include "engine/system/KSystem.h"

using namespace KMeshRecords;

namespace {

// The file's size, or -1 when it cannot be told.
int64_t fileSize(FILE* file) {
    if (std::fseek(file, 0, SEEK_END) != 0) return -1;
    const long size = std::ftell(file);
    if (size < 0 || std::fseek(file, 0, SEEK_SET) != 0) return -1;
    return size;
}

bool readExactly(FILE* file, std::vector<uint8_t>& bytes, size_t size) {
    bytes.resize(size);
    return size == 0 || std::fread(bytes.data(), 1, size, file) == size;
}

// count records of recordSize bytes, decoded; false when the memory cannot
// be had (the message given) or the file reads short.
template <typename Record, typename Decode>
bool readRecords(FILE* file, uint32_t count, size_t recordSize, Decode decode, const char* noMemory,
                 std::vector<Record>& records) {
    std::vector<uint8_t> bytes;
    try {
        records.resize(count);
        bytes.reserve((size_t)count * recordSize);
    } catch (const std::bad_alloc&) {
        KSystem::ShowMessageBox("", noMemory);
        return false;
    }
    if (!readExactly(file, bytes, (size_t)count * recordSize)) return false;
    for (uint32_t i = 0; i < count; i++)
        records[i] = decode(&bytes[(size_t)i * recordSize]);
    return true;
}

bool writeAll(FILE* file, const std::vector<uint8_t>& bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

} // namespace

bool KMeshBase::LoadMeshBinary(const char* fileName, uint8_t loadTexture) {
    startLoad(loadTexture);
    FILE* file = fileName ? std::fopen(fileName, "rb") : nullptr;
    if (!file) return failed();
    std::vector<uint8_t> header;
    const int64_t size = fileSize(file);
    bool ok = size >= 0 && readExactly(file, header, kHeaderSize);
    const uint32_t points = ok ? ReadU32(&header[kPointCountOffset]) : 0;
    const uint32_t faces = ok ? ReadU32(&header[kFaceCountOffset]) : 0;
    if (ok && (points == 0 || faces == 0)) {
        KSystem::ShowMessageBox("", "Error _faceCount <= 0 || _pointCount <= 0");
        ok = false;
    }
    ok = ok && FileSize(points, faces) <= (uint64_t)size &&
         readRecords(file, points, kVertexSize, DecodeVertex, "Error meshPtr==NULL", _vertices) &&
         readRecords(file, faces, kFaceSize, DecodeFace, "Error meshFacesPtr==NULL", _faces) &&
         KMeshGeometry::IndicesValid(_faces, points);
    std::fclose(file);
    if (!ok) return failed();
    setTextureName((const char*)&header[kTextureNameOffset], kTextureNameSize - 1);
    MeshLoaded();
    loadNamedTexture(fileName, true);
    return true;
}

bool KMeshBase::SaveMeshBinary(const char* fileName) {
    if (_faces.empty() || !fileName) return false;
    std::vector<uint8_t> header(kHeaderSize, 0), vertices(_vertices.size() * kVertexSize),
        faces(_faces.size() * kFaceSize);
    for (int i = 0; i < 4; i++)
        header[i] = kMagic[i];
    for (size_t i = 0; i + 1 < kTextureNameSize && _textureName[i]; i++)
        header[kTextureNameOffset + i] = (uint8_t)_textureName[i];
    WriteU32((uint32_t)_vertices.size(), &header[kPointCountOffset]);
    WriteU32((uint32_t)_faces.size(), &header[kFaceCountOffset]);
    for (size_t i = 0; i < _vertices.size(); i++)
        EncodeVertex(_vertices[i], &vertices[i * kVertexSize]);
    for (size_t i = 0; i < _faces.size(); i++)
        EncodeFace(_faces[i], &faces[i * kFaceSize]);

    FILE* file = std::fopen(fileName, "wb");
    if (!file) return false;
    const bool written =
        writeAll(file, header) && writeAll(file, vertices) && writeAll(file, faces);
    const bool closed = std::fclose(file) == 0;
    return written && closed;
}
