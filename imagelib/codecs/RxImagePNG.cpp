// PNG codec over libpng. libpng reports errors with longjmp: the functions
// between setjmp and the libpng calls hold no object with a destructor;
// the libpng structures and the row buffer belong to holders made before
// setjmp, which free them however Decode or Encode ends (longjmp, return or
// an exception of the codec's own code). The callbacks never throw: a
// stream that throws is a failed read, write or flush, reported libpng's
// way.
#include "imagelib/codecs/RxImagePNG.h"

#include <png.h>

#include <cmath>
#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include "imagelib/codecs/RxCodecIO.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

const char kNoStruct[] = "Failed to create PNG structure";
const char kNoInfo[] = "Failed to initialize PNG info structure";
const char kSaveError[] = "Error saving PNG file";
const char kReadError[] = "Read Error";

void IgnoreWarning(png_structp, png_const_charp) {}

uint8_t* NewBuffer(size_t bytes) {
    return static_cast<uint8_t*>(std::calloc(bytes, 1));
}

// A read or write structure with its information structure, destroyed
// however the decode or encode ends.
struct Handles {
    explicit Handles(bool reading) : reading(reading) {}
    Handles(const Handles&) = delete;
    Handles& operator=(const Handles&) = delete;
    ~Handles() {
        if (!png) return;
        if (reading)
            png_destroy_read_struct(&png, &pinfo, nullptr);
        else
            png_destroy_write_struct(&png, &pinfo);
    }
    const bool reading;
    png_structp png = nullptr;
    png_infop pinfo = nullptr;
};

// A plain block that libpng's calls may longjmp past: set after setjmp,
// hence volatile.
struct Block {
    uint8_t* volatile bytes = nullptr;
    Block() = default;
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
    ~Block() { std::free(bytes); }
};

// Whether the bytes left after the header can hold the picture's pixels,
// however well they were compressed.
bool CanHoldPixels(png_structp png, uint64_t width, uint64_t height, int pixelDepth) {
    const int64_t left = RxRemaining(static_cast<RxStream*>(png_get_io_ptr(png)));
    if (left == INT64_MAX) return true;
    return width * height <= uint64_t(left) * RxImagePNG::kMaxInflateRatio * 8 / pixelDepth;
}

// The alpha plane an encode makes for the time of the save (a 24-bit
// picture with a transparent colour): freed, and the image left without
// it, however the encode ends.
struct TemporaryAlpha {
    RxImage& image;
    uint8_t* volatile plane = nullptr;
    explicit TemporaryAlpha(RxImage& owner) : image(owner) {}
    TemporaryAlpha(const TemporaryAlpha&) = delete;
    TemporaryAlpha& operator=(const TemporaryAlpha&) = delete;
    ~TemporaryAlpha() {
        if (!plane) return;
        std::free(plane);
        image.alpha = nullptr;
    }
};

// The stream's calls, with anything they throw taken as a failure: nothing
// may unwind through libpng.
bool ReadAll(RxStream* stream, png_bytep buffer, size_t length) noexcept {
    return RxCaught(false, [&] { return stream->Read(buffer, 1, length) == length; });
}

bool WriteAll(RxStream* stream, png_bytep buffer, size_t length) noexcept {
    return RxCaught(false, [&] { return stream->Write(buffer, 1, length) == length; });
}

bool Flushed(RxStream* stream) noexcept {
    return RxCaught(false, [&] { return stream->Flush(); });
}

} // namespace

RxImagePNG::~RxImagePNG() {
    Destroy();
}

void RxImagePNG::ReadData(png_structp png, png_bytep buffer, size_t length) {
    if (!ReadAll(static_cast<RxStream*>(png_get_io_ptr(png)), buffer, length))
        png_error(png, kReadError);
}

void RxImagePNG::WriteData(png_structp png, png_bytep buffer, size_t length) {
    if (!WriteAll(static_cast<RxStream*>(png_get_io_ptr(png)), buffer, length))
        png_error(png, "Write Error");
}

void RxImagePNG::FlushData(png_structp png) {
    if (!Flushed(static_cast<RxStream*>(png_get_io_ptr(png)))) png_error(png, "Flush Error");
}

void RxImagePNG::ErrorHandler(png_structp png, png_const_charp message) {
    char* text = static_cast<char*>(png_get_error_ptr(png));
    if (text) {
        std::strncpy(text, message ? message : "", 255);
        text[255] = '\0';
    }
    png_longjmp(png, 1);
}

