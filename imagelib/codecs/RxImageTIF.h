// RxImageTIF: TIFF reading (one page) and writing (single and multipage)
// through libtiff, which reaches the image library's stream only through
// TiffStreamAdapter. A decode leaves the file's compression in the codec
// option word, and a later TIFF save writes it again; the other codecs do
// not take it for option bits of theirs (RxImage::CodecOptionBits).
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
    // The most bytes one stored byte of a strip or tile can decode to, for
    // the compressions whose expansion is bounded: a PackBits run of 2 bytes
    // gives 128; a Deflate match of 258 bytes takes at least 2 bits; an LZW
    // code takes at least 9 bits and gives at most one byte more than the
    // longest code before it since the table was cleared, which libtiff's
    // table of 5,119 entries needs within 4,862 codes (11.8 MB from 6.9 KB).
    // A strip or tile whose stored bytes cannot reach its rows is refused
    // before the picture is made. Other compressions (JPEG and the rest)
    // have no such bound.
    static constexpr uint64_t kPackBitsExpansion = 64;
    static constexpr uint64_t kDeflateExpansion = 1032;
    static constexpr uint64_t kLzwExpansion = 1704;
    // Strips up to this size are decoded whole, larger ones row by row, so
    // that a strip's buffer never rivals the picture.
    static constexpr int64_t kWholeStripBytes = 32 * 1024 * 1024;
    // Rows of libtiff's RGBA raster read at a time, made up to whole strips
    // or tiles so that each is decoded once.
    static constexpr uint32_t kRgbaBandRows = 64;

    RxImageTIF() : RxImage(ImageFormat::TIF) {}
    ~RxImageTIF() override;

    bool Decode(RxStream* stream);
    bool Encode(RxStream* stream, bool multipage = false);
    bool Encode(RxStream* stream, RxImage** images, int32_t count);
    bool EncodeBody(TIFF* handle, bool multipage, int32_t page, int32_t pageCount);

    static TIFF* TiffOpen(RxStream* stream);
    static void TiffClose(TIFF* handle);

  private:
    // The tags of the page being read, with their defaults.
    struct Page {
        uint16_t compression = COMPRESSION_NONE, samples = 1, bits = 1, photometric = 0;
        uint16_t orientation = ORIENTATION_TOPLEFT, planar = PLANARCONFIG_CONTIG;
        uint32_t width = 0, height = 0, rowsPerStrip = 0;
        bool unassociatedAlpha = false, associatedAlpha = false;
        bool rgba = false; // read through libtiff's RGBA reader
    };

    // The texts the page readers fail with.
    static constexpr char kCorrupted[] = "Corrupted TIFF file!";
    static constexpr char kCorruptedTiles[] = "Corrupted tiled TIFF file!";
    static constexpr char kNoSpace[] = "No space for raster buffer";

    bool Fail(TIFF* handle, const char* text);
    static Page ReadTags(TIFF* handle);
    void ReadPlacement(TIFF* handle);
    bool ReadPage(TIFF* handle);
    static bool StoredBytesCanFill(TIFF* handle, const Page& page);
    static const char* FirstRowError(TIFF* handle, const Page& page, const char* corrupted);
    bool MakePicture(TIFF* handle, const Page& page);
    bool ReadRgba(TIFF* handle, const Page& page);
    bool StoreRgbaBand(const uint32_t* raster, uint32_t firstRow, uint32_t rows, bool alphaFile);
    bool ReadStrips(TIFF* handle, const Page& page);
    bool ReadTiles(TIFF* handle, const Page& page);
    bool SetTiffPalette(TIFF* handle, int32_t photometric, int32_t bits);
    // Pixels x0 to x0 + count - 1 of the file's row fileRow (counted from
    // the top), as libtiff delivers them, into the picture.
    void StoreSpan(const uint8_t* in, int32_t fileRow, int32_t x0, int32_t count, const Page& page);
    void StorePackedSpan(const uint8_t* in, int32_t y, int32_t x0, int32_t count, int32_t bits);
    void StoreLabSpan(const uint8_t* in, int32_t y, int32_t x0, int32_t count, int32_t samples);
    static RGBQUAD LabToRgb(uint8_t lightness, int8_t a, int8_t b);
    bool Orient(int32_t orientation);

    TIFF* kept_ = nullptr; // open for the next page of a multipage file
    bool multipage_ = false;
    int32_t pages_ = 0;     // pages written through kept_
    int32_t pageCount_ = 0; // pages the file will hold, 0 when not known
};
