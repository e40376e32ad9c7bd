// GIF decoding: the walk over the file's blocks, the buffered byte reader,
// the LZW decoder and the line output. Frames later than the first are
// composed over the picture so far when their disposal method asks for it;
// files made of tiles (no global table, a first frame smaller than the
// screen both ways) become one 24-bit picture of the screen.
//
// A frame's size is only what its descriptor claims: the work of a decode
// follows the data the frames hold. The walk reads no frame data until it
// reaches the frame asked for; then it decodes only the frames that picture
// is made of (the last frame drawn alone, and those merged over it), and
// each merged frame or tile touches only the pixels its data gives.
#include "imagelib/codecs/RxImageGIF.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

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

struct RxImageGIF::FramePlan {
    int32_t dataAt; // stream position of the minimum code size; -1: no pixels
    int32_t left, top, width, height;
    bool interlaced;
    int bpp;             // the depth its colour table gives
    int32_t transparent; // the transparent index in force at the frame
};

struct RxImageGIF::Walk {
    int32_t screenWidth, screenHeight;
    ColorTable global;
    int tiles;
    int32_t frameNumber;
    int32_t firstTransparent;
    bool decodedAsked;
    const char* failure; // why the asked frame is missing
    // The picture so far, not yet decoded: the last frame drawn alone with
    // its colour table, and the frames merged over it since.
    bool hasBase;
    FramePlan base;
    ColorTable baseTable;
    std::vector<FramePlan> merges;
    std::unique_ptr<RxImage> canvas; // the 24-bit picture of a tiled file
};

RxImageGIF::RxImageGIF() : RxImage(ImageFormat::GIF) {
    std::memset(&graphicControl, 0, sizeof(graphicControl));
    interlaced = false;
    rowPosition = rowStep = frameHeight = pass = 0;
    std::memset(&target, 0, sizeof(target));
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
    return ok && FinishWalk(stream, walk);
}

// One image block after its descriptor. False ends the decode as failed.
bool RxImageGIF::DecodeFrame(RxStream* stream, Walk& walk, const uint8_t* d) {
    FramePlan plan;
    plan.left = RxLe16(d);
    plan.top = RxLe16(d + 2);
    plan.width = RxLe16(d + 4);
    plan.height = RxLe16(d + 6);
    plan.interlaced = (d[8] & 0x40) != 0;
    ColorTable local;
    if (!ReadTable(stream, d[8], &local)) return Refuse(kTableCut);
    plan.dataAt = stream->Tell();
    const bool asked = walk.frameNumber == info.frameIndex;
    if (plan.left + plan.width > walk.screenWidth || plan.top + plan.height > walk.screenHeight) {
        // Its data is skipped as sub-blocks: it is no part of the picture.
        if (stream->GetC() >= 0) SkipSubBlocks(stream);
        if (asked) walk.failure = kFrameOutside;
        return true;
    }
    if (walk.frameNumber == 0 && plan.width != walk.screenWidth && plan.height != walk.screenHeight)
        walk.tiles++;
    const ColorTable& table = local.size ? local : walk.global;
    plan.bpp = table.size == 0 ? 8 : (table.size <= 2 ? 1 : (table.size <= 16 ? 4 : 8));
    plan.transparent = info.transparentIndex;
    if (plan.width == 0 || plan.height == 0) plan.dataAt = -1;
    if (walk.frameNumber == 0) walk.firstTransparent = info.transparentIndex;
    if (plan.dataAt < 0) {
        if (asked) walk.failure = kFrameEmpty;
    } else {
        walk.failure = nullptr;
    }

    if (walk.tiles >= 2) return PutTile(stream, walk, plan, table);
    // A frame with pixels over an earlier one, with no table of its own, is
    // merged onto the picture so far; any other frame starts the picture.
    const bool compose = walk.frameNumber > 0 && (disposalMethod == 1 || disposalMethod == 2) &&
                         !local.size && walk.hasBase && plan.dataAt >= 0;
    PlanFrame(walk, plan, table, compose);
    if (stream->GetC() >= 0) SkipSubBlocks(stream);
    return true;
}

void RxImageGIF::PlanFrame(Walk& walk, const FramePlan& plan, const ColorTable& table,
                           bool compose) {
    if (compose) {
        walk.merges.push_back(plan);
        // The merged picture keeps the first frame's transparent index.
        info.transparentIndex = walk.firstTransparent;
        return;
    }
    walk.hasBase = true;
    walk.base = plan;
    walk.baseTable = table;
    walk.merges.clear();
}

// Decodes the picture the asked frame is made of, and leaves the stream
// where the walk stopped.
bool RxImageGIF::ComposeAsked(RxStream* stream, Walk& walk) {
    const int32_t end = stream->Tell();
    const FramePlan& base = walk.base;
    if (!Create(base.width, base.height, base.bpp, ImageFormat::GIF)) return false;
    ApplyPalette(walk.baseTable, base.transparent);
    if (base.dataAt >= 0 && !ReadFrameData(stream, base, Lines::Frame)) return Refuse(kCancelled);
    for (const FramePlan& plan : walk.merges) {
        if (!ReadFrameData(stream, plan, Lines::Merge)) return Refuse(kCancelled);
    }
    stream->Seek(end, 0);
    return true;
}

bool RxImageGIF::Refuse(const char* text) {
    SetError(text);
    return false;
}