void RxImagePNG::Expand2To4Bpp(uint8_t* row) const {
    for (int32_t x = GetWidth() - 1; x >= 0; x--) {
        const uint8_t value = (row[x / 4] >> (6 - 2 * (x % 4))) & 3;
        const int shift = 4 - 4 * (x % 2);
        uint8_t& b = row[x / 2];
        b = static_cast<uint8_t>((b & ~(0x0F << shift)) | (value << shift));
    }
}

// --- decoding --------------------------------------------------------------------

bool RxImagePNG::Decode(RxStream* stream) {
    if (!stream) {
        SetError("null file handler");
        return false;
    }
    Handles h(true);
    h.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!h.png) {
        SetError(kNoStruct);
        return false;
    }
    h.pinfo = png_create_info_struct(h.png);
    if (!h.pinfo) {
        SetError(kNoInfo);
        return false;
    }
    Block rowBuffer;
    if (setjmp(png_jmpbuf(h.png))) return false;
    png_set_read_fn(h.png, stream, ReadData);
    png_set_error_fn(h.png, info.lastError, ErrorHandler, IgnoreWarning);
    const bool ok = ReadImage(h.png, h.pinfo, &rowBuffer.bytes);
    if (ok) png_read_end(h.png, nullptr);
    return ok;
}

// Chooses libpng's transformations, creates the image and reads the rows.
bool RxImagePNG::ReadImage(png_structp png, png_infop pinfo, uint8_t* volatile* rowBuffer) {
    png_read_info(png, pinfo);
    const png_uint_32 width = png_get_image_width(png, pinfo);
    const png_uint_32 height = png_get_image_height(png, pinfo);
    const int bitDepth = png_get_bit_depth(png, pinfo);
    const int colorType = png_get_color_type(png, pinfo);
    const int pixelDepth = bitDepth * png_get_channels(png, pinfo);

    SetBackground(png, pinfo, bitDepth, colorType, pixelDepth);
    if (bitDepth == 16) png_set_strip_16(png);

    const int32_t bpp = pixelDepth == 16 ? 8 : (pixelDepth > 16 ? 24 : pixelDepth);
    if (!Create(static_cast<int32_t>(width), static_cast<int32_t>(height), bpp, ImageFormat::PNG))
        return false;
    // A file too short for its picture fails as a read past its end would,
    // before the alpha plane and before any row: the picture's block is
    // still untouched.
    if (!CanHoldPixels(png, width, height, pixelDepth)) {
        SetError(kReadError);
        return false;
    }
    ReadHeaderInfo(png, pinfo);

    // Only 32-bit pixels keep their alpha; wider ones were composited above.
    const bool withAlpha = pixelDepth == 32 && (colorType == PNG_COLOR_TYPE_RGB_ALPHA ||
                                                colorType == PNG_COLOR_TYPE_GRAY_ALPHA);
    if (withAlpha && !KeepAlpha(png, colorType)) return false;
    if (colorType == PNG_COLOR_TYPE_RGB || colorType == PNG_COLOR_TYPE_RGB_ALPHA) png_set_bgr(png);
    if (info.escape) return false;

    *rowBuffer = NewBuffer(RowBufferBytes(pixelDepth, width, withAlpha));
    if (!*rowBuffer) {
        SetError("RxImage::Create can't allocate memory");
        return false;
    }
    const int passes = png_set_interlace_handling(png);
    return ReadRows(png, *rowBuffer, passes, bitDepth);
}

// Pixels narrower than 32 bits are composited over the file's background
// or light grey; 32-bit ones keep their alpha and the file's background
// becomes the transparent colour.
void RxImagePNG::SetBackground(png_structp png, png_infop pinfo, int bitDepth, int colorType,
                               int pixelDepth) {
    png_color_16p fileBackground = nullptr;
    const bool hasBackground = png_get_bKGD(png, pinfo, &fileBackground) != 0;
    if (pixelDepth != 32) {
        if (hasBackground) {
            png_set_background(png, fileBackground, PNG_BACKGROUND_GAMMA_FILE, 1, 1.0);
        } else {
            // Grey files composite with the grey level, so it is 192 as well,
            // scaled to files of fewer than 8 bits (libpng takes it as is).
            png_color_16 grey = {0, 192, 192, 192, 192};
            if (!(colorType & PNG_COLOR_MASK_COLOR) && bitDepth < 8)
                grey.gray = static_cast<png_uint_16>((192 * ((1 << bitDepth) - 1) + 127) / 255);
            png_set_background(png, &grey, PNG_BACKGROUND_GAMMA_SCREEN, 0, 1.0);
        }
    } else if (hasBackground) {
        info.transparentColor.rgbBlue = static_cast<uint8_t>(fileBackground->blue);
        info.transparentColor.rgbGreen = static_cast<uint8_t>(fileBackground->green);
        info.transparentColor.rgbRed = static_cast<uint8_t>(fileBackground->red);
        info.transparentColor.rgbReserved = 0;
    }
}

