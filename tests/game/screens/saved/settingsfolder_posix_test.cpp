// POSIX only: paths far longer than Windows takes (there a path ends at 260
// characters, well inside the saved files' own limit), and a settings folder
// where files may be changed but none created.
#include "tests/game/screens/saved/savedfiles_env.h"

#include "game/screens/saved/gameoptions.h"
#include "game/screens/saved/hiscores.h"
#include "game/screens/saved/savedfile.h"
#include "game/screens/saved/settingsfolder.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <linux/fs.h>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>

namespace fs = std::filesystem;

// The longest paths that fit (511 characters and the terminator) save and
// load like any other: the temporary file beside the target fits too.
TEST_F(SavedFilesTest, LongestPathsThatFitSaveAndLoad) {
    const std::string name = "options.dat";
    const size_t fixed = std::string("/Quellwick/").size() + name.size();
    for (size_t length : {size_t(507), size_t(508), size_t(511)}) {
        SCOPED_TRACE(length);
        // The documents folder: two nested folders that make up the length.
        const size_t extra = length - fixed - documents_.size() - 2;
        const std::string documents = documents_ + "/" + std::string(extra / 2, 'a') + "/" +
                                      std::string(extra - extra / 2, 'b');
        ASSERT_TRUE(fs::create_directories(documents));
        setDocumentsFolder(documents.c_str());
        char out[kMaxPathSize];
        ASSERT_TRUE(settingsFilePath(name.c_str(), out, sizeof out));
        ASSERT_EQ(std::strlen(out), length);
        createSettingsFolder();

        std::memset(&g_options, 0, sizeof g_options);
        g_options.music = 1;
        g_options.runCount = 41;
        saveOptions();
        std::memset(&g_options, 0, sizeof g_options);
        loadOptions();
        EXPECT_EQ(g_options.music, 1);
        EXPECT_EQ(g_options.runCount, 42);
        fs::remove_all(documents_ + "/" + std::string(extra / 2, 'a'));
    }
    setDocumentsFolder(documents_.c_str());

    // One character more does not fit a path buffer: reads and writes refuse
    // it alike, even where the system would take it.
    const std::string parent =
        documents_ + "/" + std::string(200, 'c') + "/" + std::string(200, 'e');
    ASSERT_TRUE(fs::create_directories(parent));
    const std::string tooLong = parent + "/" + std::string(kMaxPathSize - parent.size() - 1, 'd');
    ASSERT_EQ(tooLong.size(), kMaxPathSize);
    uint8_t byte = 7;
    EXPECT_FALSE(writeSavedFile(tooLong.c_str(), &byte, 1));
    EXPECT_FALSE(fs::exists(tooLong));
    EXPECT_TRUE(fs::is_empty(parent));
    {
        std::FILE* f = std::fopen(tooLong.c_str(), "wb");
        ASSERT_TRUE(f);
        std::fclose(f);
    }
    EXPECT_EQ(readSavedFile(tooLong.c_str(), &byte, 1).status, SavedFileRead::Failed);
    fs::remove_all(documents_ + "/" + std::string(200, 'c'));
}

namespace {

// Marks a folder immutable for as long as it lives: the files in it may
// still be changed, but none may be created, removed or renamed there. It
// takes the right to change that mark (root has it) and a file system that
// keeps it.
class ImmutableFolder {
  public:
    explicit ImmutableFolder(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY)) {
        made_ = fd_ >= 0 && setMark(true);
    }
    ~ImmutableFolder() { release(); }
    bool made() const { return made_; }
    void release() {
        if (made_) setMark(false);
        made_ = false;
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

  private:
    bool setMark(bool on) {
        int flags = 0;
        if (::ioctl(fd_, FS_IOC_GETFLAGS, &flags) != 0) return false;
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        return ::ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0;
    }
    int fd_;
    bool made_ = false;
};

} // namespace

// In a folder where files may be changed but none created, no temporary file
// can be made: an existing file is written in place (what the move would have
// left: the new image, and behind it the rest of a longer file) and the save
// says so; a missing file cannot be made and its save fails.
TEST_F(SavedFilesTest, FolderWhereNoFileMayBeCreated) {
    const Bytes oldOptions = pattern(200, 3);
    writeFile("options.dat", oldOptions);
    writeFile("quellwick.prize", pattern(20, 4));
    ImmutableFolder lock(folder());
    if (!lock.made()) GTEST_SKIP() << "this file system or user cannot mark a folder immutable";

    const Bytes options = pattern(108, 0x55);
    const Bytes prizes = pattern(60, 0x66);
    const bool optionsSaved = writeSettingsFile("options.dat", options.data(), options.size());
    const bool prizesSaved = writeSettingsFile("quellwick.prize", prizes.data(), prizes.size());
    const bool timeSaved = writeSettingsFile("quellwick_time.his", pattern(4400, 1).data(), 4400);
    lock.release();

    EXPECT_TRUE(optionsSaved);
    EXPECT_TRUE(prizesSaved);
    EXPECT_FALSE(timeSaved);
    EXPECT_EQ(readFile("options.dat"), savedOver(oldOptions, options));
    EXPECT_EQ(readFile("quellwick.prize"), prizes);
    EXPECT_EQ(listFolder(), (std::vector<std::string>{"options.dat", "quellwick.prize"}));
}

// There a damaged main hiscore file cannot be kept under another name, so it
// is not written over: the lists start empty, and what the run saves goes to
// the other files.
TEST_F(SavedFilesTest, DamagedHiscoreFileThatCannotBeKeptIsLeftAsItIs) {
    const Bytes damaged = pattern(8800, 0x31);
    writeFile("quellwick.his", damaged);
    writeFile("quellwick_time.his", Bytes(4400, 0));
    g_hiscores[2][5].score = 70;
    ImmutableFolder lock(folder());
    if (!lock.made()) GTEST_SKIP() << "this file system or user cannot mark a folder immutable";

    loadHiscores();
    insertHiscore(g_timeHiscores, 0, HiscoreEntry{900, 0, 0, 0, 0, 0, 0, "TIME"});
    insertHiscore(g_hiscores[0], 0, HiscoreEntry{800, 0, 0, 0, 0, 0, 0, "EASY"});
    lock.release();

    EXPECT_EQ(g_hiscores[2][5].score, 0);
    EXPECT_EQ(readFile("quellwick.his"), damaged);
    EXPECT_EQ(getLE(readFile("quellwick_time.his"), 0), 900);
    EXPECT_EQ(listFolder(), (std::vector<std::string>{"quellwick.his", "quellwick_time.his"}));
}
