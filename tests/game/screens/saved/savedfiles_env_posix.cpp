// Native runs: the documents folder is a temporary folder made once per run
// and removed at exit.
#include "tests/game/screens/saved/savedfiles_env.h"

#include <cstdlib>
#include <filesystem>

namespace {

struct TempFolder {
    std::string path;
    TempFolder() {
        std::string base = std::filesystem::temp_directory_path().string() + "/qw-saved-XXXXXX";
        if (char* made = mkdtemp(base.data())) path = made;
    }
    ~TempFolder() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

} // namespace

std::string testDocumentsFolder() {
    static TempFolder folder;
    return folder.path;
}
