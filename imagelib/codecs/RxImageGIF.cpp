// GIF decoding: the walk over the file's blocks, the buffered byte reader,
// the LZW decoder and the line output. Frames later than the first are
// composed over the picture so far when their disposal method asks for it;
// files made of tiles (no global table, a first frame smaller than the
// screen both ways) become one 24-bit picture of the screen.
#include "imagelib/codecs/RxImageGIF.h"

#include <cstdlib>
#include <cstring>

#include "imagelib/codecs/RxCodecIO.h"

namespace {

constexpr int kHeaderSize = 13;
constexpr int kDescriptorSize = 9;
constexpr int kBadCodeSize = -20;
constexpr int kNoMemory = -10;

const char kFrameMissing[] = "GIF: the requested frame is not in the file";
const char kFrameEmpty[] = "GIF: the requested frame has no pixels";
const char kFrameOutside[] = "GIF: the requested frame lies outside the logical screen";
const char kNotGif[] = "GIF: not a GIF file";
const char kTableCut[] = "GIF: the file ends inside a colour table";
const char kCancelled[] = "Cancelled";
const char kExtensionCut[] = "GIF: the file ends inside an extension block";
const char kControlSize[] = "GIF: a graphic control block does not hold 4 bytes";
const char kApplicationSize[] = "GIF: an application block does not hold 11 bytes";

// Skips data sub-blocks up to and over the 0-length one (or the end).
void SkipSubBlocks(RxStream* stream) {
    for (;;) {
        const int size = stream->GetC();
        if (size <= 0) return;
        stream->Seek(size, 1);
    }
}

} // namespace

struct RxImageGIF::Walk {
    int32_t screenWidth, screenHeight;
    ColorTable global;
    int tiles;
    int32_t frameNumber;
    int32_t firstTransparent;
    bool decodedAsked;
    const char* failure; // why the asked frame is missing
    RxImage* canvas;     // the 24-bit picture of a tiled file
};

RxImageGIF::RxImageGIF() : RxImage(ImageFormat::GIF) {
    std::memset(&graphicControl, 0, sizeof(graphicControl));
    interlaced = false;
    rowPosition = rowStep = frameHeight = pass = 0;
    bufferIndex = kInputBufferSize + 1;
    bufferFill = 0;
    input = nullptr;
    codeSize = clearCode = endCode = firstFree = topSlot = nextSlot = 0;
    bytesLeft = bitsLeft = currentByte = 0;
    dataEnded = false;
    blockPointer = blockBuffer;
    badCodeCount = 0;
    scanColumn = scanRow = pixelsLeft = 0;
    scanLine = nullptr;
    accumulator = 0;
    accumulatorBits = 0;
    bits = maxCode = freeCode = initialBits = 0;
    clearFlag = false;
    output = nullptr;
    packetCount = 0;
    writeFailed = false;
    brokenBlock = nullptr;
    std::memset(&rle, 0, sizeof(rle));
    comment[0] = '\0';
    loops = 0;
    disposalMethod = 0;
}

RxImageGIF::~RxImageGIF() {
    Destroy();
}

void RxImageGIF::SetComment(const char* text) {
    if (!text) return;
    std::strncpy(comment, text, sizeof(comment) - 1);
    comment[sizeof(comment) - 1] = '\0';
}

// --- blocks ------------------------------------------------------------------------

bool RxImageGIF::DecodeExtension(RxStream* stream) {
    brokenBlock = kExtensionCut;
    const int label = stream->GetC();
    if (label < 0) return false;
    uint8_t data[256];
    bool ok = true;
    bool ended = false; // the 0 that ends the data was read
    if (label == 0xF9) {
        const int size = stream->GetC();
        ok = size >= 0 && stream->Read(data, 1, 4) == 4 && size == 4;
        if (size >= 0 && size != 4) brokenBlock = kControlSize;
        if (ok) {
            graphicControl.flags = data[0];
            graphicControl.delay = RxLe16(data + 1);
            graphicControl.transparentIndex = data[3];
            if (data[0] & 1) info.transparentIndex = data[3];
            info.frameDelay = graphicControl.delay;
            disposalMethod = (data[0] >> 2) & 7;
        }
    } else if (label == 0xFE) {
        const int size = stream->GetC();
        // A block cut short still ends the comment at the bytes it gave.
        const size_t got = size > 0 ? stream->Read(comment, 1, size) : 0;
        if (size >= 0) comment[got] = '\0';
        ok = size >= 0 && got == static_cast<size_t>(size);
        ended = size == 0;
    } else if (label == 0xFF) {
        const int nameSize = stream->GetC();
        if (nameSize >= 0 && nameSize != 11) brokenBlock = kApplicationSize;
        ok = nameSize == 11 && stream->Read(data, 1, 11) == 11;
        const int size = ok ? stream->GetC() : -1;
        ok = ok && size >= 0 && stream->Read(data, 1, size) == static_cast<size_t>(size);
        if (ok && size > 2) loops = data[1] + 256 * data[2];
        ended = size == 0;
    }
    // Past an empty first sub-block lies the next block, not more data.
    if (ok && !ended) SkipSubBlocks(stream);
    if (ok) brokenBlock = nullptr;
    return ok;
}

