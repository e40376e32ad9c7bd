// Mesh geometry: centring, face normals, vertex normals, index checks.
#include "engine/mesh/KMeshGeometry.h"

#include <cmath>

void KMeshGeometry::CenterVertices(std::vector<MeshVertex>& vertices) {
    if (vertices.empty()) return;
    float low[3] = {0, 0, 0}, high[3] = {0, 0, 0};
    for (const MeshVertex& v : vertices) {
        const float p[3] = {v.x, v.y, v.z};
        for (int i = 0; i < 3; i++) {
            if (p[i] < low[i]) low[i] = p[i];
            if (p[i] > high[i]) high[i] = p[i];
        }
    }
    // The centre is the box's midpoint on each axis: y from -4 to 2 gives a box of -4..2 and a
    // centre of -1, so every y moves up by 1.
    const float centre[3] = {(low[0] + high[0]) * 0.5f, (low[1] + high[1]) * 0.5f,
                             (low[2] + high[2]) * 0.5f};
    for (MeshVertex& v : vertices) {
        v.x -= centre[0];
        v.y -= centre[1];
        v.z -= centre[2];
    }
}

void KMeshGeometry::FaceNormal(const MeshVertex& p0, const MeshVertex& p1, const MeshVertex& p2,
                               float* normal) {
    // The subtraction and the cross product run in double, and only the normalised result is
    // rounded to float.
    const double e1[3] = {(double)p1.x - p0.x, (double)p1.y - p0.y, (double)p1.z - p0.z};
    const double e2[3] = {(double)p2.x - p0.x, (double)p2.y - p0.y, (double)p2.z - p0.z};
    // This is e1 × e2. For p0 (0,0,0), p1 (1,0,0) and p2 (0,1,0) it gives (0,0,1), so a triangle
    // that is counter-clockwise seen from +z faces +z.
    const double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                         e1[0] * e2[1] - e1[1] * e2[0]};
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // A face without area has no direction: 0 rather than not-a-number,
    // which would spread into the vertex normals around it.
    for (int i = 0; i < 3; i++)
        normal[i] = length > 0 ? (float)(n[i] / length) : 0.0f;
}

bool KMeshGeometry::AddFace(const std::vector<MeshVertex>& vertices, const int64_t* index,
                            std::vector<MeshFace>& faces) {
    // The indices arrive as int64_t from the text readers, so both negative and too-large values
    // are caught here before the narrowing to uint32_t below.
    for (int k = 0; k < 3; k++)
        if (index[k] < 0 || index[k] >= (int64_t)vertices.size()) return false;
    MeshFace face = {};
    face.a = (uint32_t)index[0];
    face.b = (uint32_t)index[1];
    face.c = (uint32_t)index[2];
    float n[3];
    FaceNormal(vertices[face.a], vertices[face.b], vertices[face.c], n);
    face.nx = n[0];
    face.ny = n[1];
    face.nz = n[2];
    faces.push_back(face);
    return true;
}

// The faces are scanned once: for every vertex the first two faces that use
// it are noted, which gives what a scan of all faces per vertex would.
void KMeshGeometry::ComputeVertexNormals(std::vector<MeshVertex>& vertices,
                                         const std::vector<MeshFace>& faces) {
    // Face indices must already be below vertices.size(), because first and second are indexed by
    // them without a check; AddFace and IndicesValid make sure of this before this runs.
    if (faces.size() < 2 || vertices.empty()) return;
    // faces.size() is never a face index, so it marks a slot with no face noted yet.
    const size_t none = faces.size();
    std::vector<size_t> first(vertices.size(), none), second(vertices.size(), none);
    for (size_t f = 0; f < faces.size(); f++) {
        const uint32_t used[3] = {faces[f].a, faces[f].b, faces[f].c};
        for (int k = 0; k < 3; k++) {
            const uint32_t v = used[k];
            // Without this, a face listing the same vertex twice (a equal to b) would fill both
            // slots with itself.
            if (first[v] == f || second[v] == f) continue; // a face counts once
            if (first[v] == none)
                first[v] = f;
            else if (second[v] == none)
                second[v] = f;
        }
    }
    for (size_t v = 0; v < vertices.size(); v++) {
        const MeshFace& a = faces[first[v] == none ? faces.size() - 1 : first[v]];
        float n[3] = {a.nx, a.ny, a.nz};
        if (second[v] != none) {
            const MeshFace& b = faces[second[v]];
            // The sum is halved but not rescaled: normals (1,0,0) and (0,1,0) give (0.5,0.5,0),
            // whose length is about 0.71.
            n[0] = (n[0] + b.nx) / 2;
            n[1] = (n[1] + b.ny) / 2;
            n[2] = (n[2] + b.nz) / 2;
        }
        vertices[v].nx = n[0];
        vertices[v].ny = n[1];
        vertices[v].nz = n[2];
    }
}

std::vector<RenderVertex> KMeshGeometry::RenderVertices(const std::vector<MeshVertex>& vertices,
                                                            const std::vector<MeshFace>& faces,
                                                            bool smooth) {
    std::vector<RenderVertex> out;
    // Corners are written per face, not shared, so a vertex used by n faces appears n times, each
    // time with that face's texture point and, when flat, that face's normal.
    out.reserve(faces.size() * 3);
    for (const MeshFace& face : faces) {
        const uint32_t corners[3] = {face.a, face.b, face.c};
        for (int k = 0; k < 3; k++) {
            const MeshVertex& v = vertices[corners[k]];
            out.push_back({v.x, v.y, v.z, smooth ? v.nx : face.nx, smooth ? v.ny : face.ny,
                           smooth ? v.nz : face.nz, face.corner[k].u, face.corner[k].v});
        }
    }
    return out;
}

bool KMeshGeometry::IndicesValid(const std::vector<MeshFace>& faces, uint32_t pointCount) {
    // The bound is the count passed in, so the binary reader checks against the header's point
    // count, which equals the vertices it just read.
    for (const MeshFace& face : faces)
        if (face.a >= pointCount || face.b >= pointCount || face.c >= pointCount) return false;
    return true;
}
