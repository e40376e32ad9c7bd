// RxImagePCX: ZSoft PCX files with their run-length coding: 1, 2, 4 and 8
// bits in one plane, 2 to 4 planes of 1 bit, 3 or 4 planes of 8 bits.
#pragma once

#include "imagelib/RxImage.h"

class RxImagePCX : public RxImage {
  public:
    RxImagePCX() : RxImage(ImageFormat::PCX) {}
    ~RxImagePCX() override;

    bool Decode(RxStream* stream);
    bool Encode(RxStream* stream);

    // Plane bytes of one row into one palette index per pixel.
    static void PlanesToPixels(uint8_t* pixels, const uint8_t* bytes, uint32_t bytesPerLine,
                               uint32_t planes, uint32_t bitsPerPixel);
    static void PackedToPixels(uint8_t* pixels, const uint8_t* bytes, uint32_t bytesPerLine,
                               uint32_t planes, uint32_t bitsPerPixel);
    // Feeds one value (or the end codes -1, -2) to the run coder.
    static void RleEncodeByte(int32_t value, uint8_t& last, uint32_t& count, RxStream* stream);
    static void RleEncodeLine(const uint8_t* bytes, uint32_t count, RxStream* stream);
    static void PackPlane(const uint8_t* pixels, uint32_t count, uint8_t* out, uint32_t bit);
};
