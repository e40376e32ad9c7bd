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
