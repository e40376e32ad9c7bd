// Runs under Wine: the documents folder is the user's real one, taken the way
// the game takes it. The ctest wrapper (wine-documents.sh) runs these tests in
// a throw-away Wine prefix whose documents folder lies in a temporary HOME and
// sets QW_SAVED_SANDBOX; without it the tests refuse to touch the folder, so
// a developer's own "Quellwick" folder is never emptied.
#include "tests/game/screens/saved/savedfiles_env.h"

#include "engine/system/KSystem.h"
#include "game/screens/saved/settingsfolder_win.h"

#include <cstdlib>

std::string testDocumentsFolder() {
    const char* sandbox = std::getenv("QW_SAVED_SANDBOX");
    if (!sandbox || sandbox[0] != '1') {
        ADD_FAILURE() << "run through ctest: the documents folder must be a throw-away one";
        return std::string();
    }
    return KSystem::GetDocumentsFolder();
}
