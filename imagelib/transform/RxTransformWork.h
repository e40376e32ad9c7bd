// What the transformations share: the working picture an operation builds,
// its delivery into the target, progress percentages and pixel moves that
// treat reads outside the source as the picture's background.
#pragma once

#include "imagelib/RxImage.h"

namespace rxwork {

// done × 100 / total, or 100 when there is nothing to count.
inline int32_t Percent(int64_t done, int64_t total) {
    return total <= 0 ? 100 : static_cast<int32_t>(done * 100 / total);
}

// Makes work an empty picture of the given size and depth with source's
// information block (never a ghost: it owns what it builds), resolution and
// palette. On failure source receives the error text.
bool MakeWorking(RxImage& work, RxImage& source, int32_t width, int32_t height, int32_t bpp);

// A copy of source (pixels as asked, selection and alpha as asked) that owns
// its buffers, also when source is a ghost.
bool MakeCopy(RxImage& work, RxImage& source, bool pixels, bool selection, bool alpha);

// Gives work an alpha plane of 255; false when it cannot be had.
bool WithAlpha(RxImage& work);

// Moves work into the target, or into source when there is none.
bool Deliver(RxImage& source, RxImage* into, RxImage& work);

// The colour (or palette index) that stands for "outside the source".
void PutBackground(RxImage& work, const RxImage& source, int32_t x, int32_t y);

// work(x, y) = source(sx, sy): by index for palette pictures, by colour
// otherwise, with the alpha value when work has a plane; reads outside the
// source give the background and alpha 0.
void MovePixel(RxImage& work, int32_t x, int32_t y, const RxImage& source, int32_t sx, int32_t sy);

uint8_t Luminance(const RGBQUAD& c);

// dst = src's width pixels from right to left, at any depth (1 and 4 bits
// packed from the high bits of each byte); dst takes the row's used bytes.
void MirrorRow(const uint8_t* src, uint8_t* dst, int64_t width, int bpp);

} // namespace rxwork
