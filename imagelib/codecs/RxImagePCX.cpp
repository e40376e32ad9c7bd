// PCX codec: the 128-byte header, the run-length data of every plane of
// every row, the 16-entry and 256-entry colour maps, and the writer.
#include "imagelib/codecs/RxImagePCX.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "imagelib/codecs/RxCodecIO.h"

namespace {

struct PcxHeader {
    uint8_t manufacturer, version, encoding, bitsPerPixel;
    uint16_t xMin, yMin, xMax, yMax, hRes, vRes;
    uint8_t colourMap[48];
    uint8_t planes;
    uint16_t bytesPerLine;
};

PcxHeader Parse(const uint8_t* b) {
    PcxHeader h;
    h.manufacturer = b[0], h.version = b[1], h.encoding = b[2], h.bitsPerPixel = b[3];
    h.xMin = RxLe16(b + 4), h.yMin = RxLe16(b + 6), h.xMax = RxLe16(b + 8), h.yMax = RxLe16(b + 10);
    h.hRes = RxLe16(b + 12), h.vRes = RxLe16(b + 14);
    std::memcpy(h.colourMap, b + 16, 48);
    h.planes = b[65];
    h.bytesPerLine = RxLe16(b + 66);
    return h;
}

// The depth of the picture a plane and bit layout becomes, 0 when unsupported.
int DepthFor(uint32_t planes, uint32_t bits) {
    if (planes == 1 && (bits == 1 || bits == 2 || bits == 4 || bits == 8)) return bits;
    if (planes >= 2 && planes <= 4 && bits == 1) return 4;
    if ((planes == 3 || planes == 4) && bits == 8) return 24;
    return 0;
}

// Run-length data of exactly `size` bytes.
void Unpack(RxStream* stream, uint8_t* out, uint64_t size) {
    uint64_t at = 0;
    while (at < size) {
        uint8_t byte = RxReadByte(stream, "corrupted PCX");
        uint32_t count = 1;
        if ((byte & 0xC0) == 0xC0) {
            count = byte & 0x3F;
            byte = RxReadByte(stream, "corrupted PCX");
        }
        if (count > size - at) RxRaise("repeat count spans end of image");
        std::memset(out + at, byte, count);
        at += count;
    }
}

// The 128-byte header, refused unless it is a run-length coded PCX file.
PcxHeader ReadHeader(RxStream* stream) {
    uint8_t raw[128];
    if (stream->Read(raw, 1, sizeof(raw)) != sizeof(raw)) RxRaise("Can't read PCX image");
    const PcxHeader h = Parse(raw);
    if (h.manufacturer != 10) RxRaise("Error: Not a PCX file");
    if (h.encoding != 1) RxRaise("PCX file has unknown encoding scheme");
    return h;
}

const char kWriteFailed[] = "Error writing PCX file";

// One run of 1 to 63 bytes: a lone byte below 0xC0 as itself, anything
// else as a count byte and the value.
void PutRun(uint8_t value, uint32_t count, RxStream* stream) {
    if (count == 1 && value < 0xC0) {
        if (!stream->PutC(value)) RxRaise(kWriteFailed);
    } else {
        const uint8_t pair[2] = {static_cast<uint8_t>(0xC0 | count), value};
        RxWriteExact(stream, pair, 2, kWriteFailed);
    }
}

// The picture a header describes.
struct PcxLayout {
    int32_t width, height;
    int depth;
    uint64_t lineBytes;  // all planes of one row
    uint64_t blockBytes; // all rows
};

// Checks the header's sizes against the picture limit and the bytes left.
// The planes are read whole before they are packed into the picture, so
// their block is held to the picture limit too.
PcxLayout CheckLayout(const PcxHeader& h, RxStream* stream, const RxLimits& limits) {
    if (h.xMax < h.xMin || h.yMax < h.yMin) RxRaise("bad PCX picture size");
    PcxLayout l;
    l.width = h.xMax - h.xMin + 1, l.height = h.yMax - h.yMin + 1;
    if (h.planes > 4) RxRaise("Can't handle image with more than 4 planes");
    l.depth = DepthFor(h.planes, h.bitsPerPixel);
    if (!l.depth) RxRaise("unsupported PCX planes and bits per pixel");
    if (h.bytesPerLine < (static_cast<uint64_t>(l.width) * h.bitsPerPixel + 7) / 8)
        RxRaise("PCX bytes per line too small");
    l.lineBytes = static_cast<uint64_t>(h.bytesPerLine) * h.planes;
    l.blockBytes = l.lineBytes * l.height;
    if (l.blockBytes > limits.pictureBytes) RxRaise("RXIMAGE_MAX_MEMORY exceeded");
    // Two bytes of run data give at most 63 bytes.
    if (l.blockBytes > static_cast<uint64_t>(RxRemaining(stream)) * 32) RxRaise("corrupted PCX");
    return l;
}

// The header's 16 colours (a one-plane 1-bit file's two colours among
// them), or the 256-colour map after the data of an 8-bit file. A 1-bit
// file whose map is all zeros was written without one: black and white.
void ReadColourMap(RxImage& image, RxStream* stream, const PcxHeader& h) {
    uint8_t palette[256 * 3] = {};
    std::memcpy(palette, h.colourMap, 48);
    if (h.bitsPerPixel == 8 && h.planes == 1) {
        if (RxReadByte(stream, "PCX colour map truncated") != 12)
            RxRaise("bad color map signature");
        RxReadExact(stream, palette, sizeof(palette), "PCX colour map truncated");
    } else if (h.bitsPerPixel == 1 && h.planes == 1 &&
               std::all_of(h.colourMap, h.colourMap + 48, [](uint8_t b) { return b == 0; })) {
        std::memset(palette + 3, 255, 3);
    }
    if (image.GetPalette()) image.SetPalette(reinterpret_cast<const RxRgbTriple*>(palette), 256);
}

// Red, green, blue and (with a fourth plane) alpha planes into one row.
void StoreRgbRow(RxImage& image, const uint8_t* line, int32_t row, int32_t width,
                 uint32_t bytesPerLine) {
    uint8_t* dst = image.GetBits(row);
    for (int32_t x = 0; x < width; x++) {
        dst[3 * x + 2] = line[x];
        dst[3 * x + 1] = line[bytesPerLine + x];
        dst[3 * x] = line[2 * bytesPerLine + x];
        if (image.alpha) image.AlphaSet(x, row, line[3 * bytesPerLine + x]);
    }
}

// The unpacked rows, first one at the top, into the picture.
void StoreRows(RxImage& image, const uint8_t* block, const PcxHeader& h, const PcxLayout& l) {
    std::vector<uint8_t> indices(static_cast<size_t>(h.bytesPerLine) * 8);
    for (int32_t y = 0; y < l.height; y++) {
        if (image.info.escape) RxRaise("Cancelled");
        const uint8_t* line = &block[static_cast<size_t>(l.lineBytes * y)];
        const int32_t row = l.height - 1 - y;
        if (l.depth == 24) {
            StoreRgbRow(image, line, row, l.width, h.bytesPerLine);
            continue;
        }
        if (h.planes == 1)
            RxImagePCX::PackedToPixels(indices.data(), line, h.bytesPerLine, 1, h.bitsPerPixel);
        else
            RxImagePCX::PlanesToPixels(indices.data(), line, h.bytesPerLine, h.planes, 1);
        for (int32_t x = 0; x < l.width; x++)
            image.SetPixelIndex(x, row, indices[x]);
    }
}

// The planes and padded bytes per plane row a picture is written with.
struct PcxPlanes {
    uint32_t count;
    uint32_t bytesPerLine;
};

// A one-plane picture's two colours as written: the darker as 0, so that
// readers that ignore the colour map and show 0 black and 1 white show a
// black and white picture as it is. One colour twice is written as 0
// throughout, since a map of two blacks is all zeros, which reads as no map.
struct PcxPair {
    RGBQUAD colour[2];  // the header map's entries 0 and 1
    uint8_t written[2]; // the value each palette index is written as
};

PcxPair PairOf(const RxImage& image) {
    const RGBQUAD a = image.GetPaletteColor(0), b = image.GetPaletteColor(1);
    const bool swap = RxImage::CompareColors(a, b) > 0;
    const bool same = a.rgbRed == b.rgbRed && a.rgbGreen == b.rgbGreen && a.rgbBlue == b.rgbBlue;
    PcxPair p;
    p.colour[0] = swap ? b : a, p.colour[1] = swap ? a : b;
    p.written[0] = swap ? 1 : 0;
    p.written[1] = same || swap ? 0 : 1;
    return p;
}

// Fills in and writes the header: 8-bit planes for 8 and 24 bits (a fourth
// for alpha), 1-bit planes for 1 and 4 bits with the 16 colours inside.
PcxPlanes WriteHeader(const RxImage& image, RxStream* stream, bool packed) {
    const int32_t width = image.GetWidth(), height = image.GetHeight();
    uint8_t head[128] = {};
    head[0] = 10, head[1] = 5, head[2] = 1;
    RxPutLe16(head + 8, static_cast<uint32_t>(width - 1));
    RxPutLe16(head + 10, static_cast<uint32_t>(height - 1));
    RxPutLe16(head + 12, static_cast<uint32_t>(image.info.xDpi) & 0xFFFF);
    RxPutLe16(head + 14, static_cast<uint32_t>(image.info.yDpi) & 0xFFFF);
    PcxPlanes p;
    if (!packed) {
        head[3] = 8;
        p.count = image.GetPalette() ? 1 : (image.alpha ? 4 : 3);
        p.bytesPerLine = static_cast<uint32_t>(width);
        RxPutLe16(head + 68, image.GetPalette() ? 0 : 1);
    } else {
        head[3] = 1;
        p.count = image.header.biClrUsed == 16 ? 4 : 1;
        p.bytesPerLine = (static_cast<uint32_t>(width) + 7) / 8;
        const PcxPair pair = PairOf(image);
        for (uint32_t i = 0; i < (p.count == 1 ? 2u : 16u); i++) {
            const RGBQUAD c = p.count == 1 ? pair.colour[i] : image.GetPaletteColor(uint8_t(i));
            head[16 + 3 * i] = c.rgbRed, head[17 + 3 * i] = c.rgbGreen,
                          head[18 + 3 * i] = c.rgbBlue;
        }
    }
    p.bytesPerLine += p.bytesPerLine & 1;
    if (p.bytesPerLine > 0xFFFF) RxRaise("Can't save this image as PCX");
    head[65] = static_cast<uint8_t>(p.count);
    RxPutLe16(head + 66, p.bytesPerLine);
    RxWriteExact(stream, head, sizeof(head), "cannot write PCX header");
    return p;
}

// One row of 8-bit planes (index, or red, green, blue and alpha), each
// plane run-coded on its own; an odd width gets a padding byte.
void EncodeByteRow(const RxImage& image, int32_t y, uint32_t planes, RxStream* data) {
    const int32_t width = image.GetWidth();
    const int32_t end = width % 2 ? -2 : -1;
    for (uint32_t p = 0; p < planes; p++) {
        uint8_t last = 0;
        uint32_t count = 0;
        for (int32_t x = 0; x < width; x++) {
            const RGBQUAD c = image.GetPixelColor(x, y, false);
            const uint8_t v = image.GetPalette() ? image.GetPixelIndex(x, y)
                              : p == 0           ? c.rgbRed
                              : p == 1           ? c.rgbGreen
                              : p == 2           ? c.rgbBlue
                                                 : image.AlphaGet(x, y);
            RxImagePCX::RleEncodeByte(v, last, count, data);
        }
        RxImagePCX::RleEncodeByte(end, last, count, data);
    }
}

// One row of 1-bit planes, bit p of each index in plane p.
void EncodePackedRow(const RxImage& image, int32_t y, const PcxPlanes& planes, uint8_t* values,
                     std::vector<uint8_t>& plane, RxStream* data) {
    const int32_t width = image.GetWidth();
    const bool oneBit = image.GetBpp() == 1;
    const PcxPair pair = PairOf(image);
    for (int32_t x = 0; x < width; x++) {
        const uint8_t index = image.GetPixelIndex(x, y);
        values[x] = oneBit ? pair.written[index & 1] : index;
    }
    for (uint32_t p = 0; p < planes.count; p++) {
        std::fill(plane.begin(), plane.end(), 0);
        RxImagePCX::PackPlane(values, static_cast<uint32_t>(width), plane.data(), p);
        RxImagePCX::RleEncodeLine(plane.data(), planes.bytesPerLine, data);
    }
}

// The 256-colour map after the data, behind its marker byte 12.
void WriteColourMap(const RxImage& image, RxStream* data) {
    uint8_t map[1 + 768];
    map[0] = 12;
    for (int i = 0; i < 256; i++) {
        const RGBQUAD c = image.GetPaletteColor(static_cast<uint8_t>(i));
        map[1 + 3 * i] = c.rgbRed, map[2 + 3 * i] = c.rgbGreen, map[3 + 3 * i] = c.rgbBlue;
    }
    RxWriteExact(data, map, sizeof(map), "can't allocate memory");
}

} // namespace

