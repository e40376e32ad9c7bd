// The pixel formulas the PNG fixtures were made from
// (tests/fixtures/imagelib/make-fixtures.py): what each decode must give.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fixture {

constexpr int kWidth = 9;
constexpr int kHeight = 7;

// x, y in file order: y = 0 is the top row of the file.
inline uint8_t Red(int x, int y) {
    return (x * 29 + y * 7) & 255;
}
inline uint8_t Green(int x, int y) {
    return (x * 13 + y * 31) & 255;
}
inline uint8_t Blue(int x, int y) {
    return (x * y * 11 + 5) & 255;
}
inline uint8_t Alpha(int x, int y) {
    return (x * 37 + y * 53) & 255;
}
inline uint8_t Grey(int x, int y, int bits) {
    return (x + y * 3) % (1 << bits);
}

struct Rgb {
    uint8_t r, g, b;
};
const Rgb kPalette[6] = {{255, 0, 0},   {0, 255, 0},   {0, 0, 255},
                         {255, 255, 0}, {0, 255, 255}, {40, 50, 60}};
const uint8_t kPaletteAlpha[6] = {0, 64, 128, 255, 255, 200};
inline int PaletteIndex(int x, int y, int n) {
    return (x + 2 * y) % n;
}

std::string Path(const std::string& name);
std::vector<uint8_t> ReadFile(const std::string& path);

} // namespace fixture
