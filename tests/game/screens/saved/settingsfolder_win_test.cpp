// Windows only: the settings folder in the user's documents folder, taken
// from the engine, and files that another program holds locked.
#include "tests/game/screens/saved/savedfiles_env.h"

#include "engine/system/KSystem.h"
#include "game/screens/saved/gameoptions.h"
#include "game/screens/saved/hiscores.h"
#include "game/screens/saved/prizecounters.h"
#include "game/screens/saved/settingsfolder.h"
#include "game/screens/saved/settingsfolder_win.h"

#include <cstring>
#include <string>
#include <vector>
#include <windows.h>

TEST_F(SavedFilesTest, SettingsFolderIsInTheUserDocumentsFolder) {
    useUserDocumentsFolder();
    char out[kMaxPathSize];
    ASSERT_TRUE(settingsFolderPath(out, sizeof out));
    EXPECT_EQ(std::string(out), std::string(KSystem::GetDocumentsFolder()) + "\\Quellwick");
}

namespace {

// Another program that holds a file open without sharing until released.
class FileHolder {
  public:
    explicit FileHolder(const std::string& path) {
        ready_ = CreateEventA(nullptr, TRUE, FALSE, "qw-hold-ready");
        release_ = CreateEventA(nullptr, TRUE, FALSE, "qw-hold-release");
        char self[MAX_PATH];
        GetModuleFileNameA(nullptr, self, sizeof self);
        std::string program(self);
        program = program.substr(0, program.find_last_of('\\') + 1) + "qw_hold_file.exe";
        std::string command = "\"" + program + "\" \"" + path + "\" qw-hold-ready qw-hold-release";
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        if (CreateProcessA(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                           nullptr, &startup, &process_)) {
            CloseHandle(process_.hThread);
            held_ = WaitForSingleObject(ready_, 20000) == WAIT_OBJECT_0;
        }
    }
    bool held() const { return held_; }
    // Lets the file go and waits until the other program has ended.
    void release() {
        SetEvent(release_);
        if (process_.hProcess) WaitForSingleObject(process_.hProcess, 20000);
    }
    ~FileHolder() {
        release();
        if (process_.hProcess) CloseHandle(process_.hProcess);
        CloseHandle(ready_);
        CloseHandle(release_);
    }

  private:
    HANDLE ready_ = nullptr;
    HANDLE release_ = nullptr;
    PROCESS_INFORMATION process_ = {};
    bool held_ = false;
};

} // namespace

// A saved file that another program holds at start-up cannot be read: its
// list or counters start empty in memory, and nothing is saved over it, while
// it is held or after it was let go, for the rest of the run. The other files
// are saved as usual.
TEST_F(SavedFilesTest, FileHeldByAnotherProgramIsNeverOverwritten) {
    const char* const names[] = {"quellwick.his", "quellwick_time.his", "quellwick.prize"};
    const size_t sizes[] = {13200, 4400, 60};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i]);
        setDocumentsFolder(documents_.c_str()); // a new run
        for (size_t j = 0; j < 3; ++j)
            writeFile(names[j], j == i ? pattern(sizes[j], 0x21) : Bytes(sizes[j], 0));
        const Bytes history = readFile(names[i]);
        FileHolder holder(path(names[i]));
        ASSERT_TRUE(holder.held());

        loadHiscores();
        loadPrizes();
        EXPECT_EQ(g_hiscores[0][0].score, 0);
        EXPECT_EQ(g_timeHiscores[0].score, 0);
        EXPECT_EQ(g_prizes[0], 0);
        insertHiscore(g_hiscores[0], 0, HiscoreEntry{10, 0, 0, 0, 0, 0, 0, "HELD"});
        holder.release();
        insertHiscore(g_timeHiscores, 0, HiscoreEntry{20, 0, 0, 0, 0, 0, 0, "FREE"});
        raisePrize(PrizeId::Robot);
        savePrizes();

        EXPECT_EQ(readFile(names[i]), history);
        for (size_t j = 0; j < 3; ++j)
            if (j != i) {
                EXPECT_NE(readFile(names[j]), Bytes(sizes[j], 0)) << names[j];
            }
        std::memset(g_hiscores, 0, sizeof g_hiscores);
        std::memset(g_timeHiscores, 0, sizeof g_timeHiscores);
        std::memset(g_prizes, 0, sizeof g_prizes);
    }
}

