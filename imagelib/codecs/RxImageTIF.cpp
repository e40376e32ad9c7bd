// TIFF decoding: one page through libtiff. Grey, palette, 8-bit RGB(A)
// and CIELab pages are read strip by strip (or tile by tile) into the
// image's rows; every other layout (YCbCr, CMYK, LogLuv, planar-separate
// samples, unusual depths) through libtiff's RGBA reader. Strip buffers are
// sized by libtiff's strip size and only the rows a strip really held are
// taken. Either way the page's orientation is applied afterwards.
#include "imagelib/codecs/RxImageTIF.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

const char kCorrupted[] = "Corrupted TIFF file!";

struct Tags {
    uint16_t compression = COMPRESSION_NONE, samples = 1, bits = 1, photometric = 0;
    uint16_t orientation = ORIENTATION_TOPLEFT, planar = PLANARCONFIG_CONTIG;
    uint32_t width = 0, height = 0, rowsPerStrip = 0;
    bool unassociatedAlpha = false, associatedAlpha = false;
};

Tags ReadTags(TIFF* t) {
    Tags g;
    TIFFGetField(t, TIFFTAG_COMPRESSION, &g.compression);
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &g.width);
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &g.height);
    TIFFGetField(t, TIFFTAG_SAMPLESPERPIXEL, &g.samples);
    TIFFGetField(t, TIFFTAG_BITSPERSAMPLE, &g.bits);
    g.rowsPerStrip = g.height;
    TIFFGetField(t, TIFFTAG_ROWSPERSTRIP, &g.rowsPerStrip);
    TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &g.photometric);
    TIFFGetField(t, TIFFTAG_ORIENTATION, &g.orientation);
    TIFFGetField(t, TIFFTAG_PLANARCONFIG, &g.planar);
    uint16_t extraCount = 0;
    uint16_t* extra = nullptr;
    if (TIFFGetField(t, TIFFTAG_EXTRASAMPLES, &extraCount, &extra) && extraCount > 0 && extra) {
        g.unassociatedAlpha = extra[0] == EXTRASAMPLE_UNASSALPHA;
        g.associatedAlpha = extra[0] == EXTRASAMPLE_ASSOCALPHA;
    }
    return g;
}

// Pages libtiff's RGBA reader takes: colour models the strip path does not
// know, and every layout whose samples it cannot copy row by row.
bool TakesRgbaPath(const Tags& g) {
    switch (g.photometric) {
    case PHOTOMETRIC_YCBCR:
    case PHOTOMETRIC_SEPARATED:
    case PHOTOMETRIC_LOGL:
    case PHOTOMETRIC_LOGLUV:
        return true;
    case PHOTOMETRIC_RGB:
        // 8-bit contiguous RGB, with or without unassociated alpha, is copied.
        return !(g.bits == 8 && g.planar == PLANARCONFIG_CONTIG &&
                 (g.samples == 3 || (g.samples == 4 && !g.associatedAlpha)));
    default:
        break;
    }
    if (g.samples > 1 && g.planar != PLANARCONFIG_CONTIG) return true;
    if (g.samples == 1) return g.bits != 1 && g.bits != 4 && g.bits != 8 && g.bits != 16;
    return g.bits != 8;
}

// One sample of 1 or 4 bits keeps its depth, whatever its colours (grey,
// colour map or L*); 8 and 16 bits become 8.
int32_t DepthOf(const Tags& g, bool rgba) {
    if (rgba || g.samples >= 3) return 24;
    return g.bits == 1 ? 1 : (g.bits == 4 ? 4 : 8);
}

} // namespace

RxImageTIF::~RxImageTIF() {
    if (kept_) TIFFClose(kept_);
    Destroy();
}

bool RxImageTIF::Fail(TIFF* handle, const char* text) {
    if (handle) TIFFClose(handle);
    SetError(text);
    return false;
}

TIFF* RxImageTIF::TiffOpen(RxStream* stream) {
    return stream ? TiffStreamAdapter::Open(stream, "r") : nullptr;
}

void RxImageTIF::TiffClose(TIFF* handle) {
    if (handle) TIFFClose(handle);
}

void RxImageTIF::CopyBlock(uint8_t* destination, const uint8_t* source, int64_t rows,
                           int64_t bytesPerRow, int64_t destinationSkip, int64_t sourceSkip) {
    for (int64_t r = 0; r < rows; r++) {
        std::memcpy(destination, source, static_cast<size_t>(bytesPerRow));
        destination += bytesPerRow + destinationSkip;
        source += bytesPerRow + sourceSkip;
    }
}