// Rows come as blue, green, red and alpha (grey widened to colour); the
// alpha goes to the image's own channel.
bool RxImagePNG::KeepAlpha(png_structp png, int colorType) {
    if (colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_gray_to_rgb(png);
        png_set_expand(png);
    }
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    AlphaCreate();
    if (!alpha) {
        SetError("RxImage::Create can't allocate memory");
        return false;
    }
    return true;
}

// Room for one row as libpng writes it and as the image stores it.
size_t RxImagePNG::RowBufferBytes(int pixelDepth, uint32_t width, bool withAlpha) const {
    size_t bytes = (static_cast<size_t>(pixelDepth) + 7) / 8 * width + 10;
    if (bytes < info.effWidth + 10u) bytes = info.effWidth + 10u;
    if (withAlpha && bytes < 4u * width + 10u) bytes = 4u * width + 10u;
    return bytes;
}

// Resolution, palette and transparency table of the file.
void RxImagePNG::ReadHeaderInfo(png_structp png, png_infop pinfo) {
    png_uint_32 xRes = 0, yRes = 0;
    int unit = PNG_RESOLUTION_UNKNOWN;
    png_get_pHYs(png, pinfo, &xRes, &yRes, &unit);
    if (unit == PNG_RESOLUTION_UNKNOWN) {
        SetXDPI(xRes);
        SetYDPI(yRes);
    } else if (unit == PNG_RESOLUTION_METER) {
        SetXDPI(std::floor(xRes * 0.0254 + 0.5));
        SetYDPI(std::floor(yRes * 0.0254 + 0.5));
    }

    png_colorp palette = nullptr;
    int paletteCount = 0;
    if (png_get_PLTE(png, pinfo, &palette, &paletteCount) && paletteCount > 0) {
        SetPalette(reinterpret_cast<const RxRgbTriple*>(palette),
                   static_cast<uint32_t>(paletteCount));
    } else if (png_get_bit_depth(png, pinfo) == 2) {
        for (uint8_t i = 0; i < 4; i++)
            SetPaletteColor(i, 85 * i, 85 * i, 85 * i, 0);
    } else {
        SetGrayPalette();
    }

    // Only palette files carry a table of alpha values; a grey file's
    // transparent level has already been composited by libpng.
    png_bytep trans = nullptr;
    int transCount = 0;
    if (png_get_color_type(png, pinfo) != PNG_COLOR_TYPE_PALETTE || !GetPalette() ||
        !png_get_tRNS(png, pinfo, &trans, &transCount, nullptr) || transCount <= 0 || !trans)
        return;
    RGBQUAD* pal = GetPalette();
    const uint32_t used = header.biClrUsed;
    const uint32_t n = static_cast<uint32_t>(transCount) < used ? transCount : used;
    for (uint32_t i = 0; i < n; i++)
        pal[i].rgbReserved = trans[i];
    if (transCount == 1 && pal[0].rgbReserved == 0) {
        info.transparentIndex = 0;
    } else {
        info.alphaPaletteEnabled = true;
        for (uint32_t i = n; i < used; i++)
            pal[i].rgbReserved = 255;
    }
    info.lastColorValid = false;
}

