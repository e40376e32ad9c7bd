// ICO codec: the directory, bitmap pictures with their AND masks (turned
// into a transparent index, a transparent colour or the alpha plane), PNG
// pictures handed to the PNG codec, and the writing of one picture.
#include "imagelib/codecs/RxImageICO.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "imagelib/codecs/RxCodecIO.h"
#include "imagelib/codecs/RxImagePNG.h"

namespace {

// Reads one picture of an icon or cursor file (type 1 or 2) and writes a single-picture icon.
// Decode finds the asked frame in the directory and checks its data for the PNG signature. PNG
// data goes to the PNG codec; anything else is read as a bitmap with a 40-byte header, palette,
// pixels and a 1-bit AND mask, which ApplyMask turns into transparency. Encode writes the head,
// the entry, the bitmap and the mask that WriteMask builds. Errors are raised as RxCodecError and
// caught in Decode and Encode.
const char kTruncated[] = "icon truncated";

uint32_t MaskRowBytes(int32_t width) {
    // Mask rows are padded to 4 bytes: width 20 gives 4 bytes and width 33 gives 8.
    return static_cast<uint32_t>((static_cast<uint64_t>(width) + 31) / 32 * 4);
}

bool MaskBit(const uint8_t* mask, uint32_t maskRow, int32_t x, int32_t y) {
    // The leftmost pixel of each byte is its most significant bit.
    return (mask[static_cast<size_t>(y) * maskRow + x / 8] >> (7 - x % 8)) & 1;
}

} // namespace

RxImageICO::~RxImageICO() {
    Destroy();
}

bool RxImageICO::Decode(RxStream* stream) {
    if (!stream) return false;
    try {
        const int64_t start = stream->Tell();
        uint8_t head[6];
        if (stream->Read(head, 1, sizeof(head)) != sizeof(head)) RxRaise("Not an icon");
        const uint16_t type = RxLe16(head + 2), count = RxLe16(head + 4);
        if (RxLe16(head) != 0 || (type != 1 && type != 2)) RxRaise("Not an icon");
        info.frameCount = count;
        if (info.frameIndex < 0 || info.frameIndex >= count)
            RxRaise("icon frame index out of range");
        uint8_t entry[16];
        // Entries are read in turn up to the asked one, so entry ends up holding that frame's
        // entry.
        for (int32_t i = 0; i <= info.frameIndex; i++)
            RxReadExact(stream, entry, sizeof(entry), "icon directory truncated");
        // A width or height byte of 0 stands for 256.
        const int32_t width = entry[0] ? entry[0] : 256, height = entry[1] ? entry[1] : 256;
        RxSeekTo(stream, start, RxLe32(entry + 12), kTruncated);
        uint8_t signature[8];
        const int64_t at = stream->Tell();
        RxReadExact(stream, signature, sizeof(signature), kTruncated);
        // The signature is only peeked at; seeking back leaves the stream at the picture's start
        // for either reader.
        RxSeekTo(stream, at, 0, kTruncated);
        if (std::memcmp(signature, "\x89PNG\r\n\x1a\n", 8) == 0) {
            RxImagePNG png;
            png.CopyInfo(*this);
            if (!png.Decode(stream)) {
                SetError(png.info.lastError[0] ? png.info.lastError : "bad PNG icon");
                return false;
            }
            // The frame count and format are set again after Transfer, so the result reports the
            // icon's values.
            const int32_t frames = info.frameCount;
            if (!Transfer(png)) RxRaise("bad PNG icon");
            info.format = ImageFormat::ICO;
            info.frameCount = frames;
            return true;
        }
        ReadBitmapEntry(stream, width, height);
        return true;
    } catch (const RxCodecError& e) {
        SetError(e.text);
        return false;
    }
}

