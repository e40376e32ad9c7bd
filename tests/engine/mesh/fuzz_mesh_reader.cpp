// libFuzzer target for the mesh readers: any bytes as a mesh file, read by
// the reader that QW_MESH_READER names (0 scene export, 1 MilkShape ASCII,
// 2 binary). A load that fails leaves the mesh empty; one that succeeds
// has faces that name existing vertices, and saving it and reading the
// saved file back saves the same bytes again. Built three times by
// tools/fuzz-mesh.sh, not by CMake.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "engine/mesh/KMeshBase.h"
#include "engine/system/KSystem.h"
#include "tests/game/play/recording_graphic.h"

#ifndef QW_MESH_READER
#error "QW_MESH_READER names the reader"
#endif

namespace {

class FuzzMesh : public KMeshBase {
  public:
    void SetPerspective(double, double, double, double) override {}
    void Begin3D(uint8_t, uint8_t) override {}
    void End3D() override {}
    void RenderFlat(float, float, float, float, float, float) override {}
    void RenderSmooth(float, float, float, float, float, float) override {}
    void SetBlendMode(bool) override {}

  protected:
    // Every other texture loads, so both paths run.
    KGraphic* LoadTexturePicture(const char* path, bool) override {
        return path[0] && (_asked++ & 1) ? new RecordingGraphic() : nullptr;
    }

  private:
    unsigned _asked = 0;
};

std::string tempPath(const char* suffix) {
    const char* dir = std::getenv("QW_FUZZ_DIR");
    return std::string(dir ? dir : "/tmp") + "/qw-fuzz-mesh-" + std::to_string(getpid()) + suffix;
}

std::string fileBytes(const std::string& path) {
    std::string bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char chunk[4096];
        size_t got;
        while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0)
            bytes.append(chunk, got);
        std::fclose(f);
    }
    return bytes;
}

bool load(FuzzMesh& mesh, const char* path) {
    switch (QW_MESH_READER) {
    case 0:
        return mesh.LoadASE(path, 1.5f, 1);
    case 1:
        return mesh.LoadMilkShapeASCII(path, 1.5f, 1);
    default:
        return mesh.LoadMeshBinary(path, 1);
    }
}

void quiet(const char*, const char*) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string input = tempPath(".in"), first = tempPath(".a"),
                             second = tempPath(".b");
    KSystem::s_messageBoxHandler = quiet;
    FILE* f = std::fopen(input.c_str(), "wb");
    if (!f) return 0;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);

    FuzzMesh mesh;
    if (!load(mesh, input.c_str())) {
        if (mesh.GetPointCount() || mesh.GetFaceCount()) abort();
        return 0;
    }
    if (!mesh.GetPointCount() || !mesh.GetFaceCount()) abort();
    for (const MeshFace& face : mesh.GetFaces())
        if (face.a >= mesh.GetPointCount() || face.b >= mesh.GetPointCount() ||
            face.c >= mesh.GetPointCount())
            abort();
    if (!mesh.SaveMeshBinary(first.c_str())) abort();
    FuzzMesh again;
    if (!again.LoadMeshBinary(first.c_str(), 0) || !again.SaveMeshBinary(second.c_str())) abort();
    if (fileBytes(first) != fileBytes(second)) abort();
    return 0;
}