bool RxImageTIF::Decode(RxStream* stream) {
    TIFF* t = TiffOpen(stream);
    if (!t) return Fail(nullptr, "Error encountered while opening TIFF file");
    info.frameCount = TIFFNumberOfDirectories(t);
    if (info.frameIndex < 0 || !TIFFSetDirectory(t, static_cast<tdir_t>(info.frameIndex)))
        return Fail(t, "Error: page not present in TIFF file");
    const bool ok = ReadPage(t);
    TIFFClose(t);
    return ok;
}

bool RxImageTIF::ReadPage(TIFF* t) {
    Tags g = ReadTags(t);
    info.tiffCompression = g.compression;
    if (info.escape == -1) {
        header.biWidth = static_cast<int32_t>(g.width);
        header.biHeight = static_cast<int32_t>(g.height);
        SetError("output dimensions returned");
        return true;
    }
    uint16_t unit = RESUNIT_INCH;
    TIFFGetFieldDefaulted(t, TIFFTAG_RESOLUTIONUNIT, &unit);
    float value = 0;
    if (TIFFGetField(t, TIFFTAG_XRESOLUTION, &value))
        SetXDPI(std::floor(unit == RESUNIT_CENTIMETER ? value * 2.54 + 0.5 : value));
    if (TIFFGetField(t, TIFFTAG_YRESOLUTION, &value))
        SetYDPI(std::floor(unit == RESUNIT_CENTIMETER ? value * 2.54 + 0.5 : value));
    if (TIFFGetField(t, TIFFTAG_XPOSITION, &value)) info.xOffset = static_cast<int32_t>(value);
    if (TIFFGetField(t, TIFFTAG_YPOSITION, &value)) info.yOffset = static_cast<int32_t>(value);
    info.transparentIndex = -1;
    if (g.width > INT32_MAX || g.height > INT32_MAX) return Fail(nullptr, kCorrupted);
    if (g.rowsPerStrip > g.height) g.rowsPerStrip = g.height;
    // Palettes hold at most 256 entries.
    if (g.photometric == PHOTOMETRIC_PALETTE && g.bits > 8) return Fail(nullptr, kCorrupted);
    const bool rgba = TakesRgbaPath(g);
    char message[1024];
    if (rgba && !TIFFRGBAImageOK(t, message)) return Fail(nullptr, kCorrupted);
    if (info.escape) return Fail(nullptr, "Cancelled");
    if (!Create(static_cast<int32_t>(g.width), static_cast<int32_t>(g.height), DepthOf(g, rgba),
                ImageFormat::TIF))
        return Fail(nullptr, "RxImageTIF can't create image");
    if (g.samples == 4 || (g.samples == 2 && g.bits == 8)) {
        AlphaCreate();
        if (!alpha) return Fail(nullptr, "RxImageTIF can't create image");
    }
    if (rgba) {
        if (!ReadRgba(t, g.unassociatedAlpha || g.associatedAlpha, g.orientation)) return false;
    } else {
        if (GetBpp() <= 8 && !SetTiffPalette(t, g.photometric, g.bits)) return false;
        if (!ReadStrips(t, g.samples, g.bits, static_cast<int32_t>(g.rowsPerStrip))) return false;
    }
    Orient(g.orientation);
    return true;
}

