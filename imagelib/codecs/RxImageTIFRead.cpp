// TIFF pixel reading: strips (or, for a strip too large, its rows) one at
// a time, tiles one at a time, and libtiff's RGBA raster a band of rows at
// a time, each straight into the picture. No buffer holds more than a
// strip of bounded size, a row, a tile or a band, and the picture is made
// only once the page's first row has decoded.
#include "imagelib/codecs/RxImageTIF.h"

#include <algorithm>
#include <memory>
#include <new>

namespace {

struct RgbaImageEnd {
    void operator()(TIFFRGBAImage* image) const { TIFFRGBAImageEnd(image); }
};

// Rows of the RGBA raster read at once: whole strips or tiles, so that
// libtiff decodes each of them once, and at least a few dozen rows.
uint32_t BandRows(TIFF* t, uint32_t rowsPerStrip, uint32_t height) {
    uint32_t unit = rowsPerStrip;
    if (TIFFIsTiled(t)) TIFFGetField(t, TIFFTAG_TILELENGTH, &unit);
    unit = std::max<uint32_t>(std::min(unit, height), 1);
    const uint64_t units = (RxImageTIF::kRgbaBandRows + unit - 1) / unit;
    return static_cast<uint32_t>(std::min<uint64_t>(units * unit, std::max<uint32_t>(height, 1)));
}

} // namespace

// Strips from the top, each decoded whole (libtiff's fastest way) while
// that takes at most kWholeStripBytes, a larger one row by row; either way
// straight into the picture, which is made once the first strip (or row)
// has decoded, so a page whose data does not begin to decode costs
// nothing.
bool RxImageTIF::ReadStrips(TIFF* t, const Page& g) {
    const int64_t lineBytes = TIFFScanlineSize64(t);
    const int64_t rowBytes = (int64_t(g.samples) * g.bits * g.width + 7) / 8;
    if (rowBytes < 1 || lineBytes < rowBytes || lineBytes > kMaxBuffer)
        return Fail(nullptr, kCorrupted);
    const uint32_t stripRows = std::max<uint32_t>(g.rowsPerStrip, 1);
    const bool whole = lineBytes * stripRows <= kWholeStripBytes;
    const uint32_t step = whole ? stripRows : 1;
    const std::unique_ptr<uint8_t[]> rows(new (std::nothrow)
                                              uint8_t[static_cast<size_t>(lineBytes * step)]);
    if (!rows) return Fail(nullptr, kNoSpace);
    for (uint32_t row = 0; row < g.height; row += step) {
        if (info.escape) return Fail(nullptr, "Cancelled");
        const uint32_t count = std::min(step, g.height - row);
        const tmsize_t bytes = static_cast<tmsize_t>(lineBytes * count);
        const bool read =
            whole ? TIFFReadEncodedStrip(t, TIFFComputeStrip(t, row, 0), rows.get(), bytes) == bytes
                  : TIFFReadScanline(t, rows.get(), row, 0) >= 0;
        if (!read) return Fail(nullptr, kCorrupted);
        if (!dib && !MakePicture(t, g)) return false;
        for (uint32_t r = 0; r < count; r++)
            StoreSpan(rows.get() + r * lineBytes, static_cast<int32_t>(row + r), 0,
                      static_cast<int32_t>(g.width), g);
    }
    return dib || MakePicture(t, g);
}