void RxImageICO::ReadBitmapEntry(RxStream* stream, int32_t width, int32_t height) {
    uint8_t raw[40];
    // The picture's size comes from the directory, not from this header, whose height covers both
    // pixels and mask.
    RxReadExact(stream, raw, sizeof(raw), kTruncated);
    const uint32_t headerSize = RxLe32(raw);
    const uint16_t bitCount = RxLe16(raw + 14);
    const uint32_t colours = RxLe32(raw + 32);
    if (headerSize != 40) RxRaise("unsupported icon header");
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32)
        RxRaise("unsupported icon bit count");
    if (!Create(width, height, bitCount, ImageFormat::ICO)) RxRaise(info.lastError);
    if (info.escape) RxRaise("Cancelled");
    // The file's own palette count (0: a full table); at most the palette's
    // entries are kept and the rest is skipped.
    if (RGBQUAD* pal = GetPalette()) {
        // A colours field of 0 means a full table. A 4-bit picture declaring 20 colours keeps 16
        // and skips the other 4 * 4 bytes.
        const uint64_t declared = colours ? colours : header.biClrUsed;
        const uint64_t kept = declared < header.biClrUsed ? declared : header.biClrUsed;
        RxReadExact(stream, pal, static_cast<size_t>(kept * 4), kTruncated);
        info.lastColorValid = false;
        if (declared > kept)
            RxSeekTo(stream, stream->Tell(), static_cast<int64_t>((declared - kept) * 4),
                     kTruncated);
    }
    if (bitCount == 32) {
        // 32-bit rows are BGRA: the first three bytes become the pixel and the fourth goes to the
        // alpha plane.
        const size_t rowBytes = static_cast<size_t>(width) * 4;
        std::vector<uint8_t> row(rowBytes);
        AlphaCreate();
        if (!alpha) RxRaise("can't allocate memory");
        for (int32_t y = 0; y < height; y++) {
            RxReadExact(stream, row.data(), rowBytes, kTruncated);
            uint8_t* dst = GetBits(y);
            for (int32_t x = 0; x < width; x++) {
                std::memcpy(dst + 3 * static_cast<size_t>(x), &row[4 * static_cast<size_t>(x)], 3);
                AlphaSet(x, y, row[4 * static_cast<size_t>(x) + 3]);
            }
        }
    } else {
        RxReadExact(stream, GetBits(0), header.biSizeImage, kTruncated);
    }
    const uint32_t maskRow = MaskRowBytes(width);
    std::vector<uint8_t> mask(static_cast<size_t>(maskRow) * height);
    // A mask that cannot be read leaves the picture without transparency.
    if (!mask.empty() && stream->Read(mask.data(), 1, mask.size()) != mask.size()) return;
    bool allSet = true;
    for (uint8_t b : mask)
        allSet = allSet && b == 0xFF;
    // A mask with every bit set takes index 0 as transparent instead of being applied pixel by
    // pixel.
    if (allSet) {
        info.transparentIndex = 0;
        Negative();
        return;
    }
    ApplyMask(mask.data(), maskRow, bitCount);
}

// Masked pixels become alpha 0; then, by depth, a single masked colour
// becomes the transparent colour (24 bits) or the masked pixels take the
// first unused palette index as the transparent index (8 bits and fewer).
void RxImageICO::ApplyMask(const uint8_t* mask, uint32_t maskRow, int bitCount) {
    const int32_t width = GetWidth(), height = GetHeight();
    // created records whether the alpha plane was made here, so a 32-bit picture keeps its own
    // plane when nothing is masked.
    const bool created = alpha == nullptr;
    AlphaCreate();
    if (!alpha) RxRaise("can't allocate memory");
    bool any = false;
    for (int32_t y = 0; y < height; y++)
        for (int32_t x = 0; x < width; x++)
            if (MaskBit(mask, maskRow, x, y)) AlphaSet(x, y, 0), any = true;
    if (!any) {
        if (created) AlphaDelete();
        return;
    }
    // When all masked pixels share one colour, that colour becomes the transparent colour and the
    // alpha plane is dropped; otherwise the alpha zeros stay.
    if (bitCount == 24) {
        bool first = true, single = true;
        RGBQUAD colour = {};
        for (int32_t y = 0; y < height && single; y++)
            for (int32_t x = 0; x < width && single; x++) {
                if (!MaskBit(mask, maskRow, x, y)) continue;
                const RGBQUAD c = GetPixelColor(x, y, false);
                if (first) colour = c, first = false;
                single = c.rgbBlue == colour.rgbBlue && c.rgbGreen == colour.rgbGreen &&
                         c.rgbRed == colour.rgbRed;
            }
        if (single) {
            colour.rgbReserved = 0;
            info.transparentColor = colour;
            info.transparentIndex = 0;
            AlphaDelete();
        }
        return;
    }
    if (bitCount > 8) return;
    bool used[256] = {};
    for (int32_t y = 0; y < height; y++)
        for (int32_t x = 0; x < width; x++)
            used[GetPixelIndex(x, y)] = true;
    // The first palette index that no pixel uses becomes transparent: pixels using 0-3 and 5 give
    // 4. With no free index, the alpha plane stays.
    uint32_t free = 0;
    while (free < header.biClrUsed && used[free])
        free++;
    if (free == header.biClrUsed) return;
    for (int32_t y = 0; y < height; y++)
        for (int32_t x = 0; x < width; x++)
            if (MaskBit(mask, maskRow, x, y)) SetPixelIndex(x, y, static_cast<uint8_t>(free));
    info.transparentIndex = static_cast<int32_t>(free);
    AlphaDelete();
}

