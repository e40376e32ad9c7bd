// Data files over plain files and TAR members: result codes, seek/tell/read,
// member views that stay inside their member, corrupt and truncated archives.
// archive.tar and nested.tar were made with Debian's tar:
//   tar --format=ustar --owner=0 --group=0 --numeric-owner --mtime=@0
//       --no-recursion -cf archive.tar hello.txt DATA DATA/PIC.BIN next.txt
//   (nested.tar: outer.txt and a copy of archive.tar named inner.tar)
#include "engine/files/KDataFile.h"
#include "engine/system/KSystem.h"
#include "engine/files/KTarArchive.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Fixture paths are built from the QW_FIXTURES build macro; the trailing slash lets file names be
// appended directly.
const std::string kFixtures = std::string(QW_FIXTURES) + "/engine/";
const std::string kArchive = kFixtures + "archive.tar";
// Sixteen bytes long, which is the member size the short-read and seek-from-end checks below rely
// on.
const std::string kHello = "Hello, archive!\n";
const std::string kNext = "NEXT MEMBER BYTES";

// Reads the whole file as bytes; a file that cannot be opened gives an empty vector rather than an
// error.
std::vector<unsigned char> readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// Every call with the same name truncates and rewrites the same temp file, so the corrupt-archive
// loop reuses one path. The stream is closed on return, so the bytes are on disk before the caller
// opens the path.
std::string writeTemp(const std::string& name, const std::vector<unsigned char>& bytes) {
    const std::string path = testing::TempDir() + "qw-datafile-" + name;
    std::ofstream out(path, std::ios::binary);
    out.write((const char*)bytes.data(), (std::streamsize)bytes.size());
    return path;
}

// A ustar header block; the size field is written as given (octal text or not).
std::vector<unsigned char> tarHeader(const std::string& name, const std::string& sizeField,
                                     char type = '0') {
    // Only the name (offset 0, 100 bytes), size (124, 12 bytes), type flag (156) and "ustar" magic
    // with its terminator (257) are filled; every other byte, the checksum included, stays zero.
    std::vector<unsigned char> h(512, 0);
    // A name of 100 or more characters fills the field with no terminating zero, which the
    // unterminated-name case depends on.
    std::memcpy(h.data(), name.data(), std::min<size_t>(name.size(), 100));
    std::memcpy(h.data() + 124, sizeField.data(), std::min<size_t>(sizeField.size(), 12));
    h[156] = (unsigned char)type;
    std::memcpy(h.data() + 257, "ustar", 6);
    return h;
}

void append(std::vector<unsigned char>& to, const std::vector<unsigned char>& bytes) {
    to.insert(to.end(), bytes.begin(), bytes.end());
}

// Finds the length by seeking to the end (whence 2) and reading the position, then rewinds and
// reads everything. Read is skipped for an empty file because a zero-length Read returns 106,
// which would fail the expectation.
std::string contentOf(KDataFile& file) {
    uint32_t size = 0;
    EXPECT_EQ(file.Seek(0, 2), 0);
    EXPECT_EQ(file.Tell(size), 0);
    EXPECT_EQ(file.Seek(0, 0), 0);
    std::string bytes(size, '\0');
    if (size) {
        EXPECT_EQ(file.Read(&bytes[0], size), 0);
    }
    return bytes;
}

// Each archive is unlinked before it is deleted, so the global list never holds a freed pointer;
// the loop ends when First returns null.
void unmountAll() {
    KArchiveList& list = KArchiveList::s_archives;
    while (KDataFile* a = list.First()) {
        list.Unlink(a);
        delete a;
    }
}

// Undoes the global state the archive tests change: mounted archives and the program folder.
// Leftover mounts would break tests that expect an empty list, such as
// MissingArchiveMountsNothing.
class ArchiveTest : public testing::Test {
  protected:
    void SetUp() override { _savedFolder = KSystem::s_exeFolder; }
    void TearDown() override {
        unmountAll();
        KSystem::SetExeFolder(_savedFolder.c_str());
    }
    std::string _savedFolder;
};

} // namespace