// Tile by tile, each copied into the picture where it lies; the parts of
// the tiles at the right and bottom edges beyond the picture are dropped.
bool RxImageTIF::ReadTiles(TIFF* t, const Page& g) {
    uint32_t tileWidth = 0, tileLength = 0;
    TIFFGetField(t, TIFFTAG_TILEWIDTH, &tileWidth);
    TIFFGetField(t, TIFFTAG_TILELENGTH, &tileLength);
    const int64_t tileBytes = static_cast<int64_t>(TIFFTileSize64(t));
    const int64_t tileRowBytes = static_cast<int64_t>(TIFFTileRowSize64(t));
    if (tileWidth == 0 || tileLength == 0 || tileBytes <= 0 || tileRowBytes <= 0 ||
        tileBytes < tileRowBytes * tileLength ||
        tileRowBytes < (int64_t(tileWidth) * g.samples * g.bits + 7) / 8 || tileBytes > kMaxBuffer)
        return Fail(nullptr, kCorruptedTiles);
    if (const char* error = FirstRowError(t, g, kCorruptedTiles)) return Fail(nullptr, error);
    if (!MakePicture(t, g)) return false;
    const std::unique_ptr<uint8_t[]> tile(new (std::nothrow)
                                              uint8_t[static_cast<size_t>(tileBytes)]);
    if (!tile) return Fail(nullptr, kNoSpace);
    for (uint64_t y = 0; y < g.height; y += tileLength) {
        if (info.escape) return Fail(nullptr, "Cancelled");
        const int32_t rows = static_cast<int32_t>(std::min<uint64_t>(tileLength, g.height - y));
        for (uint64_t x = 0; x < g.width; x += tileWidth) {
            if (TIFFReadTile(t, tile.get(), static_cast<uint32_t>(x), static_cast<uint32_t>(y), 0,
                             0) < 0)
                return Fail(nullptr, kCorruptedTiles);
            const int32_t count = static_cast<int32_t>(std::min<uint64_t>(tileWidth, g.width - x));
            for (int32_t r = 0; r < rows; r++)
                StoreSpan(tile.get() + r * tileRowBytes, static_cast<int32_t>(y) + r,
                          static_cast<int32_t>(x), count, g);
        }
    }
    return true;
}

// libtiff's RGBA raster, a band of rows at a time, top row first. Asked
// for the page's own orientation, libtiff leaves the rows as stored: it
// would only flip them, and a page whose rows are columns must be turned
// as well, so the whole orientation is applied afterwards as on the other
// paths.
bool RxImageTIF::ReadRgba(TIFF* t, const Page& g) {
    char message[1024];
    TIFFRGBAImage image;
    if (!TIFFRGBAImageBegin(&image, t, 1, message)) return Fail(nullptr, kCorrupted);
    const std::unique_ptr<TIFFRGBAImage, RgbaImageEnd> end(&image);
    image.req_orientation = static_cast<int>(g.orientation);
    if (const char* error = FirstRowError(t, g, kCorrupted)) return Fail(nullptr, error);
    if (!MakePicture(t, g)) return false;
    const uint32_t band = BandRows(t, g.rowsPerStrip, g.height);
    const uint64_t pixels = uint64_t(band) * g.width;
    if (pixels * 4 > static_cast<uint64_t>(kMaxBuffer)) return Fail(nullptr, kNoSpace);
    const std::unique_ptr<uint32_t[]> raster(new (std::nothrow)
                                                 uint32_t[static_cast<size_t>(pixels + 1)]);
    if (!raster) return Fail(nullptr, kNoSpace);
    const bool alphaFile = g.unassociatedAlpha || g.associatedAlpha;
    for (uint32_t row = 0; row < g.height; row += band) {
        const uint32_t rows = std::min(band, g.height - row);
        image.row_offset = static_cast<int>(row);
        image.col_offset = 0;
        if (!TIFFRGBAImageGet(&image, raster.get(), g.width, rows))
            return Fail(nullptr, kCorrupted);
        if (!StoreRgbaBand(raster.get(), row, rows, alphaFile)) return false;
    }
    return true;
}

// libtiff gives colours multiplied by alpha; pages that carry alpha get
// them back undone.
bool RxImageTIF::StoreRgbaBand(const uint32_t* raster, uint32_t firstRow, uint32_t rows,
                               bool alphaFile) {
    const int32_t width = GetWidth(), height = GetHeight();
    for (uint32_t i = 0; i < rows; i++) {
        if (info.escape) return Fail(nullptr, "Cancelled");
        const uint32_t* in = raster + static_cast<size_t>(i) * width;
        const int32_t y = height - 1 - static_cast<int32_t>(firstRow + i);
        uint8_t* row = GetBits(y);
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
            if (alpha) AlphaSet(x, y, static_cast<uint8_t>(a));
        }
    }
    return true;
}
