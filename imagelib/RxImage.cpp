// The image object: construction, creation of the pixel block with its
// memory limit, copying, ghosting, transfer, accessors and resolution.
#include "imagelib/RxImage.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

const char kMaxMemory[] = "RXIMAGE_MAX_MEMORY exceeded";
const char kNoMemory[] = "RxImage::Create can't allocate memory";

// Rounds a requested depth up to 1, 4, 8 or 24: 0 or less gives 1, and 16 or 32 give 24.
int32_t NormalisedDepth(int32_t bpp) {
    if (bpp <= 1) return 1;
    if (bpp <= 4) return 4;
    if (bpp <= 8) return 8;
    return 24;
}

// Pels per metre for a resolution, clamped so the result fits 32 bits.
int32_t DpiToPels(double& dpi) {
    // The clamped value is written back through the reference, so the caller stores the same
    // resolution it converted.
    if (std::isnan(dpi) || dpi < 0) dpi = 0;
    if (dpi > RxImage::kMaxDpi) dpi = RxImage::kMaxDpi;
    // 39.37 is inches per metre, rounded to nearest: 96 dpi gives 3779.53 + 0.5, floored to 3780.
    return static_cast<int32_t>(std::floor(dpi * 39.37007874015748 + 0.5));
}

} // namespace

// Each constructor runs InitFields first, so Create and Copy find null pointers when they call
// Destroy.
RxImage::RxImage(uint32_t format) {
    InitFields(format);
}

RxImage::RxImage(int32_t width, int32_t height, int32_t bpp, uint32_t format) {
    InitFields(format);
    Create(width, height, bpp, format);
}

RxImage::RxImage(const RxImage& source, bool copyPixels, bool copySelection, bool copyAlpha) {
    InitFields(source.info.format);
    Copy(source, copyPixels, copySelection, copyAlpha);
}

RxImage::RxImage(const char* fileName, uint32_t format) {
    InitFields(format);
    Load(fileName, format);
}

RxImage::RxImage(FILE* file, uint32_t format) {
    InitFields(format);
    Decode(file, format);
}

RxImage::RxImage(RxStream* stream, uint32_t format) {
    InitFields(format);
    Decode(stream, format);
}

RxImage::RxImage(const uint8_t* buffer, uint32_t size, uint32_t format) {
    InitFields(format);
    Decode(buffer, size, format);
}

// Destroy refuses for a ghost, so destroying a ghost leaves its source's buffers alone.
RxImage::~RxImage() {
    Destroy();
}

RxImage& RxImage::operator=(const RxImage& source) {
    if (this != &source) Copy(source, true, true, true);
    return *this;
}

// Nulls the pointers without freeing them, so it belongs before any buffer exists; the 96 dpi
// calls come after the memsets so the header keeps their pels per metre.
void RxImage::InitFields(uint32_t format) {
    dib = nullptr;
    selection = nullptr;
    alpha = nullptr;
    subImages = nullptr;
    std::memset(&header, 0, sizeof(header));
    std::memset(&info, 0, sizeof(info));
    info.format = format;
    info.quality = 90;
    info.alphaMax = 255;
    info.transparentIndex = -1;
    info.enabled = true;
    info.limits = RxLimits::Defaults();
    SetXDPI(96);
    SetYDPI(96);
}

// A ghost's buffers belong to its source, so it returns false with nothing freed, and Create, Copy
// and Transfer stop there.
bool RxImage::Destroy() {
    if (info.ghostSource) return false;
    if (subImages) {
        for (int32_t i = 0; i < info.subImageCount; i++)
            delete subImages[i];
        std::free(subImages);
        subImages = nullptr;
    }
    std::free(selection);
    std::free(alpha);
    std::free(dib);
    selection = nullptr;
    alpha = nullptr;
    dib = nullptr;
    return true;
}

void* RxImage::Create(int32_t width, int32_t height, int32_t bpp, uint32_t format) {
    if (!Destroy()) return nullptr;
    if (width < 0 || height < 0) {
        SetError("RxImage::Create: negative width or height");
        return nullptr;
    }
    const int32_t depth = NormalisedDepth(bpp);
    // The limit applies to the padded rows, computed in 64 bits.
    const uint64_t rowBytes = ((static_cast<uint64_t>(width) * depth + 31) >> 5) << 2;
    if (rowBytes * static_cast<uint64_t>(height) > info.limits.pictureBytes) {
        SetError(kMaxMemory);
        return nullptr;
    }
    // 1, 4 and 8 bits get 2, 16 and 256 palette entries; 24 bits has none.
    header.biClrUsed = depth == 24 ? 0 : (1u << depth);
    info.format = format;
    info.effWidth = static_cast<uint32_t>(rowBytes);
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = static_cast<uint16_t>(depth);
    header.biCompression = 0;
    header.biSizeImage = info.effWidth * static_cast<uint32_t>(height);
    header.biClrImportant = 0;
    info.lastColorValid = false;

    // Cleared whole, so a decoder that stops early never exposes heap bytes.
    dib = std::calloc(1, GetSize());
    if (!dib) {
        SetError(kNoMemory);
        return nullptr;
    }
    // The header is copied into the block's start, so the block is a packed DIB: header, palette,
    // then rows.
    std::memcpy(dib, &header, sizeof(header));
    info.pixels = GetBits(0);
    return dib;
}

