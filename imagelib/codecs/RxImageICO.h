// RxImageICO: Windows icon and cursor files. Reads the picture of the
// directory that the frame index selects (bitmap entries, and PNG entries
// through the PNG codec); writes one bitmap picture with its mask.
#pragma once

#include "imagelib/RxImage.h"

class RxImageICO : public RxImage {
  public:
    RxImageICO() : RxImage(ImageFormat::ICO) {}
    ~RxImageICO() override;

    bool Decode(RxStream* stream);
    bool Encode(RxStream* stream);

  private:
    void ReadBitmapEntry(RxStream* stream, int32_t width, int32_t height);
    void ApplyMask(const uint8_t* mask, uint32_t maskRow, int bitCount);
    void WriteMask(RxStream* stream);
};
