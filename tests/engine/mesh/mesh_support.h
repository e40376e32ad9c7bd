// What the mesh file tests share: a mesh with no renderer whose texture
// pictures are counted stand-ins, the messages the readers show, temporary
// files, and a writer of binary mesh files built from the file layout alone
// (not through the engine's records).
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/mesh/KMeshBase.h"
#include "engine/system/KSystem.h"
#include "tests/game/play/recording_graphic.h"

namespace meshtest {

// A picture stand-in that counts the live ones.
struct CountedPicture : RecordingGraphic {
    static int s_live;
    CountedPicture() { ++s_live; }
    ~CountedPicture() override { --s_live; }
};

// A mesh without a renderer. Its texture loads succeed (a CountedPicture)
// unless failTextures is set; every path asked for is kept.
class TestMesh : public KMeshBase {
  public:
    void SetPerspective(double, double, double, double) override {}
    void Begin3D(uint8_t, uint8_t) override {}
    void End3D() override {}
    void RenderFlat(float, float, float, float, float, float) override { flat++; }
    void RenderSmooth(float, float, float, float, float, float) override { smooth++; }
    void SetBlendMode(bool) override {}
    uint8_t LoadFlag() const { return _loadTexture; }

    bool failTextures = false;
    std::vector<std::pair<std::string, bool>> texturePaths; // path, fromBinary
    int flat = 0, smooth = 0;

  protected:
    KGraphic* LoadTexturePicture(const char* path, bool fromBinary) override {
        texturePaths.push_back({path, fromBinary});
        return failTextures ? nullptr : new CountedPicture();
    }
};

using Message = std::pair<std::string, std::string>; // caption, text

// Collects the message boxes shown while it lives.
class MessageLog {
  public:
    MessageLog() {
        s_messages.clear();
        KSystem::s_messageBoxHandler = record;
    }
    ~MessageLog() { KSystem::s_messageBoxHandler = nullptr; }
    const std::vector<Message>& Shown() const { return s_messages; }

  private:
    static void record(const char* caption, const char* text) {
        s_messages.push_back({caption ? caption : "(null)", text ? text : "(null)"});
    }
    static std::vector<Message> s_messages;
};

std::string Fixture(const char* name);
// A file of this content in the temporary folder; the path.
std::string TempFile(const std::string& name, const std::string& bytes);
std::string FileBytes(const std::string& path);

// Binary mesh files byte by byte from the layout: a 272-byte header (" d3k",
// 260-byte texture name, vertex count, face count), 24-byte vertices, 96-byte
// faces, little-endian.
struct BinaryFace {
    uint32_t a, b, c;
    float normal[3];
    float uv[3][2];
};
std::string BinaryMesh(const std::string& textureName,
                       const std::vector<std::vector<float>>& points,
                       const std::vector<BinaryFace>& faces, uint32_t pointCount,
                       uint32_t faceCount);
void PutU32(std::string& bytes, uint32_t value);
void PutFloat(std::string& bytes, float value);

} // namespace meshtest