void RxImage::Copy(const RxImage& source, bool copyPixels, bool copySelection, bool copyAlpha) {
    // A ghost shows buffers it does not own: copying into it would free them.
    if (&source == this || !Destroy()) return;
    // The info is taken first, limits and error text included; Create then overwrites the format
    // and row width.
    std::memcpy(&info, &source.info, sizeof(info));
    if (!Create(source.header.biWidth, source.header.biHeight, source.header.biBitCount,
                source.info.format))
        return;
    // Pixels are copied only when both blocks have the same size; otherwise only the palette is
    // taken and the rows stay cleared.
    if (copyPixels && source.dib && GetSize() == source.GetSize()) {
        std::memcpy(dib, source.dib, GetSize());
    } else {
        SetPalette(source.GetPalette(), 256);
    }
    const size_t planeBytes = static_cast<size_t>(GetWidth()) * GetHeight();
    if (copySelection && source.selection) {
        // One byte per pixel; a zero-sized plane still asks for one byte. A failed allocation
        // leaves the plane null.
        selection = static_cast<uint8_t*>(std::malloc(planeBytes ? planeBytes : 1));
        if (selection) std::memcpy(selection, source.selection, planeBytes);
    }
    if (copyAlpha && source.alpha) {
        alpha = static_cast<uint8_t*>(std::malloc(planeBytes ? planeBytes : 1));
        if (alpha) std::memcpy(alpha, source.alpha, planeBytes);
    }
}

void RxImage::CopyInfo(const RxImage& source) {
    // Only an image without a picture takes the info, so a codec inherits options and limits
    // before it decodes.
    if (!dib) std::memcpy(&info, &source.info, sizeof(info));
}

bool RxImage::Transfer(RxImage& from) {
    // Ownership moves over whole, and from is left empty apart from its limits.
    if (&from == this || !Destroy()) return false;
    header = from.header;
    std::memcpy(&info, &from.info, sizeof(info));
    dib = from.dib;
    selection = from.selection;
    alpha = from.alpha;
    subImages = from.subImages;
    std::memset(&from.header, 0, sizeof(from.header));
    // The budget belongs to the object, not to its picture: one emptied
    // by a transfer may still make pictures.
    const RxLimits limits = from.info.limits;
    std::memset(&from.info, 0, sizeof(from.info));
    from.info.limits = limits;
    from.dib = nullptr;
    from.selection = nullptr;
    from.alpha = nullptr;
    from.subImages = nullptr;
    return true;
}

// Shares pointers without freeing its own, and ghostSource makes Destroy refuse, so source must
// outlive the ghost; RxCodecs calls it on a freshly built codec.
void RxImage::Ghost(const RxImage* source) {
    if (!source) return;
    header = source->header;
    std::memcpy(&info, &source->info, sizeof(info));
    dib = source->dib;
    selection = source->selection;
    alpha = source->alpha;
    subImages = source->subImages;
    info.ghostSource = const_cast<RxImage*>(source);
}

uint8_t* RxImage::GetBits(int32_t row) const {
    if (!dib) return nullptr;
    uint8_t* first = static_cast<uint8_t*>(dib) + header.biSize + GetPaletteSize();
    // Row 0 is answered before the range check, so even a zero-height picture gives the address
    // after the palette. Example: row 3 with 32-byte rows lies 96 bytes past row 0.
    if (row == 0) return first;
    if (row < 0 || row >= header.biHeight) return nullptr;
    return first + static_cast<size_t>(info.effWidth) * row;
}

uint32_t RxImage::GetSize() const {
    // Example: a 10 by 10 picture at 24 bits is 40 + 0 + 320 = 360 bytes.
    return header.biSize + header.biClrUsed * 4 + header.biSizeImage;
}

bool RxImage::IsInside(int32_t x, int32_t y) const {
    return x >= 0 && y >= 0 && x < header.biWidth && y < header.biHeight;
}

bool RxImage::HasPixelArea() const {
    return dib && header.biWidth > 0 && header.biHeight > 0;
}

void RxImage::Clear(uint8_t value) {
    if (dib) std::memset(GetBits(0), value, header.biSizeImage);
}

uint8_t RxImage::GetColorType() const {
    if (alpha) return 4;
    return header.biBitCount <= 8 ? 1 : 2;
}

RGBQUAD RxImage::GetTransColor() const {
    // A paletted picture with a transparent index answers that palette entry; others answer the
    // stored colour.
    if (header.biBitCount < 24 && info.transparentIndex >= 0)
        return GetPaletteColor(static_cast<uint8_t>(info.transparentIndex));
    return info.transparentColor;
}

void RxImage::SetXDPI(double dpi) {
    header.biXPelsPerMeter = DpiToPels(dpi);
    info.xDpi = static_cast<int32_t>(dpi);
}

void RxImage::SetYDPI(double dpi) {
    header.biYPelsPerMeter = DpiToPels(dpi);
    info.yDpi = static_cast<int32_t>(dpi);
}

void RxImage::SetOptionWord(uint32_t value, bool low16Only) {
    info.optionWord = low16Only ? (value & 0xFFFF) : value;
}

const char* RxImage::GetVersion() {
    return "RxImage 1.0";
}

int RxImage::CompareColors(const RGBQUAD& a, const RGBQUAD& b) {
    // The weights 117, 601 and 306 sum to 1024, so the shift gives a brightness from 0 to 255;
    // white against black gives 255.
    const int la = (117 * a.rgbBlue + 601 * a.rgbGreen + 306 * a.rgbRed) >> 10;
    const int lb = (117 * b.rgbBlue + 601 * b.rgbGreen + 306 * b.rgbRed) >> 10;
    return la - lb;
}

void RxImage::SetError(const char* text) {
    // strncpy must not copy a buffer onto itself; a null text becomes empty.
    if (text == info.lastError) return; // already in place
    std::strncpy(info.lastError, text ? text : "", sizeof(info.lastError) - 1);
    info.lastError[sizeof(info.lastError) - 1] = '\0';
}
