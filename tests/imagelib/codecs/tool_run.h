// Runs Debian's image tools (ImageMagick, netpbm, libtiff's and OpenJPEG's
// tools, cjpeg/djpeg) in a scratch folder (native tests only) and reads the
// binary PNM files they write, so that expected pixels come from them; the
// PNM reading and the comparison also serve the Windows run, over PNM
// files the tools wrote once and that are committed beside the fixtures.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class RxImage;

namespace tools {

#ifndef _WIN32
// A scratch folder, removed with everything in it at the end of the test.
class Scratch {
  public:
    Scratch();
    ~Scratch();
    std::string operator()(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

// Runs a shell command with its output discarded; true when it exits 0.
bool Run(const std::string& command);
// The command's standard output.
std::string Output(const std::string& command);
#endif

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// A binary P5 or P6 file (maxval up to 255): samples top row first.
struct Pnm {
    int width = 0, height = 0, channels = 0;
    std::vector<uint8_t> samples;
    uint8_t At(int x, int y, int channel) const {
        return samples[(static_cast<size_t>(y) * width + x) * channels + channel];
    }
};
bool ReadPnm(const std::string& path, Pnm& pnm);
// The header of a binary P5 or P6 file (maxval up to 255), comments
// skipped; the file is left at its first sample.
bool ReadPnmHeader(FILE* f, int& width, int& height, int& channels);
#ifndef _WIN32
// Any picture file through ImageMagick as 8-bit RGB.
// extra: options put before the output (e.g. "-auto-orient").
bool ReadWithImageMagick(const std::string& path, Pnm& pnm, const std::string& extra = "");
#endif

// Every pixel of image (top row first) equals the RGB picture; the first
// difference is reported.
// tolerance: the largest difference allowed in a channel.
std::string Compare(const RxImage& image, const Pnm& expected, int tolerance = 0);

} // namespace tools
