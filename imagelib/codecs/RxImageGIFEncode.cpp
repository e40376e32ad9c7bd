// GIF encoding: file blocks, the 24-bit tiling, the multipage writer and
// the three data coders (plain codes, LZW, and run lengths written as codes
// any LZW decoder expands, without a string table).
#include "imagelib/codecs/RxImageGIF.h"

#include <cstring>

namespace {

// Writes GIF89a files: a header with the logical screen and any global colour table, then for each
// frame a graphic control extension, an image descriptor and coded data, then the 0x3B trailer.
// Pictures deeper than 8 bits are cut into 17 x 15 tiles, and each tile is written as an 8-bit
// frame by a second codec object that ghosts it. Multipage saves drive one working object across
// the pages in the same way. The chosen coder pulls indexes from NextPixel until it returns -1. A
// write error stays in writeFailed until the next Encode resets it.
constexpr int kTileWidth = 17;
constexpr int kTileHeight = 15;
constexpr int kMaxBits = 12;
constexpr int kHashShift = 4;
constexpr int32_t kMaxScreen = 65535;

const char kWriteError[] = "Write Error in GIF file";

// Widens the logical screen to hold the frame at its offsets; false when
// no GIF screen can.
bool CoverFrame(const RxImage& frame, int32_t& screenWidth, int32_t& screenHeight) {
    // The edges are summed in 64 bits so that a large offset cannot wrap. An xOffset of 10 and a
    // width of 100 give a right edge of 110, and a narrower screen widens to 110.
    const int64_t right = int64_t(frame.info.xOffset) + frame.GetWidth();
    const int64_t bottom = int64_t(frame.info.yOffset) + frame.GetHeight();
    if (frame.info.xOffset < 0 || frame.info.yOffset < 0 || right > kMaxScreen ||
        bottom > kMaxScreen)
        return false;
    if (right > screenWidth) screenWidth = static_cast<int32_t>(right);
    if (bottom > screenHeight) screenHeight = static_cast<int32_t>(bottom);
    return true;
}

} // namespace

void RxImageGIF::PutWord(RxStream* stream, uint32_t word) {
    stream->PutC(static_cast<uint8_t>(word & 0xFF));
    stream->PutC(static_cast<uint8_t>((word >> 8) & 0xFF));
}

void RxImageGIF::CheckWrite(RxStream* stream) {
    // Flushing first lets buffered bytes reach the stream, so a failed write shows in Error() when
    // it is checked.
    stream->Flush();
    if (!stream->Error()) return;
    writeFailed = true;
    SetError(kWriteError);
}

bool RxImageGIF::StreamFailed(RxStream* stream) {
    CheckWrite(stream);
    return writeFailed;
}

bool RxImageGIF::Encode(RxStream* stream) {
    if (EncodeSafeCheck(stream)) return false;
    writeFailed = false;
    // These pictures have no palette index per pixel, so they go to the tiling writer, which
    // writes its own header and trailer.
    if (GetBpp() > 8) return EncodeRGB(stream);
    // The screen reaches to the frame's far edges, so that the frame lies
    // inside it at its offsets.
    int32_t screenWidth = 0, screenHeight = 0;
    if (!CoverFrame(*this, screenWidth, screenHeight)) {
        SetError("GIF: the frame lies outside the 65535 x 65535 screen");
        return false;
    }
    EncodeHeader(stream, screenWidth, screenHeight);
    EncodeExtension(stream);
    EncodeComment(stream);
    EncodeBody(stream, false);
    stream->PutC(0x3B);
    return !StreamFailed(stream);
}

bool RxImageGIF::EncodeHeader(RxStream* stream, int32_t screenWidth, int32_t screenHeight) {
    stream->Write("GIF89a", 1, 6);
    PutWord(stream, static_cast<uint32_t>(screenWidth));
    PutWord(stream, static_cast<uint32_t>(screenHeight));
    const RGBQUAD* palette = GetPalette();
    const int depth = GetBpp();
    // The packed byte holds the global-table flag 0x80, the colour resolution in bits 4-6 and the
    // table size as depth - 1. An 8-bit palette gives 0x80 | 0xE0 | 7 = 0xF7. The background index
    // and the aspect ratio follow as 0.
    stream->PutC(palette ? static_cast<uint8_t>(0x80 | (((depth - 1) << 5) & 0xFF) | (depth - 1))
                         : 0x11);
    stream->PutC(0);
    stream->PutC(0);
    if (palette) WriteColourTable(stream);
    return true;
}

