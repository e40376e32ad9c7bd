// The GIF codec's default coder: runs of one pixel value written as codes
// that any LZW decoder expands, without a string table. After a clear the
// decoder's table grows by one entry per code; the coder lets that table
// grow into runs of 1, 2, 3 ... pixels of one value (the "run table") and
// then writes long runs as repeats of its longest entry.
#include "imagelib/codecs/RxImageGIF.h"

namespace {

// Writes each run of one pixel index as codes that any LZW decoder expands, keeping no string
// table. Only counters mirror the decoder's table: outCount counts codes since a clear, outBump
// marks where the width grows and outClear where a clear is forced. CompressRle gathers the runs
// and RleFlush writes each one in one of three ways: as literals, as a clear followed by runs of
// 1, 2, 3 ... pixels, or as repeats of the longest table run (tableMax) when tablePixel is the
// run's pixel.
constexpr int kMaxBits = 12;

} // namespace

void RxImageGIF::RleBlockOut(uint8_t byte) {
    rle.block[rle.blockLength++] = byte;
    if (rle.blockLength >= 255) RleBlockFlush();
}

void RxImageGIF::RleBlockFlush() {
    if (rle.blockLength > 0) {
        output->PutC(static_cast<uint8_t>(rle.blockLength));
        output->Write(rle.block, 1, static_cast<size_t>(rle.blockLength));
        rle.blockLength = 0;
    }
}

// Raw output: the code at the current size, least significant bit first.
void RxImageGIF::RleOutput(int code) {
    rle.buffer |= static_cast<uint32_t>(code) << rle.bufferBits;
    rle.bufferBits += rle.outBits;
    while (rle.bufferBits >= 8) {
        RleBlockOut(static_cast<uint8_t>(rle.buffer & 0xFF));
        rle.buffer >>= 8;
        rle.bufferBits -= 8;
    }
}

void RxImageGIF::RleClear() {
    rle.outBits = rle.outBitsInit;
    rle.outBump = rle.outBumpInit;
    rle.outClear = rle.outClearInit;
    rle.outCount = 0;
    rle.tableMax = 0;
    rle.justCleared = true;
}

// One code that the decoder's table follows: the size grows at the bump
// point, and a clear is written at the clear point.
void RxImageGIF::RleOutputPlain(int code) {
    rle.justCleared = false;
    RleOutput(code);
    rle.outCount++;
    // With initBits 9, the decoder's next free code reaches 512 on the 255th code after a clear,
    // so outBumpInit is 255. The next bump comes 512 codes later.
    if (rle.outCount >= rle.outBump) {
        rle.outBits++;
        rle.outBump += 1 << (rle.outBits - 1);
    }
    if (rle.outCount >= rle.outClear) {
        RleOutput(rle.codeClear);
        RleClear();
    }
}

uint32_t RxImageGIF::RleIsqrt(uint32_t x) {
    // Newton's method, starting from a power of two no smaller than the root. For x = 10 it starts
    // at 4, then (10/4 + 4)/2 = 3, which repeats.
    if (x < 2) return x;
    uint32_t r = 1;
    for (uint32_t v = x; v; v >>= 2)
        r <<= 1;
    for (;;) {
        const uint32_t v = (x / r + r) / 2;
        if (v == r || v == r + 1) return r;
        r = v;
    }
}

// Codes needed to write count pixels as runs 1, 2, 3 ... after a clear.
uint32_t RxImageGIF::RleTriangleCount(uint32_t count, uint32_t codes) {
    // Each full group of 1 + 2 + ... + codes pixels costs codes codes. The rest costs the smallest
    // n with n(n+1)/2 >= count, so count 10 gives 4.
    uint32_t cost = 0;
    const uint32_t perRepeat = codes * (codes + 1) / 2;
    while (count >= perRepeat) {
        cost += codes;
        count -= perRepeat;
    }
    if (count > 0) {
        uint32_t n = RleIsqrt(count);
        while (n * (n + 1) >= 2 * count)
            n--;
        while (n * (n + 1) < 2 * count)
            n++;
        cost += n;
    }
    return cost;
}

void RxImageGIF::RleResetOutClear() {
    // Return to the plain limit; a count already past it forces the clear now.
    rle.outClear = rle.outClearInit;
    if (rle.outCount >= rle.outClear) {
        RleOutput(rle.codeClear);
        RleClear();
    }
}

