// Helpers of the JPEG and GIF tests: netpbm files (what djpeg and
// ImageMagick decode to), comparing an image with them, and (natively) a
// scratch folder and the command-line tools that make and read files.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "imagelib/RxImage.h"

namespace codecfiles {

// A binary netpbm picture (P5 grey or P6 colour), rows top first.
struct Pnm {
    int width = 0, height = 0, channels = 0;
    std::vector<uint8_t> pixels;
    bool ok() const { return channels != 0; }
    // Red, green, blue of (x, y), y from the top (grey gives three equal).
    void At(int x, int y, uint8_t rgb[3]) const;
};
Pnm ParsePnm(const std::vector<uint8_t>& bytes);

// Every pixel of image (read through GetPixelColor) against the netpbm
// picture, each channel within tolerance; the first difference is reported.
::testing::AssertionResult SamePixels(const RxImage& image, const Pnm& expected, int tolerance = 0);

// Mean absolute difference of all channels (same sizes assumed).
double MeanDifference(const RxImage& image, const Pnm& expected);

// Decodes bytes through the buffer constructor, as the engine does.
struct Decoded {
    Decoded(std::vector<uint8_t> data, uint32_t format)
        : bytes(std::move(data)), image(bytes.data(), static_cast<uint32_t>(bytes.size()), format) {
    }
    std::vector<uint8_t> bytes;
    RxImage image;
};

std::vector<uint8_t> Encoded(RxImage& image, uint32_t format);
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

#ifndef _WIN32
// A fresh folder under the system's temporary folder, removed by the destructor.
struct ScratchDir {
    ScratchDir();
    ~ScratchDir();
    std::string Path(const std::string& name) const { return dir + "/" + name; }
    std::string dir;
};
// Runs a shell command; true when it exited with 0.
bool Shell(const std::string& command);
// The standard output of a shell command.
std::string ShellOutput(const std::string& command);
#endif

} // namespace codecfiles
