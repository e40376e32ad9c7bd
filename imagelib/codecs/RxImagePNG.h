// RxImagePNG: PNG decoding and encoding through libpng over an RxStream.
#pragma once

#include <cstddef>

#include "imagelib/RxImage.h"

struct png_struct_def;
struct png_info_def;

class RxImagePNG : public RxImage {
  public:
    RxImagePNG() : RxImage(ImageFormat::PNG) {}
    ~RxImagePNG() override;

    bool Decode(RxStream* stream);
    bool Encode(RxStream* stream);

    // The most bytes of rows that one byte of zlib data can unpack to: a
    // match of 258 bytes costs at least two bits. A file whose bytes left
    // after its header cannot unpack to its picture's pixels fails before
    // any row is read.
    static constexpr uint64_t kMaxInflateRatio = 1032;

    // libpng callbacks: short reads and writes and failed flushes raise
    // libpng errors; ErrorHandler stores the message and never returns.
    static void ReadData(png_struct_def* png, unsigned char* buffer, size_t length);
    static void WriteData(png_struct_def* png, unsigned char* buffer, size_t length);
    static void FlushData(png_struct_def* png);
    static void ErrorHandler(png_struct_def* png, const char* message);

    // Widens a row of 2-bit pixels in place to 4-bit pixels.
    void Expand2To4Bpp(uint8_t* row) const;

  private:
    bool ReadImage(png_struct_def* png, png_info_def* pinfo, uint8_t* volatile* rowBuffer);
    void SetBackground(png_struct_def* png, png_info_def* pinfo, int bitDepth, int colorType,
                       int pixelDepth);
    bool KeepAlpha(png_struct_def* png, int colorType);
    size_t RowBufferBytes(int pixelDepth, uint32_t width, bool withAlpha) const;
    void ReadHeaderInfo(png_struct_def* png, png_info_def* pinfo);
    void SplitAlphaRow(const uint8_t* buffer, uint8_t* row, uint8_t* alphaRow) const;
    void PlaceAlphaPass(const uint8_t* buffer, uint8_t* row, uint8_t* alphaRow, int pass) const;
    bool ReadRows(png_struct_def* png, uint8_t* buffer, int passes, int bitDepth);
    bool WriteImage(png_struct_def* png, png_info_def* pinfo, uint8_t* volatile* rowBuffer,
                    uint8_t* volatile* tempAlpha);
    int WritePalette(png_struct_def* png, png_info_def* pinfo, int bitDepth);
    void WriteRows(png_struct_def* png, uint8_t* buffer, bool withAlpha);
};
