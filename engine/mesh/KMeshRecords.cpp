// Mesh records as little-endian bytes.
#include "engine/mesh/KMeshRecords.h"

#include <cstring>

namespace {

// The little-endian integer's bit pattern is copied unchanged into the float, so any value,
// not-a-number included, reads back exactly as writeFloat stored it.
float readFloat(const uint8_t* in) {
    const uint32_t bits = KMeshRecords::ReadU32(in);
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

void writeFloat(float value, uint8_t* out) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    KMeshRecords::WriteU32(bits, out);
}

void writeFloats(const float* values, size_t count, uint8_t* out) {
    for (size_t i = 0; i < count; i++)
        writeFloat(values[i], out + 4 * i);
}

void readFloats(const uint8_t* in, size_t count, float* values) {
    for (size_t i = 0; i < count; i++)
        values[i] = readFloat(in + 4 * i);
}

} // namespace

uint32_t KMeshRecords::ReadU32(const uint8_t* in) {
    // Byte 0 is the lowest, whatever the host's byte order: bytes 01 02 00 00 give 0x201, which is
    // 513.
    return (uint32_t)in[0] | (uint32_t)in[1] << 8 | (uint32_t)in[2] << 16 | (uint32_t)in[3] << 24;
}

void KMeshRecords::WriteU32(uint32_t value, uint8_t* out) {
    for (int i = 0; i < 4; i++)
        out[i] = (uint8_t)(value >> (8 * i));
}

void KMeshRecords::EncodeVertex(const MeshVertex& vertex, uint8_t* out) {
    const float values[6] = {vertex.x, vertex.y, vertex.z, vertex.nx, vertex.ny, vertex.nz};
    writeFloats(values, 6, out);
}

MeshVertex KMeshRecords::DecodeVertex(const uint8_t* in) {
    float values[6];
    readFloats(in, 6, values);
    return {values[0], values[1], values[2], values[3], values[4], values[5]};
}

void KMeshRecords::EncodeFace(const MeshFace& face, uint8_t* out) {
    // Zeroing first means the bytes the fields below leave unset are written as zero. These are
    // the last 16 bytes of each 24-byte corner block and anything else up to kFaceSize.
    std::memset(out, 0, kFaceSize);
    WriteU32(face.a, out);
    WriteU32(face.b, out + 4);
    WriteU32(face.c, out + 8);
    const float normal[3] = {face.nx, face.ny, face.nz};
    writeFloats(normal, 3, out + 12);
    for (int i = 0; i < 3; i++) {
        const float uv[2] = {face.corner[i].u, face.corner[i].v};
        // Corner i starts at byte 24 + 24i, that is at 24, 48 and 72, with u first and v 4 bytes
        // later.
        writeFloats(uv, 2, out + 24 + 24 * i);
    }
}

MeshFace KMeshRecords::DecodeFace(const uint8_t* in) {
    MeshFace face;
    // Every field the record does not carry starts as zero.
    std::memset(&face, 0, sizeof face);
    face.a = ReadU32(in);
    face.b = ReadU32(in + 4);
    face.c = ReadU32(in + 8);
    float normal[3];
    readFloats(in + 12, 3, normal);
    face.nx = normal[0];
    face.ny = normal[1];
    face.nz = normal[2];
    for (int i = 0; i < 3; i++) {
        face.corner[i].u = readFloat(in + 24 + 24 * i);
        face.corner[i].v = readFloat(in + 28 + 24 * i);
    }
    return face;
}

uint64_t KMeshRecords::FileSize(uint32_t pointCount, uint32_t faceCount) {
    // Each product is widened to 64 bits before the multiply, so counts near 2^32 cannot wrap
    // around to a small size that a short file would pass.
    return kHeaderSize + (uint64_t)kVertexSize * pointCount + (uint64_t)kFaceSize * faceCount;
}
