// KMeshBase: the state every renderer's mesh shares, its settings, texture
// ownership and the texture path rule. The readers and the writer are in
// KMeshASE.cpp, KMeshMilkShape.cpp and KMeshBinary.cpp.
#include "engine/mesh/KMeshBase.h"

#include <cmath>
#include <cstring>

#include "engine/KGraphic.h"
#include "engine/system/KSystem.h"

KMeshBase::~KMeshBase() {
    Free();
}

void KMeshBase::SetScale(float x, float y, float z) {
    _scaleX = x;
    _scaleY = y;
    _scaleZ = z;
}

void KMeshBase::SetShadingMode(int32_t mode) {
    _shadingMode = mode;
}

void KMeshBase::Render(float x, float y, float z, float angleX, float angleY, float angleZ) {
    if (_shadingMode == 0)
        RenderFlat(x, y, z, angleX, angleY, angleZ);
    else if (_shadingMode == 1)
        RenderSmooth(x, y, z, angleX, angleY, angleZ);
}

void KMeshBase::SetTexture(KGraphic* picture) {
    // The mesh's own texture given back to it stays its own to free.
    if (picture == _texture) return;
    if (_ownsTexture) delete _texture;
    _ownsTexture = false;
    _loadTexture = 0;
    _texture = picture;
}

void KMeshBase::SetBlending(uint8_t on, float alpha) {
    _blending = on;
    _blendAlpha = alpha;
}

// The texture name goes with the geometry: a binary file saved after another
// file was read must not carry the earlier file's texture.
void KMeshBase::Free() {
    std::vector<MeshVertex>().swap(_vertices);
    std::vector<MeshFace>().swap(_faces);
    if (_ownsTexture) {
        delete _texture;
        _texture = nullptr;
        _ownsTexture = false;
    }
    _textureName[0] = '\0';
}

void KMeshBase::startLoad(uint8_t loadTexture) {
    Free();
    _loadTexture = loadTexture;
}

bool KMeshBase::loaded() {
    MeshLoaded();
    return true;
}

bool KMeshBase::failed() {
    Free();
    return false;
}

void KMeshBase::setTextureName(const char* name, size_t length) {
    if (length > sizeof _textureName - 1) length = sizeof _textureName - 1;
    std::memcpy(_textureName, name, length);
    _textureName[length] = '\0';
}

namespace {
bool isSeparator(char c) {
    return c == '\\' || c == '/' || c == ':';
}

size_t afterLastSeparator(const char* text) {
    size_t after = 0;
    for (size_t i = 0; text[i]; i++)
        if (isSeparator(text[i])) after = i + 1;
    return after;
}
} // namespace

std::string KMeshBase::TexturePath(const char* meshFile, const char* textureName) {
    if (!meshFile) meshFile = "";
    if (!textureName) textureName = "";
    std::string path(meshFile, afterLastSeparator(meshFile));
    path += textureName + afterLastSeparator(textureName);
    KSystem::SlashesToBackslashes(&path[0]);
    return path;
}

// Half the field of view in radians: degrees x pi / 360, with pi / 360
// rounded to single precision, as the projections have always used it.
double KMeshBase::FrustumHalfHeight(double fieldOfViewDegrees, double nearZ) {
    return std::tan(fieldOfViewDegrees * 0.008726646502812704) * nearZ;
}

// An empty name loads nothing: there is no file to look for.
void KMeshBase::loadNamedTexture(const char* fileName, bool fromBinary) {
    if (_loadTexture != 1 || _textureName[0] == '\0') return;
    const std::string path = TexturePath(fileName, _textureName);
    KGraphic* picture = LoadTexturePicture(path.c_str(), fromBinary);
    if (!picture) {
        KSystem::ShowMessageBox("Could not load texture", "");
        return;
    }
    _texture = picture;
    _ownsTexture = true;
}
