// libFuzzer target: arbitrary bytes through the JPEG-2000 family decoder
// (JP2 and JPC through OpenJPEG, PGX, PNM and Sun raster readers), every
// frame the file offers, then written back in the family's raw formats and
// read again. Built and run by tools/fuzz-imagelib.sh, not by CI.
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

#include "imagelib/RxImage.h"

namespace {
constexpr int64_t kMaxRewritten = 1 << 20;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (int frame = 0; frame < 3; frame++) {
        RxImage image(ImageFormat::Unknown);
        image.info.frameIndex = frame;
        if (!image.Decode(data, static_cast<uint32_t>(size), ImageFormat::JP2)) break;
        // A few code-stream bytes can describe millions of pixels; writing
        // those row by row into a growing memory block only measures realloc.
        if (int64_t(image.GetWidth()) * image.GetHeight() > kMaxRewritten) continue;
        for (uint32_t format : {ImageFormat::PNM, ImageFormat::RAS, ImageFormat::PGX}) {
            uint8_t* encoded = nullptr;
            int32_t length = 0;
            if (!image.Encode(encoded, length, format)) continue;
            RxImage again(encoded, static_cast<uint32_t>(length), format);
            if (!again.dib || again.GetWidth() != image.GetWidth()) std::abort();
            std::free(encoded);
        }
    }
    return 0;
}
