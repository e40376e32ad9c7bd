// The generator is deterministic: a second run into a fresh folder writes the
// same bytes as the run that made the build's data folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/tools/data_files.h"
#include "tools/datagen/layout.h"

namespace {

TEST(Generator, SecondRunWritesTheSameBytes) {
    char dir[] = "/tmp/datagen_rerun_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string out = dir;
    const std::string command = std::string(QW_DATAGEN_EXE) + " --data " + out + "/data --icon " +
                                out + "/quellwick.ico > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);

    std::vector<std::string> names;
    for (const datagen::SheetInfo& s : datagen::kSheets)
        names.push_back(s.file);
    for (const char* n : datagen::kSampleNames)
        names.push_back(std::string(n) + ".wav");
    for (const char* n : datagen::kSongNames)
        names.push_back(std::string(n) + ".ogg");
    for (const std::string& name : names) {
        std::vector<std::uint8_t> built = datatest::readFile(datatest::dataPath(name));
        EXPECT_FALSE(built.empty()) << name;
        EXPECT_TRUE(built == datatest::readFile(out + "/data/" + name)) << name;
    }
    EXPECT_TRUE(datatest::readFile(QW_ICON_FILE) == datatest::readFile(out + "/quellwick.ico"));
    std::system(("rm -rf " + out).c_str());
}

} // namespace
