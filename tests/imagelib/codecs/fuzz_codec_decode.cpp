// libFuzzer target for one of the small codecs, chosen at build time with
// QW_FUZZ_FORMAT (an ImageFormat code): arbitrary bytes are decoded by that
// code; a picture that decodes is read pixel by pixel, encoded back in the
// same format when its writer takes it, and that file must decode again to
// the same size. Also a size-only read and a second frame for icons.
// Built and run by tools/fuzz-imagelib.sh, not by CI.
//
// A few run-length codes may legitimately declare a picture of hundreds of
// megabytes and leave it unwritten: decoding it only measures the
// allocator and the page clearing, and the hostile-file table bounds its
// cost. So a file whose size-only read declares a large picture is left
// out.
#include <cstdint>
#include <cstdlib>

#include "imagelib/RxImage.h"

#ifndef QW_FUZZ_FORMAT
#error "QW_FUZZ_FORMAT must name the format code"
#endif

namespace {
constexpr int64_t kMaxPixels = 1 << 20;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint32_t format = QW_FUZZ_FORMAT;
    RxImage sizeOnly(ImageFormat::Unknown);
    sizeOnly.info.escape = -1;
    if (sizeOnly.Decode(data, static_cast<uint32_t>(size), format) &&
        int64_t(sizeOnly.GetWidth()) * sizeOnly.GetHeight() > kMaxPixels)
        return 0;
    RxImage image(data, static_cast<uint32_t>(size), format);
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
    if (static_cast<int64_t>(image.GetWidth()) * image.GetHeight() <= kMaxPixels &&
        image.Encode(encoded, length, format)) {
        RxImage again(encoded, static_cast<uint32_t>(length), format);
        if (!again.dib || again.GetWidth() != image.GetWidth() ||
            again.GetHeight() != image.GetHeight())
            std::abort();
        std::free(encoded);
    }
    return 0;
}
