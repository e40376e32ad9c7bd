// How codecs plug into the format dispatch. Each codec is a class derived
// from RxImage with a default constructor and non-virtual
// `bool Decode(RxStream*)` / `bool Encode(RxStream*)`; RxCodecs.cpp lists one
// RxCodecEntry per format code. A format whose entry is empty is refused by
// the dispatch with its own message.
#pragma once

#include "imagelib/RxImage.h"

struct RxCodecEntry {
    // format is the code asked for (0 while trying every codec).
    bool (*decode)(RxImage& image, RxStream* stream, uint32_t format);
    bool (*encode)(RxImage& image, RxStream* stream, uint32_t format);
    bool (*encodePages)(RxImage& image, RxStream* stream, RxImage** images, int32_t count);
};

// The entry for a format code; an empty entry for codes without a codec.
const RxCodecEntry& RxCodecFor(uint32_t format);

// The order in which a decode with format 0 tries the codecs.
extern const uint32_t kRxTryAllOrder[];
extern const int kRxTryAllCount;

// Takes a finished decode into image: on success everything moves over; on
// failure image keeps its pixels and receives the codec's error text (and,
// for multi-frame formats (GIF, TIFF, ICO), the frame count it found).
bool RxFinishDecode(RxImage& image, RxImage& codec, bool ok, bool multiFrame);

template <class Codec, bool kMultiFrame = false>
bool RxDecodeWith(RxImage& image, RxStream* stream, uint32_t) {
    Codec codec;
    codec.CopyInfo(image);
    const bool ok = codec.Decode(stream);
    return RxFinishDecode(image, codec, ok, kMultiFrame);
}

template <class Codec> bool RxEncodeWith(RxImage& image, RxStream* stream, uint32_t) {
    Codec codec;
    codec.Ghost(&image);
    const bool ok = codec.Encode(stream);
    if (!ok) image.SetError(codec.info.lastError);
    return ok;
}
