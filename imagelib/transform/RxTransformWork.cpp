// Working pictures and pixel moves shared by the transformations.
#include "imagelib/transform/RxTransformWork.h"

#include <cstring>

namespace rxwork {

bool MakeWorking(RxImage& work, RxImage& source, int32_t width, int32_t height, int32_t bpp) {
    work.Destroy();
    work.CopyInfo(source);
    work.info.ghostSource = nullptr;
    work.header.biXPelsPerMeter = source.header.biXPelsPerMeter;
    work.header.biYPelsPerMeter = source.header.biYPelsPerMeter;
    // work is thrown away on failure, so its error text is moved to source, where the caller
    // looks.
    if (!work.Create(width, height, bpp, source.info.format)) {
        source.SetError(work.info.lastError);
        work.Destroy();
        return false;
    }
    // Palettes are copied only when both pictures have one, taking the source's biClrUsed entries.
    if (work.GetPalette() && source.GetPalette())
        work.SetPalette(source.GetPalette(), source.header.biClrUsed);
    return true;
}

bool MakeCopy(RxImage& work, RxImage& source, bool pixels, bool selection, bool alpha) {
    if (!MakeWorking(work, source, source.GetWidth(), source.GetHeight(), source.GetBpp()))
        return false;
    // work has source's size and depth, so the two pixel buffers have the same layout and one copy
    // of biSizeImage bytes suffices.
    if (pixels) std::memcpy(work.GetBits(0), source.GetBits(0), source.header.biSizeImage);
    // Selection and alpha are copied only when source has them. A failed copy fails the whole
    // call.
    if (selection && source.selection && !work.SelectionCopy(source)) return false;
    if (alpha && source.alpha && !work.AlphaCopy(source)) return false;
    return true;
}

// Success is judged by the plane pointer after AlphaCreate, not by any return value.
bool WithAlpha(RxImage& work) {
    work.AlphaCreate();
    return work.alpha != nullptr;
}

bool Deliver(RxImage& source, RxImage* into, RxImage& work) {
    // The running state belongs to the caller's image, not to the copy of
    // it the working picture took at the start.
    work.info.progress = source.info.progress;
    work.info.escape = source.info.escape;
    // Transfer hands work's picture to the target.
    RxImage& target = into ? *into : source;
    return target.Transfer(work);
}

void PutBackground(RxImage& work, const RxImage& source, int32_t x, int32_t y) {
    // A palette picture with a transparent index shows outside pixels as that index. Otherwise the
    // transparent colour is used, and in both cases alpha is 0.
    if (work.GetPalette() && source.info.transparentIndex >= 0)
        work.SetPixelIndex(x, y, static_cast<uint8_t>(source.info.transparentIndex));
    else
        work.SetPixelColor(x, y, source.info.transparentColor, false);
    work.AlphaSet(x, y, 0);
}

void MovePixel(RxImage& work, int32_t x, int32_t y, const RxImage& source, int32_t sx, int32_t sy) {
    if (!source.IsInside(sx, sy)) {
        PutBackground(work, source, x, y);
        return;
    }
    if (source.GetPalette())
        work.SetPixelIndex(x, y, source.GetPixelIndex(sx, sy));
    else
        work.SetPixelColor(x, y, source.GetPixelColor(sx, sy, true), false);
    // A source without a plane counts as fully opaque (255) when work has one.
    if (work.alpha) work.AlphaSet(x, y, source.alpha ? source.AlphaGet(sx, sy) : 255);
}

uint8_t Luminance(const RGBQUAD& c) {
    // The weights sum to 1024, so the shift by 10 divides by their total: white gives (1024 × 255)
    // >> 10 = 255.
    return static_cast<uint8_t>((117 * c.rgbBlue + 601 * c.rgbGreen + 306 * c.rgbRed) >> 10);
}

} // namespace rxwork
