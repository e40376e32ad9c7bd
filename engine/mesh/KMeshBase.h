// KMeshBase: what every renderer's mesh shares: the vertices and faces, the
// texture and its ownership, the drawing settings, the three readers (ASCII
// scene export, MilkShape 3D ASCII, binary) and the binary writer. A
// renderer's mesh adds the projection, the 3D bracket and the drawing, and
// says how it makes a texture picture.
//
// Readers start from an empty mesh and leave it empty when they fail. They
// report through KSystem::ShowMessageBox with the captions the engine has
// always used ("File not found", "No Vertices", "Missing chunk", ...); a
// face naming a vertex that does not exist fails the load.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/KMesh.h"
#include "engine/mesh/KMeshRecords.h"

class KMeshBase : public KMesh {
  public:
    KMeshBase() = default;
    ~KMeshBase() override;
    KMeshBase(const KMeshBase&) = delete;
    KMeshBase& operator=(const KMeshBase&) = delete;

    void SetScale(float x, float y, float z) override;
    void SetShadingMode(int32_t mode) override;
    void Render(float x, float y, float z, float angleX, float angleY, float angleZ) override;
    void SetTexture(KGraphic* picture) override;
    void SetBlending(uint8_t on, float alpha) override;
    bool LoadASE(const char* fileName, float scale, uint8_t loadTexture) override;
    bool LoadMilkShapeASCII(const char* fileName, float scale, uint8_t loadTexture) override;
    bool LoadMeshBinary(const char* fileName, uint8_t loadTexture) override;
    bool SaveMeshBinary(const char* fileName) override;
    void Free() override;

    uint32_t GetPointCount() const { return (uint32_t)_vertices.size(); }
    uint32_t GetFaceCount() const { return (uint32_t)_faces.size(); }
    const std::vector<MeshVertex>& GetVertices() const { return _vertices; }
    const std::vector<MeshFace>& GetFaces() const { return _faces; }
    const char* GetTextureName() const { return _textureName; }
    KGraphic* GetTexture() const { return _texture; }
    bool OwnsTexture() const { return _ownsTexture; }

    // Where a mesh file's texture is looked for: the folder of the mesh
    // file (up to and with its last '\', '/' or ':'; none: the current
    // folder) and the file part of the texture name, slashes turned into
    // backslashes. "data\ship.ase" with "C:\maps\wood.bmp" or "wood.bmp"
    // gives "data\wood.bmp".
    static std::string TexturePath(const char* meshFile, const char* textureName);

    // Half the height of the near plane of a perspective projection with
    // this vertical field of view, which every renderer's SetPerspective
    // builds its frustum from.
    static double FrustumHalfHeight(double fieldOfViewDegrees, double nearZ);

  protected:
    // Makes a picture and loads it from path (fromBinary: for a binary mesh
    // file, else for an ASCII scene export); null when it does not load.
    virtual KGraphic* LoadTexturePicture(const char* path, bool fromBinary) = 0;
    // After every successful load.
    virtual void MeshLoaded() {}

    KGraphic* _texture = nullptr;
    uint8_t _loadTexture = 0; // the readers load the texture the file names
    // The mesh made _texture and deletes it. Kept apart from _loadTexture: a
    // caller's picture stays the caller's whatever a later read asks for.
    bool _ownsTexture = false;
    char _textureName[KMeshRecords::kTextureNameSize] = {};
    uint8_t _blending = 0;
    float _blendAlpha = 1.0f; // kept, not used in drawing
    float _scaleX = 1.0f, _scaleY = 1.0f, _scaleZ = 1.0f;
    int32_t _shadingMode = 0;
    std::vector<MeshVertex> _vertices;
    std::vector<MeshFace> _faces;

  private:
    // The start of every load: an empty mesh.
    void startLoad(uint8_t loadTexture);
    // Loads the texture named by _textureName for a mesh read from fileName
    // when _loadTexture asks for it; "Could not load texture" when it fails.
    void loadNamedTexture(const char* fileName, bool fromBinary);
    // The end of every successful load.
    bool loaded();
    // The end of every failed load: the mesh is empty again.
    bool failed();
    // At most 259 characters of name, NUL-terminated.
    void setTextureName(const char* name, size_t length);
};