RxImagePCX::~RxImagePCX() {
    Destroy();
}

bool RxImagePCX::Decode(RxStream* stream) {
    if (!stream) return false;
    try {
        const PcxHeader h = ReadHeader(stream);
        info.xDpi = h.hRes, info.yDpi = h.vRes;
        const PcxLayout l = CheckLayout(h, stream, info.limits);
        if (!Create(l.width, l.height, l.depth, ImageFormat::PCX)) RxRaise(info.lastError);
        if (h.planes == 4 && h.bitsPerPixel == 8) {
            AlphaCreate();
            if (!alpha) RxRaise("can't allocate memory");
        }
        if (info.escape) RxRaise("Cancelled");
        std::vector<uint8_t> block(static_cast<size_t>(l.blockBytes));
        Unpack(stream, block.data(), l.blockBytes);
        ReadColourMap(*this, stream, h);
        StoreRows(*this, block.data(), h, l);
        return true;
    } catch (const RxCodecError& e) {
        SetError(e.text);
        return false;
    }
}

void RxImagePCX::PlanesToPixels(uint8_t* pixels, const uint8_t* bytes, uint32_t bytesPerLine,
                                uint32_t planes, uint32_t bitsPerPixel) {
    if (planes > 4) RxRaise("Can't handle more than 4 planes");
    if (bitsPerPixel != 1) RxRaise("Can't handle more than 1 bit per pixel");
    std::memset(pixels, 0, static_cast<size_t>(bytesPerLine) * 8);
    for (uint32_t p = 0; p < planes; p++)
        for (uint32_t i = 0; i < bytesPerLine; i++) {
            const uint8_t b = bytes[p * bytesPerLine + i];
            for (int bit = 0; bit < 8; bit++)
                if (b & (0x80 >> bit)) pixels[i * 8 + bit] |= static_cast<uint8_t>(1 << p);
        }
}