// The palette as red, green, blue triples, global or local table alike.
void RxImageGIF::WriteColourTable(RxStream* stream) const {
    const RGBQUAD* palette = GetPalette();
    for (uint32_t i = 0; i < header.biClrUsed; i++) {
        // RGBQUAD holds blue first, so each entry is reordered to red, green, blue.
        const uint8_t rgb[3] = {palette[i].rgbRed, palette[i].rgbGreen, palette[i].rgbBlue};
        stream->Write(rgb, 1, 3);
    }
}

void RxImageGIF::EncodeExtension(RxStream* stream) {
    // The disposal method sits in bits 2-4 of the packed byte and the transparency flag in bit 0;
    // the delay is a little-endian word. A transparentIndex of -1 clears the flag and leaves 0xFF
    // in the index byte, where it goes unused.
    const uint8_t block[8] = {
        0x21,
        0xF9,
        4,
        static_cast<uint8_t>((disposalMethod & 7) << 2 | (info.transparentIndex != -1 ? 1 : 0)),
        static_cast<uint8_t>(info.frameDelay & 0xFF),
        static_cast<uint8_t>((info.frameDelay >> 8) & 0xFF),
        static_cast<uint8_t>(info.transparentIndex & 0xFF),
        0};
    stream->Write(block, 1, sizeof(block));
}

void RxImageGIF::EncodeLoopExtension(RxStream* stream) {
    // The block is 16 bytes: introducer, label 0xFF, length 11, the 11-character identifier, then
    // a 3-byte sub-block that holds 1 followed by the repeat-count word.
    stream->Write("\x21\xFF\x0BNETSCAPE2.0\x03\x01", 1, 16);
    PutWord(stream, static_cast<uint32_t>(loops));
    stream->PutC(0);
}

void RxImageGIF::EncodeComment(RxStream* stream) {
    const size_t length = strnlen(comment, 255);
    if (length == 0) return;
    stream->PutC(0x21);
    stream->PutC(0xFE);
    stream->PutC(static_cast<uint8_t>(length));
    stream->Write(comment, 1, length);
    stream->PutC(0);
}

void RxImageGIF::EncodeBody(RxStream* stream, bool localColorMap) {
    const int depth = GetBpp();
    scanColumn = 0;
    // Rows are stored bottom-up, so the scan starts at the last stored row, which is the top of
    // the picture. The scan ends on pixelsLeft, not on the row.
    scanRow = GetHeight() - 1;
    scanLine = GetBits(scanRow);
    pixelsLeft = GetWidth() * GetHeight();
    stream->PutC(0x2C);
    PutWord(stream, static_cast<uint32_t>(info.xOffset));
    PutWord(stream, static_cast<uint32_t>(info.yOffset));
    PutWord(stream, static_cast<uint32_t>(GetWidth()));
    PutWord(stream, static_cast<uint32_t>(GetHeight()));
    stream->PutC(localColorMap ? static_cast<uint8_t>(0x80 | (depth - 1)) : 0);
    if (localColorMap) WriteColourTable(stream);
    // GIF needs a minimum code size of at least 2, so 1-bit pictures are coded as 2-bit. Codes
    // start one bit wider to make room for the clear and end codes: depth 8 gives 9-bit codes,
    // clear 256 and end 257.
    const int minimum = depth == 1 ? 2 : depth;
    stream->PutC(static_cast<uint8_t>(minimum));
    // Any value other than Plain or Lzw, 0 included, selects the run-length coder.
    switch (CodecOptionBits()) {
    case RxGifCoder::Plain:
        CompressNone(minimum + 1, stream);
        break;
    case RxGifCoder::Lzw:
        CompressLzw(minimum + 1, stream);
        break;
    default:
        CompressRle(minimum + 1, stream);
        break;
    }
    stream->PutC(0);
}

// 24-bit pictures: tiles of 17 x 15 pixels, each an 8-bit frame whose
// local table holds its own pixels' colours (entry 0 for transparency).
bool RxImageGIF::EncodeRGB(RxStream* stream) {
    EncodeHeader(stream, GetWidth(), GetHeight());
    EncodeComment(stream);
    for (int32_t top = 0; top < GetHeight(); top += kTileHeight) {
        for (int32_t left = 0; left < GetWidth(); left += kTileWidth) {
            // Edge tiles are clipped: a width of 40 gives tiles at left 0, 17 and 34, the last one
            // 6 pixels wide.
            const int32_t w = GetWidth() - left < kTileWidth ? GetWidth() - left : kTileWidth;
            const int32_t h = GetHeight() - top < kTileHeight ? GetHeight() - top : kTileHeight;
            if (!EncodeTile(stream, left, top, w, h)) return false;
        }
    }
    stream->PutC(0x3B);
    return !StreamFailed(stream);
}