bool RxImageGIF::ReadTable(RxStream* stream, int flags, ColorTable* table) {
    table->size = 0;
    if (!(flags & 0x80)) return true;
    const int size = 1 << ((flags & 7) + 1);
    if (stream->Read(table->rgb, 3, size) != static_cast<size_t>(size)) return false;
    table->size = size;
    return true;
}

// Counts the frames by walking the blocks (frame data only as sub-blocks),
// letting every extension block take effect, and goes back to the start.
int RxImageGIF::ReadFrame(RxStream* stream) {
    const int32_t start = stream->Tell();
    int count = 0;
    for (;;) {
        const int c = stream->GetC();
        if (c < 0 || c == 0x3B) break;
        if (c == 0x21) {
            if (!DecodeExtension(stream)) break;
        } else if (c == 0x2C) {
            uint8_t d[kDescriptorSize];
            if (stream->Read(d, 1, kDescriptorSize) != kDescriptorSize) break;
            count++;
            if (d[8] & 0x80) stream->Seek(3 << ((d[8] & 7) + 1), 1);
            if (stream->GetC() < 0) break; // the minimum code size
            SkipSubBlocks(stream);
        }
    }
    stream->Seek(start, 0);
    return count;
}

bool RxImageGIF::Decode(RxStream* stream) {
    if (!stream) return Refuse("null file handler");
    uint8_t head[kHeaderSize];
    if (stream->Read(head, 1, kHeaderSize) != kHeaderSize || std::memcmp(head, "GIF8", 4) != 0)
        return Refuse(kNotGif);
    Walk walk{};
    walk.screenWidth = RxLe16(head + 6);
    walk.screenHeight = RxLe16(head + 8);
    walk.firstTransparent = -1;
    if (!ReadTable(stream, head[10], &walk.global)) return Refuse(kTableCut);
    if (!walk.global.size) walk.tiles = 1;

    brokenBlock = nullptr;
    info.frameCount = ReadFrame(stream);
    // The count stops at a broken extension block: the frame may lie past it.
    if (info.frameIndex < 0 || info.frameIndex >= info.frameCount)
        return Refuse(info.frameIndex >= 0 && brokenBlock ? brokenBlock : kFrameMissing);
    walk.failure = kFrameMissing;
    bool ok = true;
    for (;;) {
        if (info.escape > 0) {
            ok = Refuse(kCancelled);
            break;
        }
        const int c = stream->GetC();
        if (c < 0 || c == 0x3B) break;
        if (c == 0x21) {
            if (!DecodeExtension(stream)) break;
            continue;
        }
        if (c != 0x2C) continue;
        uint8_t descriptor[kDescriptorSize];
        if (stream->Read(descriptor, 1, kDescriptorSize) != kDescriptorSize) break;
        if (info.escape == -1) {
            header.biWidth = RxLe16(descriptor + 4);
            header.biHeight = RxLe16(descriptor + 6);
            return true;
        }
        if (!DecodeFrame(stream, walk, descriptor)) {
            ok = false; // DecodeFrame gave the reason
            break;
        }
        if (walk.frameNumber == info.frameIndex) {
            walk.decodedAsked = walk.failure == nullptr;
            break;
        }
        walk.frameNumber++;
    }
    if (ok) ok = FinishWalk(walk);
    delete walk.canvas;
    return ok;
}

