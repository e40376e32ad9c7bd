// libFuzzer target: arbitrary bytes through the TIFF decoder (libtiff over
// the stream adapter), first page and second page, then what decodes is
// written back as TIFF and read again. Built and run by
// tools/fuzz-imagelib.sh, not by CI.
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

#include "imagelib/RxImage.h"

namespace {
// Strips that share their bytes let a small file declare a legitimate
// picture of a hundred megabytes (the hostile-file table measures those);
// writing it again with LZW under the sanitizers only measures the encoder.
// Larger pictures are left out of the round trip.
constexpr int64_t kMaxRoundTrip = 1 << 20;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (int page : {0, 1}) {
        RxImage image(ImageFormat::Unknown);
        image.info.frameIndex = page;
        if (!image.Decode(data, static_cast<uint32_t>(size), ImageFormat::TIF)) continue;
        if (int64_t(image.GetWidth()) * image.GetHeight() > kMaxRoundTrip) continue;
        image.info.codecOptions = 5;
        uint8_t* encoded = nullptr;
        int32_t length = 0;
        if (image.Encode(encoded, length, ImageFormat::TIF)) {
            RxImage again(encoded, static_cast<uint32_t>(length), ImageFormat::TIF);
            if (!again.dib || again.GetWidth() != image.GetWidth()) std::abort();
            std::free(encoded);
        }
    }
    return 0;
}
