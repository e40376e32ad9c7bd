// Pages libtiff's RGBA reader takes (YCbCr, CMYK, LogLuv, separate planes,
// unusual depths). A page is read a strip or a tile at a time, each plane
// of it decoded once into a buffer of its own size, and libtiff's
// conversion routines turn a band of a few dozen of its rows at a time into
// a small raster, so the raster never grows with the strip or the tile;
// each band goes straight into the picture (or the band a turned page is
// gathered in).
#include <algorithm>
#include <memory>
#include <new>

#include "imagelib/codecs/RxImageTIF.h"

namespace {

struct RgbaImageEnd {
    void operator()(TIFFRGBAImage* image) const { TIFFRGBAImageEnd(image); }
};

// A buffer of n elements, or null.
template <class T> std::unique_ptr<T[]> Buffer(uint64_t n) {
    if (n > static_cast<uint64_t>(RxImageTIF::kMaxBuffer)) return nullptr;
    return std::unique_ptr<T[]>(new (std::nothrow) T[static_cast<size_t>(n)]);
}

// The planes of one strip or tile that libtiff's conversion reads: colour (one for
// grey and palette pages, three otherwise) and alpha; all in one for a
// page of contiguous samples.
struct StripPlanes {
    std::unique_ptr<uint8_t[]> plane[4];
    int count = 1;
    int colours = 1;
    bool alpha = false;
};

bool MakePlanes(const TIFFRGBAImage& image, tmsize_t stripBytes, StripPlanes& p) {
    if (!image.isContig) {
        const uint16_t m = image.photometric;
        p.colours =
            m == PHOTOMETRIC_MINISWHITE || m == PHOTOMETRIC_MINISBLACK || m == PHOTOMETRIC_PALETTE
                ? 1
                : 3;
        p.alpha = image.alpha != 0;
        p.count = p.colours + (p.alpha ? 1 : 0);
    }
    for (int i = 0; i < p.count; i++)
        if (!(p.plane[i] = Buffer<uint8_t>(static_cast<uint64_t>(stripBytes)))) return false;
    return true;
}

// Converts `rows` rows of `width` pixels from byte `at` of the planes into
// raster; `skip` pixels follow each row in the planes (the part of a tile
// beyond the picture).
void PutRows(TIFFRGBAImage& image, StripPlanes& p, uint32_t* raster, tmsize_t at, uint32_t width,
             uint32_t rows, int32_t skip) {
    if (image.isContig) {
        image.put.contig(&image, raster, 0, 0, width, rows, skip, 0, p.plane[0].get() + at);
        return;
    }
    uint8_t* c0 = p.plane[0].get() + at;
    uint8_t* c1 = p.colours == 3 ? p.plane[1].get() + at : c0;
    uint8_t* c2 = p.colours == 3 ? p.plane[2].get() + at : c0;
    uint8_t* a = p.alpha ? p.plane[p.colours].get() + at : nullptr;
    image.put.separate(&image, raster, 0, 0, width, rows, skip, 0, c0, c1, c2, a);
}

} // namespace

// Asked for the page's own orientation, libtiff leaves the rows as stored;
// the orientation is applied as on the other paths.
bool RxImageTIF::ReadRgba(TIFF* t, const Page& g) {
    char message[1024];
    TIFFRGBAImage image;
    if (!TIFFRGBAImageBegin(&image, t, 1, message)) return Fail(nullptr, kCorrupted);
    const std::unique_ptr<TIFFRGBAImage, RgbaImageEnd> end(&image);
    image.req_orientation = static_cast<int>(g.orientation);
    if (const char* error = FirstRowError(t, g, kCorrupted)) return Fail(nullptr, error);
    if (!MakePicture(t, g)) return false;
    return TIFFIsTiled(t) ? ReadRgbaTiles(image, g) : ReadRgbaStrips(image, g);
}

// Each strip of each plane read is decoded once; YCbCr rows subsampled in
// blocks are converted a whole number of blocks at a time. A strip of
// contiguous samples larger than kWholeStripBytes (a page written in one
// strip, say) is decoded a band of rows at a time instead, so that its
// buffer never rivals the picture: such a strip may hold more bytes than
// the picture it makes (16-bit samples, CMYK).
bool RxImageTIF::ReadRgbaStrips(TIFFRGBAImage& image, const Page& g) {
    TIFF* t = image.tif;
    uint16_t across = 1, down = 1;
    TIFFGetFieldDefaulted(t, TIFFTAG_YCBCRSUBSAMPLING, &across, &down);
    const tmsize_t scanline = TIFFScanlineSize(t), stripBytes = TIFFStripSize(t);
    if (down == 0 || scanline <= 0 || stripBytes <= 0) return Fail(nullptr, kCorrupted);
    const bool banded = stripBytes > kWholeStripBytes && image.isContig &&
                        (image.photometric != PHOTOMETRIC_YCBCR || down == 1);
    StripPlanes planes;
    if (!MakePlanes(image, banded ? scanline * kRgbaBandRows : stripBytes, planes))
        return Fail(nullptr, kNoSpace);
    const std::unique_ptr<uint32_t[]> raster =
        Buffer<uint32_t>(uint64_t(kRgbaBandRows) * g.width + 1);
    if (!raster) return Fail(nullptr, kNoSpace);
    const uint32_t stripRows = std::max<uint32_t>(g.rowsPerStrip, 1);
    const bool alphaFile = g.unassociatedAlpha || g.associatedAlpha;
    for (uint32_t row = 0; row < g.height; row += stripRows) {
        const uint32_t rows = std::min(stripRows, g.height - row);
        if (!banded) {
            const uint64_t blocks = (rows + down - 1) / down * uint64_t(down);
            const tmsize_t bytes =
                static_cast<tmsize_t>(std::min<uint64_t>(blocks * scanline, stripBytes));
            for (int i = 0; i < planes.count; i++) {
                const uint16_t sample = static_cast<uint16_t>(image.isContig ? 0 : i);
                if (TIFFReadEncodedStrip(t, TIFFComputeStrip(t, row, sample),
                                         planes.plane[i].get(), bytes) < 0)
                    return Fail(nullptr, kCorrupted);
            }
        }
        for (uint32_t done = 0; done < rows; done += kRgbaBandRows) {
            const uint32_t n = std::min(kRgbaBandRows, rows - done);
            if (banded && !ReadScanlines(t, planes.plane[0].get(), scanline, row + done, n))
                return Fail(nullptr, kCorrupted);
            const tmsize_t at = banded ? 0 : static_cast<tmsize_t>(done) * scanline;
            PutRows(image, planes, raster.get(), at, g.width, n, 0);
            if (!StoreRgbaBand(raster.get(), 0, row + done, g.width, n, alphaFile)) return false;
        }
    }
    return true;
}

