// libFuzzer target: arbitrary bytes as a packed DIB handed over by another
// program; what reads is a packed DIB itself (the picture's own block) and
// must read back to the same pixels. Built and run by
// tools/fuzz-imagelib.sh, not by CI.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "imagelib/codecs/RxPackedDib.h"

namespace {

constexpr int64_t kMaxPixels = 1 << 20;

// The picture's size as the block's header declares it (12-byte headers:
// 16-bit sides; longer ones: 32-bit, the height signed); 0 when too short.
int64_t DeclaredPixels(const uint8_t* data, size_t size) {
    const auto le = [data](size_t at, int bytes) {
        uint32_t v = 0;
        for (int i = bytes - 1; i >= 0; i--)
            v = v << 8 | data[at + i];
        return v;
    };
    if (size < 12) return 0;
    if (le(0, 4) == 12) return int64_t(le(4, 2)) * le(6, 2);
    const int64_t height = int32_t(le(8, 4));
    return int64_t(int32_t(le(4, 4))) * (height < 0 ? -height : height);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A few run-length bytes may legitimately declare a picture of hundreds
    // of megabytes and leave it unwritten: reading it only measures the
    // allocator, and the hostile-file table bounds its cost.
    if (DeclaredPixels(data, size) > kMaxPixels) return 0;
    RxImage image(ImageFormat::Unknown);
    if (!RxReadPackedDib(image, data, size)) return 0;
    RxImage again(ImageFormat::Unknown);
    if (!RxReadPackedDib(again, static_cast<const uint8_t*>(image.dib), image.GetSize()) ||
        again.GetWidth() != image.GetWidth() || again.GetHeight() != image.GetHeight() ||
        std::memcmp(again.GetBits(0), image.GetBits(0), image.header.biSizeImage) != 0)
        std::abort();
    return 0;
}
