// TIFF decoding: one page through libtiff. Grey, palette, 8-bit RGB(A)
// and CIELab pages are read row by row (or tile by tile) into the image's
// rows; every other layout (YCbCr, CMYK, LogLuv, planar-separate samples,
// unusual depths) through libtiff's RGBA reader, a band of rows at a time.
// Memory follows the data the file holds: a page whose strips or tiles
// cannot give its rows, or whose first row does not decode, is refused
// before its picture and buffers are allocated. Either way the page's
// orientation is applied afterwards.
#include "imagelib/codecs/RxImageTIF.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

namespace {

struct TiffCloser {
    void operator()(TIFF* t) const { TIFFClose(t); }
};

// Pages libtiff's RGBA reader takes: colour models the row readers do not
// know, and every layout whose samples they cannot copy row by row.
template <class Page> bool TakesRgbaPath(const Page& g) {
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
template <class Page> int32_t DepthOf(const Page& g) {
    if (g.rgba || g.samples >= 3) return 24;
    return g.bits == 1 ? 1 : (g.bits == 4 ? 4 : 8);
}

// The whole part of a position tag's value, held to the range of an
// int32 (a file may say anything, NaN included).
int32_t WholePart(double value) {
    if (!(value > INT32_MIN)) return value == value ? INT32_MIN : 0;
    return value < INT32_MAX ? static_cast<int32_t>(value) : INT32_MAX;
}

// The most bytes a stored byte decodes to, or 0 where the compression sets
// no bound.
uint64_t ExpansionOf(uint16_t compression) {
    switch (compression) {
    case COMPRESSION_PACKBITS:
        return RxImageTIF::kPackBitsExpansion;
    case COMPRESSION_LZW:
        return RxImageTIF::kLzwExpansion;
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE:
        return RxImageTIF::kDeflateExpansion;
    default:
        return 0;
    }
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

// The handle is closed however the decode ends, an exception included.
bool RxImageTIF::Decode(RxStream* stream) {
    const std::unique_ptr<TIFF, TiffCloser> t(TiffOpen(stream));
    if (!t) return Fail(nullptr, "Error encountered while opening TIFF file");
    info.frameCount = TIFFNumberOfDirectories(t.get());
    if (info.frameIndex < 0 || !TIFFSetDirectory(t.get(), static_cast<tdir_t>(info.frameIndex)))
        return Fail(nullptr, "Error: page not present in TIFF file");
    return ReadPage(t.get());
}

RxImageTIF::Page RxImageTIF::ReadTags(TIFF* t) {
    Page g;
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
    if (g.rowsPerStrip > g.height) g.rowsPerStrip = g.height;
    g.rgba = TakesRgbaPath(g);
    return g;
}

void RxImageTIF::ReadPlacement(TIFF* t) {
    uint16_t unit = RESUNIT_INCH;
    TIFFGetFieldDefaulted(t, TIFFTAG_RESOLUTIONUNIT, &unit);
    float value = 0;
    if (TIFFGetField(t, TIFFTAG_XRESOLUTION, &value))
        SetXDPI(std::floor(unit == RESUNIT_CENTIMETER ? value * 2.54 + 0.5 : value));
    if (TIFFGetField(t, TIFFTAG_YRESOLUTION, &value))
        SetYDPI(std::floor(unit == RESUNIT_CENTIMETER ? value * 2.54 + 0.5 : value));
    if (TIFFGetField(t, TIFFTAG_XPOSITION, &value)) info.xOffset = WholePart(value);
    if (TIFFGetField(t, TIFFTAG_YPOSITION, &value)) info.yOffset = WholePart(value);
    info.transparentIndex = -1;
}

bool RxImageTIF::ReadPage(TIFF* t) {
    const Page g = ReadTags(t);
    info.codecOptions = info.codecOptionsFromTiff = g.compression; // for the next TIFF save
    if (info.escape == -1) {
        header.biWidth = static_cast<int32_t>(g.width);
        header.biHeight = static_cast<int32_t>(g.height);
        SetError("output dimensions returned");
        return true;
    }
    ReadPlacement(t);
    if (g.width > INT32_MAX || g.height > INT32_MAX) return Fail(nullptr, kCorrupted);
    // Palettes hold at most 256 entries.
    if (g.photometric == PHOTOMETRIC_PALETTE && g.bits > 8) return Fail(nullptr, kCorrupted);
    char message[1024];
    if (g.rgba && !TIFFRGBAImageOK(t, message)) return Fail(nullptr, kCorrupted);
    const bool tiles = TIFFIsTiled(t) && !g.rgba;
    if (!StoredBytesCanFill(t, g)) return Fail(nullptr, tiles ? kCorruptedTiles : kCorrupted);
    if (const char* error = CostError(t, g)) return Fail(nullptr, error);
    if (info.escape) return Fail(nullptr, "Cancelled");
    orientation_ = g.orientation;
    const bool read = g.rgba ? ReadRgba(t, g) : tiles ? ReadTiles(t, g) : ReadStrips(t, g);
    band_.Destroy();
    if (!read) return false;
    if (!FinishOrientation()) return Fail(nullptr, "RxImageTIF can't create image");
    return true;
}

// libtiff fails on any strip or tile of the page's first plane (every
// plane is read, the first always) that does not hold, in the file, the
// bytes its rows need: raw rows need their bytes, a compressed strip or
// tile is read whole, and the bounded compressions cannot give more than
// their expansion. Knowing it before the picture and its buffers are made
// keeps a small file from costing the memory of a large picture.
bool RxImageTIF::StoredBytesCanFill(TIFF* t, const Page& g) {
    // Old-style JPEG finds its stream through tags of its own, not through
    // the byte counts, which its writers often got wrong.
    if (g.compression == COMPRESSION_OJPEG) return true;
    const uint64_t expansion = ExpansionOf(g.compression);
    const uint64_t fileSize = TiffStreamAdapter::SizeProc(TIFFClientdata(t));
    const bool tiled = TIFFIsTiled(t);
    uint64_t count = tiled ? TIFFNumberOfTiles(t) : TIFFNumberOfStrips(t);
    if (g.planar == PLANARCONFIG_SEPARATE && g.samples > 1) count /= g.samples;
    const uint64_t tileBytes = tiled ? TIFFTileSize64(t) : 0;
    const uint64_t rowsPerStrip = std::max<uint32_t>(g.rowsPerStrip, 1);
    for (uint64_t s = 0; s < count; s++) {
        const uint32_t strile = static_cast<uint32_t>(s);
        const uint64_t offset = TIFFGetStrileOffset(t, strile);
        const uint64_t stored = TIFFGetStrileByteCount(t, strile);
        const uint64_t left = offset < fileSize ? fileSize - offset : 0;
        const uint64_t first = s * rowsPerStrip;
        const uint64_t rows = first < g.height ? std::min(rowsPerStrip, g.height - first) : 0;
        const uint64_t needed =
            tiled ? tileBytes : TIFFVStripSize64(t, static_cast<uint32_t>(rows));
        if (g.compression == COMPRESSION_NONE) {
            if (needed > left) return false;
        } else if (stored > left || (expansion && needed > stored * expansion)) {
            return false;
        }
    }
    return true;
}

// Decodes the first row of the page's first strip or tile, into a buffer
// of one row: a page whose data cannot even begin to decode (a broken
// stream of a compression without a bound on its expansion, say) is
// refused before the buffers and the picture of its size are made.
// Returns null when the row decodes, else the text to fail with. A strip's
// row is read as a scan line, so that libtiff knows where its decoder
// stands: a page then read row by row starts its first strip again (after
// a part of a strip read whole, libtiff would go on from the second row).
const char* RxImageTIF::FirstRowError(TIFF* t, const Page& g, const char* corrupted) {
    // Raw rows that are there (the file's bytes were counted) always decode.
    if (g.compression == COMPRESSION_NONE) return nullptr;
    const bool tiled = TIFFIsTiled(t);
    const uint64_t bytes = tiled ? TIFFVTileSize64(t, 1) : TIFFScanlineSize64(t);
    if (bytes == 0 || bytes > static_cast<uint64_t>(kMaxBuffer)) return corrupted;
    const std::unique_ptr<uint8_t[]> row(new (std::nothrow) uint8_t[static_cast<size_t>(bytes)]);
    if (!row) return kNoSpace;
    const tmsize_t size = static_cast<tmsize_t>(bytes);
    if (!tiled) return TIFFReadScanline(t, row.get(), 0, 0) == 1 ? nullptr : corrupted;
    return TIFFReadEncodedTile(t, 0, row.get(), size) == size ? nullptr : corrupted;
}

// The picture of the page's size and form, with its alpha plane and
// palette; made only once the page's first row has decoded.
// A page whose rows are the picture's columns makes a picture of the
// turned size.
bool RxImageTIF::MakePicture(TIFF* t, const Page& g) {
    const int32_t width = static_cast<int32_t>(g.width), height = static_cast<int32_t>(g.height);
    if (!Create(Transposed() ? height : width, Transposed() ? width : height, DepthOf(g),
                ImageFormat::TIF))
        return Fail(nullptr, "RxImageTIF can't create image");
    if (g.samples == 4 || (g.samples == 2 && g.bits == 8)) {
        AlphaCreate();
        if (!alpha) return Fail(nullptr, "RxImageTIF can't create image");
    }
    if (g.rgba || GetBpp() > 8) return true;
    return SetTiffPalette(t, g.photometric, g.bits);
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
