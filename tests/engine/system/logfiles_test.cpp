// Log files: levels, flags, the two modes, files that cannot be opened, and
// the system log that writes through the engine's log object.
#include "engine/system/KLogFiles.h"
#include "engine/system/KSystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string fileText(const char* name) {
    std::ifstream in(name); // text mode: a Windows line end reads as '\n'
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each test writes its logs in a fresh current folder of its own.
class LogFilesTest : public testing::Test {
  protected:
    void SetUp() override {
        _old = fs::current_path();
        _dir =
            fs::path(testing::TempDir()) /
            ("logs-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(_dir);
        fs::create_directories(_dir);
        fs::current_path(_dir);
    }
    void TearDown() override {
        fs::current_path(_old);
        fs::remove_all(_dir);
    }
    fs::path _old, _dir;
};

} // namespace

TEST_F(LogFilesTest, AppendModeWritesEachMessageWithALineEnd) {
    KLogFiles log(2);
    log.Write(3, "first %s %d");
    log.Write(3, "second");
    EXPECT_EQ(fileText("fatals.log"), "first %s %d\nsecond\n");
    log.Write(2, "error");
    log.Write(4, "debug");
    EXPECT_EQ(fileText("errors.log"), "error\n");
    EXPECT_EQ(fileText("debug.log"), "debug\n");

    log.Write(1, "hidden");
    EXPECT_FALSE(fs::exists("infos.log")); // infos start switched off
    log.SetInfosEnabled(true);
    log.Write(1, "shown");
    EXPECT_EQ(fileText("infos.log"), "shown\n");

    log.SetErrorsEnabled(false);
    log.Write(2, "dropped");
    EXPECT_EQ(fileText("errors.log"), "error\n");
    log.Write(0, "level 0");
    log.Write(5, "level 5");
    log.RemoveAll();
    for (const char* name : {"infos.log", "errors.log", "fatals.log", "debug.log"})
        EXPECT_FALSE(fs::exists(name)) << name;
}

TEST_F(LogFilesTest, KeepOpenModeTruncatesAndWritesUntilClose) {
    { std::ofstream("debug.log") << "old contents\n"; }
    KLogFiles log(1);
    log.Write(4, "one");
    log.Write(4, "two");
    log.Close();
    EXPECT_EQ(fileText("debug.log"), "one\ntwo\n");
    log.Write(4, "after close"); // files are closed: nothing is written, nothing crashes
    EXPECT_EQ(fileText("debug.log"), "one\ntwo\n");
}

TEST_F(LogFilesTest, KeepOpenModeSkipsAFileThatDidNotOpen) {
    fs::create_directory("errors.log"); // a folder in the way: the file cannot open
    KLogFiles log(1);
    log.Write(2, "lost");
    log.Write(3, "kept");
    log.Close();
    EXPECT_EQ(fileText("fatals.log"), "kept\n");
    EXPECT_TRUE(fs::is_directory("errors.log"));
}

TEST_F(LogFilesTest, EngineLogAppendsPerMessage) {
    KLogFiles::s_log.Write(3, "engine");
    KLogFiles::s_log.Write(3, "engine again");
    EXPECT_EQ(fileText("fatals.log"), "engine\nengine again\n");
}

TEST_F(LogFilesTest, SystemLogWritesThroughTheEngineLog) {
    KSystem::Log(2, "through the system");
    KSystem::Log(1, "infos are off");
    KSystem::Log(7, "no such level");
    EXPECT_EQ(fileText("errors.log"), "through the system\n");
    EXPECT_FALSE(fs::exists("infos.log"));
    KLogFiles::s_log.SetInfosEnabled(true);
    KSystem::Log(1, "infos on");
    KLogFiles::s_log.SetInfosEnabled(false);
    EXPECT_EQ(fileText("infos.log"), "infos on\n");
}
