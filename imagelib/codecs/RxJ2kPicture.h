// The component picture the JPEG-2000 family codec works on: every file of
// the family (JP2 and JPC through OpenJPEG; PGX, PNM and Sun raster through
// the small readers and writers of RxJ2kRaw.cpp) is read into components of
// whole-number samples and written from them. RxImageJPEG2000 turns
// components into image pixels and back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class RxStream;

struct RxJ2kComponent {
    int32_t width = 0;
    int32_t height = 0;
    int32_t precision = 0; // bits per sample
    // The value that stands for full intensity: 2^precision - 1, or a PNM
    // file's maxval.
    int32_t maxValue = 0;
    bool isSigned = false;
    // Sample spacing on the picture's reference grid and the grid position
    // of the first sample divided by it (subsampled components).
    int32_t dx = 1, dy = 1;
    int64_t x0 = 0, y0 = 0;
    std::vector<int32_t> samples; // width × height, top row first
};

// What the components' samples mean, as a JP2 file's colour box says.
enum class RxJ2kColourSpace { Unknown, Srgb, Grey, Sycc, Esycc };

struct RxJ2kPicture {
    std::vector<RxJ2kComponent> components;
    RxJ2kColourSpace colourSpace = RxJ2kColourSpace::Unknown;
    std::vector<uint8_t> iccProfile; // embedded profile, or empty
};

enum class RxJ2kKind { None, JP2, JPC, PGX, PNM, RAS };

namespace RxJ2k {

// Largest number of samples (over all components) a file may hold.
constexpr int64_t kMaxSamples = int64_t(1) << 26;
// Most components a picture is read with.
constexpr int kMaxComponents = 64;
// Deepest sample the raw formats read.
constexpr int kMaxPrecision = 16;

// The format of a file from its first bytes (at least 12 given, zeros past
// the end of a shorter file).
RxJ2kKind Detect(const uint8_t head[12]);

// Readers start at the stream's position; false for anything malformed or
// truncated, or beyond the limits above. The picture is left empty then.
bool ReadOpenJpeg(RxStream* stream, RxJ2kKind kind, RxJ2kPicture& picture);
bool ReadPnm(RxStream* stream, RxJ2kPicture& picture);
bool ReadPgx(RxStream* stream, RxJ2kPicture& picture);
bool ReadRas(RxStream* stream, RxJ2kPicture& picture);

// Writers take one component (grey) or three (red, green, blue) of equal
// size and precision 8. rate: the target size as a fraction of the raw
// size; 1 or more is lossless.
bool WriteOpenJpeg(RxStream* stream, RxJ2kKind kind, const RxJ2kPicture& picture, double rate);
bool WritePnm(RxStream* stream, const RxJ2kPicture& picture);
bool WritePgx(RxStream* stream, const RxJ2kPicture& picture);
bool WriteRas(RxStream* stream, const RxJ2kPicture& picture);

// Brings Y, Cb, Cr pictures (sYCC, e-sYCC) and pictures with an ICC profile
// of RGB or grey to sRGB: their first components are replaced by red,
// green and blue at the size of component 0. Anything else, and a profile
// that cannot be used, is left as it is.
void ToRgb(RxJ2kPicture& picture);

// A sample from 0 to the component's full intensity (signed ones moved up
// by half of it).
inline int64_t Level(const RxJ2kComponent& c, int32_t sample) {
    return c.isSigned ? int64_t(sample) + (int64_t(c.maxValue) + 1) / 2 : sample;
}

// A sample brought from the component's full intensity to 0-top, rounded
// as netpbm's pnmdepth rounds; levels past the full intensity count as it.
inline int32_t Rescaled(const RxJ2kComponent& c, int32_t sample, int32_t top) {
    const int64_t full = c.maxValue > 0 ? c.maxValue : 1;
    int64_t v = Level(c, sample);
    v = v < 0 ? 0 : (v > full ? full : v);
    if (full == top) return static_cast<int32_t>(v); // the same range: no division
    return static_cast<int32_t>((v * top + full / 2) / full);
}

// Whether the picture has n components or more and the first n are of
// component 0's size.
inline bool FirstOfOneSize(const RxJ2kPicture& picture, size_t n) {
    const std::vector<RxJ2kComponent>& c = picture.components;
    if (n == 0 || c.size() < n) return false;
    for (size_t k = 1; k < n; k++)
        if (c[k].width != c[0].width || c[k].height != c[0].height) return false;
    return true;
}

// A component of width × height zero samples, or false past kMaxSamples.
bool AddComponent(RxJ2kPicture& picture, int64_t width, int64_t height, int32_t precision,
                  bool isSigned);

} // namespace RxJ2k