// One image block after its descriptor. False ends the decode as failed.
bool RxImageGIF::DecodeFrame(RxStream* stream, Walk& walk, const uint8_t* d) {
    const int32_t left = RxLe16(d), top = RxLe16(d + 2), width = RxLe16(d + 4),
                  height = RxLe16(d + 6);
    ColorTable local;
    if (!ReadTable(stream, d[8], &local)) return Refuse(kTableCut);
    const bool asked = walk.frameNumber == info.frameIndex;
    if (left + width > walk.screenWidth || top + height > walk.screenHeight) {
        // Its data is skipped as sub-blocks: it is no part of the picture.
        if (stream->GetC() >= 0) SkipSubBlocks(stream);
        if (asked) walk.failure = kFrameOutside;
        return true;
    }
    if (walk.frameNumber == 0 && width != walk.screenWidth && height != walk.screenHeight)
        walk.tiles++;
    const ColorTable& table = local.size ? local : walk.global;
    const int bpp = table.size == 0 ? 8 : (table.size <= 2 ? 1 : (table.size <= 16 ? 4 : 8));

    const bool compose = walk.frameNumber > 0 && (disposalMethod == 1 || disposalMethod == 2) &&
                         walk.tiles < 2 && !local.size && dib;
    RxImage kept(ImageFormat::GIF);
    if (compose) kept.Copy(*this);
    if (walk.frameNumber == 0) walk.firstTransparent = info.transparentIndex;
    if (!Create(width, height, bpp, ImageFormat::GIF)) return false;
    // Broken data may leave rows unwritten: they read as index 0.
    Clear(0);
    ApplyPalette(table);

    if (width == 0 || height == 0) {
        if (stream->GetC() >= 0) SkipSubBlocks(stream);
        if (asked) walk.failure = kFrameEmpty;
        return true;
    }
    walk.failure = nullptr;
    if (!ReadFrameData(stream, width, (d[8] & 0x40) != 0)) return Refuse(kCancelled);

    if (compose && kept.dib) {
        MergeFrame(kept, left, top);
        kept.info.transparentIndex = walk.firstTransparent;
        Transfer(kept);
    }
    if (walk.tiles >= 2) PutTile(walk, left, top);
    return true;
}

bool RxImageGIF::Refuse(const char* text) {
    SetError(text);
    return false;
}

void RxImageGIF::ApplyPalette(const ColorTable& table) {
    if (table.size == 0) {
        SetGrayPalette(); // a file without any colour table
        return;
    }
    uint8_t r[256], g[256], b[256];
    for (int i = 0; i < table.size; i++) {
        r[i] = table.rgb[3 * i];
        g[i] = table.rgb[3 * i + 1];
        b[i] = table.rgb[3 * i + 2];
    }
    int count = table.size;
    if (info.transparentIndex != -1 && count < 256) {
        std::memset(r + count, 255, 256 - count);
        std::memset(g + count, 255, 256 - count);
        std::memset(b + count, 255, 256 - count);
        count = 256;
    }
    SetPalette(static_cast<uint32_t>(count), r, g, b);
}

// Decodes the frame's data and leaves the stream just past its last
// sub-block (the 0 terminator), whatever the LZW data held.
bool RxImageGIF::ReadFrameData(RxStream* stream, int32_t width, bool interlace) {
    interlaced = interlace;
    frameHeight = GetHeight();
    rowStep = 8;
    rowPosition = 0;
    pass = 0;
    bufferIndex = kInputBufferSize + 1;
    bufferFill = 0;
    dataEnded = false;
    input = stream;
    DecodeLzw(width);
    if (info.escape) return false;
    // The byte reader ran ahead by up to a buffer: go back to the first byte
    // it did not hand out, then over what the decoder left of the data.
    if (bufferIndex <= bufferFill) stream->Seek(bufferIndex - bufferFill, 1);
    if (!dataEnded) SkipSubBlocks(stream);
    return true;
}

void RxImageGIF::PutTile(Walk& walk, int32_t left, int32_t top) {
    info.frameIndex = info.frameCount - 1; // every tile is read
    if (!walk.canvas) {
        walk.canvas = new RxImage(walk.screenWidth, walk.screenHeight, 24, ImageFormat::GIF);
        walk.canvas->Clear(0);
    }
    RxImage& canvas = *walk.canvas;
    if (!canvas.dib) return;
    const int32_t width = GetWidth(), height = GetHeight();
    for (int32_t y = 0; y < height; y++) {
        for (int32_t x = 0; x < width; x++) {
            canvas.SetPixelColor(left + x, walk.screenHeight - 1 - (top + y),
                                 GetPixelColor(x, height - 1 - y, false));
        }
    }
}

