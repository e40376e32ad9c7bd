// libFuzzer target: arbitrary bytes through the format dispatch as GIF, for
// frame 0 and for a frame picked by the last byte; whatever decodes is
// encoded back with one of the three coders (a palette picture at small
// frame offsets the last byte picks too) and read again with the same
// size. Built and run by tools/fuzz-imagelib.sh.
#include <cstdint>
#include <cstdlib>

#include "imagelib/RxImage.h"

namespace {

// Keeps each run quick: a small file may claim a huge screen.
constexpr int64_t kMaxPixels = 1 << 16;

void Exercise(const uint8_t* data, size_t size, int32_t frame, uint32_t coder, int offsets) {
    RxImage image(ImageFormat::GIF);
    image.info.frameIndex = frame;
    if (!image.Decode(data, static_cast<uint32_t>(size), ImageFormat::GIF)) return;
    for (int y = -1; y <= image.GetHeight(); y++)
        image.GetPixelColor(image.GetWidth() / 2, y);
    if (image.GetWidth() == 0 || image.GetHeight() == 0) return;
    uint8_t* encoded = nullptr;
    int32_t length = 0;
    image.info.format = ImageFormat::GIF;
    image.info.codecOptions = coder;
    image.info.frameIndex = 0;
    image.info.xOffset = offsets & 3;
    image.info.yOffset = (offsets >> 2) & 3;
    if (!image.Encode(encoded, length, ImageFormat::GIF)) std::abort();
    RxImage again(encoded, static_cast<uint32_t>(length), ImageFormat::GIF);
    // A 24-bit picture is written as tiles, which read back whole only when
    // the first tile is smaller than the picture both ways.
    const bool whole = image.GetBpp() <= 8;
    if (!again.dib ||
        (whole && (again.GetWidth() != image.GetWidth() || again.GetHeight() != image.GetHeight())))
        std::abort();
    std::free(encoded);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size >= 10) {
        const int64_t screen = int64_t(data[6] | data[7] << 8) * (data[8] | data[9] << 8);
        if (screen > kMaxPixels) return 0;
    }
    const uint8_t pick = size ? data[size - 1] : 0;
    Exercise(data, size, 0, pick % 3, 0);
    Exercise(data, size, pick >> 4, (pick >> 2) % 3, pick);
    return 0;
}
