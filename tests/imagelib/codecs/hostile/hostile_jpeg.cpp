// Hostile JPEG files: pictures of many scans that carry no data, each of
// which makes libjpeg walk every block of its components, as many as the
// bound lets through at one of the dearest costs a block (arithmetic coding, a
// restart at every block) and one more, and an ordinary large progressive
// picture (libjpeg's own scan script for grey) that must still decode.
#include "imagelib/RxImage.h"
#include "tests/imagelib/codecs/hostile/hostile_cases.h"
#include "tests/imagelib/codecs/jpeg_bytes.h"

namespace hostile {

namespace {

using jpegbytes::EmptyScans;
using jpegbytes::Frame;
using jpegbytes::kProgressive;
using jpegbytes::kSequentialArithmetic;
using jpegbytes::OrdinaryProgressiveGrey;

// libjpeg's coefficients of one component of a picture of several scans
// (progressive or not): 64 two-byte values a block, every block kept.
uint64_t Coefficients(int32_t width, int32_t height) {
    return uint64_t((width + 7) / 8) * ((height + 7) / 8) * 128;
}

} // namespace

std::vector<Case> JpegCases() {
    const char kTooManyScans[] = "JPEG: too many scans for the picture";
    // The largest colour picture: 1154 x 1154 blocks a component. A scan of
    // one component of it, arithmetic coded with a restart at every block,
    // costs 1,331,716 x (200 + 100) ns, 0.4 s: 7 such scans fit the work
    // limit of 3 s, and 8 pass it.
    const Frame colour = {kSequentialArithmetic, 9232, 3, 1};
    return {
        Refused("jpeg_8000_grey_6001_empty_scans", ImageFormat::JPG,
                EmptyScans({kProgressive, 8000, 1, 0}, 6001), kTooManyScans),
        Refused("jpeg_16000_grey_6001_empty_scans", ImageFormat::JPG,
                EmptyScans({kProgressive, 16000, 1, 0}, 6001), kTooManyScans),
        Refused("jpeg_8000_grey_6001_empty_scans_restart_1", ImageFormat::JPG,
                EmptyScans({kProgressive, 8000, 1, 1}, 6001), kTooManyScans),
        // libtiff's cap on the scans of a strip: 4,000,000 blocks of 70 ns
        // a scan, 28 s in all.
        Refused("jpeg_16000_grey_99_empty_scans_restart_1", ImageFormat::JPG,
                EmptyScans({kProgressive, 16000, 1, 1}, 99), kTooManyScans),
        Decodes("jpeg_9232_colour_arithmetic_restart_1_7_scans", ImageFormat::JPG,
                EmptyScans(colour, 7), 9232, 9232, 3 * Coefficients(9232, 9232),
                Output24(9232, 9232)),
        Refused("jpeg_9232_colour_arithmetic_restart_1_8_scans", ImageFormat::JPG,
                EmptyScans(colour, 8), kTooManyScans),
        Decodes("jpeg_4000_grey_progressive", ImageFormat::JPG, OrdinaryProgressiveGrey(4000), 4000,
                4000, Coefficients(4000, 4000), Output8(4000, 4000)),
    };
}

} // namespace hostile
