// TIFF encoding: single pages, and multipage files whose handle stays open
// from page to page. Alpha is written as an unassociated extra sample so a
// round trip keeps it; a 1-bit picture in other colours than black and
// white as a palette page; a kept compression the page cannot take falls
// back to the page's own default.
#include "imagelib/codecs/RxImageTIF.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

namespace {

// Fax coding is for black and white pages only: a 1-bit palette page is
// packed like an 8-bit one.
uint16_t DefaultCompression(int32_t bpp, uint16_t photometric) {
    if (bpp == 1)
        return photometric == PHOTOMETRIC_PALETTE ? COMPRESSION_PACKBITS : COMPRESSION_CCITTFAX4;
    if (bpp == 8) return COMPRESSION_PACKBITS;
    if (bpp >= 24) return COMPRESSION_JPEG;
    return COMPRESSION_NONE;
}

bool CompressionFits(uint32_t compression, int32_t bpp, uint16_t photometric) {
    if (compression == 0 || compression > 0xFFFF ||
        !TIFFIsCODECConfigured(static_cast<uint16_t>(compression)))
        return false;
    switch (compression) {
    case COMPRESSION_CCITTRLE:
    case COMPRESSION_CCITTFAX3:
    case COMPRESSION_CCITTFAX4:
        return bpp == 1 && photometric != PHOTOMETRIC_PALETTE;
    case COMPRESSION_JPEG:
    case COMPRESSION_OJPEG:
        return compression == COMPRESSION_JPEG &&
               (bpp >= 24 || (bpp == 8 && photometric == PHOTOMETRIC_MINISBLACK));
    default:
        return true;
    }
}

// How a page's pixels become samples.
struct PageLayout {
    int32_t bpp; // 32 for a 24-bit picture with alpha
    uint16_t samples;
    uint16_t bitsPerSample;
    uint16_t photometric;
    bool greyAlpha; // an 8-bit picture with alpha: grey and alpha samples
};

PageLayout LayoutFor(int32_t bpp, bool hasAlpha) {
    PageLayout l = {};
    l.samples = bpp >= 24 ? 3 : 1;
    if (bpp == 24 && hasAlpha) l.samples = 4, bpp = 32;
    l.greyAlpha = bpp == 8 && hasAlpha;
    if (l.greyAlpha) l.samples = 2;
    l.bitsPerSample = static_cast<uint16_t>(bpp >= 24 ? 8 : bpp);
    l.bpp = bpp;
    l.photometric = PHOTOMETRIC_RGB;
    return l;
}

bool IsBlackOrWhite(const RGBQUAD& c) {
    return c.rgbRed == c.rgbGreen && c.rgbGreen == c.rgbBlue && (c.rgbRed == 0 || c.rgbRed == 255);
}

// 1 bit: black and white is written min-is-white, a palette darker at entry
// 0 turned round with the pixels inverted; any other pair of colours as a
// palette page, which keeps them. Up to 8 bits, grey unless the palette
// differs from the grey ramp anywhere.
uint16_t ChoosePhotometric(RxImage& image, int32_t bpp) {
    RGBQUAD* pal = image.GetPalette();
    if (bpp == 1) {
        const bool blackAndWhite =
            IsBlackOrWhite(pal[0]) && IsBlackOrWhite(pal[1]) && pal[0].rgbRed != pal[1].rgbRed;
        if (!blackAndWhite) return PHOTOMETRIC_PALETTE;
        if (RxImage::CompareColors(pal[0], pal[1]) < 0) {
            std::swap(pal[0], pal[1]);
            for (uint32_t i = 0; i < image.header.biSizeImage; i++)
                image.info.pixels[i] = static_cast<uint8_t>(~image.info.pixels[i]);
            image.info.lastColorValid = false;
        }
        return PHOTOMETRIC_MINISWHITE;
    }
    if (bpp > 8) return PHOTOMETRIC_RGB;
    uint16_t photometric = PHOTOMETRIC_MINISBLACK;
    for (uint32_t i = 0; i < image.header.biClrUsed; i++)
        if (pal[i].rgbRed != i || pal[i].rgbGreen != i || pal[i].rgbBlue != i)
            photometric = PHOTOMETRIC_PALETTE;
    return photometric;
}

void SetImageTags(TIFF* t, const RxImage& image, const PageLayout& l) {
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(image.GetWidth()));
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(image.GetHeight()));
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, l.samples);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, l.bitsPerSample);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, l.photometric);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFSetField(t, TIFFTAG_XRESOLUTION, static_cast<float>(image.info.xDpi));
    TIFFSetField(t, TIFFTAG_YRESOLUTION, static_cast<float>(image.info.yDpi));
    if (l.samples == 4 || l.greyAlpha) {
        const uint16_t extra = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
}

