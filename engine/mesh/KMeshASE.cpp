// The ASCII scene export reader. The text is searched for keys such as
// "*MESH_NUMVERTEX"; each vertex, face and texture entry is the next key
// after the previous entry, then the entry's index as decimal text, then its
// numbers. Numbers are runs of digits, '.' and '-'. A key the reader needs
// that is not there shows "Missing chunk" with the key; a missing entry
// fails the load.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/mesh/KMeshBase.h"
#include "engine/mesh/KMeshGeometry.h"
#include "engine/mesh/KMeshText.h"
#include "engine/system/KSystem.h"

using KMeshText::npos;

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

class AseText {
  public:
    explicit AseText(const std::string& text) : _text(text) {}

    // The end of the first key at or after `from`; npos, with the message,
    // when the text does not hold it.
    size_t Key(const char* key, size_t from) const {
        const size_t at = _text.find(key, from);
        if (at == npos) {
            KSystem::ShowMessageBox("Missing chunk", key);
            return npos;
        }
        return at + std::strlen(key);
    }

    // The count after a key: the first number after it, read up to the next
    // space or line end. 0 when the key or the number is missing.
    int64_t FindChunk(const char* key, size_t from) const {
        size_t at = Key(key, from);
        if (at == npos || (at = numberStart(at)) == npos) return 0;
        size_t end = at;
        while (end < _text.size() && _text[end] != ' ' && _text[end] != '\r' && _text[end] != '\n')
            end++;
        return KMeshText::ParseInteger(_text, at, end);
    }

    // The position after the entry's index: the next key after `from`, then
    // the index's decimal text after the key. npos when either is missing.
    size_t Entry(const char* key, uint32_t index, size_t from) const {
        const size_t at = Key(key, from);
        if (at == npos) return npos;
        const std::string digits = std::to_string(index);
        const size_t found = _text.find(digits, at);
        return found == npos ? npos : found + digits.size();
    }

    bool ReadIntAt(size_t& at, int64_t& value) const {
        size_t end;
        if (!run(at, end)) return false;
        value = KMeshText::ParseInteger(_text, at, end);
        at = end;
        return true;
    }

    bool ReadFloatAt(size_t& at, float& value) const {
        size_t end, used;
        if (!run(at, end)) return false;
        value = KMeshText::ToFloat(KMeshText::ParseFloat(_text, at, end, &used));
        at = end;
        return true;
    }

    // The text between the first two double quotes after `from` (empty
    // without them).
    std::pair<size_t, size_t> Quoted(size_t from) const {
        const size_t open = _text.find('"', from);
        if (open == npos) return {0, 0};
        const size_t close = _text.find('"', open + 1);
        if (close == npos) return {0, 0};
        return {open + 1, close - open - 1};
    }

    const std::string& Text() const { return _text; }

  private:
    size_t numberStart(size_t at) const {
        while (at < _text.size() && !isDigit(_text[at]) && _text[at] != '-')
            at++;
        return at < _text.size() ? at : npos;
    }

    // The run of digits, '.' and '-' from the first digit or '-' at or
    // after `at`; false when the text ends first.
    bool run(size_t& at, size_t& end) const {
        if ((at = numberStart(at)) == npos) return false;
        end = at;
        while (end < _text.size() &&
               (isDigit(_text[end]) || _text[end] == '.' || _text[end] == '-'))
            end++;
        return true;
    }

    const std::string& _text;
};

bool readVertices(const AseText& ase, uint32_t count, float scale,
                  std::vector<MeshVertex>& vertices) {
    size_t at = ase.Key("*MESH_VERTEX_LIST", 0);
    if (at == npos) return false;
    for (uint32_t i = 0; i < count; i++) {
        if ((at = ase.Entry("*MESH_VERTEX ", i, at)) == npos) return false;
        float p[3];
        for (float& value : p)
            if (!ase.ReadFloatAt(at, value)) return false;
        vertices.push_back({p[0] * scale, p[1] * scale, p[2] * scale, 0, 0, 0});
    }
    return true;
}

// Three indices after an entry's index.
bool readTriple(const AseText& ase, size_t& at, int64_t* values) {
    for (int k = 0; k < 3; k++)
        if (!ase.ReadIntAt(at, values[k])) return false;
    return true;
}

