// Streams: memory streams (growth, seeking past the end, read-only caller
// blocks, overflow) and file streams around caller-owned files.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "imagelib/RxStream.h"

// Exercises RxMemoryStream and RxFileStream through the same read, write, seek and status calls,
// checking results on short, empty and failing input. A memory stream either reads a caller's
// block, which it never writes or frees, or, after Open, grows its own buffer in 4096-byte steps
// tracked by edge. Seek origins 0, 1 and 2 count from the start, the current position and the end.
// A file stream wraps a caller's FILE and leaves it open on Close. Both types fail every call when
// they have no block or file.
TEST(RxMemoryStream, ReadCountsWholeElements) {
    uint8_t block[10];
    for (int i = 0; i < 10; i++)
        block[i] = static_cast<uint8_t>(i);
    RxMemoryStream s(block, 10);
    uint8_t out[12] = {};
    // 12 bytes are asked for and 10 copied, but only 10 / 4 = 2 whole elements are counted.
    EXPECT_EQ(s.Read(out, 4, 3), 2u); // 10 bytes copied, 2 whole elements
    EXPECT_EQ(out[9], 9);
    EXPECT_EQ(s.Tell(), 10);
    EXPECT_TRUE(s.Eof());
    EXPECT_EQ(s.Read(out, 1, 1), 0u);
    EXPECT_EQ(s.GetC(), -1);
    EXPECT_EQ(s.Tell(), 10);
    // Origin 2 counts from the end, so the position is 10 - 3 = 7.
    EXPECT_TRUE(s.Seek(-3, 2));
    EXPECT_EQ(s.GetC(), 7);
    EXPECT_EQ(s.Read(nullptr, 1, 1), 0u);
    EXPECT_EQ(s.Read(out, 0, 5), 0u);
    EXPECT_EQ(s.Read(out, SIZE_MAX, SIZE_MAX), 0u); // 2 bytes left, no whole element
}

TEST(RxMemoryStream, SeekRulesAndPositionsPastTheEnd) {
    RxMemoryStream s;
    ASSERT_TRUE(s.Open());
    uint8_t data[100];
    std::memset(data, 0xAB, sizeof(data));
    EXPECT_EQ(s.Write(data, 1, 100), 100u);
    // Seeking 5 past the end of 100 bytes is allowed. Eof then holds and Error reports 1 until a
    // write.
    EXPECT_TRUE(s.Seek(5, 2));
    EXPECT_EQ(s.Tell(), 105);
    EXPECT_TRUE(s.Eof());
    EXPECT_EQ(s.Error(), 1);
    uint8_t out[4];
    EXPECT_EQ(s.Read(out, 1, 4), 0u);
    // A write at 105 extends the stream to 108 and clears the error.
    EXPECT_EQ(s.Write(data, 1, 3), 3u);
    EXPECT_EQ(s.Size(), 108);
    EXPECT_EQ(s.Error(), 0);
    // The gap left by the seek reads as zeros, never as old heap bytes.
    for (int i = 100; i < 105; i++)
        EXPECT_EQ(s.buffer[i], 0) << i;
    EXPECT_FALSE(s.Seek(-1, 0));
    EXPECT_FALSE(s.Seek(0, 3));
    // Negative targets and origin 3 are refused, and the position stays at 108.
    EXPECT_FALSE(s.Seek(-200, 1));
    EXPECT_EQ(s.Tell(), 108);
    EXPECT_TRUE(s.Seek(2, 0));
    // Origin 1 counts from the current position: 2 + 3 = 5.
    EXPECT_TRUE(s.Seek(3, 1));
    EXPECT_EQ(s.Tell(), 5);
    EXPECT_TRUE(s.Flush());
}

TEST(RxMemoryStream, GrowsInWholePages) {
    struct Case {
        size_t write;
        int32_t edge;
    } cases[] = {{1, 4096}, {4096, 4096}, {4097, 8192}, {10000, 12288}};
    for (const Case& c : cases) {
        RxMemoryStream s;
        ASSERT_TRUE(s.Open());
        EXPECT_EQ(s.edge, 0);
        std::string bytes(c.write, 'x');
        EXPECT_EQ(s.Write(bytes.data(), 1, c.write), c.write);
        EXPECT_EQ(s.edge, c.edge) << c.write;
        EXPECT_EQ(s.Size(), static_cast<int32_t>(c.write));
    }
    RxMemoryStream s;
    ASSERT_TRUE(s.Open());
    for (int i = 0; i < 5000; i++)
        ASSERT_TRUE(s.PutC(static_cast<uint8_t>(i)));
    // 5000 single-byte writes cross one page boundary, so the stream holds two pages.
    EXPECT_EQ(s.edge, 8192);
    EXPECT_TRUE(s.Seek(4999, 0));
    EXPECT_EQ(s.GetC(), (4999 & 255));
}

