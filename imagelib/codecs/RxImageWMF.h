// RxImageWMF: Windows metafiles (placeable WMF) and enhanced metafiles (EMF)
// played by GDI into a bitmap (Windows only: the decoder lives in
// imagelib/win/RxImageWMFWin.cpp). The header checks and size rules here are
// portable. Metafiles are never written. Before a metafile is played, what
// its records would cost is counted (imagelib/win/RxWmfCount.h), and a
// metafile that would take longer or hold more than the image's limits
// allow (RxImageInfo::limits) is refused.
#pragma once

#include <vector>

#include "imagelib/RxImage.h"

// The 22-byte header in front of a placeable WMF.
struct RxPlaceableHeader {
    uint32_t key;
    uint16_t handle;
    int16_t left, top, right, bottom;
    uint16_t unitsPerInch;
    uint32_t reserved;
    uint16_t checksum;
    uint16_t words[10]; // the ten 16-bit words the checksum covers
};

class RxImageWMF : public RxImage {
  public:
    enum class Placeable { NotWmf, Empty, Ok };
    // Largest side of the bitmap a metafile is drawn into.
    static constexpr int32_t kMaxSide = 4000;
    RxImageWMF() : RxImage(ImageFormat::WMF) {}
    ~RxImageWMF() override;

#ifdef _WIN32
    // A non-zero width or height replaces the size the metafile gives.
    bool Decode(RxStream* stream, int32_t width = 0, int32_t height = 0);
    // The placeable WMF at the stream's position as an enhanced metafile,
    // which the caller deletes, with its placeable header in header; null
    // when the stream holds none.
    static HENHMETAFILE ConvertWmfFileToEmf(RxStream* stream, RxPlaceableHeader* header);
    // The rest of the stream as an enhanced metafile, which the caller
    // deletes, with its header in header; null when it is none.
    static HENHMETAFILE ConvertEmfFileToEmf(RxStream* stream, ENHMETAHEADER* header);
#endif
    bool Encode(RxStream* stream);

    static bool CheckPlaceableHeader(const RxPlaceableHeader& header);
    // Reads a placeable header, the metafile header and the metafile's bytes
    // from the stream's position, their packed bitmaps sized as
    // AlignPackedBitmaps makes them. Empty: the bounding box has no area
    // (the bytes are read all the same).
    static Placeable ReadPlaceable(RxStream* stream, RxPlaceableHeader& header,
                                   std::vector<uint8_t>& bits);
    // The picture size in pixels of a placeable header at the given
    // resolution; false when it is not positive in both directions.
    static bool PlaceableSize(const RxPlaceableHeader& header, int32_t dpiX, int32_t dpiY,
                              int32_t& width, int32_t& height);
    // Gives every run-length (or otherwise packed) bitmap that a blit record
    // of the metafile (header and records, without the placeable header)
    // carries a size of whole 4-byte words: the platform's conversion to an
    // enhanced metafile copies that many bytes into a record whose size it
    // requires to be whole words, and stops the program when it is not
    // (Wine). The bytes added are those of the records that follow (a
    // packed bitmap ends with its own end mark); false when the bitmap is
    // the last thing in the metafile.
    static bool AlignPackedBitmaps(std::vector<uint8_t>& bits);
    // Limits both sides to kMaxSide, keeping the proportions.
    static void ShrinkMetafile(int32_t& width, int32_t& height);
};
