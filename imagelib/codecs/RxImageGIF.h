// RxImageGIF: reads GIF87a/GIF89a files (one frame, composed over earlier
// frames where the file asks for it, or all tiles of a tiled file composed
// into one 24-bit picture) and writes GIF89a files, single or multipage,
// with one of three coders: run lengths (the default), plain codes or LZW.
// The byte reader, the LZW decoder, the coders and the block writers are
// this codec's own. Decoding is in RxImageGIF.cpp, encoding in
// RxImageGIFEncode.cpp, the run-length coder in RxImageGIFRle.cpp.
// A decode's work follows the data its frames hold, not the sizes they
// claim: frames the asked one is not made of are passed over as bytes.
//
// The codec option word (info.codecOptions) picks the coder, read through
// CodecOptionBits: a compression a TIFF decode left there picks none.
#pragma once

#include "imagelib/RxImage.h"

namespace RxGifCoder {
enum : uint32_t { Rle = 0, Plain = 1, Lzw = 2 };
}

class RxImageGIF : public RxImage {
  public:
    static constexpr int kInputBufferSize = 16384;
    static constexpr int kMaxCodes = 4096;
    static constexpr int kHashSize = 5003;

    RxImageGIF();
    ~RxImageGIF() override;

    bool Decode(RxStream* stream);
    bool Encode(RxStream* stream);
    // Writes the count images as frames; local colour tables when asked.
    bool Encode(RxStream* stream, RxImage** images, int32_t count, bool localColorMaps);
    // The format dispatch's multipage entry: a codec object shows image and
    // writes the pages, each with its own colour table.
    static bool EncodePages(RxImage& image, RxStream* stream, RxImage** images, int32_t count);

    void SetDisposalMethod(int32_t method) { disposalMethod = method; }
    int32_t GetDisposalMethod() const { return disposalMethod; }
    void SetLoops(int32_t count) { loops = count; }
    int32_t GetLoops() const { return loops; }
    void SetComment(const char* text);
    const char* GetComment() const { return comment; }

  private:
    struct ColorTable {
        uint8_t rgb[256 * 3];
        int32_t size; // 0: none
    };
    struct Walk;      // the state of one decode's walk over the blocks
    struct FramePlan; // where a frame's data lies and how it is drawn
    struct LzwRun;    // the output line and code chain of one LZW decode
    // Where OutLine puts the lines of the frame being decoded: into this
    // image (the frame itself), merged onto this image (the picture so far)
    // or onto the 24-bit picture of a tiled file.
    enum class Lines { Frame, Merge, Tile };

    // --- decoding ---
    // False, with brokenBlock saying why, when the block is cut short or
    // not of the size its kind has.
    bool DecodeExtension(RxStream* stream);
    int GetByte();
    int OutLine(uint8_t* line, int length);
    void InitDecoder(int size);
    int GetNextCode();
    int DecodeLzw(int lineLength);
    bool RestartCodes(int size, LzwRun& run);
    void TakeFirstCode(int code, LzwRun& run);
    void PushChain(int code, LzwRun& run);
    void EmitStack(LzwRun& run);
    int ReadFrame(RxStream* stream);
    bool ReadTable(RxStream* stream, int flags, ColorTable* table);
    bool DecodeFrame(RxStream* stream, Walk& walk, const uint8_t* descriptor);
    void PlanFrame(Walk& walk, const FramePlan& plan, const ColorTable& table, bool compose);
    bool ReadFrameData(RxStream* stream, const FramePlan& plan, Lines lines);
    bool ComposeAsked(RxStream* stream, Walk& walk);
    void ApplyPalette(const ColorTable& table, int32_t transparent);
    bool PutTile(RxStream* stream, Walk& walk, const FramePlan& plan, const ColorTable& table);
    void StoreLine(int32_t y, uint8_t* line, int length);
    void MergeLine(int32_t y, const uint8_t* line, int length);
    void TileLine(int32_t y, const uint8_t* line, int length);
    bool FinishWalk(RxStream* stream, Walk& walk);
    // Sets the error text; false.
    bool Refuse(const char* text);

