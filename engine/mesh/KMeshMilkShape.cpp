// The MilkShape 3D ASCII reader. The mesh is the one whose line reads
// "object" 0 0 (named object, flags 0, material 0); then come its vertex
// count and vertex lines (flags, x, y, z, u, v, bone), its normal count and
// normal lines (skipped), its triangle count and triangle lines (flags,
// three vertex indices, three normal indices, smoothing group). Lines end
// with a carriage return or a line feed; each line's numbers are read from
// that line alone. No texture is read.
#include <string>
#include <vector>

#include "engine/mesh/KMeshBase.h"
#include "engine/mesh/KMeshGeometry.h"
#include "engine/mesh/KMeshText.h"
#include "engine/system/KSystem.h"

using KMeshText::npos;

namespace {

const char kMeshKey[] = "object\" 0 0";

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// One line's numbers, read in turn.
class Fields {
  public:
    Fields(const std::string& text, size_t at, size_t end) : _text(&text), _at(at), _end(end) {}

    bool Int(int64_t& value) {
        skipBlanks();
        size_t digits = _at;
        if (digits < _end && (text()[digits] == '-' || text()[digits] == '+')) digits++;
        size_t stop = digits;
        while (stop < _end && text()[stop] >= '0' && text()[stop] <= '9')
            stop++;
        if (stop == digits) return false;
        value = KMeshText::ParseInteger(text(), _at, stop);
        _at = stop;
        return true;
    }

    bool Float(float& value) {
        skipBlanks();
        size_t used = 0;
        const double read = KMeshText::ParseFloat(text(), _at, _end, &used);
        if (used == 0) return false;
        value = KMeshText::ToFloat(read);
        _at += used;
        return true;
    }

  private:
    const std::string& text() const { return *_text; }
    void skipBlanks() {
        while (_at < _end && (text()[_at] == ' ' || text()[_at] == '\t'))
            _at++;
    }

    const std::string* _text;
    size_t _at, _end;
};

// The text's lines from a position on; blank lines are skipped.
class Lines {
  public:
    Lines(const std::string& text, size_t at) : _text(text), _at(at) {}

    // The next line's numbers; false at the end of the text.
    bool Next(Fields& fields) {
        while (_at < _text.size() && isSpace(_text[_at]))
            _at++;
        if (_at >= _text.size()) return false;
        size_t end = _text.find_first_of("\r\n", _at);
        if (end == npos) end = _text.size();
        fields = Fields(_text, _at, end);
        _at = end;
        return true;
    }

    // A fresh reader of no line.
    Fields None() const { return Fields(_text, 0, 0); }

    // The number that makes up the next line; 0 when there is none.
    int64_t Count() {
        Fields fields = None();
        int64_t value = 0;
        if (!Next(fields) || !fields.Int(value)) return 0;
        return value;
    }

  private:
    const std::string& _text;
    size_t _at;
};

bool readVertices(Lines& lines, uint32_t count, float scale, std::vector<MeshVertex>& vertices) {
    Fields fields = lines.None();
    for (uint32_t i = 0; i < count; i++) {
        int64_t flags;
        float p[3];
        if (!lines.Next(fields) || !fields.Int(flags) || !fields.Float(p[0]) ||
            !fields.Float(p[1]) || !fields.Float(p[2]))
            return false;
        vertices.push_back({p[0] * scale, p[1] * scale, p[2] * scale, 0, 0, 0});
    }
    return true;
}

bool skipLines(Lines& lines, int64_t count) {
    Fields fields = lines.None();
    for (int64_t i = 0; i < count; i++)
        if (!lines.Next(fields)) return false;
    return true;
}

bool readFaces(Lines& lines, uint32_t count, const std::vector<MeshVertex>& vertices,
               std::vector<MeshFace>& faces) {
    Fields fields = lines.None();
    for (uint32_t j = 0; j < count; j++) {
        int64_t flags, index[3];
        if (!lines.Next(fields) || !fields.Int(flags) || !fields.Int(index[0]) ||
            !fields.Int(index[1]) || !fields.Int(index[2]) ||
            !KMeshGeometry::AddFace(vertices, index, faces))
            return false;
    }
    return true;
}

} // namespace

bool KMeshBase::LoadMilkShapeASCII(const char* fileName, float scale, uint8_t loadTexture) {
    startLoad(loadTexture);
    std::string text;
    if (!KMeshText::ReadFile(fileName, text)) {
        KSystem::ShowMessageBox("File not found", fileName ? fileName : "");
        return failed();
    }
    const size_t mesh = text.find(kMeshKey);
    Lines lines(text, mesh == npos ? text.size() : mesh + sizeof kMeshKey - 1);
    const uint32_t points = KMeshText::ToCount(lines.Count());
    if (points == 0) {
        KSystem::ShowMessageBox("No Vertices", "");
        return failed();
    }
    if (!readVertices(lines, points, scale, _vertices)) return failed();
    KMeshGeometry::CenterVertices(_vertices);
    if (!skipLines(lines, lines.Count())) return failed();
    const uint32_t faces = KMeshText::ToCount(lines.Count());
    if (faces == 0) {
        KSystem::ShowMessageBox("No faces in this asc", "");
        return failed();
    }
    if (!readFaces(lines, faces, _vertices, _faces)) return failed();
    KMeshGeometry::ComputeVertexNormals(_vertices, _faces);
    return loaded();
}