// libtiff's RGBA raster, top row first. Asked for the page's own
// orientation, libtiff leaves the rows as stored: it would only flip them,
// and a page whose rows are columns must be turned as well, so the whole
// orientation is applied afterwards as on the strip path. libtiff gives
// colours multiplied by alpha; pages that carry alpha get them back undone.
bool RxImageTIF::ReadRgba(TIFF* t, bool alphaFile, int32_t orientation) {
    const int32_t width = GetWidth(), height = GetHeight();
    const int64_t bytes = int64_t(width) * height * 4;
    if (bytes > kMaxBuffer) return Fail(nullptr, "No space for raster buffer");
    std::unique_ptr<uint32_t[]> raster(new (std::nothrow) uint32_t[bytes / 4 + 1]);
    if (!raster) return Fail(nullptr, "No space for raster buffer");
    if (!TIFFReadRGBAImageOriented(t, width, height, raster.get(), orientation, 1))
        return Fail(nullptr, kCorrupted);
    for (int32_t y = 0; y < height; y++) {
        if (info.escape) return Fail(nullptr, "Cancelled");
        const uint32_t* in = raster.get() + static_cast<size_t>(height - 1 - y) * width;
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

bool RxImageTIF::SetTiffPalette(TIFF* t, int32_t photometric, int32_t bits) {
    RGBQUAD pal[256];
    std::memset(pal, 0, sizeof(pal));
    const uint32_t colours = header.biClrUsed;
    if (photometric <= PHOTOMETRIC_MINISBLACK && bits == 1) {
        pal[photometric == PHOTOMETRIC_MINISBLACK ? 1 : 0] = RGBQUAD{255, 255, 255, 0};
    } else if (photometric <= PHOTOMETRIC_MINISBLACK) {
        for (uint32_t i = 0; i < colours; i++) {
            uint8_t v = static_cast<uint8_t>(i * (255 / (colours - 1)));
            if (photometric == PHOTOMETRIC_MINISWHITE) v = static_cast<uint8_t>(255 - v);
            pal[i] = RGBQUAD{v, v, v, 0};
        }
    } else if (photometric == PHOTOMETRIC_CIELAB) {
        // L* alone: the grey of each lightness level.
        for (uint32_t i = 0; i < colours; i++)
            pal[i] = LabToRgb(static_cast<uint8_t>(i * (255 / (colours - 1))), 0, 0);
    } else if (photometric == PHOTOMETRIC_PALETTE) {
        uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
        if (!TIFFGetField(t, TIFFTAG_COLORMAP, &r, &g, &b) || !r || !g || !b)
            return Fail(nullptr, kCorrupted);
        // libtiff holds 2^bits entries; the image at most 256.
        const uint32_t n = std::min<uint32_t>(1u << bits, 256);
        bool wide = false;
        for (uint32_t i = 0; i < n; i++)
            wide = wide || r[i] >= 256 || g[i] >= 256 || b[i] >= 256;
        for (uint32_t i = 0; i < n; i++) {
            auto v = [wide](uint16_t c) {
                return static_cast<uint8_t>(wide ? c * 255u / 65535u : c & 255);
            };
            pal[i] = RGBQUAD{v(b[i]), v(g[i]), v(r[i]), 0};
        }
    }
    SetPalette(pal, colours);
    return true;
}

// Strips (or rows of tiles) from the top; each goes to the image as soon as
// it is read.
bool RxImageTIF::ReadStrips(TIFF* t, int32_t samples, int32_t bits, int32_t rowsPerStrip) {
    const int32_t width = GetWidth(), height = GetHeight();
    const int64_t bytesPerRow = (int64_t(samples) * bits * width + 7) / 8;
    const bool tiled = TIFFIsTiled(t);
    uint32_t tileWidth = 0, tileLength = 0;
    int64_t stripBytes = TIFFStripSize64(t);
    int64_t tileBytes = 0, tileRowBytes = 0;
    if (tiled) {
        TIFFGetField(t, TIFFTAG_TILEWIDTH, &tileWidth);
        TIFFGetField(t, TIFFTAG_TILELENGTH, &tileLength);
        tileBytes = static_cast<int64_t>(TIFFTileSize64(t));
        tileRowBytes = static_cast<int64_t>(TIFFTileRowSize64(t));
        if (tileWidth == 0 || tileLength == 0 || tileLength > INT32_MAX || tileBytes <= 0 ||
            tileRowBytes <= 0 || tileBytes < tileRowBytes * tileLength)
            return Fail(nullptr, "Corrupted tiled TIFF file!");
        rowsPerStrip = static_cast<int32_t>(tileLength);
        stripBytes = bytesPerRow * tileLength;
    }
    if (rowsPerStrip < 1 || bytesPerRow < 1 || stripBytes < bytesPerRow ||
        stripBytes > kMaxBuffer || tileBytes > kMaxBuffer)
        return Fail(nullptr, kCorrupted);
    std::vector<uint8_t> strip(static_cast<size_t>(stripBytes)),
        tile(static_cast<size_t>(tileBytes));
    const int32_t photometric = [&] {
        uint16_t p = 0;
        TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &p);
        return static_cast<int32_t>(p);
    }();
    for (int32_t row = 0; row < height; row += rowsPerStrip) {
        if (info.escape) return Fail(nullptr, "Cancelled");
        const int32_t rows = std::min(rowsPerStrip, height - row);
        if (!tiled) {
            const tmsize_t got = TIFFReadEncodedStrip(t, TIFFComputeStrip(t, row, 0), strip.data(),
                                                      static_cast<tmsize_t>(strip.size()));
            if (got < 0 || got / bytesPerRow < rows) return Fail(nullptr, kCorrupted);
        } else {
            for (uint32_t x = 0; x < static_cast<uint32_t>(width); x += tileWidth) {
                if (TIFFReadTile(t, tile.data(), x, row, 0, 0) < 0)
                    return Fail(nullptr, "Corrupted tiled TIFF file!");
                const int64_t offset = int64_t(x) * samples * bits / 8;
                const int64_t copy = std::min(tileRowBytes, bytesPerRow - offset);
                CopyBlock(strip.data() + offset, tile.data(), rows, copy, bytesPerRow - copy,
                          tileRowBytes - copy);
            }
        }
        StoreRows(strip.data(), row, rows, bytesPerRow, samples, bits, photometric);
    }
    return true;
}