void RxImagePCX::PackedToPixels(uint8_t* pixels, const uint8_t* bytes, uint32_t bytesPerLine,
                                uint32_t planes, uint32_t bitsPerPixel) {
    if (planes > 1) RxRaise("Can't handle packed pixels with more than 1 plane.");
    if (bitsPerPixel == 8) {
        std::memcpy(pixels, bytes, bytesPerLine);
        return;
    }
    if (bitsPerPixel != 4 && bitsPerPixel != 2 && bitsPerPixel != 1) return;
    const uint32_t perByte = 8 / bitsPerPixel, mask = (1u << bitsPerPixel) - 1;
    for (uint32_t i = 0; i < bytesPerLine; i++)
        for (uint32_t k = 0; k < perByte; k++)
            *pixels++ = static_cast<uint8_t>((bytes[i] >> (8 - bitsPerPixel * (k + 1))) & mask);
}

void RxImagePCX::RleEncodeByte(int32_t value, uint8_t& last, uint32_t& count, RxStream* stream) {
    const auto flush = [&]() {
        PutRun(last, count, stream);
        count = 0;
    };
    if (count && (value < 0 || static_cast<uint8_t>(value) != last)) flush();
    if (count == 63) flush();
    if (value == -2 && !stream->PutC(0)) RxRaise(kWriteFailed);
    if (value < 0) return;
    last = static_cast<uint8_t>(value);
    count++;
}

