// Hostile TIFF files: pictures whose strips or tiles are far larger than
// the data the file holds, raw and compressed, on each of the decoder's
// paths (rows of strips, tiles, libtiff's RGBA reader); strips that share
// one stream so that decoding them all costs far more than the picture;
// JPEG strips of many empty scans; and large pictures that a small file
// legitimately holds (runs of zeros, tight Deflate, one stream shared by
// every strip, tiles of odd widths, turned pages, large strips of the RGBA
// reader), which must still decode within budget.
#include "imagelib/RxImage.h"
#include "tests/imagelib/codecs/hostile/hostile_cases.h"
#include "tests/imagelib/codecs/jpeg_bytes.h"
#include "tests/imagelib/codecs/tiff_bytes.h"

namespace hostile {

namespace {

using tiffbytes::Page;

const char kStrips[] = "Corrupted TIFF file!";
const char kTiles[] = "Corrupted tiled TIFF file!";
const char kTooMuchWork[] = "TIFF: too much data to decode for the picture";
const char kTooManyScans[] = "TIFF: too many JPEG scans for the picture";
const char kJpegMemory[] = "TIFF: JPEG strips would take too much memory";

// A page of side × side, one strip or one tile, of the given photometric,
// compression and samples.
Page Square(uint32_t side, uint16_t compression, bool tiled, uint16_t photometric = 1,
            uint16_t samples = 1, uint16_t bits = 8) {
    Page p;
    p.width = p.height = side;
    p.compression = compression;
    p.tileSide = tiled ? side : 0;
    p.photometric = photometric;
    p.samples = samples;
    p.bits = bits;
    return p;
}

std::vector<uint8_t> Bytes(size_t count) {
    return std::vector<uint8_t>(count, 0x80);
}

Page Turned(Page p, uint16_t orientation) {
    p.orientation = orientation;
    return p;
}

// Strips of `rows` rows, all holding the same Deflate stream of zeros.
std::vector<uint8_t> SharedStrips(Page p, uint32_t rows = 16) {
    p.rowsPerStrip = rows;
    p.compression = 8;
    const uint64_t rowBytes = (uint64_t(p.width) * p.samples * p.bits + 7) / 8;
    return tiffbytes::File(p, tiffbytes::DeflateZeros(rowBytes * rows));
}

// A page of `samples` 8-bit grey samples a pixel, in strips of `rows` rows
// that share one stream: the picture is grey, the data samples times as
// large.
std::vector<uint8_t> ManySamples(uint32_t width, uint32_t height, uint16_t samples, uint32_t rows) {
    Page p;
    p.width = width, p.height = height, p.samples = samples;
    return SharedStrips(p, rows);
}

// A 1- or 4-bit grey page in tiles `tileWidth` pixels wide and 1024 rows
// long, whose PackBits tiles all hold the same stream: alternate pixels.
std::vector<uint8_t> OddTiles(uint32_t side, uint16_t bits, uint32_t tileWidth) {
    Page p;
    p.width = p.height = side, p.bits = bits;
    p.compression = 32773;
    p.tileSide = tileWidth, p.tileLength = 1024;
    const uint64_t rowBytes = (uint64_t(tileWidth) * bits + 7) / 8;
    return tiffbytes::File(p, tiffbytes::PackBitsRun(bits == 1 ? 0xAA : 0x3C, rowBytes * 1024));
}

// A grey page of one JPEG-compressed strip that holds `jpeg`.
std::vector<uint8_t> JpegStrip(uint32_t side, const std::vector<uint8_t>& jpeg) {
    return tiffbytes::File(Square(side, 7, false), jpeg);
}

// A grey page of width × height at 1 or 4 bits, turned or mirrored by its
// orientation tag, whose strips of 8 raw rows all hold the same bytes: a
// small file that legitimately holds a large picture.
std::vector<uint8_t> OrientedPage(uint32_t width, uint32_t height, uint16_t bits,
                                  uint16_t orientation) {
    Page p;
    p.width = width, p.height = height, p.bits = bits;
    p.rowsPerStrip = 8;
    p.orientation = orientation;
    std::vector<uint8_t> rows((uint64_t(width) * bits + 7) / 8 * 8);
    for (size_t i = 0; i < rows.size(); i++)
        rows[i] = static_cast<uint8_t>(i * 37 + i / 251);
    return tiffbytes::File(p, rows);
}

} // namespace

std::vector<Case> TiffCases() {
    const uint32_t tif = ImageFormat::TIF;
    const uint64_t zeros8000 = 8000ull * 8000;
    return {
        // One 16000 × 16000 tile or strip (256 MB), raw, 10 bytes of data.
        Refused("tiff_tile_16000_10_bytes", tif, tiffbytes::File(Square(16000, 1, true), Bytes(10)),
                kTiles),
        Refused("tiff_strip_16000_10_bytes", tif,
                tiffbytes::File(Square(16000, 1, false), Bytes(10)), kStrips),
        // The same, compressed: 100 bytes cannot expand to 256 MB.
        Refused("tiff_lzw_strip_16000_100_bytes", tif,
                tiffbytes::File(Square(16000, 5, false), Bytes(100)), kStrips),
        Refused("tiff_deflate_strip_16000_100_bytes", tif,
                tiffbytes::File(Square(16000, 8, false), Bytes(100)), kStrips),
        Refused("tiff_packbits_strip_16000_100_bytes", tif,
                tiffbytes::File(Square(16000, 32773, false), Bytes(100)), kStrips),
        Refused("tiff_lzw_tile_16000_100_bytes", tif,
                tiffbytes::File(Square(16000, 5, true), Bytes(100)), kTiles),
        // JPEG sets no bound on its expansion: 10 bytes that are no JPEG
        // stream fail on the first row.
        Refused("tiff_jpeg_strip_16000_10_bytes", tif,
                tiffbytes::File(Square(16000, 7, false), Bytes(10)), kStrips),
        Refused("tiff_jpeg_tile_16000_10_bytes", tif,
                tiffbytes::File(Square(16000, 7, true), Bytes(10)), kTiles),
        // Colour: 8-bit RGB (read row by row), and through the RGBA reader
        // YCbCr raw and JPEG, and 16-bit RGB Deflate.
        Refused("tiff_rgb_strip_8000_10_bytes", tif,
                tiffbytes::File(Square(8000, 1, false, 2, 3), Bytes(10)), kStrips),
        Refused("tiff_ycbcr_8000_10_bytes", tif,
                tiffbytes::File(Square(8000, 1, false, 6, 3), Bytes(10)), kStrips),
        Refused("tiff_ycbcr_jpeg_8000_10_bytes", tif,
                tiffbytes::File(Square(8000, 7, false, 6, 3), Bytes(10)), kStrips),
        Refused("tiff_rgb16_deflate_6000_100_bytes", tif,
                tiffbytes::File(Square(6000, 8, false, 2, 3, 16), Bytes(100)), kStrips),
        // 8000 × 8000 grey zeros in one strip or one tile of 62 KB Deflate.
        Decodes("tiff_deflate_strip_8000_zeros", tif,
                tiffbytes::File(Square(8000, 8, false), tiffbytes::DeflateZeros(zeros8000)), 8000,
                8000, 0, Output8(8000, 8000)),
        Decodes("tiff_deflate_tile_8000_zeros", tif,
                tiffbytes::File(Square(8000, 8, true), tiffbytes::DeflateZeros(zeros8000)), 8000,
                8000, 0, Output8(8000, 8000)),
        // The largest grey picture, and 8000 × 8000 16-bit RGB through the
        // RGBA reader, from strips that share one stream.
        Decodes("tiff_grey_16000_shared_strips", tif, SharedStrips(Square(16000, 8, false)), 16000,
                16000, 0, Output8(16000, 16000)),
        Decodes("tiff_rgb16_8000_shared_strips", tif,
                SharedStrips(Square(8000, 8, false, 2, 3, 16)), 8000, 8000, 0,
                Output24(8000, 8000)),
        // Pages of 75 to 100 MB that their orientation mirrors (2), turns
        // and mirrors (5, 7) or turns (6, 8), the turns through a second
        // picture within the slack: 1 and 4 bits raw, 8 and 24 bits Deflate.
        Decodes("tiff_1bit_32768x24000_mirrored", tif, OrientedPage(32768, 24000, 1, 2), 32768,
                24000, 0, Output(32768, 24000, 1)),
        Decodes("tiff_1bit_32768x24000_turned_mirrored", tif, OrientedPage(32768, 24000, 1, 5),
                24000, 32768, 0, Output(24000, 32768, 1)),
        Decodes("tiff_4bit_8192x24000_turned", tif, OrientedPage(8192, 24000, 4, 8), 24000, 8192, 0,
                Output(24000, 8192, 4)),
        Decodes("tiff_grey_10000_turned", tif, SharedStrips(Turned(Square(10000, 8, false), 6)),
                10000, 10000, 0, Output8(10000, 10000)),
        Decodes("tiff_rgb_5000_turned_mirrored", tif,
                SharedStrips(Turned(Square(5000, 8, false, 2, 3), 7)), 5000, 5000, 0,
                Output24(5000, 5000)),
        // The largest pictures at 1 and 4 bits in tiles whose width is no
        // whole number of bytes: each cost what its bytes do.
        Decodes("tiff_1bit_45000_tiles_401_wide", tif, OddTiles(45000, 1, 401), 45000, 45000, 0,
                Output(45000, 45000, 1)),
        Decodes("tiff_4bit_22000_tiles_301_wide", tif, OddTiles(22000, 4, 301), 22000, 22000, 0,
                Output(22000, 22000, 4)),
        // Grey pages of hundreds or thousands of samples a pixel, whose
        // strips share one Deflate stream: 17 GB and 50 GB to inflate.
        Refused("tiff_200_samples_9232_shared_strips", tif, ManySamples(9232, 9232, 200, 16),
                kTooMuchWork),
        Refused("tiff_8250_samples_2000x3000_shared_strips", tif, ManySamples(2000, 3000, 8250, 1),
                kTooMuchWork),
        // JPEG strips: 99 empty scans of a 16000 x 16000 grey picture with a
        // restart at every block (refused alone by the JPEG decoder); 101
        // scans, which libtiff refuses only once libjpeg holds the strip's
        // coefficients; 3 scans whose coefficients take 512 MB.
        Refused("tiff_jpeg_16000_grey_99_empty_scans_restart_1", tif,
                JpegStrip(16000, jpegbytes::EmptyScans({jpegbytes::kProgressive, 16000, 1, 1}, 99)),
                kTooManyScans),
        Refused("tiff_jpeg_2000_grey_101_empty_scans", tif,
                JpegStrip(2000, jpegbytes::EmptyScans({jpegbytes::kProgressive, 2000, 1, 0}, 101)),
                kTooManyScans),
        Refused("tiff_jpeg_16000_grey_3_empty_scans", tif,
                JpegStrip(16000, jpegbytes::EmptyScans({jpegbytes::kProgressive, 16000, 1, 0}, 3)),
                kJpegMemory),
        // The largest grey picture mirrored, upside down, turned and
        // mirrored, and turned: no second picture.
        Decodes("tiff_grey_16000_mirrored", tif, SharedStrips(Turned(Square(16000, 8, false), 2)),
                16000, 16000, 0, Output8(16000, 16000)),
        Decodes("tiff_grey_16000_upside_down", tif,
                SharedStrips(Turned(Square(16000, 8, false), 4)), 16000, 16000, 0,
                Output8(16000, 16000)),
        Decodes("tiff_grey_16000_turned_mirrored", tif,
                SharedStrips(Turned(Square(16000, 8, false), 5)), 16000, 16000, 0,
                Output8(16000, 16000)),
        Decodes("tiff_grey_16000_turned", tif, SharedStrips(Turned(Square(16000, 8, false), 6)),
                16000, 16000, 0, Output8(16000, 16000)),
        // 2-bit grey goes through libtiff's RGBA reader: strips of 6,900
        // rows (16 MB each) are converted a band at a time.
        Decodes("tiff_2bit_9232_strips_of_6900_rows", tif,
                SharedStrips(Square(9232, 8, false, 1, 1, 2), 6900), 9232, 9232, 0,
                Output24(9232, 9232)),
    };
}

} // namespace hostile
