// The JPEG codec's own colour reduction, for the files whose colours libjpeg
// cannot reduce in RGB: it quantises in its output colour space, which for
// CMYK and YCCK files is CMYK, before K is applied. Such pictures are
// decoded in full colour and reduced here: a median cut of their colours
// chooses the palette, and the picture is mapped onto it.
#pragma once

#include <cstdint>

class RxImage;

namespace RxJpeg {

// Turns a 24-bit picture into an 8-bit one of at most `colours` colours
// (up to 256), as libjpeg's quantised output is laid out: the whole palette
// block with its unused entries zero and the colours in use counted as
// important. The error is diffused when dither is set. False, with the
// image's error text, when the new picture cannot be had.
bool Quantise(RxImage& image, uint32_t colours, bool dither);

} // namespace RxJpeg