// Rows first to first + count - 1 of a page of contiguous samples, one
// after the other into rows; libtiff decodes each strip's rows in turn.
bool RxImageTIF::ReadScanlines(TIFF* t, uint8_t* rows, tmsize_t scanline, uint32_t first,
                               uint32_t count) {
    for (uint32_t i = 0; i < count; i++)
        if (TIFFReadScanline(t, rows + static_cast<tmsize_t>(i) * scanline, first + i, 0) < 0)
            return false;
    return true;
}

// Tile by tile, each plane of a tile decoded once into a buffer of the
// tile's size, converted a band of its rows at a time into a raster as
// wide as the part of the tile inside the picture.
bool RxImageTIF::ReadRgbaTiles(TIFFRGBAImage& image, const Page& g) {
    TIFF* t = image.tif;
    uint32_t tileWidth = 0, tileLength = 0;
    TIFFGetField(t, TIFFTAG_TILEWIDTH, &tileWidth);
    TIFFGetField(t, TIFFTAG_TILELENGTH, &tileLength);
    const tmsize_t rowBytes = TIFFTileRowSize(t), tileBytes = TIFFTileSize(t);
    if (tileWidth == 0 || tileLength == 0 || rowBytes <= 0 || tileBytes <= 0)
        return Fail(nullptr, kCorrupted);
    StripPlanes planes;
    if (!MakePlanes(image, tileBytes, planes)) return Fail(nullptr, kNoSpace);
    const std::unique_ptr<uint32_t[]> raster =
        Buffer<uint32_t>(uint64_t(kRgbaBandRows) * tileWidth + 1);
    if (!raster) return Fail(nullptr, kNoSpace);
    const bool alphaFile = g.unassociatedAlpha || g.associatedAlpha;
    for (uint32_t y = 0; y < g.height; y += tileLength) {
        const uint32_t rows = std::min(tileLength, g.height - y);
        for (uint32_t x = 0; x < g.width; x += tileWidth) {
            const uint32_t count = std::min(tileWidth, g.width - x);
            for (int i = 0; i < planes.count; i++) {
                const uint16_t sample = static_cast<uint16_t>(image.isContig ? 0 : i);
                if (TIFFReadTile(t, planes.plane[i].get(), x, y, 0, sample) < 0)
                    return Fail(nullptr, kCorrupted);
            }
            for (uint32_t done = 0; done < rows; done += kRgbaBandRows) {
                const uint32_t n = std::min(kRgbaBandRows, rows - done);
                PutRows(image, planes, raster.get(), static_cast<tmsize_t>(done) * rowBytes, count,
                        n, static_cast<int32_t>(tileWidth - count));
                if (!StoreRgbaBand(raster.get(), x, y + done, count, n, alphaFile)) return false;
            }
        }
    }
    return true;
}

// libtiff gives colours multiplied by alpha; pages that carry alpha get
// them back undone. The rows are a band of their own when the page is
// turned.
bool RxImageTIF::StoreRgbaBand(const uint32_t* raster, uint32_t x, uint32_t firstRow,
                               uint32_t columns, uint32_t rows, bool alphaFile) {
    const int32_t width = static_cast<int32_t>(columns);
    if (!OpenBand(static_cast<int32_t>(x), static_cast<int32_t>(firstRow), width,
                  static_cast<int32_t>(rows)))
        return Fail(nullptr, "RxImageTIF can't create image");
    for (uint32_t i = 0; i < rows; i++) {
        if (info.escape) return Fail(nullptr, "Cancelled");
        const uint32_t* in = raster + static_cast<size_t>(i) * width;
        int32_t x0 = static_cast<int32_t>(x), y = 0;
        RxImage& to = Target(static_cast<int32_t>(firstRow + i), x0, y);
        uint8_t* row = to.GetBits(y) + 3 * x0;
        for (int32_t x = 0; x < width; x++, row += 3) {
            const uint32_t p = in[x];
            uint32_t r = TIFFGetR(p), g = TIFFGetG(p), b = TIFFGetB(p);
            const uint32_t a = TIFFGetA(p);
            if (alphaFile && a > 0 && a < 255) {
                r = (r * 255 + a / 2) / a, g = (g * 255 + a / 2) / a, b = (b * 255 + a / 2) / a;
                r = r > 255 ? 255 : r, g = g > 255 ? 255 : g, b = b > 255 ? 255 : b;
            }
            row[0] = static_cast<uint8_t>(b);
            row[1] = static_cast<uint8_t>(g);
            row[2] = static_cast<uint8_t>(r);
            if (to.alpha) to.AlphaSet(x0 + x, y, static_cast<uint8_t>(a));
        }
    }
    return CloseBand() || Fail(nullptr, "RxImageTIF can't create image");
}
