// Colour spaces of JP2 files brought to sRGB: luma and colour differences
// (sYCC, e-sYCC) through the inverse of their defining equations, with
// subsampled colour differences repeated over the luma samples they cover,
// and embedded ICC profiles through Little CMS.
#include "imagelib/codecs/RxJ2kPicture.h"

#include <lcms2.h>

#include <cmath>
#include <memory>

namespace {

// sYCC: Y' = Kr R' + Kg G' + Kb B', Cb' = (B' - Y') / (2 (1 - Kb)),
// Cr' = (R' - Y') / (2 (1 - Kr)), with R', G', B' and Y' from 0 to 1 and
// Cb', Cr' from -0.5 to 0.5; a sample is the value times the full
// intensity, colour differences offset by half of it when unsigned.
// e-sYCC has the same equations over a wider R'G'B' range, which an sRGB
// picture cannot hold: its results are clipped like any other.
constexpr double kKr = 0.299, kKb = 0.114, kKg = 1 - kKr - kKb;
constexpr double kCrToR = 2 * (1 - kKr);      // 1.402
constexpr double kCbToB = 2 * (1 - kKb);      // 1.772
constexpr double kCbToG = kCbToB * kKb / kKg; // 0.344136
constexpr double kCrToG = kCrToR * kKr / kKg; // 0.714136

// A colour difference around 0, in units of the luma's full intensity.
double Difference(const RxJ2kComponent& c, int32_t sample, int32_t lumaMax) {
    const int64_t centred = c.isSigned ? sample : sample - (int64_t(c.maxValue) + 1) / 2;
    return static_cast<double>(centred) * lumaMax / (c.maxValue > 0 ? c.maxValue : 1);
}

// The sample of c that covers reference-grid position (gx, gy): the
// nearest one at or before it, the first or last one past the edges.
int32_t Covering(const RxJ2kComponent& c, int64_t gx, int64_t gy) {
    int64_t x = gx / c.dx - c.x0, y = gy / c.dy - c.y0;
    x = x < 0 ? 0 : (x >= c.width ? c.width - 1 : x);
    y = y < 0 ? 0 : (y >= c.height ? c.height - 1 : y);
    return c.samples[static_cast<size_t>(y * c.width + x)];
}

int32_t Clip(double v, int32_t top) {
    const long r = std::lround(v);
    return static_cast<int32_t>(r < 0 ? 0 : (r > top ? top : r));
}

// Three components of component 0's size and precision, unsigned.
bool MakeRgb(const RxJ2kComponent& like, int32_t precision, RxJ2kPicture& rgb) {
    for (int k = 0; k < 3; k++)
        if (!RxJ2k::AddComponent(rgb, like.width, like.height, precision, false)) return false;
    return true;
}

// The first count components replaced by red, green and blue.
void ReplaceFirst(RxJ2kPicture& picture, size_t count, RxJ2kPicture& rgb) {
    std::vector<RxJ2kComponent>& c = picture.components;
    c.erase(c.begin(), c.begin() + static_cast<std::ptrdiff_t>(count));
    c.insert(c.begin(), std::make_move_iterator(rgb.components.begin()),
             std::make_move_iterator(rgb.components.end()));
}

void YccToRgb(RxJ2kPicture& picture) {
    std::vector<RxJ2kComponent>& c = picture.components;
    if (c.size() < 3 || c[1].samples.empty() || c[2].samples.empty()) return;
    const RxJ2kComponent &y = c[0], &cb = c[1], &cr = c[2];
    RxJ2kPicture rgb;
    if (!MakeRgb(y, y.precision, rgb)) return;
    const int32_t top = rgb.components[0].maxValue;
    for (int32_t j = 0; j < y.height; j++) {
        const int64_t gy = (y.y0 + j) * y.dy;
        for (int32_t i = 0; i < y.width; i++) {
            const int64_t gx = (y.x0 + i) * y.dx;
            const size_t at = static_cast<size_t>(j) * y.width + i;
            const double l = static_cast<double>(RxJ2k::Level(y, y.samples[at]));
            const double b = Difference(cb, Covering(cb, gx, gy), y.maxValue);
            const double r = Difference(cr, Covering(cr, gx, gy), y.maxValue);
            rgb.components[0].samples[at] = Clip(l + kCrToR * r, top);
            rgb.components[1].samples[at] = Clip(l - kCbToG * b - kCrToG * r, top);
            rgb.components[2].samples[at] = Clip(l + kCbToB * b, top);
        }
    }
    ReplaceFirst(picture, 3, rgb);
}

struct ProfileClose {
    void operator()(void* p) const { cmsCloseProfile(p); }
};
struct TransformDelete {
    void operator()(void* t) const { cmsDeleteTransform(t); }
};
using Profile = std::unique_ptr<void, ProfileClose>;
using Transform = std::unique_ptr<void, TransformDelete>;

// The channels a profile's device space has that the picture can give:
// 3 for RGB, 1 for grey, else 0.
size_t ProfileChannels(void* profile, const RxJ2kPicture& picture) {
    // The header may name any four bytes, not only the enumeration's
    // values: they are compared as the number they are.
    const uint32_t space = static_cast<uint32_t>(cmsGetColorSpace(profile));
    const size_t n = space == cmsSigRgbData ? 3 : (space == cmsSigGrayData ? 1 : 0);
    if (!RxJ2k::FirstOfOneSize(picture, n)) return 0;
    return picture.components[0].samples.empty() ? 0 : n;
}

// Row by row through the transform into 16-bit red, green and blue.
void Convert(void* transform, size_t channels, const RxJ2kPicture& picture, RxJ2kPicture& rgb) {
    const std::vector<RxJ2kComponent>& c = picture.components;
    const size_t width = static_cast<size_t>(c[0].width);
    std::vector<uint16_t> in(width * channels), out(width * 3);
    for (int32_t j = 0; j < c[0].height; j++) {
        const size_t row = static_cast<size_t>(j) * width;
        for (size_t i = 0; i < width; i++)
            for (size_t k = 0; k < channels; k++)
                in[i * channels + k] =
                    static_cast<uint16_t>(RxJ2k::Rescaled(c[k], c[k].samples[row + i], 65535));
        cmsDoTransform(transform, in.data(), out.data(), static_cast<cmsUInt32Number>(width));
        for (size_t i = 0; i < width; i++)
            for (size_t k = 0; k < 3; k++)
                rgb.components[k].samples[row + i] = out[i * 3 + k];
    }
}

void ApplyProfile(RxJ2kPicture& picture) {
    const std::vector<uint8_t>& icc = picture.iccProfile;
    Profile in(cmsOpenProfileFromMem(icc.data(), static_cast<cmsUInt32Number>(icc.size())));
    if (!in) return;
    const size_t channels = ProfileChannels(in.get(), picture);
    if (channels == 0) return;
    Profile out(cmsCreate_sRGBProfile());
    if (!out) return;
    Transform transform(cmsCreateTransform(in.get(), channels == 3 ? TYPE_RGB_16 : TYPE_GRAY_16,
                                           out.get(), TYPE_RGB_16, INTENT_PERCEPTUAL,
                                           cmsFLAGS_NOOPTIMIZE));
    RxJ2kPicture rgb;
    if (!transform || !MakeRgb(picture.components[0], 16, rgb)) return;
    Convert(transform.get(), channels, picture, rgb);
    ReplaceFirst(picture, channels, rgb);
}

} // namespace

namespace RxJ2k {

void ToRgb(RxJ2kPicture& picture) {
    if (picture.components.empty()) return;
    if (picture.colourSpace == RxJ2kColourSpace::Sycc ||
        picture.colourSpace == RxJ2kColourSpace::Esycc)
        YccToRgb(picture);
    else if (!picture.iccProfile.empty())
        ApplyProfile(picture);
}

} // namespace RxJ2k