    // --- encoding ---
    bool EncodeHeader(RxStream* stream, int32_t screenWidth, int32_t screenHeight);
    void WriteColourTable(RxStream* stream) const;
    void EncodeExtension(RxStream* stream);
    void EncodeLoopExtension(RxStream* stream);
    void EncodeComment(RxStream* stream);
    void EncodeBody(RxStream* stream, bool localColorMap);
    bool EncodeRGB(RxStream* stream);
    bool EncodeTile(RxStream* stream, int32_t left, int32_t top, int32_t width, int32_t height);
    int NextPixel();
    static void PutWord(RxStream* stream, uint32_t word);
    void CompressNone(int initBits, RxStream* stream);
    void CompressLzw(int initBits, RxStream* stream);
    void CompressRle(int initBits, RxStream* stream);
    void StartCodes(int initBits, RxStream* stream);
    void Output(int code);
    void CharOut(uint8_t byte);
    void FlushPacket();
    void ClearHashTable();
    // Run-length coder.
    void RleOutput(int code);
    void RleOutputPlain(int code);
    void RleClear();
    void RleFlush();
    void RleFlushFromClear(int count);
    void RleResetOutClear();
    void RleFlushWithTable(int count);
    void RleFlushClearOrRep(int count);
    void RleBlockOut(uint8_t byte);
    void RleBlockFlush();
    static uint32_t RleTriangleCount(uint32_t count, uint32_t codes);
    static uint32_t RleIsqrt(uint32_t x);
    void CheckWrite(RxStream* stream);
    bool StreamFailed(RxStream* stream);

  public:
    // Graphic control as in the file: flags, delay, transparent index.
    struct {
        uint8_t flags;
        uint16_t delay;
        uint8_t transparentIndex;
    } graphicControl;

  private:
    // Line output.
    bool interlaced;
    int32_t rowPosition, rowStep, frameHeight, pass;
    struct {
        Lines lines;
        int32_t left, top;    // the frame's place on the picture (Merge, Tile)
        uint8_t mask;         // an index of the frame's depth
        uint8_t skip;         // the index that is not drawn (Merge)
        RxImage* canvas;      // the 24-bit picture (Tile)
        RGBQUAD colours[256]; // the frame's colours (Tile)
    } target;
    int32_t bufferIndex, bufferFill;
    uint8_t inputBuffer[kInputBufferSize];
    RxStream* input;
    // LZW decoder.
    int32_t codeSize, clearCode, endCode, firstFree, topSlot, nextSlot;
    int32_t bytesLeft, bitsLeft, currentByte;
    bool dataEnded; // the 0-length block that ends the data was read
    uint8_t blockBuffer[257];
    const uint8_t* blockPointer;
    uint8_t decodeStack[kMaxCodes];
    uint8_t suffix[kMaxCodes];
    uint16_t prefix[kMaxCodes];
    int32_t badCodeCount;
    // Encoder pixel scan and bit accumulator.
    int32_t scanColumn, scanRow, pixelsLeft;
    const uint8_t* scanLine;
    uint32_t accumulator;
    int32_t accumulatorBits;
    // LZW encoder tables and coder state.
    int32_t hashTable[kHashSize];
    uint16_t codeTable[kHashSize];
    int32_t bits, maxCode, freeCode, initialBits;
    bool clearFlag;
    RxStream* output;
    int32_t packetCount;
    uint8_t packet[256];
    bool writeFailed; // the stream reported an error during this save
    // Why the last extension block that stopped a walk was refused, or null.
    const char* brokenBlock;
    // Run-length coder state.
    struct {
        int32_t pixel, count;         // the current run
        int32_t tablePixel, tableMax; // the run table
        bool justCleared;
        int32_t outBits, outBitsInit; // code size
        int32_t outCount;             // codes since the last clear
        int32_t outBump, outBumpInit; // where the code size grows
        int32_t outClear, outClearInit;
        int32_t maxCodes; // codes allowed between clears
        int32_t codeClear, codeEnd, baseCode;
        uint32_t buffer;
        int32_t bufferBits;
        int32_t blockLength;
        uint8_t block[256];
    } rle;
    char comment[256];
    int32_t loops;
    int32_t disposalMethod;
};