TEST(DataFile, PlainFileCodes) {
    const std::string path = writeTemp("plain.bin", {'a', 'b', 'c', 'd', 'e'});
    KDataFile file;
    char buf[8] = {};
    // Codes seen here: 100 when the file is not open or is already open, 104 when the file is
    // missing, 102 for a bad mode or whence, 106 for a short or empty read.
    EXPECT_EQ(file.Read(buf, 1), 100);
    EXPECT_EQ(file.Seek(0, 0), 100);
    uint32_t pos = 0;
    EXPECT_EQ(file.Tell(pos), 100);
    EXPECT_EQ(file.Open((testing::TempDir() + "missing.bin").c_str(), 1000), 104);
    EXPECT_EQ(file.Open(path.c_str(), 999), 102);
    ASSERT_EQ(file.Open(path.c_str(), 1000), 0);
    EXPECT_EQ(file.Open(path.c_str(), 1000), 100);

    EXPECT_EQ(contentOf(file), "abcde");
    EXPECT_EQ(file.Seek(1, 0), 0);
    // Whence 1 is relative to the current position: 1 + 2 puts the position at 3 of 5.
    EXPECT_EQ(file.Seek(2, 1), 0);
    EXPECT_EQ(file.Tell(pos), 0);
    EXPECT_EQ(pos, 3u);
    EXPECT_EQ(file.Read(buf, 0), 106);
    // From position 3 only two of the five bytes remain, so asking for three is a short read.
    EXPECT_EQ(file.Read(buf, 3), 106); // only two bytes left
    // Two bytes back from the end of a 5-byte file is position 3, so the next two bytes are "de".
    EXPECT_EQ(file.Seek(-2, 2), 0);
    EXPECT_EQ(file.Read(buf, 2), 0);
    EXPECT_EQ(std::string(buf, 2), "de");
    EXPECT_EQ(file.Seek(0, 3), 102);
    EXPECT_EQ(file.Close(), 0);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.Read(buf, 1), 100);
}

TEST_F(ArchiveTest, MembersAreFoundByNameIgnoringCase) {
    ASSERT_EQ(KDataFile::MountArchive(kArchive.c_str()), 0);
    EXPECT_EQ(KArchiveList::s_archives._count, 1);
    std::vector<unsigned char> pic;
    // 600 bytes of i*7 modulo 256; more than 512, so this member's data spans two tar blocks.
    for (int i = 0; i < 600; i++)
        pic.push_back((unsigned char)(i * 7));
    const struct {
        const char* name;
        std::string content;
    } cases[] = {
        {"hello.txt", kHello},
        {"HELLO.TXT", kHello},
        {"data/pic.bin", std::string(pic.begin(), pic.end())},
        {"data\\pic.bin", std::string(pic.begin(), pic.end())},
        {"next.txt", kNext},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KDataFile file;
        ASSERT_EQ(file.Open(c.name, 1000), 0);
        EXPECT_EQ(contentOf(file), c.content);
    }
    KDataFile file;
    EXPECT_EQ(file.Open("DATA", 1000), 104); // a folder entry is no file
    EXPECT_EQ(file.Open("absent.txt", 1000), 104);
}

