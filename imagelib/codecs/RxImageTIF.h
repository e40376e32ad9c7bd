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
    // Rows of libtiff's RGBA raster converted at a time.
    static constexpr uint32_t kRgbaBandRows = 64;
    // Rows of a page whose rows are the picture's columns turned into place
    // at a time: as many as kTurnBandBytes hold, between 64 and 512 (the
    // quarter turn of packed pixels moves 512 of them at once).
    static constexpr uint32_t kTurnBandRows = 64;
    static constexpr uint32_t kMostTurnBandRows = 512;
    static constexpr uint64_t kTurnBandBytes = 4 * 1024 * 1024;
    // What libtiff's decoders spend, in nanoseconds of the slower of the
    // native build and the 32-bit program under Wine, measured over
    // pictures of zeros, of smooth colours and of noise (4000 x 4000 RGB):
    // up to 0.6 a byte they give, however little data gives it (a copy, a
    // run, a match); up to 8.7 a stored byte of LZW, 6.2 of Deflate and 0.7
    // of PackBits; and 3.7 a sample the horizontal predictor undoes. It
    // adds whole samples: a 16-bit one costs about what an 8-bit one does
    // (3.5 against 2.8 to 3.9 ns over flat 16000 x 16000 grey under Wine),
    // half as much a byte. The floating-point predictor reorders bytes and
    // is charged by the byte. Rounded up. Every strip or tile a page's
    // decode reads is charged, however many share their stored bytes (each
    // is decoded); the file's own bytes pay kPaidNsPerStoredByte each, as a
    // file that holds its data pays for decoding it, so only work that no
    // data of the file stands for (the same stream decoded again and again
    // into thousands of samples a pixel) is held to the work limit.
    static constexpr uint64_t kNsPerDecodedByte = 1;
    static constexpr uint64_t kLzwNsPerStoredByte = 10;
    static constexpr uint64_t kDeflateNsPerStoredByte = 8;
    static constexpr uint64_t kPackBitsNsPerStoredByte = 1;
    static constexpr uint64_t kPredictorNsPerSample = 4;
    static constexpr uint64_t kPaidNsPerStoredByte = 60;
    // libtiff's cap on the scans of a JPEG strip or tile, which it applies
    // only once libjpeg holds the strip's coefficients.
    static constexpr int kMaxJpegScans = 100;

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
    static constexpr char kTooMuchWork[] = "TIFF: too much data to decode for the picture";
    static constexpr char kTooManyScans[] = "TIFF: too many JPEG scans for the picture";
    static constexpr char kJpegMemory[] = "TIFF: JPEG strips would take too much memory";

    bool Fail(TIFF* handle, const char* text);
    static Page ReadTags(TIFF* handle);
    void ReadPlacement(TIFF* handle);
    bool ReadPage(TIFF* handle);
    static bool StoredBytesCanFill(TIFF* handle, const Page& page);
    // The work and memory the page's decode asks (RxImageTIFCost.cpp):
    // null when within the image's limits, else the text to fail with.
    const char* CostError(TIFF* handle, const Page& page) const;
    const char* JpegError(TIFF* handle, const Page& page) const;
    static const char* FirstRowError(TIFF* handle, const Page& page, const char* corrupted);
    bool MakePicture(TIFF* handle, const Page& page);
    bool ReadRgba(TIFF* handle, const Page& page);
    bool ReadRgbaStrips(TIFFRGBAImage& image, const Page& page);
    bool ReadRgbaTiles(TIFFRGBAImage& image, const Page& page);
    static bool ReadScanlines(TIFF* handle, uint8_t* rows, tmsize_t scanline, uint32_t first,
                              uint32_t count);
    // Rows of `columns` pixels from file pixel (x, firstRow) on.
    bool StoreRgbaBand(const uint32_t* raster, uint32_t x, uint32_t firstRow, uint32_t columns,
                       uint32_t rows, bool alphaFile);
    bool ReadStrips(TIFF* handle, const Page& page);
    bool ReadTiles(TIFF* handle, const Page& page);
    bool StoreRow(const uint8_t* in, uint32_t fileRow, const Page& page);
    bool SetTiffPalette(TIFF* handle, int32_t photometric, int32_t bits);
    // Pixels x0 to x0 + count - 1 of the file's row fileRow (counted from
    // the top), as libtiff delivers them, into the picture.
    void StoreSpan(const uint8_t* in, int32_t fileRow, int32_t x0, int32_t count, const Page& page);
    static void StorePackedSpan(RxImage& to, const uint8_t* in, int32_t y, int32_t x0,
                                int32_t count, int32_t bits);
    static void StoreLabSpan(RxImage& to, const uint8_t* in, int32_t y, int32_t x0, int32_t count,
                             int32_t samples);
    static RGBQUAD LabToRgb(uint8_t lightness, int8_t a, int8_t b);
    // `count` packed bits from the start of src into row from bit `at` on
    // (bits counted from the high bit of each byte).
    static void PutBits(uint8_t* row, int64_t at, const uint8_t* src, int64_t count);

    // The page's orientation, applied as its rows are stored
    // (RxImageTIFPlace.cpp): rows go straight to their place in the
    // picture, upside down where the page says so, and the picture is
    // mirrored in place at the end; a page whose rows are the picture's
    // columns fills a band of rows at a time (a strip's rows, a tile) that
    // is turned into its place once full.
    bool Transposed() const;
    // The picture's row (counted from the bottom) and column that the file's
    // pixel (x, fileRow) goes to, and the image that holds them: the picture
    // or the open band.
    RxImage& Target(int32_t fileRow, int32_t& x, int32_t& y);
    // The band of file pixels from (x, top), width × rows, opened before
    // they are stored and put in place once they are; nothing for a page
    // whose rows are rows.
    bool OpenBand(int32_t x, int32_t top, int32_t width, int32_t rows);
    uint32_t TurnBandRows() const;
    bool CloseBand();
    // The mirror the orientation leaves for the end, in place.
    bool FinishOrientation();

    uint16_t orientation_ = ORIENTATION_TOPLEFT; // of the page being read
    RxImage band_;
    int32_t bandX_ = 0, bandTop_ = 0;

    TIFF* kept_ = nullptr; // open for the next page of a multipage file
    bool multipage_ = false;
    int32_t pages_ = 0;     // pages written through kept_
    int32_t pageCount_ = 0; // pages the file will hold, 0 when not known
};
