// The generator as a program: a second run into a fresh folder writes the
// same bytes as the run that made the build's data folder; the contact sheet
// holds a tile for every cell; bad command lines and unwritable folders fail
// with a message and a non-zero exit code.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "tests/tools/data_files.h"
#include "tools/datagen/layout.h"

namespace {

// The generator's exit code (-1 when it did not exit normally).
int run(const std::string& args) {
    int status =
        std::system((std::string(QW_DATAGEN_EXE) + " " + args + " > /dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Generator, SecondRunWritesTheSameBytes) {
    char dir[] = "/tmp/datagen_rerun_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string out = dir;
    ASSERT_EQ(run("--data " + out + "/data --icon " + out + "/quellwick.ico"), 0);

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

TEST(Generator, WritesTheContactSheet) {
    char dir[] = "/tmp/datagen_contact_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string out = dir;
    ASSERT_EQ(run("--data " + out + " --no-sound --contact-sheet " + out + "/contact.png"), 0);
    datatest::Picture sheet = datatest::loadPicture(out + "/contact.png");
    // Ten tiles of 260 x 300 pixels to a row, one tile per cell.
    EXPECT_EQ(sheet.width, 2600);
    EXPECT_EQ(sheet.height, int((datagen::kCellCount + 9) / 10) * 300);
    EXPECT_TRUE(datatest::readFile(out + "/song01.ogg").empty()) << "no sound was asked for";
    std::system(("rm -rf " + out).c_str());
}

TEST(Generator, FailsOnBadCommandLinesAndUnwritableFolders) {
    const struct {
        const char* args;
        int code;
    } cases[] = {{"", 2},
                 {"--data", 2},
                 {"--data /tmp/x --loud", 2},
                 {"--data /proc/no/such/folder --no-sound", 1},
                 {"--data /tmp/datagen_unused --no-sound --icon /proc/no/such.ico", 1}};
    for (const auto& c : cases)
        EXPECT_EQ(run(c.args), c.code) << c.args;
    std::system("rm -rf /tmp/datagen_unused");
}

} // namespace
