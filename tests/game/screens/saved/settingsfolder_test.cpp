// The settings folder, its paths, and the crash-safe save under failures.
#include "tests/game/screens/saved/savedfiles_env.h"

#include "game/screens/saved/gameoptions.h"
#include "game/screens/saved/hiscores.h"
#include "game/screens/saved/prizecounters.h"
#include "game/screens/saved/savedfile.h"
#include "game/screens/saved/settingsfolder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

class SettingsFolder : public SavedFilesTest {};

TEST_F(SettingsFolder, IsMadeInTheDocumentsFolderAndKept) {
    const fs::path expected = fs::path(documents_) / "Quellwick";
    EXPECT_EQ(fs::path(folder()), expected);
    EXPECT_TRUE(fs::is_directory(expected));
    writeFile("keep.txt", {1, 2, 3});
    createSettingsFolder(); // an existing folder is left as it is
    EXPECT_EQ(readFile("keep.txt"), Bytes({1, 2, 3}));
}

// A plain file where the folder should be: nothing is made, every save fails
// quietly, and the values in memory are kept for the run.
TEST_F(SettingsFolder, PlainFileInItsPlace) {
    fs::remove_all(folder());
    { std::ofstream(folder(), std::ios::binary) << "not a folder"; }
    createSettingsFolder();
    ASSERT_TRUE(fs::is_regular_file(folder()));

    loadOptions();
    loadPrizes();
    loadHiscores();
    g_options.music = 0;
    saveOptions();
    prizeCounter(PrizeId::Car) = 4;
    savePrizes();
    insertHiscore(g_hiscores[0], 0, HiscoreEntry{10, 0, 0, 0, 0, 0, 0, "KEPT"});

    EXPECT_EQ(fs::file_size(folder()), 12u);
    EXPECT_EQ(g_options.music, 0);
    EXPECT_EQ(g_options.sound, 1);
    EXPECT_EQ(prizeCounter(PrizeId::Car), 4);
    EXPECT_EQ(hiscoreName(g_hiscores[0][0]), "KEPT");
    fs::remove(folder());
}

// A file that exists but cannot be read at start-up (here a folder in its
// place, which is then replaced by the player's file) may hold a history:
// nothing is saved over it for the rest of the run, while the other files
// are saved as usual.
TEST_F(SettingsFolder, FileThatFailedToLoadIsNeverSavedOver) {
    const char* const names[] = {"quellwick.his", "quellwick_time.his", "quellwick.prize",
                                 "options.dat"};
    const size_t sizes[] = {13200, 4400, 60, 108};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(names[i]);
        setDocumentsFolder(documents_.c_str()); // a new run
        fs::remove_all(folder());
        createSettingsFolder();
        for (size_t j = 0; j < 4; ++j)
            if (j != i) {
                writeFile(names[j], Bytes(sizes[j], 0));
            }
        ASSERT_TRUE(fs::create_directory(path(names[i])));
        loadHiscores();
        loadOptions();
        loadPrizes();

        fs::remove(path(names[i]));
        const Bytes history = pattern(sizes[i], 0x11);
        writeFile(names[i], history);
        insertHiscore(g_hiscores[0], 0, HiscoreEntry{10, 0, 0, 0, 0, 0, 0, "NEW"});
        insertHiscore(g_timeHiscores, 0, HiscoreEntry{20, 0, 0, 0, 0, 0, 0, "NEW"});
        raisePrize(PrizeId::Robot);
        savePrizes();
        g_options.effects = 0;
        saveOptions();

        EXPECT_EQ(readFile(names[i]), history);
        for (size_t j = 0; j < 4; ++j)
            if (j != i) {
                EXPECT_NE(readFile(names[j]), Bytes(sizes[j], 0)) << names[j];
            }
    }
}

namespace {
SavedFileMove failingMove(const char*, const char*) {
    return SavedFileMove::Failed;
}
SavedFileMove refusedMove(const char*, const char*) {
    return SavedFileMove::Refused;
}
} // namespace

// A save cut off before the move leaves the old file whole, and the temporary
// file is cleared away.
TEST_F(SettingsFolder, InterruptedSaveKeepsTheOldFile) {
    const Bytes old = pattern(108, 0x20);
    writeFile("options.dat", old);
    writeFile("quellwick.prize", pattern(60, 0x30));
    setSavedFileReplacer(failingMove);

    g_options.sound = 0;
    saveOptions();
    savePrizes();
    resetHiscores();

    EXPECT_EQ(readFile("options.dat"), old);
    EXPECT_EQ(readFile("quellwick.prize"), pattern(60, 0x30));
    EXPECT_EQ(listFolder(), (std::vector<std::string>{"options.dat", "quellwick.prize"}));

    setSavedFileReplacer(nullptr);
    saveOptions();
    EXPECT_EQ(readFile("options.dat")[0], 0);
    EXPECT_EQ(listFolder(), (std::vector<std::string>{"options.dat", "quellwick.prize"}));
}