TEST_F(ArchiveTest, MemberReadsStopAtTheMemberEnd) {
    ASSERT_EQ(KDataFile::MountArchive(kArchive.c_str()), 0);
    KDataFile file;
    ASSERT_EQ(file.Open("hello.txt", 1000), 0);
    std::string buf(600, '#');
    // Only the member's 16 bytes may arrive; the rest of the buffer must keep its fill, proving no
    // padding or following header leaks in.
    EXPECT_EQ(file.Read(&buf[0], 600), 106); // short read: the member has 16 bytes
    EXPECT_EQ(buf.substr(0, 16), kHello);
    EXPECT_EQ(buf.substr(16), std::string(584, '#')); // nothing of the padding or next header
    EXPECT_EQ(file.Read(&buf[0], 1), 106);            // at the end
    // Seeking before the member start is accepted; the failure only shows on the following read.
    EXPECT_EQ(file.Seek(-1, 0), 0);
    EXPECT_EQ(file.Read(&buf[0], 1), 106); // before the member
    // Four back from the 16-byte end is offset 12, the "ve!\n" at the end of kHello.
    EXPECT_EQ(file.Seek(-4, 2), 0);
    EXPECT_EQ(file.Read(&buf[0], 4), 0);
    EXPECT_EQ(buf.substr(0, 4), "ve!\n");
}

TEST_F(ArchiveTest, NamesInsideTheProgramFolderLoseTheFolder) {
    ASSERT_EQ(KDataFile::MountArchive(kArchive.c_str()), 0);
    // Names that start with this folder are looked up without it, but the prefix comparison is
    // case-sensitive, as the second open shows.
    KSystem::SetExeFolder("C:\\Games\\Quellwick");
    KDataFile file;
    ASSERT_EQ(file.Open("c:\\games\\quellwick\\hello.txt", 1000), 0);
    EXPECT_EQ(contentOf(file), kHello);
    KDataFile upper;
    EXPECT_EQ(upper.Open("C:\\Games\\Quellwick\\hello.txt", 1000), 104); // test is case-sensitive
}

TEST_F(ArchiveTest, ArchiveInsideAMountedArchive) {
    ASSERT_EQ(KDataFile::MountArchive((kFixtures + "nested.tar").c_str()), 0);
    // "inner.tar" is not on disk; it resolves as a member of the already mounted nested.tar,
    // giving a second mounted archive.
    ASSERT_EQ(KDataFile::MountArchive("inner.tar"), 0);
    EXPECT_EQ(KArchiveList::s_archives._count, 2);
    KDataFile next;
    ASSERT_EQ(next.Open("next.txt", 1000), 0);
    EXPECT_EQ(contentOf(next), kNext);
    KDataFile outer;
    ASSERT_EQ(outer.Open("outer.txt", 1000), 0);
    EXPECT_EQ(contentOf(outer), "outer only\n");
}

TEST(TarArchive, MissingArchiveMountsNothing) {
    // A missing archive returns 104 and leaves the global list empty.
    EXPECT_EQ(KDataFile::MountArchive((kFixtures + "no-such.tar").c_str()), 104);
    EXPECT_EQ(KArchiveList::s_archives.First(), nullptr);
}

