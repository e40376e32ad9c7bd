// TIFF encoding: single pages, and multipage files whose handle stays open
// from page to page. A multipage file is written into memory first, then
// into the caller's stream: libtiff reads each directory back to link the
// next, which a file opened for writing only (as Save opens it) cannot
// give. Alpha is written as an unassociated extra sample so a round trip
// keeps it; a 1-bit picture in other colours than black and white as a
// palette page. The codec option word is the compression written when
// libtiff writes that scheme for the page; any other value gives the
// depth's own.
#include "imagelib/codecs/RxImageTIF.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "imagelib/codecs/RxCodecIO.h"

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

// The schemes libtiff writes (when this build of it has them), for the
// pages that can take them. Schemes it only reads (old-style JPEG, NeXT,
// ThunderScan and the like), codes that are no scheme, and other codecs'
// option bits are none of them.
bool CompressionFits(uint32_t compression, int32_t bpp, uint16_t photometric) {
    if (compression > 0xFFFF || !TIFFIsCODECConfigured(static_cast<uint16_t>(compression)))
        return false;
    switch (compression) {
    case COMPRESSION_NONE:
    case COMPRESSION_LZW:
    case COMPRESSION_PACKBITS:
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE:
    case COMPRESSION_LZMA:
    case COMPRESSION_ZSTD:
        return true;
    case COMPRESSION_CCITTRLE:
    case COMPRESSION_CCITTFAX3:
    case COMPRESSION_CCITTFAX4:
        return bpp == 1 && photometric != PHOTOMETRIC_PALETTE;
    case COMPRESSION_JPEG:
        return bpp >= 24 || (bpp == 8 && photometric == PHOTOMETRIC_MINISBLACK);
    default:
        return false;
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

// libtiff appends pages to a TIFF file whose header it finds at the
// stream's position, so what the stream holds goes into memory first, the
// position with it. A stream that cannot be read (a file opened for
// writing only) counts as empty, as libtiff would find it.
bool ReadExisting(RxStream* stream, RxMemoryStream& file) {
    return RxCaught(false, [&] {
        const int32_t size = stream->Size(), at = stream->Tell();
        if (size <= 0 || at < 0 || !stream->Seek(0, SEEK_SET)) return true;
        uint8_t chunk[16384];
        for (int32_t left = size; left > 0;) {
            const size_t want = left < int32_t(sizeof(chunk)) ? size_t(left) : sizeof(chunk);
            const size_t got = stream->Read(chunk, 1, want);
            if (got != want) {
                file.Close();
                return file.Open();
            }
            if (file.Write(chunk, 1, got) != got) return false;
            left -= static_cast<int32_t>(got);
        }
        return file.Seek(at, SEEK_SET);
    });
}

// The file written in memory, from the start of the caller's stream (the
// offsets inside a TIFF file count from there).
bool WriteWhole(RxMemoryStream& file, RxStream* stream) {
    return RxCaught(false, [&] {
        const size_t size = static_cast<size_t>(file.Size());
        return stream->Seek(0, SEEK_SET) && stream->Write(file.buffer, 1, size) == size &&
               stream->Flush();
    });
}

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

// A black and white picture with black at entry 0, turned round to be
// written min-is-white as it is stored: palette entries swapped, every
// pixel byte inverted. The transparent index goes with its colour, in the
// picture saved as well (which the codec shows as a ghost), so the same
// pixels stay clear; the nearest-colour caches belonged to the old order.
void TurnRound(RxImage& image) {
    RGBQUAD* pal = image.GetPalette();
    std::swap(pal[0], pal[1]);
    for (uint32_t i = 0; i < image.header.biSizeImage; i++)
        image.info.pixels[i] = static_cast<uint8_t>(~image.info.pixels[i]);
    for (RxImage* owner : {&image, image.info.ghostSource}) {
        if (!owner) continue;
        int32_t& index = owner->info.transparentIndex;
        if (index == 0 || index == 1) index = 1 - index;
        owner->info.lastColorValid = false;
    }
}

// 1 bit: black and white is written min-is-white (turned round when black
// is entry 0); any other pair of colours as a palette page, which keeps
// them. Up to 8 bits, grey when the palette is the grey ramp of its depth
// (entry i = i × 255 / (colours − 1), the levels a grey page reads back
// as), else a palette page.
uint16_t ChoosePhotometric(RxImage& image, int32_t bpp) {
    const RGBQUAD* pal = image.GetPalette();
    if (bpp == 1) {
        const bool blackAndWhite =
            IsBlackOrWhite(pal[0]) && IsBlackOrWhite(pal[1]) && pal[0].rgbRed != pal[1].rgbRed;
        if (!blackAndWhite) return PHOTOMETRIC_PALETTE;
        if (RxImage::CompareColors(pal[0], pal[1]) < 0) TurnRound(image);
        return PHOTOMETRIC_MINISWHITE;
    }
    if (bpp > 8) return PHOTOMETRIC_RGB;
    const uint32_t colours = image.header.biClrUsed, step = 255 / (colours - 1);
    for (uint32_t i = 0; i < colours; i++)
        if (pal[i].rgbRed != i * step || pal[i].rgbGreen != i * step || pal[i].rgbBlue != i * step)
            return PHOTOMETRIC_PALETTE;
    return PHOTOMETRIC_MINISBLACK;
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

// A page of a multipage file is numbered (its index from 0 and the page
// count, 0 when not known) and named "Page 1", "Page 2" ...; a single page
// is not.
void SetPageTags(TIFF* t, bool multipage, int32_t page, int32_t pageCount) {
    if (!multipage) {
        TIFFSetField(t, TIFFTAG_SUBFILETYPE, 0);
        return;
    }
    char name[32];
    std::snprintf(name, sizeof(name), "Page %d", page + 1);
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

// The compression asked for when the page can take it, else the depth's
// default; JPEG strips are whole 8-row blocks.
void SetCompression(TIFF* t, const PageLayout& l, uint32_t asked, int quality,
                    uint32_t rowsPerStrip) {
    const uint32_t compression = CompressionFits(asked, l.bpp, l.photometric)
                                     ? asked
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
    const bool written = EncodeBody(kept_, multipage_, pages_++, pageCount_);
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
    for (int32_t i = 0; i < count; i++) {
        if (!images[i]) {
            SetError("Bad image pointer");
            return false;
        }
    }
    RxMemoryStream file;
    if (!file.Open() || !ReadExisting(stream, file)) {
        SetError("initialization fail");
        return false;
    }
    {
        // Destroying the working codec closes the handle: the file is whole.
        RxImageTIF working;
        working.pageCount_ = count;
        for (int32_t i = 0; i < count; i++) {
            working.Ghost(images[i]);
            if (!working.Encode(&file, true)) {
                SetError("Error saving TIFF file");
                return false;
            }
        }
    }
    if (!WriteWhole(file, stream)) {
        SetError("Error saving TIFF file");
        return false;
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
    SetCompression(t, layout, info.codecOptions, info.quality, TIFFDefaultStripSize(t, 0));
    return WriteRows(t, *this, layout);
}
