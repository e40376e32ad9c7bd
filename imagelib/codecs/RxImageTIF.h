// RxImageTIF: TIFF reading (one page) and writing (single and multipage)
// through libtiff, which reaches the image library's stream only through
// TiffStreamAdapter. The compression of a decoded file is kept in the
// information block's own tiffCompression field (not the codec option word,
// which other codecs read as bits), and a later TIFF save writes it again.
#pragma once

#include <tiffio.h>

#include "imagelib/RxImage.h"

// libtiff's client procedures over an RxStream. The stream is the handle's
// client data; positions beyond 32 bits are refused.
class TiffStreamAdapter {
  public:
    static TIFF* Open(RxStream* stream, const char* mode);
    static TIFF* ClientOpen(RxStream* stream, const char* name, const char* mode);
    static tmsize_t ReadProc(thandle_t handle, void* buffer, tmsize_t size);
    static tmsize_t WriteProc(thandle_t handle, void* buffer, tmsize_t size);
    static toff_t SeekProc(thandle_t handle, toff_t offset, int origin);
    static int CloseProc(thandle_t handle);
    static toff_t SizeProc(thandle_t handle);
    static int MapProc(thandle_t handle, void** base, toff_t* size);
    static void UnmapProc(thandle_t handle, void* base, toff_t size);
};

class RxImageTIF : public RxImage {
  public:
    // Largest strip, tile or raster buffer a file may ask for.
    static constexpr int64_t kMaxBuffer = 256 * 1024 * 1024;

    RxImageTIF() : RxImage(ImageFormat::TIF) {}
    ~RxImageTIF() override;

    bool Decode(RxStream* stream);
    bool Encode(RxStream* stream, bool multipage = false);
    bool Encode(RxStream* stream, RxImage** images, int32_t count);
    bool EncodeBody(TIFF* handle, bool multipage, int32_t page, int32_t pageCount);

    static void CopyBlock(uint8_t* destination, const uint8_t* source, int64_t rows,
                          int64_t bytesPerRow, int64_t destinationSkip, int64_t sourceSkip);
    static TIFF* TiffOpen(RxStream* stream);
    static void TiffClose(TIFF* handle);

  private:
    bool Fail(TIFF* handle, const char* text);
    bool ReadPage(TIFF* handle);
    bool ReadRgba(TIFF* handle, bool alphaFile, int32_t orientation);
    bool ReadStrips(TIFF* handle, int32_t samples, int32_t bits, int32_t rowsPerStrip);
    bool SetTiffPalette(TIFF* handle, int32_t photometric, int32_t bits);
    void StoreRows(const uint8_t* strip, int32_t firstRow, int32_t rows, int64_t bytesPerRow,
                   int32_t samples, int32_t bits, int32_t photometric);
    void StoreLabRow(const uint8_t* in, int32_t y, int32_t samples);
    static RGBQUAD LabToRgb(uint8_t lightness, int8_t a, int8_t b);
    void Orient(int32_t orientation);

    TIFF* kept_ = nullptr; // open for the next page of a multipage file
    bool multipage_ = false;
    int32_t pages_ = 0;
};