void RxImagePCX::RleEncodeLine(const uint8_t* bytes, uint32_t n, RxStream* stream) {
    for (uint32_t i = 0; i < n;) {
        uint32_t run = 1;
        while (i + run < n && run < 63 && bytes[i + run] == bytes[i])
            run++;
        PutRun(bytes[i], run, stream);
        i += run;
    }
}

void RxImagePCX::PackPlane(const uint8_t* pixels, uint32_t count, uint8_t* out, uint32_t bit) {
    for (uint32_t i = 0; i < count; i++) {
        if (i % 8 == 0) out[i / 8] = 0;
        if ((pixels[i] >> bit) & 1) out[i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8));
    }
}

bool RxImagePCX::Encode(RxStream* stream) {
    if (EncodeSafeCheck(stream)) return false;
    try {
        const int32_t width = GetWidth(), height = GetHeight();
        if (width == 0 || height == 0 || width > 0x10000 || height > 0x10000)
            RxRaise("Can't save this image as PCX");
        const int bpp = GetBpp();
        const bool packed = bpp == 1 || bpp == 4;
        const PcxPlanes planes = WriteHeader(*this, stream, packed);

        RxMemoryStream data;
        if (!data.Open()) RxRaise("can't allocate memory");
        std::vector<uint8_t> values(planes.bytesPerLine * 8 + 8, 0), plane(planes.bytesPerLine, 0);
        for (int32_t y = height - 1; y >= 0; y--) {
            if (packed)
                EncodePackedRow(*this, y, planes, values.data(), plane, &data);
            else
                EncodeByteRow(*this, y, planes.count, &data);
        }
        if (bpp == 8) WriteColourMap(*this, &data);
        RxWriteExact(stream, data.buffer, static_cast<size_t>(data.Size()), kWriteFailed);
        if (!stream->Flush()) RxRaise(kWriteFailed);
        return true;
    } catch (const RxCodecError& e) {
        SetError(e.text);
        return false;
    }
}
