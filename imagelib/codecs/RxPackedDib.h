// Packed device-independent bitmaps: a header, a colour table and the pixel
// rows in one block, the form the Windows clipboard and other programs hand
// pictures over in. Portable, so the parsing of blocks that come from other
// programs runs (and is fuzzed) natively; CreateFromHANDLE is its Windows
// caller.
#pragma once

#include <cstdint>

#include "imagelib/RxImage.h"

// Whether `bytes` of pixel data can fill a width × height picture of that
// bit count and compression: uncompressed rows (with or without bit fields)
// need every byte of their 32-bit padded rows, so a small file cannot cost
// the memory of a large picture. Run-length data always passes: its
// end-of-line, end-of-bitmap and delta codes legitimately leave pixels
// unwritten, and its decoding costs only the bytes it reads and the picture
// it makes. Other compressions are left to the reader. The BMP file decoder
// and the packed DIB reader ask it before they make the picture.
bool RxDibDataCanFill(int64_t width, int64_t height, uint32_t bits, uint32_t compression,
                      uint64_t bytes);

// Turns the picture's rows over in place, the top row becoming the bottom
// one, as a top-down DIB is read into the bottom-up image: one pass of row
// swaps, with no second picture and nothing that can fail. The pixel rows
// only: the readers call it before any alpha plane exists.
void RxDibTurnOver(RxImage& image);

// Builds image from the size bytes at block. Headers of 12 bytes (with
// 3-byte colour entries) and of 40 bytes or more; 1, 4, 8, 16, 24 and
// 32 bits; uncompressed, RLE8, RLE4 and bit-field pixels; bottom-up and
// top-down rows; a picture without width or height is refused. Every read
// stays inside size. On failure the image is left empty with the reason in
// info.lastError. The image must not be a ghost.
bool RxReadPackedDib(RxImage& image, const uint8_t* block, uint64_t size);