bool RxImageGIF::FinishWalk(Walk& walk) {
    if (walk.tiles < 2) {
        if (walk.decodedAsked && dib) return true;
        SetError(walk.failure ? walk.failure : kFrameMissing);
        return false;
    }
    if (!walk.canvas || !walk.canvas->dib) {
        SetError(walk.canvas ? walk.canvas->info.lastError : kFrameMissing);
        return false;
    }
    const RGBQUAD transparent = GetPaletteColor(static_cast<uint8_t>(info.transparentIndex));
    // The picture takes this image's information block.
    RxImageInfo kept = info;
    Transfer(*walk.canvas);
    kept.effWidth = info.effWidth;
    kept.pixels = info.pixels;
    info = kept;
    if (graphicControl.flags & 1) {
        info.transparentColor = transparent;
        info.transparentColor.rgbReserved = 0;
        info.transparentIndex = 0;
    }
    return true;
}

void RxImageGIF::MergeFrame(RxImage& composed, int32_t left, int32_t top) const {
    const uint8_t skip = static_cast<uint8_t>(info.transparentIndex & 0xFF);
    const int32_t cw = composed.GetWidth(), ch = composed.GetHeight();
    const int32_t width = GetWidth(), height = GetHeight();
    for (int32_t y = 0; y < height && top + y < ch; y++) {
        for (int32_t x = 0; x < width && left + x < cw; x++) {
            const uint8_t index = GetPixelIndex(x, height - 1 - y);
            if (index != skip) composed.SetPixelIndex(left + x, ch - 1 - (top + y), index);
        }
    }
}

// --- LZW ---------------------------------------------------------------------------

int RxImageGIF::GetByte() {
    if (bufferIndex >= kInputBufferSize) {
        bufferFill = static_cast<int32_t>(input->Read(inputBuffer, 1, kInputBufferSize));
        bufferIndex = 0;
    }
    if (bufferIndex >= bufferFill) return -1;
    return inputBuffer[bufferIndex++];
}

void RxImageGIF::InitDecoder(int size) {
    codeSize = size + 1;
    topSlot = 1 << codeSize;
    clearCode = 1 << size;
    endCode = clearCode + 1;
    firstFree = nextSlot = clearCode + 2;
    bytesLeft = bitsLeft = 0;
    currentByte = 0;
    blockPointer = blockBuffer;
    std::memset(suffix, 0, sizeof(suffix));
    std::memset(prefix, 0, sizeof(prefix));
}

// The next code, least significant bit first, from the data sub-blocks;
// the end code after an empty block; a negative value at the end of data.
int RxImageGIF::GetNextCode() {
    int code = 0, have = 0;
    if (bitsLeft > 0) {
        code = currentByte >> (8 - bitsLeft);
        have = bitsLeft;
    }
    while (have < codeSize) {
        if (bytesLeft <= 0) {
            const int size = GetByte();
            if (size < 0) return size;
            if (size == 0) {
                dataEnded = true;
                return endCode;
            }
            for (int i = 0; i < size; i++) {
                const int b = GetByte();
                if (b < 0) return b;
                blockBuffer[i] = static_cast<uint8_t>(b);
            }
            bytesLeft = size;
            blockPointer = blockBuffer;
        }
        currentByte = *blockPointer++;
        bytesLeft--;
        code |= currentByte << have;
        have += 8;
    }
    bitsLeft = have - codeSize;
    return code & ((1 << codeSize) - 1);
}

// The line being filled and the code chain of one LZW decode.
struct RxImageGIF::LzwRun {
    uint8_t* line;
    int lineLength;
    uint8_t* out;
    int room;    // bytes the line still takes
    uint8_t* sp; // top of the decode stack
    int oldCode, firstChar;
    bool stop, lineRefused;
};

int RxImageGIF::DecodeLzw(int lineLength) {
    const int size = GetByte();
    if (size < 0) return size;
    if (size < 2 || size > 9) return kBadCodeSize;
    InitDecoder(size);
    uint8_t* line = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(lineLength) + 1));
    if (!line) return kNoMemory;
    LzwRun run = {line, lineLength, line, lineLength, decodeStack, 0, 0, false, false};
    int code = GetNextCode();
    // Data that does not open with a clear code starts as if after one.
    if (code >= 0 && code != clearCode && code != endCode) {
        TakeFirstCode(code, run);
        EmitStack(run);
        code = run.stop ? endCode : GetNextCode();
    }
    while (code >= 0 && code != endCode) {
        if (code == clearCode) {
            if (!RestartCodes(size, run)) break;
        } else {
            PushChain(code, run);
        }
        EmitStack(run);
        if (run.stop) break;
        code = GetNextCode();
    }
    if (run.room != lineLength && !run.lineRefused) OutLine(line, lineLength - run.room);
    std::free(line);
    return 0;
}

