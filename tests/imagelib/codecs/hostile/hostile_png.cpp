// Hostile PNG files: interlaced RGBA pictures far larger than their data,
// cut short (alone and inside an icon), and a whole interlaced picture that
// must still decode.
#include "imagelib/RxImage.h"
#include "tests/imagelib/codecs/hostile/hostile_cases.h"
#include "tests/imagelib/codecs/png_bytes.h"

namespace hostile {

namespace {

using pngbytes::InIcon;
using pngbytes::InterlacedRgba;

// The output of an RGBA picture: 24-bit rows and the alpha plane.
uint64_t OutputRgba(int32_t width, int32_t height) {
    return Output24(width, height) + uint64_t(width) * height;
}

} // namespace

std::vector<Case> PngCases() {
    // However far a file short of its picture gets, it fails as a read past
    // its end.
    const char kReadError[] = "Read Error";
    const size_t kCut = 63 * 1000;
    return {
        Refused("png_8000_rgba_interlaced_cut_short", ImageFormat::PNG,
                InterlacedRgba(8000, 8000, kCut), kReadError),
        // Its picture and alpha plane together would pass the budget.
        Refused("png_9200_rgba_interlaced_cut_short", ImageFormat::PNG,
                InterlacedRgba(9200, 9200, kCut), kReadError),
        Refused("ico_png_8000_rgba_interlaced_cut_short", ImageFormat::ICO,
                InIcon(InterlacedRgba(8000, 8000, kCut)), kReadError),
        // Too little data for the whole picture (a sixth of it), but not so
        // little that the file could not hold it: it fails where it ends.
        Refused("png_4000_rgba_interlaced_fixed_codes_cut_short", ImageFormat::PNG,
                InterlacedRgba(4000, 4000, kCut, true), kReadError),
        Decodes("png_4000_rgba_interlaced", ImageFormat::PNG, InterlacedRgba(4000, 4000), 4000,
                4000, 0, OutputRgba(4000, 4000)),
    };
}

} // namespace hostile
