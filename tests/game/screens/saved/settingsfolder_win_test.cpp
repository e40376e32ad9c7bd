// Windows only: the settings folder in the user's documents folder, taken
// from the engine, and files that other programs hold locked.
#include "tests/game/screens/saved/savedfiles_env.h"

#include "engine/system/KSystem.h"
#include "game/screens/saved/gameoptions.h"
#include "game/screens/saved/hiscores.h"
#include "game/screens/saved/settingsfolder.h"
#include "game/screens/saved/settingsfolder_win.h"

#include <string>
#include <vector>
#include <windows.h>

TEST_F(SavedFilesTest, SettingsFolderIsInTheUserDocumentsFolder) {
    useUserDocumentsFolder();
    char out[kMaxPathSize];
    ASSERT_TRUE(settingsFolderPath(out, sizeof out));
    EXPECT_EQ(std::string(out), std::string(KSystem::GetDocumentsFolder()) + "\\Quellwick");
}

// A hiscore file held open without sharing by another program: the load
// empties the lists in memory only, and saves leave the file alone.
TEST_F(SavedFilesTest, LockedHiscoreFileIsNeitherReadNorOverwritten) {
    Bytes image(13200, 0);
    putLE(image, 0, 4321);
    writeFile("quellwick.his", image);
    HANDLE lock = CreateFileA(path("quellwick.his").c_str(), GENERIC_READ, 0, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    g_hiscores[0][0].score = 99;

    loadHiscores();
    EXPECT_EQ(g_hiscores[0][0].score, 0);
    g_hiscores[0][0].score = 5;
    saveHiscores();
    CloseHandle(lock);

    EXPECT_EQ(readFile("quellwick.his"), image);
    EXPECT_EQ(listFolder(), (std::vector<std::string>{"quellwick.his", "quellwick_time.his"}));
}