namespace {

#if defined(__SSE2__)
// The colour bytes of four blue, green, red, alpha pixels packed into the
// low 12 bytes (the top 4 bytes zero).
inline __m128i PackColours(__m128i pixels) {
    const __m128i colour = _mm_and_si128(pixels, _mm_set1_epi32(0x00FFFFFF));
    // Two pixels per 64-bit half: the second one moves down next to the first.
    const __m128i pairs =
        _mm_or_si128(_mm_and_si128(colour, _mm_set1_epi64x(0xFFFFFF)),
                     _mm_and_si128(_mm_srli_epi64(colour, 8), _mm_set1_epi64x(0xFFFFFF000000)));
    // Then the upper half's six bytes move down next to the lower half's.
    return _mm_or_si128(
        _mm_and_si128(pairs, _mm_set_epi32(0, 0, 0xFFFF, -1)),
        _mm_and_si128(_mm_srli_si128(pairs, 2), _mm_set_epi32(0, -1, 0xFFFF0000, 0)));
}

// Splits sixteen pixels at a time; returns how many pixels it did.
int32_t SplitSixteenAtATime(const uint8_t* buffer, uint8_t* row, uint8_t* alphaRow, int32_t width) {
    int32_t x = 0;
    for (; x + 16 <= width; x += 16, buffer += 64, row += 48) {
        const __m128i* in = reinterpret_cast<const __m128i*>(buffer);
        const __m128i p0 = _mm_loadu_si128(in), p1 = _mm_loadu_si128(in + 1);
        const __m128i p2 = _mm_loadu_si128(in + 2), p3 = _mm_loadu_si128(in + 3);
        const __m128i c0 = PackColours(p0), c1 = PackColours(p1);
        const __m128i c2 = PackColours(p2), c3 = PackColours(p3);
        __m128i* out = reinterpret_cast<__m128i*>(row);
        _mm_storeu_si128(out, _mm_or_si128(c0, _mm_slli_si128(c1, 12)));
        _mm_storeu_si128(out + 1, _mm_or_si128(_mm_srli_si128(c1, 4), _mm_slli_si128(c2, 8)));
        _mm_storeu_si128(out + 2, _mm_or_si128(_mm_srli_si128(c2, 8), _mm_slli_si128(c3, 4)));
        const __m128i a01 = _mm_packs_epi32(_mm_srli_epi32(p0, 24), _mm_srli_epi32(p1, 24));
        const __m128i a23 = _mm_packs_epi32(_mm_srli_epi32(p2, 24), _mm_srli_epi32(p3, 24));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(alphaRow + x), _mm_packus_epi16(a01, a23));
    }
    return x;
}
#endif

} // namespace

// Spreads a row of blue, green, red, alpha pixels over the colour row and
// the alpha plane's row. Every sprite sheet the engine loads takes this path,
// so it moves sixteen pixels per step with SSE2 where the compiler has it,
// then four per step as 32-bit words on little-endian machines.
void RxImagePNG::SplitAlphaRow(const uint8_t* buffer, uint8_t* row, uint8_t* alphaRow) const {
    const int32_t width = GetWidth();
    int32_t x = 0;
#if defined(__SSE2__)
    x = SplitSixteenAtATime(buffer, row, alphaRow, width);
    buffer += 4 * static_cast<size_t>(x);
    row += 3 * static_cast<size_t>(x);
#endif
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    for (; x + 4 <= width; x += 4, buffer += 16, row += 12) {
        uint32_t p0, p1, p2, p3;
        std::memcpy(&p0, buffer, 4);
        std::memcpy(&p1, buffer + 4, 4);
        std::memcpy(&p2, buffer + 8, 4);
        std::memcpy(&p3, buffer + 12, 4);
        const uint32_t w0 = (p0 & 0xFFFFFF) | (p1 << 24);
        const uint32_t w1 = ((p1 >> 8) & 0xFFFF) | (p2 << 16);
        const uint32_t w2 = ((p2 >> 16) & 0xFF) | (p3 << 8);
        const uint32_t a = (p0 >> 24) | ((p1 >> 24) << 8) | ((p2 >> 24) << 16) | (p3 & 0xFF000000u);
        std::memcpy(row, &w0, 4);
        std::memcpy(row + 4, &w1, 4);
        std::memcpy(row + 8, &w2, 4);
        std::memcpy(alphaRow + x, &a, 4);
    }
#endif
    for (; x < width; x++, buffer += 4, row += 3) {
        row[0] = buffer[0];
        row[1] = buffer[1];
        row[2] = buffer[2];
        alphaRow[x] = buffer[3];
    }
}

