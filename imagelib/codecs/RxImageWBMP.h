// RxImageWBMP: wireless bitmaps (type 0, one bit per pixel, 1 = white).
#pragma once

#include "imagelib/RxImage.h"

class RxImageWBMP : public RxImage {
  public:
    RxImageWBMP() : RxImage(ImageFormat::WBMP) {}
    ~RxImageWBMP() override;

    bool Decode(RxStream* stream);
    bool Encode(RxStream* stream);
};