// Empties the table after a clear code and takes the first code after it;
// false when the data ends there.
bool RxImageGIF::RestartCodes(int size, LzwRun& run) {
    codeSize = size + 1;
    nextSlot = firstFree;
    topSlot = 1 << codeSize;
    int code;
    while ((code = GetNextCode()) == clearCode) {
    }
    if (code < 0 || code == endCode) return false;
    TakeFirstCode(code, run);
    return true;
}

// The first code after a clear: a literal that adds no table entry (a code
// beyond the table counts as 0).
void RxImageGIF::TakeFirstCode(int code, LzwRun& run) {
    if (code >= nextSlot) code = 0;
    run.oldCode = run.firstChar = code;
    *run.sp++ = static_cast<uint8_t>(code);
}

// Stacks the string of one code (last byte first), adds the next table
// entry and widens the codes when the table fills their range.
void RxImageGIF::PushChain(int code, LzwRun& run) {
    uint8_t* const stackEnd = decodeStack + kMaxCodes;
    int c = code;
    if (c >= nextSlot) {
        if (c > nextSlot) badCodeCount++;
        c = run.oldCode;
        *run.sp++ = static_cast<uint8_t>(run.firstChar);
    }
    while (c >= firstFree && run.sp < stackEnd - 1) {
        *run.sp++ = suffix[c];
        c = prefix[c];
    }
    // A chain longer than the table can only come from broken data.
    if (c >= firstFree) run.stop = true;
    *run.sp++ = static_cast<uint8_t>(c);
    if (nextSlot < topSlot) {
        suffix[nextSlot] = static_cast<uint8_t>(c);
        run.firstChar = c;
        prefix[nextSlot++] = static_cast<uint16_t>(run.oldCode);
        run.oldCode = code;
    }
    if (nextSlot >= topSlot && codeSize < 12) {
        topSlot <<= 1;
        codeSize++;
    }
}

// Moves the stacked bytes into the line, handing each full line out; a
// refused line ends the decode.
void RxImageGIF::EmitStack(LzwRun& run) {
    while (run.sp > decodeStack) {
        *run.out++ = *--run.sp;
        if (--run.room == 0) {
            run.out = run.line;
            run.room = run.lineLength;
            if (OutLine(run.line, run.lineLength) < 0) {
                run.stop = run.lineRefused = true;
                run.sp = decodeStack;
            }
        }
    }
}

// Stores one decoded line (indices) into its picture row, packed to the
// image's depth with every index masked to it.
int RxImageGIF::OutLine(uint8_t* line, int length) {
    const int bpp = GetBpp();
    if (bpp == 4) {
        for (int i = 0; i < length; i++) {
            const uint8_t v = line[i] & 15;
            line[i / 2] =
                (i & 1) ? static_cast<uint8_t>(line[i / 2] | v) : static_cast<uint8_t>(v << 4);
        }
    } else if (bpp == 1) {
        for (int i = 0; i < length; i++) {
            const uint8_t v = line[i] & 1;
            if (i % 8 == 0) line[i / 8] = 0;
            line[i / 8] = static_cast<uint8_t>(line[i / 8] | v << (7 - i % 8));
        }
    }
    const size_t bytes = (static_cast<size_t>(length) * bpp + 7) / 8;
    int32_t row;
    if (interlaced) {
        if (pass > 3) return -1;
        row = frameHeight - rowPosition - 1;
        rowPosition += rowStep;
        while (rowPosition >= frameHeight && pass <= 3) {
            pass++;
            if (pass > 1) rowStep /= 2;
            rowPosition = rowStep / 2;
        }
    } else {
        row = frameHeight - 1 - rowPosition++;
    }
    uint8_t* target = GetBits(row);
    if (row < 0 || !target) return -1;
    std::memcpy(target, line, bytes < info.effWidth ? bytes : info.effWidth);
    return 0;
}
