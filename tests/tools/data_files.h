// Readers the data tests share: PNG pictures (with their header fields),
// 16-bit PCM WAV files and Ogg Vorbis songs, all from the generated folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace datatest {

std::string dataPath(const std::string& name);
std::vector<std::uint8_t> readFile(const std::string& path);

struct Picture {
    int width = 0, height = 0;
    int bitDepth = 0, colorType = 0, interlace = 0;
    std::vector<std::uint8_t> rgba;
    const std::uint8_t* at(int x, int y) const { return &rgba[(std::size_t(y) * width + x) * 4]; }
    int alpha(int x, int y) const { return at(x, y)[3]; }
};
// Empty picture (width 0) when the file cannot be read.
Picture loadPicture(const std::string& path);

struct Pcm {
    int rate = 0, channels = 0, bits = 0;
    std::vector<float> samples; // interleaved, -1..1
    std::size_t frames() const { return channels ? samples.size() / channels : 0; }
    double seconds() const { return rate ? double(frames()) / rate : 0; }
};
// Fails (returns false) on anything but a well-formed PCM WAV.
bool decodeWav(const std::vector<std::uint8_t>& bytes, Pcm& out);
bool decodeOgg(const std::string& path, Pcm& out);

} // namespace datatest
