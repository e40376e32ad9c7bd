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
    // Packet byte that stands for no pending packet.
    static constexpr uint8_t kNoPacket = 0xFF;
    // Fills one row from run-length packets, starting with the pending
    // packet byte (kNoPacket: read one), and returns the byte of a packet
    // that runs past the row's end, for the next row: a raw packet's count
    // of pixels still to read, or a run's count with the stream back at the
    // run's value, so that the next row reads it again.
    uint8_t ExpandCompressedLine(uint8_t* row, const RxTgaHeader& head, RxStream* stream,
                                 int32_t width, int32_t rowNumber, uint8_t pending);

  private:
    void ReadColourMap(RxStream* stream, const RxTgaHeader& head);
    void StorePixel(uint8_t* row, const RxTgaHeader& head, const uint8_t* value, int32_t x,
                    int32_t rowNumber);
};
