// RxImageTGA: Truevision TGA files. Reads uncompressed and run-length
// pictures of 8 (colour-mapped or grey), 15, 16, 24 and 32 bits; writes
// uncompressed 8-bit colour-mapped or 24/32-bit pictures.
#pragma once

#include "imagelib/RxImage.h"

struct RxTgaHeader {
    uint8_t idLength, colourMapType, imageType;
    uint16_t mapFirst, mapLength;
    uint8_t mapEntrySize;
    uint16_t width, height;
    uint8_t pixelDepth, descriptor;
};

class RxImageTGA : public RxImage {
  public:
    RxImageTGA() : RxImage(ImageFormat::TGA) {}
    ~RxImageTGA() override;

    bool Decode(RxStream* stream);
    bool Encode(RxStream* stream);

    // Reads count pixels of the file's depth into row from column first.
    void ExpandUncompressedLine(uint8_t* row, const RxTgaHeader& head, RxStream* stream,
                                int32_t count, int32_t rowNumber, int32_t first);
    // Fills one row from run-length packets; a packet that runs past the row's
    // end carries on into the next row (pending holds what is left of it).
    void ExpandCompressedLine(uint8_t* row, const RxTgaHeader& head, RxStream* stream,
                              int32_t width, int32_t rowNumber);

  private:
    void ReadColourMap(RxStream* stream, const RxTgaHeader& head);
    void StorePixel(uint8_t* row, const RxTgaHeader& head, const uint8_t* value, int32_t x,
                    int32_t rowNumber);

    // What is left of a packet that crossed a row's end.
    int32_t pendingCount_ = 0;
    bool pendingRun_ = false;
    uint8_t pendingValue_[4] = {};
};
