// The channels the JPEG-2000 codec makes its output picture of: a
// picture's components, or for a converted picture red, green and blue
// worked out a span at a time (the last span kept for the channels that
// ask for the same one) followed by the components the conversion leaves.
#include <utility>

#include "imagelib/codecs/RxJ2kPicture.h"

RxJ2kChannels::RxJ2kChannels(RxJ2kPicture& picture, std::unique_ptr<RxJ2kConversion> conversion)
    : picture_(picture), conversion_(std::move(conversion)) {
    if (!conversion_) return;
    const RxJ2kComponent& c0 = picture.components[0];
    converted_.width = c0.width, converted_.height = c0.height;
    converted_.dx = c0.dx, converted_.dy = c0.dy, converted_.x0 = c0.x0, converted_.y0 = c0.y0;
    converted_.precision = conversion_->Precision();
    converted_.maxValue = static_cast<int32_t>((int64_t(1) << converted_.precision) - 1);
    rgb_.resize(3 * static_cast<size_t>(kSpan));
}

RxJ2kChannels::~RxJ2kChannels() = default;

size_t RxJ2kChannels::Count() const {
    const size_t components = picture_.components.size();
    return conversion_ ? 3 + components - conversion_->Sources() : components;
}

const RxJ2kComponent& RxJ2kChannels::Describe(size_t k) const {
    if (!conversion_) return picture_.components[k];
    return k < 3 ? converted_ : picture_.components[k - 3 + conversion_->Sources()];
}

bool RxJ2kChannels::FirstOfOneSize(size_t n) const {
    if (n == 0 || Count() < n) return false;
    for (size_t k = 1; k < n; k++)
        if (Describe(k).width != Describe(0).width || Describe(k).height != Describe(0).height)
            return false;
    return true;
}

const int32_t* RxJ2kChannels::Span(size_t k, int32_t y, int32_t x, int32_t count) {
    if (!conversion_ || k >= 3) {
        const RxJ2kComponent& c = Describe(k);
        return &c.samples[static_cast<size_t>(y) * c.width + x];
    }
    int32_t* red = rgb_.data();
    if (y != spanY_ || x != spanX_ || count != spanCount_) {
        conversion_->Span(y, x, count, red, red + kSpan, red + 2 * kSpan);
        spanY_ = y, spanX_ = x, spanCount_ = count;
    }
    return red + k * kSpan;
}

bool RxJ2kChannels::DrawsOn(size_t channel, size_t component) const {
    if (!conversion_) return channel == component;
    const size_t sources = conversion_->Sources();
    return channel < 3 ? component < sources : component == channel - 3 + sources;
}

void RxJ2kChannels::KeepOnly(size_t first, size_t count) {
    for (size_t component = 0; component < picture_.components.size(); component++) {
        bool used = false;
        for (size_t k = first; k < first + count && !used; k++)
            used = DrawsOn(k, component);
        if (!used) picture_.components[component].samples.Free();
    }
}