bool RxImageGIF::EncodeTile(RxStream* stream, int32_t left, int32_t top, int32_t width,
                            int32_t height) {
    // A tile has at most 17 x 15 = 255 pixels, so each pixel gets its own entry from 1 to 255 and
    // entry 0 is kept for transparency.
    RxImage tile(width, height, 8, ImageFormat::GIF);
    if (!tile.dib) {
        SetError(tile.info.lastError);
        return false;
    }
    const bool transparent = info.transparentIndex != -1;
    if (transparent) {
        tile.SetPaletteColor(0, info.transparentColor);
        tile.info.transparentIndex = 0;
    }
    for (int32_t j = 0; j < height; j++) {
        for (int32_t i = 0; i < width; i++) {
            // Tile rows count from the top but are stored bottom-up, hence the flipped y. Pixel
            // (i, j) fills entry j * 17 + 1 + i, so pixel (16, 14) fills entry 255.
            const RGBQUAD c = GetPixelColor(left + i, GetHeight() - 1 - (top + j), false);
            tile.SetPaletteColor(static_cast<uint8_t>(j * kTileWidth + 1 + i), c);
        }
    }
    for (int32_t j = 0; j < height; j++) {
        for (int32_t i = 0; i < width; i++) {
            const RGBQUAD c = GetPixelColor(left + i, GetHeight() - 1 - (top + j), false);
            tile.SetPixelIndex(i, height - 1 - j, tile.GetNearestIndex(c));
        }
    }
    tile.info.xOffset = left;
    tile.info.yOffset = top;
    tile.info.codecOptions = CodecOptionBits();
    tile.info.format = info.format;
    // The working object ghosts the tile, so EncodeExtension and EncodeBody read the tile's
    // pixels, palette, offsets and coder. This object's disposal method is applied to every tile,
    // and a write failure is copied back.
    RxImageGIF working;
    working.Ghost(&tile);
    working.disposalMethod = disposalMethod;
    working.output = stream;
    working.EncodeExtension(stream);
    working.EncodeBody(stream, true);
    if (working.writeFailed) {
        writeFailed = true;
        SetError(kWriteError);
        return false;
    }
    return true;
}

bool RxImageGIF::Encode(RxStream* stream, RxImage** images, int32_t count, bool localColorMaps) {
    writeFailed = false;
    if (!stream) {
        SetError("invalid file pointer");
        return false;
    }
    if (!images || count <= 0 || !images[0]) {
        SetError("multipage GIF, no images!");
        return false;
    }
    // Every page is checked before a byte is written; the logical screen
    // is the union of the pages.
    int32_t screenWidth = 0, screenHeight = 0;
    // All pages are checked before a byte is written. Pages at (0,0) and (20,30), both 100 x 50,
    // give a 120 x 80 screen.
    for (int32_t i = 0; i < count; i++) {
        const RxImage* page = images[i];
        if (!page || !page->dib) {
            SetError("Bad image pointer");
            return false;
        }
        if (page->GetBpp() > 8) {
            SetError("multipage GIF: pages must have a palette (8 bits or fewer)");
            return false;
        }
        if (!CoverFrame(*page, screenWidth, screenHeight)) {
            SetError("multipage GIF: a page lies outside the 65535 x 65535 screen");
            return false;
        }
    }
    RxImageGIF working;
    working.Ghost(images[0]);
    // The first page's palette becomes the global table, and that page is written without a local
    // table.
    working.EncodeHeader(stream, screenWidth, screenHeight);
    // loops counts plays. A value of 1 writes no loop block, 3 writes a repeat count of 2, and 0
    // or less writes 0, which viewers take as looping forever.
    if (loops != 1) {
        working.loops = loops - 1 > 0 ? loops - 1 : 0;
        working.EncodeLoopExtension(stream);
    }
    working.disposalMethod = disposalMethod;
    working.EncodeExtension(stream);
    std::memcpy(working.comment, comment, sizeof(comment));
    working.EncodeComment(stream);
    working.EncodeBody(stream, false);
    for (int32_t i = 1; i < count; i++) {
        // Later pages reuse the working object and its disposal method; localColorMaps decides
        // whether each page carries its own palette.
        working.Ghost(images[i]);
        working.EncodeExtension(stream);
        working.EncodeBody(stream, localColorMaps);
    }
    stream->PutC(0x3B);
    writeFailed = working.writeFailed;
    return !StreamFailed(stream);
}

bool RxImageGIF::EncodePages(RxImage& image, RxStream* stream, RxImage** images, int32_t count) {
    RxImageGIF codec;
    codec.Ghost(&image);
    const bool ok = codec.Encode(stream, images, count, true);
    if (!ok) image.SetError(codec.info.lastError);
    return ok;
}

// --- pixels and the code writer ---------------------------------------------------

