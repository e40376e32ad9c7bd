// Windows shell helpers: the folder test. (Opening a page is not run here:
// it would start a browser.)
#include "game/screens/core/strings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

TEST(Shell, DirectoryExistsOnlyForFolders) {
    fs::path folder = fs::temp_directory_path() / "qw-shell-test";
    fs::create_directories(folder);
    fs::path file = folder / "plain.txt";
    std::FILE* f = std::fopen(file.string().c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_TRUE(directoryExists(folder.wstring().c_str()));
    EXPECT_FALSE(directoryExists(file.wstring().c_str()));
    EXPECT_FALSE(directoryExists((folder / "missing").wstring().c_str()));
    fs::remove_all(folder);
}
