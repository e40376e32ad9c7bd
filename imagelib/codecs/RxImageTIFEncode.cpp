// TIFF encoding: single pages, and multipage files whose handle stays open
// from page to page. Alpha is written as an unassociated extra sample so a
// round trip keeps it; a kept compression the page's depth cannot take
// falls back to the depth's own default.
#include "imagelib/codecs/RxImageTIF.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

uint16_t DefaultCompression(int32_t bpp) {
    if (bpp == 1) return COMPRESSION_CCITTFAX4;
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
        return bpp == 1;
    case COMPRESSION_JPEG:
    case COMPRESSION_OJPEG:
        return compression == COMPRESSION_JPEG &&
               (bpp >= 24 || (bpp == 8 && photometric == PHOTOMETRIC_MINISBLACK));
    default:
        return true;
    }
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
    if (!written)
        SetError("Error saving TIFF file");
    else if (multipage_)
        SetError("Error saving TIFF directory");
    const bool ok = written && !multipage_;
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
    const int32_t width = GetWidth(), height = GetHeight();
    int32_t bpp = GetBpp();
    uint16_t samples = bpp >= 24 ? 3 : 1;
    if (bpp == 24 && alpha) samples = 4, bpp = 32;
    const bool greyAlpha = bpp == 8 && alpha;
    if (greyAlpha) samples = 2;
    const uint16_t bitsPerSample = static_cast<uint16_t>(bpp >= 24 ? 8 : bpp);

    uint16_t photometric = PHOTOMETRIC_RGB;
    RGBQUAD* pal = GetPalette();
    if (bpp == 1) {
        // Always min-is-white: a palette darker at entry 0 is turned round,
        // pixels inverted with it.
        photometric = PHOTOMETRIC_MINISWHITE;
        if (CompareColors(pal[0], pal[1]) < 0) {
            std::swap(pal[0], pal[1]);
            for (uint32_t i = 0; i < header.biSizeImage; i++)
                info.pixels[i] = static_cast<uint8_t>(~info.pixels[i]);
            info.lastColorValid = false;
        }
    } else if (bpp <= 8) {
        photometric = PHOTOMETRIC_MINISBLACK;
        for (uint32_t i = 0; i < header.biClrUsed; i++)
            if (pal[i].rgbRed != i || pal[i].rgbGreen != i || pal[i].rgbBlue != i)
                photometric = PHOTOMETRIC_PALETTE;
    }
    uint32_t rowsPerStrip = TIFFDefaultStripSize(t, 0);
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(width));
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(height));
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, bitsPerSample);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, photometric);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFSetField(t, TIFFTAG_XRESOLUTION, static_cast<float>(info.xDpi));
    TIFFSetField(t, TIFFTAG_YRESOLUTION, static_cast<float>(info.yDpi));
    if (samples == 4 || greyAlpha) {
        const uint16_t extra = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
    if (multipage) {
        char name[32];
        std::snprintf(name, sizeof(name), "Page %d", page);
        TIFFSetField(t, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
        TIFFSetField(t, TIFFTAG_PAGENUMBER, static_cast<uint16_t>(page),
                     static_cast<uint16_t>(pageCount));
        TIFFSetField(t, TIFFTAG_PAGENAME, name);
    } else {
        TIFFSetField(t, TIFFTAG_SUBFILETYPE, 0);
    }
    if (photometric == PHOTOMETRIC_PALETTE) {
        std::vector<uint16_t> map(3 * 256, 0);
        for (uint32_t i = 0; i < header.biClrUsed && i < 256; i++) {
            map[i] = static_cast<uint16_t>(pal[i].rgbRed * 65535u / 255u);
            map[256 + i] = static_cast<uint16_t>(pal[i].rgbGreen * 65535u / 255u);
            map[512 + i] = static_cast<uint16_t>(pal[i].rgbBlue * 65535u / 255u);
        }
        TIFFSetField(t, TIFFTAG_COLORMAP, map.data(), map.data() + 256, map.data() + 512);
    }
    const uint32_t compression = CompressionFits(info.tiffCompression, bpp, photometric)
                                     ? info.tiffCompression
                                     : DefaultCompression(bpp);
    TIFFSetField(t, TIFFTAG_COMPRESSION, static_cast<uint16_t>(compression));
    if (compression == COMPRESSION_JPEG) {
        TIFFSetField(t, TIFFTAG_JPEGQUALITY, static_cast<int>(info.quality));
        rowsPerStrip = (rowsPerStrip + 7) / 8 * 8;
    } else if (compression == COMPRESSION_LZW && bitsPerSample >= 8) {
        TIFFSetField(t, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    }
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);

    const size_t rowBytes = (static_cast<size_t>(width) * samples * bitsPerSample + 7) / 8;
    std::vector<uint8_t> row(rowBytes + 4);
    for (int32_t y = height - 1, line = 0; y >= 0; y--, line++) {
        const uint8_t* in = GetBits(y);
        if (samples == 1) {
            std::memcpy(row.data(), in, rowBytes);
        } else {
            for (int32_t x = 0; x < width; x++) {
                uint8_t* out = &row[static_cast<size_t>(x) * samples];
                if (greyAlpha) {
                    out[0] = in[x];
                } else {
                    out[0] = in[3 * x + 2], out[1] = in[3 * x + 1], out[2] = in[3 * x];
                }
                if (samples == 2 || samples == 4) out[samples - 1] = AlphaGet(x, y);
            }
        }
        if (TIFFWriteScanline(t, row.data(), static_cast<uint32_t>(line), 0) < 0) return false;
    }
    return true;
}
