// libFuzzer target: arbitrary bytes through the format dispatch (try every
// codec, then PNG by code); whatever decodes is encoded back as PNG and read
// again. Built and run by tools/fuzz-imagelib.sh, not by CI.
#include <cstdint>
#include <cstdlib>

#include "imagelib/RxImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RxImage image(data, static_cast<uint32_t>(size), ImageFormat::Unknown);
    RxImage byCode(4, 4, 24, 0);
    byCode.Decode(data, static_cast<uint32_t>(size), ImageFormat::PNG);
    if (!image.dib) return 0;
    for (int y = -1; y <= image.GetHeight(); y++)
        image.GetPixelColor(image.GetWidth() / 2, y);
    uint8_t* encoded = nullptr;
    int32_t length = 0;
    if (image.Encode(encoded, length, ImageFormat::PNG)) {
        RxImage again(encoded, static_cast<uint32_t>(length), ImageFormat::PNG);
        if (!again.dib || again.GetWidth() != image.GetWidth()) std::abort();
        std::free(encoded);
    }
    return 0;
}
