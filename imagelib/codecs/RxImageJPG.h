// RxImageJPG: JPEG decoding and encoding through libjpeg (IJG 6b interface)
// over an RxStream. Every decode runs the EXIF reader first and takes the
// resolution from the EXIF block when it has one.
//
// The codec option word (info.codecOptions) holds the bits below, read
// through CodecOptionBits: a compression a TIFF decode left there sets none.
#pragma once

#include "imagelib/RxImage.h"
#include "imagelib/codecs/RxExifReader.h"

namespace RxJpegOption {
enum : uint32_t {
    ForceBaseline = 0x01,     // encode
    GreyscaleOut = 0x04,      // encode
    Smoothing = 0x40,         // encode
    GreyscaleIn = 0x80,       // decode
    Quantize = 0x100,         // decode: quality byte = number of colours
    Dither = 0x200,           // decode
    OnePassQuantize = 0x400,  // decode
    NoFancyUpsampling = 0x800 // decode
};
}

class RxImageJPG : public RxImage {
  public:
    RxImageJPG();
    ~RxImageJPG() override;
    RxImageJPG(const RxImageJPG&) = delete;
    RxImageJPG& operator=(const RxImageJPG&) = delete;

    // Empties exifInfo, runs the EXIF reader over the stream and seeks back;
    // the record's isExif. Every Decode starts with it.
    bool DecodeExif(RxStream* stream);
    bool Decode(RxStream* stream);
    bool Encode(RxStream* stream);

    // The last decoded file's record. Its thumbnail points to a copy this
    // codec owns (the reader's own pointer ends with the reader): valid until
    // the next decode or the codec's end.
    ExifRecord exifInfo;
    int32_t smoothing;  // encoder smoothing factor, with option 0x40
    int32_t ditherMode; // libjpeg dither mode, with option 0x200

  private:
    void ClearExif();

    uint8_t* thumbnailCopy;
};
