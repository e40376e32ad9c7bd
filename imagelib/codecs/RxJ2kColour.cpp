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

// Whether c's samples sit where component 0's do, one for one.
bool SameLayout(const RxJ2kComponent& c, const RxJ2kComponent& c0) {
    return c.width == c0.width && c.height == c0.height && c.dx == c0.dx && c.dy == c0.dy &&
           c.x0 == c0.x0 && c.y0 == c0.y0 && c.samples.size() == c0.samples.size();
}

// Where red, green and blue are written while the first `count` components
// are converted: over component k itself when it has component 0's layout
// (every conversion reads a sample before it writes that place), else into
// a block of its own. No second copy of the picture is made where none is
// needed.
class RgbPlanes {
  public:
    RgbPlanes(RxJ2kPicture& picture, size_t count) : picture_(picture), count_(count) {
        const RxJ2kComponent& c0 = picture.components[0];
        for (size_t k = 0; k < 3; k++) {
            if (k < count && SameLayout(picture.components[k], c0)) {
                out_[k] = picture.components[k].samples.data();
                continue;
            }
            if (!fresh_[k].Allocate(c0.samples.size())) {
                picture.outOfMemory = true;
                return;
            }
            out_[k] = fresh_[k].data();
        }
        ready_ = true;
    }

    bool Ready() const { return ready_; }
    int32_t* operator[](size_t k) const { return out_[k]; }

    // The first `count` components become red, green and blue of
    // component 0's size, unsigned, of this precision.
    void Finish(int32_t precision) {
        std::vector<RxJ2kComponent>& c = picture_.components;
        std::vector<RxJ2kComponent> rgb(3);
        for (size_t k = 0; k < 3; k++) {
            RxJ2kComponent& out = rgb[k];
            out.width = c[0].width, out.height = c[0].height;
            out.dx = c[0].dx, out.dy = c[0].dy, out.x0 = c[0].x0, out.y0 = c[0].y0;
            out.precision = precision;
            out.maxValue = static_cast<int32_t>((int64_t(1) << precision) - 1);
            out.samples = fresh_[k].empty() ? std::move(c[k].samples) : std::move(fresh_[k]);
        }
        c.erase(c.begin(), c.begin() + static_cast<std::ptrdiff_t>(count_));
        c.insert(c.begin(), std::make_move_iterator(rgb.begin()),
                 std::make_move_iterator(rgb.end()));
    }

  private:
    RxJ2kPicture& picture_;
    size_t count_;
    RxJ2kSamples fresh_[3];
    int32_t* out_[3] = {};
    bool ready_ = false;
};

void YccToRgb(RxJ2kPicture& picture) {
    std::vector<RxJ2kComponent>& c = picture.components;
    if (c.size() < 3 || c[1].samples.empty() || c[2].samples.empty()) return;
    const RxJ2kComponent &y = c[0], &cb = c[1], &cr = c[2];
    RgbPlanes rgb(picture, 3);
    if (!rgb.Ready()) return;
    const int32_t top = static_cast<int32_t>((int64_t(1) << y.precision) - 1);
    for (int32_t j = 0; j < y.height; j++) {
        const int64_t gy = (y.y0 + j) * y.dy;
        for (int32_t i = 0; i < y.width; i++) {
            const int64_t gx = (y.x0 + i) * y.dx;
            const size_t at = static_cast<size_t>(j) * y.width + i;
            const double l = static_cast<double>(RxJ2k::Level(y, y.samples[at]));
            const double b = Difference(cb, Covering(cb, gx, gy), y.maxValue);
            const double r = Difference(cr, Covering(cr, gx, gy), y.maxValue);
            rgb[0][at] = Clip(l + kCrToR * r, top);
            rgb[1][at] = Clip(l - kCbToG * b - kCrToG * r, top);
            rgb[2][at] = Clip(l + kCbToB * b, top);
        }
    }
    rgb.Finish(y.precision);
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

// Row by row through the transform into 16-bit red, green and blue; each
// row is read whole before its places are written.
void Convert(void* transform, size_t channels, const RxJ2kPicture& picture, const RgbPlanes& rgb) {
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
                rgb[k][row + i] = out[i * 3 + k];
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
    if (!transform) return;
    RgbPlanes rgb(picture, channels);
    if (!rgb.Ready()) return;
    Convert(transform.get(), channels, picture, rgb);
    rgb.Finish(16);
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