TEST(RxMemoryStream, CallersBlockIsOnlyRead) {
    uint8_t block[4] = {1, 2, 3, 4};
    RxMemoryStream s(block, 4);
    EXPECT_FALSE(s.ownsBuffer);
    // A stream over a caller's block refuses every write at any position, and Close leaves the
    // block alone.
    EXPECT_EQ(s.Write("zz", 1, 2), 0u);
    EXPECT_FALSE(s.PutC(9));
    EXPECT_TRUE(s.Seek(0, 2));
    EXPECT_EQ(s.Write("zz", 1, 2), 0u);
    EXPECT_EQ(s.buffer, block);
    EXPECT_EQ(block[0], 1);
    EXPECT_TRUE(s.Close());
    EXPECT_EQ(block[3], 4); // not freed: ASan would complain
}

TEST(RxMemoryStream, GrowthPastTheLimitFailsTheWrite) {
    RxMemoryStream s;
    ASSERT_TRUE(s.Open());
    // Seeking near kMaxSize does not grow the stream. The 4-byte write would end past the limit,
    // so it is refused whole.
    ASSERT_TRUE(s.Seek(RxMemoryStream::kMaxSize - 2, 0));
    EXPECT_EQ(s.Write("abcd", 1, 4), 0u);
    EXPECT_TRUE(s.Seek(0, 0));
    EXPECT_EQ(s.Write("a", SIZE_MAX / 2, 3), 0u); // element size × count wraps
    // Neither failed write changed the size.
    EXPECT_EQ(s.Size(), 0);
}

TEST(RxMemoryStream, WithoutABlockEverythingFails) {
    RxMemoryStream s;
    uint8_t b[2];
    EXPECT_EQ(s.Read(b, 1, 1), 0u);
    EXPECT_EQ(s.Write(b, 1, 1), 0u);
    EXPECT_FALSE(s.PutC(1));
    EXPECT_FALSE(s.Seek(0, 0));
    // With no block, Tell and Size return -1, while RxFileStream's Tell returns 0 with no file.
    EXPECT_EQ(s.Tell(), -1);
    EXPECT_EQ(s.Size(), -1);
    EXPECT_FALSE(s.Flush());
    EXPECT_TRUE(s.Eof());
    EXPECT_EQ(s.Error(), -1);
    EXPECT_EQ(s.GetC(), -1);
    EXPECT_TRUE(s.Close());
    ASSERT_TRUE(s.Open());
    EXPECT_FALSE(s.Open()); // only on a stream without a block
}

namespace {

std::string TempPath(const char* name) {
    const char* dir = std::getenv("TMPDIR");
    // Falls back to the current directory when TMPDIR is unset or empty.
    return std::string(dir && *dir ? dir : ".") + "/" + name;
}

} // namespace

TEST(RxFileStream, CallersFileStaysOpenAndSizeKeepsThePosition) {
    const std::string path = TempPath("rx_stream_test.bin");
    FILE* f = std::fopen(path.c_str(), "w+b");
    ASSERT_NE(f, nullptr);
    {
        RxFileStream s(f);
        EXPECT_FALSE(s.ownsFile);
        EXPECT_EQ(s.Write("hello world", 1, 11), 11u);
        EXPECT_TRUE(s.PutC('!'));
        EXPECT_TRUE(s.Flush());
        EXPECT_TRUE(s.Seek(3, 0));
        // Size reports 12 bytes without moving the position set by the seek.
        EXPECT_EQ(s.Size(), 12);
        EXPECT_EQ(s.Tell(), 3);
        EXPECT_EQ(s.GetC(), 'l');
        char out[16] = {};
        // After GetC the position is 4, so only 8 of the 16 bytes asked for remain.
        EXPECT_EQ(s.Read(out, 1, 16), 8u);
        EXPECT_STREQ(out, "o world!");
        EXPECT_EQ(s.Read(out, 1, 1), 0u);
        EXPECT_TRUE(s.Eof());
        EXPECT_EQ(s.GetC(), -1);
        EXPECT_EQ(s.Error(), 0);
        // Close on a caller's file leaves it open, as the fseek below checks.
        EXPECT_TRUE(s.Close());
    }
    EXPECT_EQ(std::fseek(f, 0, SEEK_SET), 0); // still open
    EXPECT_EQ(std::fgetc(f), 'h');
    std::fclose(f);
    std::remove(path.c_str());
}

TEST(RxFileStream, WithoutAFileEverythingFails) {
    RxFileStream s(nullptr);
    uint8_t b[2];
    EXPECT_TRUE(s.Close());
    EXPECT_EQ(s.Read(b, 1, 1), 0u);
    EXPECT_EQ(s.Write(b, 1, 1), 0u);
    EXPECT_FALSE(s.Seek(0, 0));
    // Tell yields 0 here, while Size yields -1.
    EXPECT_EQ(s.Tell(), 0);
    EXPECT_EQ(s.Size(), -1);
    EXPECT_FALSE(s.Flush());
    EXPECT_TRUE(s.Eof());
    EXPECT_EQ(s.Error(), -1);
    EXPECT_FALSE(s.PutC(1));
    EXPECT_EQ(s.GetC(), -1);
}
