// libFuzzer target: arbitrary bytes as a packed DIB handed over by another
// program; what reads is a packed DIB itself (the picture's own block) and
// must read back to the same pixels. Built and run by
// tools/fuzz-imagelib.sh, not by CI.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "imagelib/codecs/RxPackedDib.h"

namespace {
constexpr int64_t kMaxReread = 1 << 20;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RxImage image(ImageFormat::Unknown);
    if (!RxReadPackedDib(image, data, size)) return 0;
    // A few run-length bytes may declare a picture of hundreds of megabytes;
    // copying it once more only measures the allocator.
    if (int64_t(image.GetWidth()) * image.GetHeight() > kMaxReread) return 0;
    RxImage again(ImageFormat::Unknown);
    if (!RxReadPackedDib(again, static_cast<const uint8_t*>(image.dib), image.GetSize()) ||
        again.GetWidth() != image.GetWidth() || again.GetHeight() != image.GetHeight() ||
        std::memcmp(again.GetBits(0), image.GetBits(0), image.header.biSizeImage) != 0)
        std::abort();
    return 0;
}
