// Helpers of the JPEG and GIF tests.
#include "tests/imagelib/codecs/codec_files.h"

#include <cstdlib>

namespace codecfiles {

Pnm LoadPnm(const std::string& path) {
    Pnm pnm;
    // A failed read is marked by channels = 0, which SamePixels turns into a "no reference
    // picture" failure.
    if (!tools::ReadPnm(path, pnm)) pnm.channels = 0;
    return pnm;
}

::testing::AssertionResult SamePixels(const RxImage& image, const Pnm& expected, int tolerance) {
    if (expected.channels == 0) return ::testing::AssertionFailure() << "no reference picture";
    if (!image.dib) return ::testing::AssertionFailure() << "no image: " << image.info.lastError;
    const std::string difference = tools::Compare(image, expected, tolerance);
    if (difference.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << difference;
}

double NeighbourhoodDifference(const RxImage& image, const Pnm& expected) {
    const int w = expected.width, h = expected.height;
    // Only interior pixels, each with its full 3 × 3 neighbourhood, are compared; a picture
    // narrower or shorter than 3 has none and gives -1.
    if (!image.dib || image.GetWidth() != w || image.GetHeight() != h || w < 3 || h < 3) return -1;
    // For a one-channel picture last is 0, so red, green and blue are each summed from channel 0;
    // for three channels k maps to itself.
    const int last = expected.channels - 1;
    double total = 0;
    for (int y = 1; y + 1 < h; y++) {
        for (int x = 1; x + 1 < w; x++) {
            int sums[3] = {}, expectedSums[3] = {};
            for (int dy = -1; dy <= 1; dy++) {
                for (int dx = -1; dx <= 1; dx++) {
                    // Image rows count from the bottom, so neighbourhood row y + dy is read at h -
                    // 1 - (y + dy).
                    const RGBQUAD c = image.GetPixelColor(x + dx, h - 1 - (y + dy), false);
                    sums[0] += c.rgbRed, sums[1] += c.rgbGreen, sums[2] += c.rgbBlue;
                    for (int k = 0; k < 3; k++)
                        expectedSums[k] += expected.At(x + dx, y + dy, k < last ? k : last);
                }
            }
            for (int k = 0; k < 3; k++)
                total += std::abs(sums[k] - expectedSums[k]) / 9.0;
        }
    }
    // Averages over interior pixels and three channels: a 10 × 10 picture has 8 × 8 interior
    // pixels, so the total is divided by 192.
    return total / (3.0 * (w - 2) * (h - 2));
}

std::vector<uint8_t> Encoded(RxImage& image, uint32_t format) {
    uint8_t* buffer = nullptr;
    int32_t size = 0;
    if (!image.Encode(buffer, size, format)) return {};
    // The encoder's buffer is copied out and released with free, leaving the caller only the
    // vector.
    std::vector<uint8_t> bytes(buffer, buffer + size);
    std::free(buffer);
    return bytes;
}

} // namespace codecfiles