// A move that the system refuses gives way to a write in place of an
// existing file: it then holds what the move would have left (the new image,
// and behind it the rest of a longer file), and the save says so. A missing
// file is not made that way. No temporary file is left.
TEST_F(SettingsFolder, RefusedMoveWritesAnExistingFileInPlace) {
    setSavedFileReplacer(refusedMove);
    const Bytes image = pattern(108, 0x51);
    for (long oldSize : {200L, 108L, 60L, 0L, -1L}) {
        SCOPED_TRACE(oldSize);
        std::filesystem::remove(path("options.dat"));
        const Bytes old = pattern(oldSize < 0 ? 0 : static_cast<size_t>(oldSize), 0x07);
        if (oldSize >= 0) writeFile("options.dat", old);

        const bool saved = writeSettingsFile("options.dat", image.data(), image.size());

        EXPECT_EQ(saved, oldSize >= 0);
        if (oldSize < 0) {
            EXPECT_TRUE(listFolder().empty());
            continue;
        }
        EXPECT_EQ(readFile("options.dat"), savedOver(old, image));
        EXPECT_EQ(listFolder(), std::vector<std::string>{"options.dat"});
    }
}

// A save cut short by a kill leaves its temporary file beside the target.
// Opening the settings folder clears those of every saved file and of the
// kept copy of a damaged hiscore file, and leaves the saved files and
// anything else in the folder alone.
TEST_F(SettingsFolder, OpeningClearsTemporaryFilesOfEarlierSaves) {
    const char* const leftovers[] = {"options.dat.tmp", "quellwick.prize.tmp", "quellwick.his.tmp",
                                     "quellwick_time.his.tmp", "quellwick.his.damaged.tmp"};
    for (const char* name : leftovers)
        writeFile(name, pattern(30, 0x40));
    writeFile("options.dat", pattern(108, 1));
    writeFile("quellwick.his.damaged", pattern(8800, 2));
    writeFile("notes.tmp", {1, 2});

    createSettingsFolder();

    EXPECT_EQ(listFolder(),
              (std::vector<std::string>{"notes.tmp", "options.dat", "quellwick.his.damaged"}));
    EXPECT_EQ(readFile("options.dat"), pattern(108, 1));
    EXPECT_EQ(readFile("quellwick.his.damaged"), pattern(8800, 2));
}

// A target that cannot be opened for writing is left alone (here a folder of
// that name).
TEST_F(SettingsFolder, TargetThatCannotBeOpenedIsSkipped) {
    ASSERT_TRUE(fs::create_directory(path("options.dat")));
    EXPECT_FALSE(writeSettingsFile("options.dat", pattern(108, 1).data(), 108));
    EXPECT_TRUE(fs::is_directory(path("options.dat")));
    EXPECT_EQ(listFolder(), std::vector<std::string>{"options.dat"});
}

// Paths are formed with a bound: one that does not fit counts as a file that
// cannot be opened; loads fall back, saves are skipped, no folder is made.
TEST_F(SettingsFolder, PathThatDoesNotFit) {
    const auto listDocuments = [this] {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(documents_))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> before = listDocuments();
    for (size_t length : {size_t(500), size_t(1023), size_t(4000)}) {
        SCOPED_TRACE(length);
        setDocumentsFolder((documents_ + "/" + std::string(length, 'd')).c_str());
        char out[kMaxPathSize];
        EXPECT_FALSE(settingsFilePath("quellwick_time.his", out, sizeof out));
        EXPECT_STREQ(out, "");

        createSettingsFolder();
        g_hiscores[1][0].score = 50;
        g_options.runCount = 9;
        g_prizes[0] = 3;
        loadHiscores();
        loadOptions();
        loadPrizes();
        EXPECT_EQ(g_hiscores[1][0].score, 0);
        EXPECT_EQ(g_options.runCount, 0);
        EXPECT_EQ(g_options.sound, 1);
        EXPECT_EQ(g_prizes[0], 0);
        saveOptions();
        saveHiscores();
        savePrizes();
    }
    setDocumentsFolder(documents_.c_str());
    EXPECT_EQ(listDocuments(), before);
    EXPECT_TRUE(listFolder().empty());
}

TEST_F(SettingsFolder, NoDocumentsFolderMeansNoPaths) {
    setDocumentsFolder(nullptr);
    char out[kMaxPathSize];
    EXPECT_FALSE(settingsFolderPath(out, sizeof out));
    setDocumentsFolder("");
    EXPECT_FALSE(settingsFilePath("options.dat", out, sizeof out));
    setDocumentsFolder(documents_.c_str());
    EXPECT_TRUE(settingsFilePath("options.dat", out, sizeof out));
}
