// libFuzzer target for one of the small codecs, chosen at build time with
// QW_FUZZ_FORMAT (an ImageFormat code): arbitrary bytes are decoded by that
// code; a picture that decodes is read pixel by pixel, encoded back in the
// same format when its writer takes it, and that file must decode again to
// the same size. Also a size-only read and a second frame for icons.
// Built and run by tools/fuzz-imagelib.sh, not by CI.
#include <cstdint>
#include <cstdlib>

#include "imagelib/RxImage.h"

#ifndef QW_FUZZ_FORMAT
#error "QW_FUZZ_FORMAT must name the format code"
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint32_t format = QW_FUZZ_FORMAT;
    RxImage image(data, static_cast<uint32_t>(size), format);
    RxImage sizeOnly(ImageFormat::Unknown);
    sizeOnly.info.escape = -1;
    sizeOnly.Decode(data, static_cast<uint32_t>(size), format);
    RxImage second(ImageFormat::Unknown);
    second.info.frameIndex = 1;
    second.Decode(data, static_cast<uint32_t>(size), format);
    if (!image.dib) return 0;
    for (int y = -1; y <= image.GetHeight(); y += image.GetHeight() / 8 + 1)
        for (int x = -1; x <= image.GetWidth(); x += image.GetWidth() / 8 + 1)
            image.GetPixelColor(x, y, true);
    uint8_t* encoded = nullptr;
    int32_t length = 0;
    // Large pictures are left out of the round trip to keep the pace up.
    if (static_cast<int64_t>(image.GetWidth()) * image.GetHeight() <= (1 << 20) &&
        image.Encode(encoded, length, format)) {
        RxImage again(encoded, static_cast<uint32_t>(length), format);
        if (!again.dib || again.GetWidth() != image.GetWidth() ||
            again.GetHeight() != image.GetHeight())
            std::abort();
        std::free(encoded);
    }
    return 0;
}