void RxImageGIF::RleFlushFromClear(int count) {
    // The limit is lifted so the table can grow. After a literal, the decoder defines baseCode as
    // two pixels, and code baseCode + n - 2 stands for n pixels. Count 7 is written as runs of 1,
    // 2 and 3 plus a literal.
    rle.outClear = rle.maxCodes;
    rle.tablePixel = rle.pixel;
    int n = 1;
    while (count > 0) {
        if (n == 1) {
            rle.tableMax = 1;
            RleOutputPlain(rle.pixel);
            count--;
        } else if (count >= n) {
            rle.tableMax = n;
            RleOutputPlain(rle.baseCode + n - 2);
            count -= n;
        } else if (count == 1) {
            rle.tableMax++;
            RleOutputPlain(rle.pixel);
            count = 0;
        } else {
            rle.tableMax++;
            RleOutputPlain(rle.baseCode + count - 2);
            count = 0;
        }
        n = rle.outCount == 0 ? 1 : n + 1;
    }
    RleResetOutClear();
}

void RxImageGIF::RleFlushWithTable(int count) {
    // Repeats of the longest entry are weighed against a clear and fresh runs. tableMax 5 and
    // count 23 cost 4 repeats plus 1 code for the rest, 5 in all, against 1 + 7 with a clear, so
    // the repeats win.
    int repeats = count / rle.tableMax;
    int rest = count % rle.tableMax;
    int restCost = rest ? 1 : 0;
    // Repeats that would overfill the table are capped, and the rest is costed as if written after
    // a clear.
    if (rle.outCount + repeats + restCost > rle.maxCodes) {
        repeats = rle.maxCodes - rle.outCount;
        rest = count - repeats * rle.tableMax;
        restCost = 1 + static_cast<int>(RleTriangleCount(static_cast<uint32_t>(rest),
                                                         static_cast<uint32_t>(rle.maxCodes)));
    }
    const uint32_t withClear =
        1 + RleTriangleCount(static_cast<uint32_t>(count), static_cast<uint32_t>(rle.maxCodes));
    if (withClear < static_cast<uint32_t>(repeats + restCost)) {
        RleOutput(rle.codeClear);
        RleClear();
        RleFlushFromClear(count);
        return;
    }
    rle.outClear = rle.maxCodes;
    for (; repeats > 0; repeats--)
        RleOutputPlain(rle.baseCode + rle.tableMax - 2);
    if (rest) {
        // A clear forced during the repeats emptied the table, so the rest is built up again from
        // it.
        if (rle.justCleared) {
            RleFlushFromClear(rest);
        } else if (rest == 1) {
            RleOutputPlain(rle.pixel);
        } else {
            RleOutputPlain(rle.baseCode + rest - 2);
        }
    }
    RleResetOutClear();
}

void RxImageGIF::RleFlushClearOrRep(int count) {
    const uint32_t withClear =
        1 + RleTriangleCount(static_cast<uint32_t>(count), static_cast<uint32_t>(rle.maxCodes));
    // Count 4 costs 1 + 3 with a clear, which is not less than 4, so 4 literals are written; count
    // 10 costs 5 and takes the clear.
    if (withClear < static_cast<uint32_t>(count)) {
        RleOutput(rle.codeClear);
        RleClear();
        RleFlushFromClear(count);
    } else {
        for (; count > 0; count--)
            RleOutputPlain(rle.pixel);
    }
}

void RxImageGIF::RleFlush() {
    if (rle.count == 1) {
        RleOutputPlain(rle.pixel);
    } else if (rle.justCleared) {
        RleFlushFromClear(rle.count);
    } else if (rle.tableMax < 2 || rle.tablePixel != rle.pixel) {
        RleFlushClearOrRep(rle.count);
    } else {
        RleFlushWithTable(rle.count);
    }
    rle.count = 0;
}

void RxImageGIF::CompressRle(int initBits, RxStream* stream) {
    output = stream;
    rle.codeClear = 1 << (initBits - 1);
    rle.codeEnd = rle.codeClear + 1;
    rle.baseCode = rle.codeEnd + 1;
    rle.outBumpInit = (1 << (initBits - 1)) - 1;
    rle.outClearInit = initBits <= 3 ? 9 : rle.outBumpInit - 1;
    rle.outBitsInit = initBits;
    rle.maxCodes = (1 << kMaxBits) - ((1 << (initBits - 1)) + 3);
    rle.count = 0;
    rle.pixel = -1;
    RleClear();
    rle.buffer = 0;
    rle.bufferBits = 0;
    rle.blockLength = 0;
    RleOutput(rle.codeClear);
    for (;;) {
        const int c = NextPixel();
        // The pixel starts at -1 and matches no index, so the first pixel opens a run, and the
        // final -1 from NextPixel flushes the last run.
        if (rle.count > 0 && c != rle.pixel) RleFlush();
        if (c < 0) break;
        if (rle.pixel == c) {
            rle.count++;
        } else {
            rle.pixel = c;
            rle.count = 1;
        }
    }
    RleOutput(rle.codeEnd);
    if (rle.bufferBits > 0) RleBlockOut(static_cast<uint8_t>(rle.buffer & 0xFF));
    RleBlockFlush();
    CheckWrite(output);
}