namespace {

// A second handle on a file, as a sync or backup tool, a virus scanner or a
// viewer holds it: opened with the access and the sharing given, until
// released.
class HeldFile {
  public:
    HeldFile(const std::string& path, DWORD access, DWORD share)
        : handle_(CreateFileA(path.c_str(), access, share, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~HeldFile() { release(); }
    bool held() const { return handle_ != INVALID_HANDLE_VALUE; }
    void release() {
        if (held()) CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
    }

  private:
    HANDLE handle_;
};

constexpr DWORD kShareRead = FILE_SHARE_READ;
constexpr DWORD kShareWrite = FILE_SHARE_WRITE;
constexpr DWORD kShareDelete = FILE_SHARE_DELETE;

} // namespace

// While another program holds a saved file, the new content cannot be moved
// over it. A holder that shares writing lets the save write the file in
// place: it then holds what the move would have left (the new image, and
// behind it the rest of a longer file), and the save says so. A holder that
// shares no writing keeps the old file whole, and the save fails. No
// temporary file is left either way.
TEST_F(SavedFilesTest, SaveWhileAnotherProgramHoldsTheFile) {
    constexpr DWORD reads = GENERIC_READ;
    constexpr DWORD readsAndWrites = GENERIC_READ | GENERIC_WRITE;
    struct Case {
        DWORD access, share;
        size_t oldSize;
        bool saved;
    } const cases[] = {
        {reads, kShareRead | kShareWrite, 200, true},
        {reads, kShareRead | kShareWrite | kShareDelete, 200, true},
        {readsAndWrites, kShareRead | kShareWrite, 60, true},
        {readsAndWrites, kShareRead | kShareWrite | kShareDelete, 108, true},
        {reads, kShareRead, 200, false},
        {reads, kShareRead | kShareDelete, 60, false},
        {reads, 0, 200, false},
        {readsAndWrites, 0, 108, false},
    };
    const Bytes image = pattern(108, 0x51);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "access " << std::hex << c.access << " share " << c.share
                                        << std::dec << ", old file " << c.oldSize);
        const Bytes old = pattern(c.oldSize, 0x07);
        writeFile("options.dat", old);
        HeldFile holder(path("options.dat"), c.access, c.share);
        ASSERT_TRUE(holder.held());

        const bool saved = writeSettingsFile("options.dat", image.data(), image.size());
        holder.release();

        EXPECT_EQ(saved, c.saved);
        EXPECT_EQ(readFile("options.dat"), c.saved ? savedOver(old, image) : old);
        EXPECT_EQ(listFolder(), std::vector<std::string>{"options.dat"});
    }
}

// A new hiscore row saved while a sync tool holds "quellwick.his" with read
// and write sharing (with or without delete sharing) is in the list at the
// next start.
TEST_F(SavedFilesTest, HiscoreSavedWhileTheFileIsHeldIsThereAtTheNextStart) {
    for (DWORD share : {kShareRead | kShareWrite, kShareRead | kShareWrite | kShareDelete}) {
        SCOPED_TRACE(share);
        setDocumentsFolder(documents_.c_str()); // a new run
        writeFile("quellwick.his", Bytes(13200, 0));
        writeFile("quellwick_time.his", Bytes(4400, 0));
        loadHiscores();
        {
            HeldFile holder(path("quellwick.his"), GENERIC_READ, share);
            ASSERT_TRUE(holder.held());
            insertHiscore(g_hiscores[1], 0, HiscoreEntry{4321, 0, 0, 0, 0, 0, 0, "HELD"});
        }

        std::memset(g_hiscores, 0, sizeof g_hiscores);
        setDocumentsFolder(documents_.c_str()); // the next start
        loadHiscores();
        EXPECT_EQ(g_hiscores[1][0].score, 4321);
        EXPECT_EQ(hiscoreName(g_hiscores[1][0]), "HELD");
        EXPECT_EQ(listFolder(), (std::vector<std::string>{"quellwick.his", "quellwick_time.his"}));
    }
}
