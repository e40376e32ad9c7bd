// The codec table: one entry per ImageFormat code. A codec lands by filling
// its entry; formats still empty are refused by the dispatch.
#include "imagelib/RxCodecs.h"

#include "imagelib/codecs/RxImageBMP.h"
#include "imagelib/codecs/RxImageGIF.h"
#include "imagelib/codecs/RxImageICO.h"
#include "imagelib/codecs/RxImageJPEG2000.h"
#include "imagelib/codecs/RxImageJPG.h"
#include "imagelib/codecs/RxImagePCX.h"
#include "imagelib/codecs/RxImagePNG.h"
#include "imagelib/codecs/RxImageTGA.h"
#include "imagelib/codecs/RxImageTIF.h"
#include "imagelib/codecs/RxImageWBMP.h"
#include "imagelib/codecs/RxImageWMF.h"

namespace {

const RxCodecEntry kNone = {nullptr, nullptr, nullptr};

// The JPEG-2000 family codec is told the format code it works for.
bool DecodeJpeg2000(RxImage& image, RxStream* stream, uint32_t format) {
    RxImageJPEG2000 codec;
    codec.CopyInfo(image);
    const bool ok = codec.Decode(stream, format);
    return RxFinishDecode(image, codec, ok, false);
}

bool EncodeJpeg2000(RxImage& image, RxStream* stream, uint32_t format) {
    RxImageJPEG2000 codec;
    codec.Ghost(&image);
    const bool ok = codec.Encode(stream, format);
    if (!ok) image.SetError(codec.info.lastError);
    return ok;
}

const RxCodecEntry kJpeg2000 = {DecodeJpeg2000, EncodeJpeg2000, nullptr};

bool EncodeTiffPages(RxImage& image, RxStream* stream, RxImage** images, int32_t count) {
    RxImageTIF codec;
    codec.Ghost(&image);
    const bool ok = codec.Encode(stream, images, count);
    if (!ok) image.SetError(codec.info.lastError);
    return ok;
}

// Metafiles are played by GDI: without it there is nothing to decode them
// with, and the try-all order passes on to the next codec at once.
#ifdef _WIN32
const RxCodecEntry kWmf = {RxDecodeWith<RxImageWMF>, RxEncodeWith<RxImageWMF>, nullptr};
#else
const RxCodecEntry kWmf = {nullptr, RxEncodeWith<RxImageWMF>, nullptr};
#endif

const RxCodecEntry kCodecs[ImageFormat::Count] = {
    /* 0 Unknown */ kNone,
    /* 1 BMP */ {RxDecodeWith<RxImageBMP>, RxEncodeWith<RxImageBMP>, nullptr},
    /* 2 GIF */ {RxDecodeWith<RxImageGIF, true>, RxEncodeWith<RxImageGIF>, RxImageGIF::EncodePages},
    /* 3 JPG */ {RxDecodeWith<RxImageJPG>, RxEncodeWith<RxImageJPG>, nullptr},
    /* 4 PNG */ {RxDecodeWith<RxImagePNG>, RxEncodeWith<RxImagePNG>, nullptr},
    /* 5 ICO */ {RxDecodeWith<RxImageICO, true>, RxEncodeWith<RxImageICO>, nullptr},
    /* 6 TIF */ {RxDecodeWith<RxImageTIF, true>, RxEncodeWith<RxImageTIF>, EncodeTiffPages},
    /* 7 TGA */ {RxDecodeWith<RxImageTGA>, RxEncodeWith<RxImageTGA>, nullptr},
    /* 8 PCX */ {RxDecodeWith<RxImagePCX>, RxEncodeWith<RxImagePCX>, nullptr},
    /* 9 WBMP */ {RxDecodeWith<RxImageWBMP>, RxEncodeWith<RxImageWBMP>, nullptr},
    /* 10 WMF */ kWmf,
    /* 11 JP2 */ kJpeg2000,
    /* 12 JPC */ kJpeg2000,
    /* 13 PGX */ kJpeg2000,
    /* 14 PNM */ kJpeg2000,
    /* 15 RAS */ kJpeg2000,
};

} // namespace

// The JPEG-2000 entry (JP2) comes last and is given format 0.
const uint32_t kRxTryAllOrder[] = {ImageFormat::BMP, ImageFormat::JPG, ImageFormat::ICO,
                                   ImageFormat::GIF, ImageFormat::PNG, ImageFormat::TIF,
                                   ImageFormat::TGA, ImageFormat::PCX, ImageFormat::WBMP,
                                   ImageFormat::WMF, ImageFormat::JP2};
const int kRxTryAllCount = sizeof(kRxTryAllOrder) / sizeof(kRxTryAllOrder[0]);

const RxCodecEntry& RxCodecFor(uint32_t format) {
    return format < ImageFormat::Count ? kCodecs[format] : kNone;
}

bool RxFinishDecode(RxImage& image, RxImage& codec, bool ok, bool multiFrame) {
    if (ok) return image.Transfer(codec);
    image.SetError(codec.info.lastError);
    if (multiFrame) image.info.frameCount = codec.info.frameCount;
    return false;
}
