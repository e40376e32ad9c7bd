// Packed device-independent bitmaps: a header, a colour table and the pixel
// rows in one block, the form the Windows clipboard and other programs hand
// pictures over in. Portable, so the parsing of blocks that come from other
// programs runs (and is fuzzed) natively; CreateFromHANDLE is its Windows
// caller.
#pragma once

#include <cstdint>

#include "imagelib/RxImage.h"

// Builds image from the size bytes at block. Headers of 12 bytes (with
// 3-byte colour entries) and of 40 bytes or more; 1, 4, 8, 16, 24 and
// 32 bits; uncompressed, RLE8, RLE4 and bit-field pixels; bottom-up and
// top-down rows. Every read stays inside size. On failure the image is left
// empty with the reason in info.lastError. The image must not be a ghost.
bool RxReadPackedDib(RxImage& image, const uint8_t* block, uint64_t size);