bool readFaces(const AseText& ase, uint32_t count, const std::vector<MeshVertex>& vertices,
               std::vector<MeshFace>& faces) {
    static const char kFaceList[] = "*MESH_FACE_LIST";
    size_t at = ase.Text().find(kFaceList);
    if (at == npos) {
        KSystem::ShowMessageBox("no faces node found! (*MESH_FACE_LIST)", "");
        return false;
    }
    at += sizeof kFaceList - 1;
    for (uint32_t j = 0; j < count; j++) {
        int64_t index[3];
        if ((at = ase.Entry("*MESH_FACE", j, at)) == npos || !readTriple(ase, at, index) ||
            !KMeshGeometry::AddFace(vertices, index, faces))
            return false;
    }
    return true;
}

// Texture points (u, v) of the texture vertex list.
bool readTextureVertices(const AseText& ase, uint32_t count, size_t& at,
                         std::vector<std::pair<float, float>>& points) {
    if ((at = ase.Key("*MESH_TVERTLIST", 0)) == npos) return false;
    for (uint32_t i = 0; i < count; i++) {
        float u, v;
        if ((at = ase.Entry("*MESH_TVERT", i, at)) == npos || !ase.ReadFloatAt(at, u) ||
            !ase.ReadFloatAt(at, v))
            return false;
        points.push_back({u, v});
    }
    return true;
}

// The texture faces give each face's corners their texture points, v turned
// over (1 - v); a face past the mesh's faces or a point index out of range
// leaves its corners at 0.
bool ReadASETextureVertices(const AseText& ase, std::vector<MeshFace>& faces) {
    const uint32_t count = KMeshText::ToCount(ase.FindChunk("*MESH_NUMTVERTEX", 0));
    if (count == 0) return true;
    size_t at = 0;
    std::vector<std::pair<float, float>> points;
    if (!readTextureVertices(ase, count, at, points)) return false;
    const uint32_t tvFaces = KMeshText::ToCount(ase.FindChunk("*MESH_NUMTVFACES ", at));
    if (tvFaces > faces.size())
        KSystem::ShowMessageBox("Texture mapping count doesn't match polygon count", "");
    if (tvFaces == 0) return true;
    if ((at = ase.Key("*MESH_TFACELIST", 0)) == npos) return false;
    for (uint32_t j = 0; j < tvFaces; j++) {
        int64_t index[3];
        if ((at = ase.Entry("*MESH_TFACE", j, at)) == npos || !readTriple(ase, at, index))
            return false;
        if (j >= faces.size()) continue;
        for (int k = 0; k < 3; k++) {
            if (index[k] < 0 || index[k] >= (int64_t)points.size()) continue;
            faces[j].corner[k].u = points[(size_t)index[k]].first;
            faces[j].corner[k].v = 1.0f - points[(size_t)index[k]].second;
        }
    }
    return true;
}

} // namespace

bool KMeshBase::LoadASE(const char* fileName, float scale, uint8_t loadTexture) {
    startLoad(loadTexture);
    std::string text;
    if (!KMeshText::ReadFile(fileName, text)) {
        KSystem::ShowMessageBox("File not found", fileName ? fileName : "");
        return failed();
    }
    const AseText ase(text);
    const uint32_t points = KMeshText::ToCount(ase.FindChunk("*MESH_NUMVERTEX", 0));
    if (points == 0) {
        KSystem::ShowMessageBox("No Vertices", "");
        return failed();
    }
    const uint32_t faces = KMeshText::ToCount(ase.FindChunk("*MESH_NUMFACES ", 0));
    if (faces == 0) {
        KSystem::ShowMessageBox("No faces in this asc", "");
        return failed();
    }
    if (!readVertices(ase, points, scale, _vertices)) return failed();
    KMeshGeometry::CenterVertices(_vertices);
    if (!readFaces(ase, faces, _vertices, _faces)) return failed();
    KMeshGeometry::ComputeVertexNormals(_vertices, _faces);

    const size_t bitmap = text.find("*BITMAP");
    if (bitmap == npos) {
        _loadTexture = 0;
        return loaded();
    }
    const std::pair<size_t, size_t> name = ase.Quoted(bitmap);
    setTextureName(text.data() + name.first, name.second);
    loadNamedTexture(fileName, false);
    if (!ReadASETextureVertices(ase, _faces)) return failed();
    return loaded();
}