int RxImageGIF::NextPixel() {
    if (pixelsLeft <= 0) return -1;
    pixelsLeft--;
    const int index = GetBpp() == 8 ? scanLine[scanColumn] : GetPixelIndex(scanColumn, scanRow);
    if (++scanColumn == GetWidth()) {
        scanColumn = 0;
        scanLine = GetBits(--scanRow);
    }
    return index;
}

void RxImageGIF::StartCodes(int initBits, RxStream* stream) {
    initialBits = initBits;
    bits = initBits;
    maxCode = (1 << bits) - 1;
    clearFlag = false;
    output = stream;
    clearCode = 1 << (initBits - 1);
    endCode = clearCode + 1;
    freeCode = clearCode + 2;
    accumulator = 0;
    accumulatorBits = 0;
    packetCount = 0;
}

void RxImageGIF::CharOut(uint8_t byte) {
    packet[packetCount++] = byte;
    if (packetCount >= 254) FlushPacket();
}

void RxImageGIF::FlushPacket() {
    if (packetCount > 0) {
        output->PutC(static_cast<uint8_t>(packetCount));
        output->Write(packet, 1, static_cast<size_t>(packetCount));
        packetCount = 0;
    }
}

void RxImageGIF::Output(int code) {
    accumulator |= static_cast<uint32_t>(code) << accumulatorBits;
    accumulatorBits += bits;
    while (accumulatorBits >= 8) {
        CharOut(static_cast<uint8_t>(accumulator & 0xFF));
        accumulator >>= 8;
        accumulatorBits -= 8;
    }
    // The width changes only after the code is written. A clear code goes out at the old width and
    // the next code at initialBits. Otherwise the width grows once freeCode passes maxCode; at 12
    // bits maxCode becomes kMaxCodes, so the width stops there.
    if (clearFlag) {
        bits = initialBits;
        maxCode = (1 << bits) - 1;
        clearFlag = false;
    } else if (freeCode > maxCode) {
        bits++;
        maxCode = bits == kMaxBits ? kMaxCodes : (1 << bits) - 1;
    }
    if (code == endCode) {
        while (accumulatorBits > 0) {
            CharOut(static_cast<uint8_t>(accumulator & 0xFF));
            accumulator >>= 8;
            accumulatorBits -= 8;
        }
        accumulatorBits = 0;
        FlushPacket();
        CheckWrite(output);
    }
}

void RxImageGIF::CompressNone(int initBits, RxStream* stream) {
    StartCodes(initBits, stream);
    Output(clearCode);
    int c;
    while ((c = NextPixel()) >= 0) {
        Output(c);
        // Each pixel is sent as a literal code. freeCode tracks the entries a decoder adds, so
        // both sides keep the same code width. At kMaxCodes a clear is sent, and clearFlag is set
        // first so that Output resets the width after it.
        if (freeCode < kMaxCodes) {
            freeCode++;
        } else {
            freeCode = clearCode + 2;
            clearFlag = true;
            Output(clearCode);
        }
    }
    Output(endCode);
}

void RxImageGIF::ClearHashTable() {
    for (int32_t& h : hashTable)
        h = -1;
}

void RxImageGIF::CompressLzw(int initBits, RxStream* stream) {
    StartCodes(initBits, stream);
    ClearHashTable();
    Output(clearCode);
    int ent = NextPixel();
    if (ent < 0) {
        Output(endCode);
        return;
    }
    int c;
    while ((c = NextPixel()) >= 0) {
        // The key packs the pixel above 12 bits and the prefix code below them, so each pair has
        // its own key. The first slot, (c << 4) ^ ent, stays below 4096.
        const int32_t key = (static_cast<int32_t>(c) << kMaxBits) + ent;
        int32_t i = (c << kHashShift) ^ ent;
        if (hashTable[i] == key) {
            ent = codeTable[i];
            continue;
        }
        // On a collision, the probe steps back by kHashSize - i and wraps around until it finds
        // the key or an empty slot. i then names that slot for the new entry.
        if (hashTable[i] >= 0) {
            const int32_t step = i == 0 ? 1 : kHashSize - i;
            bool found = false;
            do {
                if ((i -= step) < 0) i += kHashSize;
                if (hashTable[i] == key) {
                    found = true;
                    break;
                }
            } while (hashTable[i] > 0);
            if (found) {
                ent = codeTable[i];
                continue;
            }
        }
        // The string no longer matches: its code goes out and the pixel starts the next string.
        // The new string takes the slot, or, when the table is full, the table is cleared and a
        // clear code is sent.
        Output(ent);
        ent = c;
        if (freeCode < kMaxCodes) {
            codeTable[i] = static_cast<uint16_t>(freeCode++);
            hashTable[i] = key;
        } else {
            ClearHashTable();
            freeCode = clearCode + 2;
            clearFlag = true;
            Output(clearCode);
        }
    }
    Output(ent);
    Output(endCode);
}