// The palette of a frame (this image, just created at its depth) from its
// colour table; with a transparent index, short tables are filled up to 256
// entries with white.
void RxImageGIF::ApplyPalette(const ColorTable& table, int32_t transparent) {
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
    if (transparent != -1 && count < 256) {
        std::memset(r + count, 255, 256 - count);
        std::memset(g + count, 255, 256 - count);
        std::memset(b + count, 255, 256 - count);
        count = 256;
    }
    SetPalette(static_cast<uint32_t>(count), r, g, b);
}

// Decodes the data of a frame from its position, its lines going where
// `lines` says, and leaves the stream just past its last sub-block (the 0
// terminator), whatever the LZW data held. False when the caller stopped it.
bool RxImageGIF::ReadFrameData(RxStream* stream, const FramePlan& plan, Lines lines) {
    stream->Seek(plan.dataAt, 0);
    target.lines = lines;
    target.left = plan.left;
    target.top = plan.top;
    target.mask = static_cast<uint8_t>((1u << plan.bpp) - 1);
    target.skip = static_cast<uint8_t>(plan.transparent & 0xFF);
    interlaced = plan.interlaced;
    frameHeight = plan.height;
    rowStep = 8;
    rowPosition = 0;
    pass = 0;
    bufferIndex = kInputBufferSize + 1;
    bufferFill = 0;
    dataEnded = false;
    input = stream;
    DecodeLzw(plan.width);
    if (info.escape) return false;
    // The byte reader ran ahead by up to a buffer: go back to the first byte
    // it did not hand out, then over what the decoder left of the data.
    if (bufferIndex <= bufferFill) stream->Seek(bufferIndex - bufferFill, 1);
    if (!dataEnded) SkipSubBlocks(stream);
    return true;
}

// A tile of a tiled file: its pixels go onto the 24-bit picture of the
// screen, made at the first tile. This image holds the tile's palette.
bool RxImageGIF::PutTile(RxStream* stream, Walk& walk, const FramePlan& plan,
                         const ColorTable& table) {
    if (!Create(1, 1, plan.bpp, ImageFormat::GIF)) return false;
    ApplyPalette(table, plan.transparent);
    if (plan.dataAt >= 0) {
        info.frameIndex = info.frameCount - 1; // every tile is read
        if (!walk.canvas) {
            // Made under this decode's limits, not the defaults.
            walk.canvas.reset(new RxImage(ImageFormat::GIF));
            walk.canvas->SetLimits(info.limits);
            walk.canvas->Create(walk.screenWidth, walk.screenHeight, 24, ImageFormat::GIF);
        }
    }
    if (plan.dataAt < 0 || !walk.canvas->dib) {
        if (stream->GetC() >= 0) SkipSubBlocks(stream);
        return true;
    }
    for (int i = 0; i < 256; i++)
        target.colours[i] = GetPaletteColor(static_cast<uint8_t>(i));
    target.canvas = walk.canvas.get();
    if (!ReadFrameData(stream, plan, Lines::Tile)) return Refuse(kCancelled);
    return true;
}

bool RxImageGIF::FinishWalk(RxStream* stream, Walk& walk) {
    if (walk.tiles < 2) {
        if (walk.decodedAsked && !ComposeAsked(stream, walk)) return false;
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

// Hands one decoded line (indices) to where this frame's lines go; -1 once
// the frame has no row left for it.
int RxImageGIF::OutLine(uint8_t* line, int length) {
    int32_t y; // the frame's row, from its top
    if (interlaced) {
        if (pass > 3) return -1;
        y = rowPosition;
        rowPosition += rowStep;
        while (rowPosition >= frameHeight && pass <= 3) {
            pass++;
            if (pass > 1) rowStep /= 2;
            rowPosition = rowStep / 2;
        }
    } else {
        y = rowPosition++;
    }
    if (y < 0 || y >= frameHeight) return -1;
    switch (target.lines) {
    case Lines::Frame:
        StoreLine(y, line, length);
        break;
    case Lines::Merge:
        MergeLine(y, line, length);
        break;
    case Lines::Tile:
        TileLine(y, line, length);
        break;
    }
    return 0;
}

// Into this image's row, packed to its depth with every index masked to it.
void RxImageGIF::StoreLine(int32_t y, uint8_t* line, int length) {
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
    uint8_t* row = GetBits(GetHeight() - 1 - y);
    if (row) std::memcpy(row, line, bytes < info.effWidth ? bytes : info.effWidth);
}

// Over the picture so far at the frame's place: every pixel whose index is
// not the transparent one, where the frame lies inside the picture.
void RxImageGIF::MergeLine(int32_t y, const uint8_t* line, int length) {
    const int32_t width = GetWidth(), height = GetHeight();
    const int32_t top = target.top + y;
    if (top >= height) return;
    const int32_t count = width - target.left < length ? width - target.left : length;
    for (int32_t x = 0; x < count; x++) {
        const uint8_t index = line[x] & target.mask;
        if (index != target.skip) SetPixelIndex(target.left + x, height - 1 - top, index);
    }
}

// Onto the 24-bit picture of a tiled file, in the tile's colours.
void RxImageGIF::TileLine(int32_t y, const uint8_t* line, int length) {
    RxImage& canvas = *target.canvas;
    const int32_t top = target.top + y;
    if (top >= canvas.GetHeight()) return;
    const int32_t room = canvas.GetWidth() - target.left;
    const int32_t count = room < length ? room : length;
    uint8_t* p =
        canvas.GetBits(canvas.GetHeight() - 1 - top) + static_cast<size_t>(target.left) * 3;
    for (int32_t x = 0; x < count; x++, p += 3) {
        const RGBQUAD& c = target.colours[line[x] & target.mask];
        p[0] = c.rgbBlue;
        p[1] = c.rgbGreen;
        p[2] = c.rgbRed;
    }
}