// The pixels of one pass (every pixel without interlacing) from a row of
// blue, green, red, alpha pixels into the colour row and the alpha row.
void RxImagePNG::PlaceAlphaPass(const uint8_t* buffer, uint8_t* row, uint8_t* alphaRow,
                                int pass) const {
    const int32_t first = pass < 0 ? 0 : PNG_PASS_START_COL(pass);
    const int32_t step = pass < 0 ? 1 : PNG_PASS_COL_OFFSET(pass);
    if (step == 1) {
        SplitAlphaRow(buffer, row, alphaRow);
        return;
    }
    const int32_t width = GetWidth();
    for (int32_t x = first; x < width; x += step) {
        const uint8_t* p = buffer + 4 * static_cast<size_t>(x);
        uint8_t* q = row + 3 * static_cast<size_t>(x);
        q[0] = p[0];
        q[1] = p[1];
        q[2] = p[2];
        alphaRow[x] = p[3];
    }
}

// libpng hands over every row of every pass; an interlaced file's rows that
// have no pixels in the pass only move libpng on, and a row that has some
// takes only those: the work follows the pixels the file holds, so a file
// cut short fails as soon as its data ends.
bool RxImagePNG::ReadRows(png_structp png, uint8_t* buffer, int passes, int bitDepth) {
    const int32_t width = GetWidth();
    const int32_t height = GetHeight();
    const bool interlaced = passes > 1;
    for (int pass = 0; pass < passes; pass++) {
        for (int32_t y = 0; y < height; y++) {
            if (info.escape) return false;
            if (interlaced && !PNG_ROW_IN_INTERLACE_PASS(y, pass)) {
                png_read_row(png, nullptr, nullptr);
                continue;
            }
            uint8_t* row = GetBits(height - 1 - y);
            if (alpha) {
                png_read_row(png, buffer, nullptr);
                PlaceAlphaPass(buffer, row, alpha + static_cast<size_t>(height - 1 - y) * width,
                               interlaced ? pass : -1);
            } else {
                // libpng merges the pass's pixels into what the row holds.
                if (interlaced) std::memcpy(buffer, row, info.effWidth);
                png_read_row(png, buffer, nullptr);
                std::memcpy(row, buffer, info.effWidth);
            }
        }
    }
    // 2-bit pixels are widened once every pass has placed its own.
    if (bitDepth == 2) {
        for (int32_t y = 0; y < height; y++)
            Expand2To4Bpp(GetBits(y));
    }
    return true;
}

// --- encoding --------------------------------------------------------------------

bool RxImagePNG::Encode(RxStream* stream) {
    if (EncodeSafeCheck(stream)) return false;
    Handles h(false);
    h.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!h.png) {
        SetError(kNoStruct);
        return false;
    }
    h.pinfo = png_create_info_struct(h.png);
    if (!h.pinfo) {
        SetError(kNoInfo);
        return false;
    }
    Block rowBuffer;
    TemporaryAlpha tempAlpha(*this);
    if (setjmp(png_jmpbuf(h.png))) {
        SetError(kSaveError);
        return false;
    }
    png_set_write_fn(h.png, stream, WriteData, FlushData);
    WriteImage(h.png, h.pinfo, &rowBuffer.bytes, &tempAlpha.plane);
    png_write_end(h.png, h.pinfo);
    return true;
}

