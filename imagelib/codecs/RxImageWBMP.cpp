// WBMP codec. Width and height are multi-byte integers: 7 bits per byte,
// most significant group first, the top bit marking that another follows.
#include "imagelib/codecs/RxImageWBMP.h"

#include <cstring>

#include "imagelib/codecs/RxCodecIO.h"

namespace {

// Largest side read: more needs a fifth byte and is no picture of ours.
constexpr uint32_t kMaxSide = 0x0FFFFFFF;

// Below this luminance a colour is nearer black than white.
const RGBQUAD kMidGrey = {128, 128, 128, 0};

// Whether the pixels of each palette index are written white. WBMP has
// only black and white: the darker of the picture's two colours is written
// black and the lighter white, so that what is drawn stays apart from its
// ground however light or dark both colours are; one colour twice is
// written as the nearer of black and white.
void WhiteOf(const RxImage& image, bool white[2]) {
    const RGBQUAD a = image.GetPaletteColor(0), b = image.GetPaletteColor(1);
    if (a.rgbRed == b.rgbRed && a.rgbGreen == b.rgbGreen && a.rgbBlue == b.rgbBlue) {
        white[0] = white[1] = RxImage::CompareColors(a, kMidGrey) >= 0;
        return;
    }
    white[0] = RxImage::CompareColors(a, b) > 0;
    white[1] = !white[0];
}

uint32_t ReadMultiByte(RxStream* stream) {
    uint32_t value = 0;
    for (int i = 0; i < 4; i++) {
        const uint8_t b = RxReadByte(stream, "Not a WBMP");
        value = (value << 7) | (b & 0x7F);
        if (!(b & 0x80)) return value;
    }
    RxRaise("Corrupted WBMP");
}

void WriteMultiByte(RxStream* stream, uint32_t value) {
    uint8_t bytes[5];
    int n = 0;
    do {
        bytes[4 - n] = static_cast<uint8_t>((value & 0x7F) | (n ? 0x80 : 0));
        value >>= 7;
        n++;
    } while (value);
    RxWriteExact(stream, bytes + 5 - n, n, "Error writing WBMP file");
}

} // namespace

RxImageWBMP::~RxImageWBMP() {
    Destroy();
}

bool RxImageWBMP::Decode(RxStream* stream) {
    if (!stream) return false;
    try {
        const uint8_t type = RxReadByte(stream, "Not a WBMP");
        RxReadByte(stream, "Not a WBMP"); // fixed header
        if (type != 0) RxRaise("Unsupported WBMP type");
        const uint32_t width = ReadMultiByte(stream), height = ReadMultiByte(stream);
        if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide)
            RxRaise("Corrupted WBMP");
        if ((static_cast<uint64_t>(width) + 7) / 8 * height >
            static_cast<uint64_t>(RxRemaining(stream)))
            RxRaise("WBMP truncated");
        if (!Create(static_cast<int32_t>(width), static_cast<int32_t>(height), 1,
                    ImageFormat::WBMP))
            RxRaise("WBMP Create failed");
        SetGrayPalette();
        const size_t rowBytes = (static_cast<size_t>(width) + 7) / 8;
        for (int32_t y = static_cast<int32_t>(height) - 1; y >= 0; y--)
            RxReadExact(stream, GetBits(y), rowBytes, "WBMP truncated");
        return true;
    } catch (const RxCodecError& e) {
        SetError(e.text);
        return false;
    }
}

bool RxImageWBMP::Encode(RxStream* stream) {
    if (EncodeSafeCheck(stream)) return false;
    try {
        if (GetBpp() != 1 || GetWidth() >= 256 || GetHeight() >= 256)
            RxRaise("Can't save this image as WBMP");
        const uint8_t head[2] = {0, 0};
        RxWriteExact(stream, head, 2, "Error writing WBMP file");
        WriteMultiByte(stream, static_cast<uint32_t>(GetWidth()));
        WriteMultiByte(stream, static_cast<uint32_t>(GetHeight()));
        bool white[2];
        WhiteOf(*this, white);
        uint8_t row[32];
        const size_t rowBytes = (static_cast<size_t>(GetWidth()) + 7) / 8;
        for (int32_t y = GetHeight() - 1; y >= 0; y--) {
            std::memset(row, 0, sizeof(row));
            for (int32_t x = 0; x < GetWidth(); x++)
                if (white[GetPixelIndex(x, y) & 1])
                    row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
            RxWriteExact(stream, row, rowBytes, "Error writing WBMP file");
        }
        if (!stream->Flush()) RxRaise("Error writing WBMP file");
        return true;
    } catch (const RxCodecError& e) {
        SetError(e.text);
        return false;
    }
}
