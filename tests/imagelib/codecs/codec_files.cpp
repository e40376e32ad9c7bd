// Helpers of the JPEG and GIF tests.
#include "tests/imagelib/codecs/codec_files.h"

#include <cstdlib>

namespace codecfiles {

Pnm LoadPnm(const std::string& path) {
    Pnm pnm;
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

std::vector<uint8_t> Encoded(RxImage& image, uint32_t format) {
    uint8_t* buffer = nullptr;
    int32_t size = 0;
    if (!image.Encode(buffer, size, format)) return {};
    std::vector<uint8_t> bytes(buffer, buffer + size);
    std::free(buffer);
    return bytes;
}

} // namespace codecfiles