// Palette, transparency table and palette size of a palette file; returns
// the number of PLTE entries written.
int RxImagePNG::WritePalette(png_structp png, png_infop pinfo, int bitDepth) {
    const int32_t width = GetWidth(), height = GetHeight();
    png_set_IHDR(png, pinfo, width, height, bitDepth, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_byte trans[256];
    if (info.transparentIndex >= 0) {
        // The file marks entry 0 transparent, so that entry moves to 0 here
        // and on the image being saved.
        if (info.transparentIndex != 0) {
            SwapIndex(0, static_cast<uint8_t>(info.transparentIndex));
            info.transparentIndex = 0;
            if (info.ghostSource) {
                info.ghostSource->info.transparentIndex = 0;
                info.ghostSource->info.lastColorValid = false;
            }
        }
        trans[0] = 0;
        png_set_tRNS(png, pinfo, trans, 1, nullptr);
    }
    uint32_t count = header.biClrUsed;
    if (count > 2 && static_cast<int64_t>(width) * height < 65536) {
        uint32_t highest = 0;
        for (int32_t y = 0; y < height; y++) {
            for (int32_t x = 0; x < width; x++) {
                const uint32_t idx = GetPixelIndex(x, y);
                if (idx > highest) highest = idx;
            }
        }
        count = highest + 1;
    }
    const RGBQUAD* pal = GetPalette();
    if (info.alphaPaletteEnabled) {
        for (uint32_t i = 0; i < count; i++)
            trans[i] = pal[i].rgbReserved;
        png_set_tRNS(png, pinfo, trans, static_cast<int>(count), nullptr);
    }
    png_color colours[256];
    for (uint32_t i = 0; i < count; i++) {
        colours[i].red = pal[i].rgbRed;
        colours[i].green = pal[i].rgbGreen;
        colours[i].blue = pal[i].rgbBlue;
    }
    png_set_PLTE(png, pinfo, colours, static_cast<int>(count));
    return static_cast<int>(count);
}

bool RxImagePNG::WriteImage(png_structp png, png_infop pinfo, uint8_t* volatile* rowBuffer,
                            uint8_t* volatile* tempAlpha) {
    const int32_t width = GetWidth(), height = GetHeight();
    const int channels = GetBpp() > 8 ? 3 : 1;
    const int bitDepth = GetBpp() / channels;
    // A transparent index points into the palette; one beyond it marks nothing.
    if (GetPalette() && info.transparentIndex >= static_cast<int32_t>(header.biClrUsed))
        info.transparentIndex = -1;

    png_color_16 background = {0, 255, 255, 255, 0};
    if (info.transparentIndex != -1) {
        const RGBQUAD t = GetTransColor();
        background.red = t.rgbRed;
        background.green = t.rgbGreen;
        background.blue = t.rgbBlue;
    }
    png_set_bKGD(png, pinfo, &background);
    png_set_pHYs(png, pinfo, header.biXPelsPerMeter > 0 ? header.biXPelsPerMeter : 0,
                 header.biYPelsPerMeter > 0 ? header.biYPelsPerMeter : 0, PNG_RESOLUTION_METER);

    // A 24-bit picture with a transparent colour is written with alpha: a
    // plane lives for this save only, 0 where the pixel has that colour.
    if (GetBpp() == 24 && info.transparentIndex >= 0) {
        if (!alpha) {
            AlphaCreate();
            *tempAlpha = alpha;
            if (!alpha) png_error(png, "out of memory");
        }
        const RGBQUAD& t = info.transparentColor;
        for (int32_t y = 0; y < height; y++) {
            const uint8_t* p = GetBits(y);
            for (int32_t x = 0; x < width; x++, p += 3) {
                if (p[0] == t.rgbBlue && p[1] == t.rgbGreen && p[2] == t.rgbRed) AlphaSet(x, y, 0);
            }
        }
    }
    const bool withAlpha = alpha != nullptr;
    if (withAlpha) {
        png_set_IHDR(png, pinfo, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    } else if (GetPalette()) {
        WritePalette(png, pinfo, bitDepth);
    } else {
        png_set_IHDR(png, pinfo, width, height, bitDepth, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    }
    // Sized after the temporary plane is known: alpha rows are 4 × width.
    size_t bytes = info.effWidth + 10u;
    if (withAlpha && bytes < 4u * static_cast<size_t>(width) + 10u) bytes = 4u * width + 10u;
    *rowBuffer = NewBuffer(bytes);
    if (!*rowBuffer) png_error(png, "out of memory");
    png_write_info(png, pinfo);
    WriteRows(png, *rowBuffer, withAlpha);
    return true;
}

void RxImagePNG::WriteRows(png_structp png, uint8_t* buffer, bool withAlpha) {
    const int32_t width = GetWidth(), height = GetHeight();
    const bool rgb = !withAlpha && !GetPalette();
    for (int32_t y = height - 1; y >= 0; y--) {
        if (withAlpha) {
            for (int32_t x = width - 1; x >= 0; x--) {
                const RGBQUAD c = GetPixelColor(x, y, true);
                uint8_t* p = buffer + 4 * static_cast<size_t>(x);
                p[0] = c.rgbRed;
                p[1] = c.rgbGreen;
                p[2] = c.rgbBlue;
                p[3] = static_cast<uint8_t>(info.alphaMax * AlphaGet(x, y) / 255u);
            }
        } else {
            std::memcpy(buffer, GetBits(y), info.effWidth);
            if (rgb) {
                for (size_t i = 0; i + 2 < 3u * static_cast<size_t>(width); i += 3) {
                    const uint8_t t = buffer[i];
                    buffer[i] = buffer[i + 2];
                    buffer[i + 2] = t;
                }
            }
        }
        png_write_row(png, buffer);
    }
}
