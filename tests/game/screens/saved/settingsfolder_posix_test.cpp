// POSIX only: paths far longer than Windows takes (there a path ends at 260
// characters, well inside the saved files' own limit).
#include "tests/game/screens/saved/savedfiles_env.h"

#include "game/screens/saved/gameoptions.h"
#include "game/screens/saved/savedfile.h"
#include "game/screens/saved/settingsfolder.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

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