// Archives damaged in different ways answer a search with a code, never a
// view that reaches outside the file.
TEST(TarArchive, CorruptArchivesFailCleanly) {
    const std::vector<unsigned char> good = readAll(kArchive);
    // 10240 bytes is 20 blocks of 512. The members take 8 blocks: hello.txt 2, DATA 1,
    // DATA/PIC.BIN 3 (header plus 600 bytes), next.txt 2. That is why noEnd keeps 512 * 8 bytes.
    ASSERT_EQ(good.size(), 10240u);
    std::vector<unsigned char> noEnd(good.begin(),
                                     good.begin() + 512 * 8); // all members, no zero blocks
    // The first header plus only 10 of hello.txt's 16 data bytes.
    std::vector<unsigned char> cutInData(good.begin(), good.begin() + 512 + 10);
    // Octal 77777777777 is 8589934591 bytes, far past the 1536 bytes this file holds.
    std::vector<unsigned char> hugeSize = tarHeader("big.bin", "77777777777");
    append(hugeSize, std::vector<unsigned char>(1024, 0));
    std::vector<unsigned char> binarySize = tarHeader("bin.bin", "");
    // A set high bit in the first size byte marks the GNU base-256 binary size form; the last size
    // byte makes the value 1.
    binarySize[124] = 0x80;
    binarySize[135] = 1;
    append(binarySize, std::vector<unsigned char>(1536, 0));
    std::string longName(100, 'n');
    // A 100-character name exactly fills the name field, leaving no terminator before the next
    // field.
    std::vector<unsigned char> unterminated = tarHeader(longName, "00000000003");
    append(unterminated, {'x', 'y', 'z'});
    // Padding to 2048 bytes leaves zero blocks after the data, so the archive ends normally.
    unterminated.resize(2048, 0);
    // The size is surrounded by spaces instead of zero-padded octal and is still read as 3.
    std::vector<unsigned char> spaced = tarHeader("spaced.txt", "    3 ");
    append(spaced, {'a', 'b', 'c'});
    spaced.resize(2048, 0);

    const struct {
        const char* what;
        std::vector<unsigned char> bytes;
        const char* asked;
        int32_t code;
        std::string content;
    } cases[] = {
        {"no closing block, present", noEnd, "next.txt", 0, kNext},
        {"no closing block, absent", noEnd, "absent", 106, ""},
        {"cut inside member data", cutInData, "hello.txt", 106, ""},
        {"cut before member", cutInData, "next.txt", 106, ""},
        {"size past the end", hugeSize, "big.bin", 106, ""},
        {"size past the end, other name", hugeSize, "other", 106, ""},
        {"binary size field", binarySize, "bin.bin", 106, ""},
        {"unterminated name", unterminated, longName.c_str(), 0, "xyz"},
        {"space-padded size", spaced, "spaced.txt", 0, "abc"},
        {"empty file", {}, "x", 106, ""},
        {"single zero block", std::vector<unsigned char>(512, 0), "x", 104, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KTarArchive archive;
        ASSERT_EQ(archive.Open(writeTemp("corrupt.tar", c.bytes).c_str()), 0);
        KDataFile member;
        EXPECT_EQ(archive.FindMember(c.asked, &member), c.code);
        // The member may be open only when the search succeeded; any failure must leave it closed.
        EXPECT_EQ(member.IsOpen(), c.code == 0);
        if (c.code == 0) {
            EXPECT_EQ(contentOf(member), c.content);
        }
    }
}

#ifndef _WIN32
// An archive made now by the system's tar (GNU format, a member name in
// capitals, a member of exactly one block followed by another member).
TEST_F(ArchiveTest, ArchiveMadeByTarNow) {
    const std::string dir = testing::TempDir() + "qw-tar-now";
    const std::string tarPath = testing::TempDir() + "qw-tar-now.tar";
    // Exactly one block, so this member's data ends on a block boundary and the next header
    // follows immediately.
    std::string block(512, 'b'), tail = "tail member\n";
    ASSERT_EQ(std::system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "/Sub'").c_str()), 0);
    std::ofstream(dir + "/Sub/BLOCK.BIN", std::ios::binary) << block;
    std::ofstream(dir + "/tail.txt", std::ios::binary) << tail;
    const std::string command = "tar --format=gnu -C '" + dir + "' -cf '" + tarPath +
                                "' Sub/BLOCK.BIN tail.txt 2>/dev/null";
    if (std::system(command.c_str()) != 0) GTEST_SKIP() << "no tar on this host";

    ASSERT_EQ(KDataFile::MountArchive(tarPath.c_str()), 0);
    KDataFile first;
    // The member is stored as Sub/BLOCK.BIN; a lower-case name with a backslash still finds it.
    ASSERT_EQ(first.Open("sub\\block.bin", 1000), 0);
    EXPECT_EQ(contentOf(first), block);
    char extra = 0;
    // Reading past the one-block member must fail rather than return bytes of tail.txt's header.
    EXPECT_EQ(first.Read(&extra, 1), 106); // the next header stays unread
    KDataFile second;
    ASSERT_EQ(second.Open("TAIL.TXT", 1000), 0);
    EXPECT_EQ(contentOf(second), tail);
}
#endif
