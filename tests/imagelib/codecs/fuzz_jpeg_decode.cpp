// libFuzzer target: arbitrary bytes through the format dispatch as JPEG
// (size-only first, then pixels, with and without the decode options), and
// whatever decodes is encoded back as JPEG and read again.
// Built and run by tools/fuzz-imagelib.sh.
#include <cstdint>
#include <cstdlib>

#include "imagelib/RxImage.h"
#include "imagelib/codecs/RxImageJPG.h"

namespace {

// Keeps each run quick: a small file may claim a huge picture.
constexpr int64_t kMaxPixels = 4 << 20;

void DecodeWith(const uint8_t* data, size_t size, uint32_t options, uint8_t scale) {
    RxImage probe(ImageFormat::JPG);
    probe.info.escape = -1;
    probe.info.codecOptions = options;
    probe.info.jpegScale = scale;
    if (!probe.Decode(data, static_cast<uint32_t>(size), ImageFormat::JPG)) return;
    if (int64_t(probe.GetWidth()) * probe.GetHeight() > kMaxPixels) return;
    RxImage image(ImageFormat::JPG);
    image.info.codecOptions = options;
    image.info.jpegScale = scale;
    image.info.quality = 32; // the colour count when quantising
    if (!image.Decode(data, static_cast<uint32_t>(size), ImageFormat::JPG)) return;
    for (int y = -1; y <= image.GetHeight(); y++)
        image.GetPixelColor(image.GetWidth() / 2, y);
    uint8_t* encoded = nullptr;
    int32_t length = 0;
    image.info.codecOptions = 0;
    if (image.Encode(encoded, length, ImageFormat::JPG)) {
        RxImage again(encoded, static_cast<uint32_t>(length), ImageFormat::JPG);
        if (image.GetWidth() > 0 && image.GetHeight() > 0 && !again.dib) std::abort();
        std::free(encoded);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DecodeWith(data, size, 0, 0);
    if (size > 0) {
        const uint8_t pick = data[size - 1];
        const uint32_t options = (pick & 1 ? RxJpegOption::GreyscaleIn : 0) |
                                 (pick & 2 ? RxJpegOption::Quantize : 0) |
                                 (pick & 4 ? RxJpegOption::OnePassQuantize : 0) |
                                 (pick & 8 ? RxJpegOption::NoFancyUpsampling : 0);
        DecodeWith(data, size, options, static_cast<uint8_t>(1 << ((pick >> 4) & 3)));
    }
    return 0;
}
