// TIFF pixel reading: strips (or, for a strip too large, its rows) one at
// a time and tiles one at a time, each straight into the picture (or the
// band a turned page is gathered in). No buffer holds more than a strip of
// bounded size, a row or a tile, and the picture is made only once the
// page's first row has decoded.
#include "imagelib/codecs/RxImageTIF.h"

#include <algorithm>
#include <memory>
#include <new>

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
            if (!StoreRow(rows.get() + r * lineBytes, row + r, g)) return false;
    }
    return dib || MakePicture(t, g);
}

// A whole row of the page, in the band that holds it when the page is
// turned: a band opens at its first row and is turned into place after its
// last.
bool RxImageTIF::StoreRow(const uint8_t* in, uint32_t fileRow, const Page& g) {
    const uint32_t band = TurnBandRows();
    const uint32_t inBand = fileRow % band;
    const uint32_t bandRows = std::min(band, g.height - (fileRow - inBand));
    if (inBand == 0 && !OpenBand(0, static_cast<int32_t>(fileRow), static_cast<int32_t>(g.width),
                                 static_cast<int32_t>(bandRows)))
        return Fail(nullptr, "RxImageTIF can't create image");
    StoreSpan(in, static_cast<int32_t>(fileRow), 0, static_cast<int32_t>(g.width), g);
    if (inBand + 1 == bandRows && !CloseBand())
        return Fail(nullptr, "RxImageTIF can't create image");
    return true;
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
            if (!OpenBand(static_cast<int32_t>(x), static_cast<int32_t>(y), count, rows))
                return Fail(nullptr, "RxImageTIF can't create image");
            for (int32_t r = 0; r < rows; r++)
                StoreSpan(tile.get() + r * tileRowBytes, static_cast<int32_t>(y) + r,
                          static_cast<int32_t>(x), count, g);
            if (!CloseBand()) return Fail(nullptr, "RxImageTIF can't create image");
        }
    }
    return true;
}
