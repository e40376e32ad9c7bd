// Colour spaces of JP2 files brought to sRGB a span at a time, as the
// output picture is made: luma and colour differences (sYCC, e-sYCC)
// through the inverse of their defining equations, with subsampled colour
// differences repeated over the luma samples they cover, and embedded ICC
// profiles through Little CMS. Nothing the size of the picture is made
// here: only spans, and for grey profiles a table of every level.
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

// Y, Cb, Cr to red, green and blue at the luma's depth.
class YccConversion : public RxJ2kConversion {
  public:
    explicit YccConversion(const RxJ2kPicture& picture)
        : y_(picture.components[0]), cb_(picture.components[1]), cr_(picture.components[2]),
          top_(static_cast<int32_t>((int64_t(1) << y_.precision) - 1)) {}

    size_t Sources() const override { return 3; }
    int32_t Precision() const override { return y_.precision; }

    void Span(int32_t j, int32_t x, int32_t count, int32_t* red, int32_t* green,
              int32_t* blue) override {
        const int64_t gy = (y_.y0 + j) * y_.dy;
        const int32_t* luma = &y_.samples[static_cast<size_t>(j) * y_.width + x];
        for (int32_t i = 0; i < count; i++) {
            const int64_t gx = (y_.x0 + x + i) * y_.dx;
            const double l = static_cast<double>(RxJ2k::Level(y_, luma[i]));
            const double b = Difference(cb_, Covering(cb_, gx, gy), y_.maxValue);
            const double r = Difference(cr_, Covering(cr_, gx, gy), y_.maxValue);
            red[i] = Clip(l + kCrToR * r, top_);
            green[i] = Clip(l - kCbToG * b - kCrToG * r, top_);
            blue[i] = Clip(l + kCbToB * b, top_);
        }
    }

  private:
    const RxJ2kComponent &y_, &cb_, &cr_;
    int32_t top_;
};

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
    return RxJ2k::FirstOfOneSize(picture, n) ? n : 0;
}

// Through an ICC profile's transform to 16-bit red, green and blue. A
// grey picture takes every level it can have through the transform once,
// into a table: the same colours, without a transform for each sample.
class IccConversion : public RxJ2kConversion {
  public:
    IccConversion(const RxJ2kPicture& picture, Transform transform, size_t channels)
        : c_(picture.components), transform_(std::move(transform)), channels_(channels),
          in_(static_cast<size_t>(RxJ2kChannels::kSpan) * channels),
          out_(static_cast<size_t>(RxJ2kChannels::kSpan) * 3) {
        if (channels == 1 && c_[0].maxValue > 0 && c_[0].maxValue <= kMaxTable) MakeTable();
    }

    size_t Sources() const override { return channels_; }
    int32_t Precision() const override { return 16; }

    void Span(int32_t y, int32_t x, int32_t count, int32_t* red, int32_t* green,
              int32_t* blue) override {
        const size_t at = static_cast<size_t>(y) * c_[0].width + x;
        const uint16_t* rgb = out_.data();
        if (!table_.empty()) {
            ThroughTable(&c_[0].samples[at], count);
        } else {
            for (int32_t i = 0; i < count; i++)
                for (size_t k = 0; k < channels_; k++)
                    in_[i * channels_ + k] =
                        static_cast<uint16_t>(RxJ2k::Rescaled(c_[k], c_[k].samples[at + i], 65535));
            cmsDoTransform(transform_.get(), in_.data(), out_.data(),
                           static_cast<cmsUInt32Number>(count));
        }
        for (int32_t i = 0; i < count; i++) {
            red[i] = rgb[3 * i];
            green[i] = rgb[3 * i + 1];
            blue[i] = rgb[3 * i + 2];
        }
    }

  private:
    static constexpr int32_t kMaxTable = 65535;

    void MakeTable() {
        const int32_t full = c_[0].maxValue;
        std::vector<uint16_t> levels(static_cast<size_t>(full) + 1);
        for (int32_t v = 0; v <= full; v++)
            levels[v] = static_cast<uint16_t>(
                RxJ2k::Rescaled(c_[0], v - static_cast<int32_t>(RxJ2k::Level(c_[0], 0)), 65535));
        table_.resize(levels.size() * 3);
        cmsDoTransform(transform_.get(), levels.data(), table_.data(),
                       static_cast<cmsUInt32Number>(levels.size()));
    }

    // Each sample's level (clamped as Rescaled clamps it) to its colour.
    void ThroughTable(const int32_t* samples, int32_t count) {
        const int64_t offset = RxJ2k::Level(c_[0], 0), full = c_[0].maxValue;
        for (int32_t i = 0; i < count; i++) {
            int64_t v = samples[i] + offset;
            v = v < 0 ? 0 : (v > full ? full : v);
            for (int k = 0; k < 3; k++)
                out_[3 * i + k] = table_[static_cast<size_t>(3 * v + k)];
        }
    }

    const std::vector<RxJ2kComponent>& c_;
    Transform transform_;
    size_t channels_;
    std::vector<uint16_t> in_, out_, table_;
};

std::unique_ptr<RxJ2kConversion> ThroughProfile(const RxJ2kPicture& picture) {
    const std::vector<uint8_t>& icc = picture.iccProfile;
    Profile in(cmsOpenProfileFromMem(icc.data(), static_cast<cmsUInt32Number>(icc.size())));
    if (!in) return nullptr;
    const size_t channels = ProfileChannels(in.get(), picture);
    if (channels == 0) return nullptr;
    Profile out(cmsCreate_sRGBProfile());
    if (!out) return nullptr;
    Transform transform(cmsCreateTransform(in.get(), channels == 3 ? TYPE_RGB_16 : TYPE_GRAY_16,
                                           out.get(), TYPE_RGB_16, INTENT_PERCEPTUAL,
                                           cmsFLAGS_NOOPTIMIZE));
    if (!transform) return nullptr;
    return std::unique_ptr<RxJ2kConversion>(
        new IccConversion(picture, std::move(transform), channels));
}

} // namespace

namespace RxJ2k {

std::unique_ptr<RxJ2kConversion> ToSrgb(const RxJ2kPicture& picture) {
    const std::vector<RxJ2kComponent>& c = picture.components;
    if (c.empty() || c[0].samples.empty()) return nullptr;
    if (picture.colourSpace == RxJ2kColourSpace::Sycc ||
        picture.colourSpace == RxJ2kColourSpace::Esycc) {
        if (c.size() < 3 || c[1].samples.empty() || c[2].samples.empty()) return nullptr;
        return std::unique_ptr<RxJ2kConversion>(new YccConversion(picture));
    }
    return picture.iccProfile.empty() ? nullptr : ThroughProfile(picture);
}

} // namespace RxJ2k
