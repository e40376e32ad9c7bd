// RxImageJPEG2000: the JPEG-2000 family codec. Reads JP2 files and JPC code
// streams (through OpenJPEG), PGX, PNM (P1 to P6) and Sun raster files,
// recognised by their content; writes each of them from 8-bit grey or RGB
// pictures.
#pragma once

#include <cstddef>

#include "imagelib/RxImage.h"

class RxJ2kChannels;

class RxImageJPEG2000 : public RxImage {
  public:
    RxImageJPEG2000() : RxImage(ImageFormat::Unknown) {}
    ~RxImageJPEG2000() override;

    // format is only given to the image; the file's content decides how it
    // is read.
    bool Decode(RxStream* stream, uint32_t format);
    // format 11 JP2, 12 JPC, 13 PGX, 14 PNM, 15 RAS.
    bool Encode(RxStream* stream, uint32_t format);

  private:
    bool Fail(const char* text);
    bool DecodePicture(RxStream* stream, uint32_t format);
    bool EncodePicture(RxStream* stream, uint32_t format);
    // count: 3 for red, green and blue from the first three channels, 1
    // for the grey of the first.
    bool TakeColour(RxJ2kChannels& channels, size_t count, uint32_t format);
    bool TakeFrame(RxJ2kChannels& channels, uint32_t format);
};
