// On Windows the settings folder sits in the user's documents folder, taken
// from the engine.
#include "tests/game/screens/savedfiles_env.h"

#include "engine/KSystem.h"
#include "game/screens/settings.h"
#include "game/screens/settings_win.h"

#include <string>

TEST_F(SavedFilesTest, SettingsFolderIsInTheUserDocumentsFolder) {
    useUserDocumentsFolder();
    char out[kMaxPathSize];
    ASSERT_TRUE(settingsFolderPath(out, sizeof out));
    EXPECT_EQ(std::string(out), std::string(KSystem::GetDocumentsFolder()) + "\\Quellwick");
}