// A page of a multipage file is numbered and named; a single page is not.
void SetPageTags(TIFF* t, bool multipage, int32_t page, int32_t pageCount) {
    if (!multipage) {
        TIFFSetField(t, TIFFTAG_SUBFILETYPE, 0);
        return;
    }
    char name[32];
    std::snprintf(name, sizeof(name), "Page %d", page);
    TIFFSetField(t, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
    TIFFSetField(t, TIFFTAG_PAGENUMBER, static_cast<uint16_t>(page),
                 static_cast<uint16_t>(pageCount));
    TIFFSetField(t, TIFFTAG_PAGENAME, name);
}

// The colour map holds 16-bit levels, all 256 entries of each channel.
void SetColorMap(TIFF* t, const RGBQUAD* pal, uint32_t colors) {
    uint16_t map[3 * 256] = {};
    for (uint32_t i = 0; i < colors && i < 256; i++) {
        map[i] = static_cast<uint16_t>(pal[i].rgbRed * 65535u / 255u);
        map[256 + i] = static_cast<uint16_t>(pal[i].rgbGreen * 65535u / 255u);
        map[512 + i] = static_cast<uint16_t>(pal[i].rgbBlue * 65535u / 255u);
    }
    TIFFSetField(t, TIFFTAG_COLORMAP, map, map + 256, map + 512);
}

// The kept compression when the page can take it, else the depth's default;
// JPEG strips are whole 8-row blocks.
void SetCompression(TIFF* t, const PageLayout& l, uint32_t kept, int quality,
                    uint32_t rowsPerStrip) {
    const uint32_t compression = CompressionFits(kept, l.bpp, l.photometric)
                                     ? kept
                                     : DefaultCompression(l.bpp, l.photometric);
    TIFFSetField(t, TIFFTAG_COMPRESSION, static_cast<uint16_t>(compression));
    if (compression == COMPRESSION_JPEG) {
        TIFFSetField(t, TIFFTAG_JPEGQUALITY, quality);
        rowsPerStrip = (rowsPerStrip + 7) / 8 * 8;
    } else if (compression == COMPRESSION_LZW && l.bitsPerSample >= 8) {
        TIFFSetField(t, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    }
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
}

// Rows top first; colour pixels turned from blue-green-red to red-green-blue
// with the alpha sample last. Without memory for a row, nothing is written.
bool WriteRows(TIFF* t, const RxImage& image, const PageLayout& l) {
    const int32_t width = image.GetWidth(), height = image.GetHeight();
    const uint16_t samples = l.samples;
    const size_t rowBytes = (static_cast<size_t>(width) * samples * l.bitsPerSample + 7) / 8;
    const std::unique_ptr<uint8_t[]> row(new (std::nothrow) uint8_t[rowBytes + 4]);
    if (!row) return false;
    for (int32_t y = height - 1, line = 0; y >= 0; y--, line++) {
        const uint8_t* in = image.GetBits(y);
        if (samples == 1) {
            std::memcpy(row.get(), in, rowBytes);
        } else {
            for (int32_t x = 0; x < width; x++) {
                uint8_t* out = row.get() + static_cast<size_t>(x) * samples;
                if (l.greyAlpha) {
                    out[0] = in[x];
                } else {
                    out[0] = in[3 * x + 2], out[1] = in[3 * x + 1], out[2] = in[3 * x];
                }
                if (samples == 2 || samples == 4) out[samples - 1] = image.AlphaGet(x, y);
            }
        }
        if (TIFFWriteScanline(t, row.get(), static_cast<uint32_t>(line), 0) < 0) return false;
    }
    return true;
}

} // namespace

bool RxImageTIF::Encode(RxStream* stream, bool multipage) {
    if (EncodeSafeCheck(stream)) return false;
    if (!kept_) kept_ = TiffStreamAdapter::Open(stream, "a");
    if (!kept_) {
        SetError("initialization fail");
        return false;
    }
    multipage_ = multipage_ || multipage;
    pages_++;
    const bool written = EncodeBody(kept_, multipage_, pages_, pages_);
    if (written && multipage_ && TIFFWriteDirectory(kept_)) return true; // next page follows
    // A single page is whole only once its last strip and its directory
    // are out: a write that fails there fails the encode.
    const bool ok = written && !multipage_ && TIFFFlush(kept_);
    if (!ok)
        SetError(written && multipage_ ? "Error saving TIFF directory" : "Error saving TIFF file");
    TIFFClose(kept_);
    kept_ = nullptr;
    multipage_ = false;
    pages_ = 0;
    return ok;
}

bool RxImageTIF::Encode(RxStream* stream, RxImage** images, int32_t count) {
    if (!stream) {
        SetError("invalid file pointer");
        return false;
    }
    if (!images || count <= 0) {
        SetError("multipage TIFF, no images!");
        return false;
    }
    RxImageTIF working;
    for (int32_t i = 0; i < count; i++) {
        if (!images[i]) {
            SetError("Bad image pointer");
            return false;
        }
        working.Ghost(images[i]);
        if (!working.Encode(stream, true)) {
            SetError("Error saving TIFF file");
            return false;
        }
    }
    return true;
}

bool RxImageTIF::EncodeBody(TIFF* t, bool multipage, int32_t page, int32_t pageCount) {
    PageLayout layout = LayoutFor(GetBpp(), alpha != nullptr);
    layout.photometric = ChoosePhotometric(*this, layout.bpp);
    SetImageTags(t, *this, layout);
    SetPageTags(t, multipage, page, pageCount);
    if (layout.photometric == PHOTOMETRIC_PALETTE) SetColorMap(t, GetPalette(), header.biClrUsed);
    // libtiff sizes its default strip from the row size the tags above give.
    SetCompression(t, layout, info.tiffCompression, info.quality, TIFFDefaultStripSize(t, 0));
    return WriteRows(t, *this, layout);
}
