// Test helper: writes small PCM WAV files (and deliberately broken ones) so
// the tests can check decoded and mixed values against known samples.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace testwav {

constexpr double kPi = 3.14159265358979323846;

inline void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
inline void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// A whole WAV image: header fields as given, `data` as the sound bytes.
inline std::vector<uint8_t> image(const std::vector<uint8_t>& data, int channels, uint32_t rate,
                                  int bits, uint16_t tag = 1) {
    std::vector<uint8_t> out = {'R', 'I', 'F', 'F'};
    put32(out, uint32_t(36 + data.size()));
    for (char c : std::string("WAVEfmt "))
        out.push_back(uint8_t(c));
    put32(out, 16);
    put16(out, tag);
    put16(out, uint32_t(channels));
    put32(out, rate);
    put32(out, rate * uint32_t(channels * bits / 8));
    put16(out, uint32_t(channels * bits / 8));
    put16(out, uint32_t(bits));
    for (char c : std::string("data"))
        out.push_back(uint8_t(c));
    put32(out, uint32_t(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

inline std::vector<uint8_t> pcm16(const std::vector<int16_t>& values) {
    std::vector<uint8_t> out;
    for (int16_t v : values)
        put16(out, uint16_t(v));
    return out;
}

// `frames` frames of a sine of `hz` at `amplitude`, one channel.
inline std::vector<int16_t> sine(double hz, uint32_t rate, int frames, double amplitude) {
    std::vector<int16_t> out(size_t(frames), 0);
    for (int i = 0; i < frames; ++i)
        out[size_t(i)] = int16_t(std::lround(amplitude * std::sin(2 * kPi * hz * i / rate)));
    return out;
}

inline bool write(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

inline std::vector<uint8_t> read(const std::string& path) {
    std::vector<uint8_t> bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return bytes;
    int c;
    while ((c = std::fgetc(f)) != EOF)
        bytes.push_back(uint8_t(c));
    std::fclose(f);
    return bytes;
}

} // namespace testwav