bool RxImageICO::Encode(RxStream* stream) {
    if (EncodeSafeCheck(stream)) return false;
    try {
        const int32_t width = GetWidth(), height = GetHeight();
        // The directory stores each side in one byte, so sizes above 255 are refused.
        if (width > 255 || height > 255) RxRaise("Can't save this image as icon");
        if (GetBpp() <= 8 && !GetPalette()) RxRaise("Can't save this image as icon");
        const bool withAlpha = GetBpp() == 24 && alpha;
        const uint16_t bitCount = withAlpha ? 32 : GetBpp();
        const uint32_t pixelBytes =
            withAlpha ? static_cast<uint32_t>(width) * height * 4 : header.biSizeImage;
        const uint32_t maskBytes = MaskRowBytes(width) * static_cast<uint32_t>(height);
        const uint32_t colours = header.biClrUsed;
        uint8_t head[6 + 16 + 40] = {};
        RxPutLe16(head + 2, 1);
        RxPutLe16(head + 4, 1);
        uint8_t* e = head + 6;
        e[0] = static_cast<uint8_t>(width), e[1] = static_cast<uint8_t>(height);
        // 256 colours become 0 in this byte.
        e[2] = static_cast<uint8_t>(colours);
        RxPutLe16(e + 6, bitCount);
        // The size counts everything after the directory; offset 22 is the 6-byte head plus one
        // 16-byte entry.
        RxPutLe32(e + 8, pixelBytes + colours * 4 + 40 + maskBytes);
        RxPutLe32(e + 12, 22);
        uint8_t* b = head + 22;
        RxPutLe32(b, 40);
        RxPutLe32(b + 4, static_cast<uint32_t>(width));
        // The height is doubled because the bitmap covers both the pixels and the mask.
        RxPutLe32(b + 8, static_cast<uint32_t>(height) * 2);
        RxPutLe16(b + 12, 1);
        RxPutLe16(b + 14, bitCount);
        RxPutLe32(b + 20, pixelBytes);
        static const char kFailed[] = "Error writing icon file";
        RxWriteExact(stream, head, sizeof(head), kFailed);
        RxWriteExact(stream, GetPalette(), colours * 4, kFailed);
        if (!withAlpha) {
            RxWriteExact(stream, GetBits(0), pixelBytes, kFailed);
        } else {
            std::vector<uint8_t> row(static_cast<size_t>(width) * 4);
            for (int32_t y = 0; y < height; y++) {
                const uint8_t* src = GetBits(y);
                for (int32_t x = 0; x < width; x++) {
                    std::memcpy(&row[4 * static_cast<size_t>(x)], src + 3 * static_cast<size_t>(x),
                                3);
                    row[4 * static_cast<size_t>(x) + 3] = AlphaGet(x, y);
                }
                RxWriteExact(stream, row.data(), row.size(), kFailed);
            }
        }
        WriteMask(stream);
        if (!stream->Flush()) RxRaise(kFailed);
        return true;
    } catch (const RxCodecError& e) {
        SetError(e.text);
        return false;
    }
}

// Bit 1 for pixels of alpha 0, of a palette entry of alpha 0, or of the
// transparent colour.
void RxImageICO::WriteMask(RxStream* stream) {
    const int32_t width = GetWidth(), height = GetHeight();
    const uint32_t maskRow = MaskRowBytes(width);
    std::vector<uint8_t> mask(static_cast<size_t>(maskRow) * height, 0);
    const bool paletteAlpha = AlphaPaletteIsValid();
    const bool keyed = info.transparentIndex >= 0;
    // The transparent colour is compared only when transparentIndex is set; any one of the three
    // sources marks the pixel.
    const RGBQUAD key = GetTransColor();
    for (int32_t y = 0; y < height; y++) {
        for (int32_t x = 0; x < width; x++) {
            bool clear = alpha && AlphaGet(x, y) == 0;
            if (paletteAlpha && GetPaletteColor(GetPixelIndex(x, y)).rgbReserved == 0) clear = true;
            if (keyed) {
                const RGBQUAD c = GetPixelColor(x, y, false);
                if (c.rgbBlue == key.rgbBlue && c.rgbGreen == key.rgbGreen &&
                    c.rgbRed == key.rgbRed)
                    clear = true;
            }
            // The leftmost pixel takes the high bit, as MaskBit reads it.
            if (clear) mask[static_cast<size_t>(y) * maskRow + x / 8] |= 0x80 >> (x % 8);
        }
    }
    RxWriteExact(stream, mask.data(), mask.size(), "Error writing icon file");
}
