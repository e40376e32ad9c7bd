// RxImageBMP: Windows bitmap files (BMP), read and written by moving the
// image's device-independent bitmap block to and from the file.
#pragma once

#include "imagelib/RxImage.h"

class RxImageBMP : public RxImage {
  public:
    RxImageBMP() : RxImage(ImageFormat::BMP) {}
    ~RxImageBMP() override;

    bool Decode(RxStream* stream);
    bool Encode(RxStream* stream);
    // Reads the info header (40-byte, OS/2 12- and 64-byte forms, and larger
    // uncompressed ones) and fills in the sizes a file may leave at 0.
    // A 12-byte header sets os2 so the colour table is read as triples.
    bool ReadInfoHeader(RxStream* stream, BITMAPINFOHEADER* infoHeader, bool* os2 = nullptr);

  private:
    // What lies between the info header and the pixels.
    struct Tables {
        uint32_t masks[3];
        RGBQUAD colours[256]; // the entries the picture's palette keeps
        uint32_t count;
    };
    static void ReadTables(RxStream* stream, const BITMAPINFOHEADER& file, bool os2, int64_t start,
                           uint32_t pixelOffset, Tables& tables);
    void ReadPixels(RxStream* stream, const BITMAPINFOHEADER& file, const uint32_t masks[3]);
    void ReadRle(RxStream* stream, bool four);
};
