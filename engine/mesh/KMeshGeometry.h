// Mesh geometry after reading: centring the vertices, face normals and
// vertex normals, and the check that every face names existing vertices.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/mesh/KMeshRecords.h"

namespace KMeshGeometry {

// Moves the vertices by minus the centre of their box; the box starts as the
// origin, so it always contains it (vertices at x 10..20 move by -10).
void CenterVertices(std::vector<MeshVertex>& vertices);

// The unit normal of the triangle p0, p1, p2 (counter-clockwise front),
// computed in double precision; (0, 0, 0) for a triangle without area.
void FaceNormal(const MeshVertex& p0, const MeshVertex& p1, const MeshVertex& p2, float* normal);

// Appends the face of these vertex indices with its normal; false, with
// nothing appended, when an index names no vertex.
bool AddFace(const std::vector<MeshVertex>& vertices, const int64_t* index,
             std::vector<MeshFace>& faces);

// Each vertex normal becomes the mean of the normals of the first two faces
// (in face order) that use the vertex: one face gives its normal, none the
// last face's normal. With fewer than two faces the normals stay as they are.
void ComputeVertexNormals(std::vector<MeshVertex>& vertices, const std::vector<MeshFace>& faces);

// Three corners per face (A, B, C) with their positions and texture points,
// and the face's normal (flat) or each vertex's own normal (smooth).
std::vector<RenderVertex> RenderVertices(const std::vector<MeshVertex>& vertices,
                                             const std::vector<MeshFace>& faces, bool smooth);

// True when every face's indices are below pointCount.
bool IndicesValid(const std::vector<MeshFace>& faces, uint32_t pointCount);

} // namespace KMeshGeometry
