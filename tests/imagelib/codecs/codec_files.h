// Helpers of the JPEG and GIF tests over the shared tool helpers
// (tool_run.h): netpbm pictures as gtest assertions, decoding through the
// buffer constructor and encoding into a byte vector.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "imagelib/RxImage.h"
#include "tests/imagelib/codecs/tool_run.h"

namespace codecfiles {

using tools::Pnm;

// The binary netpbm picture at path; channels is 0 when it cannot be read.
Pnm LoadPnm(const std::string& path);

// Every pixel of image against the netpbm picture, each channel within
// tolerance; the first difference is reported.
::testing::AssertionResult SamePixels(const RxImage& image, const Pnm& expected, int tolerance = 0);

// How far a picture reduced to a few colours lies from the full-colour
// one, dithering aside: the mean difference (per channel) between the
// averages of each 3 × 3 neighbourhood of image and expected; -1 when the
// sizes differ or there is no image.
double NeighbourhoodDifference(const RxImage& image, const Pnm& expected);

// Decodes bytes through the buffer constructor, as the engine does.
struct Decoded {
    Decoded(std::vector<uint8_t> data, uint32_t format)
        : bytes(std::move(data)), image(bytes.data(), static_cast<uint32_t>(bytes.size()), format) {
    }
    std::vector<uint8_t> bytes;
    RxImage image;
};

// The file image encodes to in the format; empty when the encoder refused.
std::vector<uint8_t> Encoded(RxImage& image, uint32_t format);

} // namespace codecfiles
