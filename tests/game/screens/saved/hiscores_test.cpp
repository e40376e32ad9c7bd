// The hiscore lists against their files: load and reset decisions, the file
// layout, the place rule and the insertion.
#include "tests/game/screens/saved/savedfiles_env.h"

#include "game/screens/saved/hiscores.h"
#include "game/screens/saved/savedfile.h"
#include "game/screens/saved/settingsfolder.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr size_t kRow = 44;
constexpr size_t kMain = 13200;
constexpr size_t kTime = 4400;

// A file image with one row filled: the seven integers and a name.
void putRow(Bytes& image, size_t offset, const int32_t (&fields)[7], const char* name) {
    for (int i = 0; i < 7; ++i)
        putLE(image, offset + 4 * i, fields[i]);
    std::memcpy(&image.at(offset + 28), name, std::strlen(name) + 1);
}

HiscoreEntry entry(int32_t score, const char* name) {
    HiscoreEntry e = {};
    e.score = score;
    setHiscoreName(e, name);
    return e;
}

// A list whose row r holds the score first - r * step.
void fillList(HiscoreEntry* list, int32_t first, int32_t step) {
    for (int r = 0; r < kHiscoreRows; ++r)
        list[r] = entry(first - r * step, "x");
}

} // namespace

class HiscoreFiles : public SavedFilesTest {};

// A missing, empty or short main file empties the three difficulty lists and
// writes that file only; a good time-trial file is kept and loaded.
TEST_F(HiscoreFiles, MissingOrShortMainFileResetsOnlyTheDifficultyLists) {
    const long mainSizes[] = {-1, 0, 13199};
    for (long size : mainSizes) {
        SCOPED_TRACE(size);
        Bytes time(kTime, 0);
        putRow(time, 0, {5000, 1, 2, 3, 4, 5, 6}, "TIMER");
        writeFile("quellwick_time.his", time);
        if (size >= 0)
            writeFile("quellwick.his", pattern(static_cast<size_t>(size), 9));
        else
            std::remove(path("quellwick.his").c_str());
        g_hiscores[1][7].score = 99;
        std::memset(g_timeHiscores, 0, sizeof g_timeHiscores);

        loadHiscores();

        for (int d = 0; d < kHiscoreLists; ++d)
            for (int r = 0; r < kHiscoreRows; ++r)
                ASSERT_EQ(g_hiscores[d][r].score, 0);
        EXPECT_EQ(readFile("quellwick.his"), Bytes(kMain, 0));
        EXPECT_EQ(readFile("quellwick_time.his"), time);
        EXPECT_EQ(g_timeHiscores[0].score, 5000);
        EXPECT_EQ(g_timeHiscores[0].tripleCombos, 6);
        EXPECT_EQ(hiscoreName(g_timeHiscores[0]), "TIMER");
    }
}

// A main file of the wrong length is kept as "quellwick.his.damaged" (the
// newest such file replaces an older one) before the fresh file is written.
// A whole file is read and a missing one written fresh, with no copy made.
TEST_F(HiscoreFiles, DamagedMainFileIsKeptUnderAnotherName) {
    struct Case {
        long size; // -1: no file
        bool olderCopy, kept;
    } const cases[] = {
        {13000, true, true},  {8800, false, true}, {0, true, true},
        {13200, true, false}, {-1, false, false},  {-1, true, false},
    };
    const Bytes older = pattern(500, 0x77);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << (c.olderCopy ? ", older copy" : ""));
        for (const std::string& name : listFolder())
            std::filesystem::remove(path(name.c_str()));
        if (c.olderCopy) writeFile("quellwick.his.damaged", older);
        const Bytes damaged = pattern(c.size < 0 ? 0 : static_cast<size_t>(c.size), 0x31);
        if (c.size >= 0) writeFile("quellwick.his", damaged);

        loadHiscores();

        if (c.kept) {
            EXPECT_EQ(readFile("quellwick.his.damaged"), damaged);
        } else if (c.olderCopy) {
            EXPECT_EQ(readFile("quellwick.his.damaged"), older);
        } else {
            EXPECT_FALSE(exists("quellwick.his.damaged"));
        }
        EXPECT_EQ(readFile("quellwick.his"), c.size == 13200 ? damaged : Bytes(kMain, 0));
        EXPECT_EQ(g_hiscores[0][0].score, c.size == 13200 ? getLE(damaged, 0) : 0);
        std::vector<std::string> files = {"quellwick.his"};
        if (c.kept || c.olderCopy) files.push_back("quellwick.his.damaged");
        EXPECT_EQ(listFolder(), files);
    }
}

namespace {
// Moves as the system does, but any move onto a kept copy fails, refused or
// not.
SavedFileMove s_copyMove = SavedFileMove::Failed;
SavedFileMove moveAllButCopies(const char* from, const char* to) {
    const std::string target(to);
    if (target.size() > 8 && target.compare(target.size() - 8, 8, ".damaged") == 0)
        return s_copyMove;
    std::error_code ec;
    std::filesystem::rename(from, to, ec);
    return ec ? SavedFileMove::Failed : SavedFileMove::Moved;
}
} // namespace

// A damaged main file of which no copy can be kept is not written over for
// the rest of the run: the lists start empty in memory, and a new entry goes
// to the time-trial file only. The next run keeps it and starts afresh.
TEST_F(HiscoreFiles, DamagedMainFileThatCannotBeKeptIsNotWrittenOver) {
    for (SavedFileMove copyMove : {SavedFileMove::Failed, SavedFileMove::Refused}) {
        SCOPED_TRACE(static_cast<int>(copyMove));
        for (const std::string& name : listFolder())
            std::filesystem::remove(path(name.c_str()));
        setDocumentsFolder(documents_.c_str()); // a new run
        const Bytes damaged = pattern(13000, 0x31);
        writeFile("quellwick.his", damaged);
        s_copyMove = copyMove;
        setSavedFileReplacer(moveAllButCopies);
        g_hiscores[1][3].score = 40;

        loadHiscores();
        insertHiscore(g_hiscores[0], 0, entry(800, "EASY"));
        insertHiscore(g_timeHiscores, 0, entry(900, "TIME"));

        EXPECT_EQ(g_hiscores[1][3].score, 0);
        EXPECT_EQ(readFile("quellwick.his"), damaged);
        EXPECT_EQ(getLE(readFile("quellwick_time.his"), 0), 900);
        EXPECT_EQ(listFolder(), (std::vector<std::string>{"quellwick.his", "quellwick_time.his"}));

        setSavedFileReplacer(nullptr);
        setDocumentsFolder(documents_.c_str()); // the next run
        loadHiscores();
        EXPECT_EQ(readFile("quellwick.his.damaged"), damaged);
        EXPECT_EQ(readFile("quellwick.his"), Bytes(kMain, 0));
    }
}

// A whole file is used in the order it has, unsorted rows included, and is
// not written.
TEST_F(HiscoreFiles, WholeMainFileLoadsAsItIs) {
    Bytes image(kMain, 0);
    putRow(image, 4400 + 0 * kRow, {5, 0, 0, 0, 0, 0, 0}, "LOW");
    putRow(image, 4400 + 1 * kRow, {900, 7, 0, 0, 0, 0, 1}, "HIGH");
    putRow(image, 8800 + 99 * kRow, {-3, 0, 0, 0, 0, 0, 0}, "LAST");
    writeFile("quellwick.his", image);

    loadHiscores();

    EXPECT_EQ(g_hiscores[1][0].score, 5);
    EXPECT_EQ(g_hiscores[1][1].score, 900);
    EXPECT_EQ(g_hiscores[1][1].bestBullseyeRow, 7);
    EXPECT_EQ(hiscoreName(g_hiscores[1][1]), "HIGH");
    EXPECT_EQ(g_hiscores[2][99].score, -3);
    EXPECT_EQ(readFile("quellwick.his"), image);
    EXPECT_FALSE(exists("quellwick_time.his"));
}

// A short time file replaces only the bytes it holds.
TEST_F(HiscoreFiles, ShortTimeFileReplacesOnlyItsBytes) {
    writeFile("quellwick.his", Bytes(kMain, 0));
    fillList(g_timeHiscores, 1000, 10);
    g_timeHiscores[2].duckTriples = 44;
    const Bytes head = pattern(100, 3);
    writeFile("quellwick_time.his", head);

    loadHiscores();

    EXPECT_EQ(g_timeHiscores[0].score, getLE(head, 0));
    EXPECT_EQ(g_timeHiscores[1].tripleCombos, getLE(head, 44 + 24));
    EXPECT_EQ(g_timeHiscores[2].ufoTriples, getLE(head, 88 + 8)); // bytes 96-99
    EXPECT_EQ(g_timeHiscores[2].balloonTriples, 0);               // from byte 100 on: kept
    EXPECT_EQ(g_timeHiscores[2].duckTriples, 44);
    EXPECT_EQ(g_timeHiscores[3].score, 970);
    EXPECT_EQ(readFile("quellwick_time.his"), head);
}

// A main file that exists but cannot be read may still hold a history: the
// lists are emptied in memory and nothing is written.
TEST_F(HiscoreFiles, UnreadableMainFileIsNotOverwritten) {
    ASSERT_TRUE(std::filesystem::create_directory(path("quellwick.his")));
    g_hiscores[0][0] = entry(77, "MEM");
    Bytes time(kTime, 0);
    putRow(time, 0, {321, 0, 0, 0, 0, 0, 0}, "T");
    writeFile("quellwick_time.his", time);

    loadHiscores();

    EXPECT_EQ(g_hiscores[0][0].score, 0);
    EXPECT_TRUE(std::filesystem::is_directory(path("quellwick.his")));
    EXPECT_EQ(g_timeHiscores[0].score, 321);
    EXPECT_EQ(readFile("quellwick_time.his"), time);
}

TEST_F(HiscoreFiles, ResetEmptiesAllFourListsAndWritesBothFiles) {
    fillList(g_hiscores[2], 500, 1);
    fillList(g_timeHiscores, 500, 1);
    resetHiscores();
    EXPECT_EQ(readFile("quellwick.his"), Bytes(kMain, 0));
    EXPECT_EQ(readFile("quellwick_time.his"), Bytes(kTime, 0));
    EXPECT_EQ(g_timeHiscores[0].score, 0);
    EXPECT_EQ(hiscoreName(g_hiscores[2][0]), "");
}

// Row 3 of the hard list starts at 8800 + 3 * 44 = 8932: seven little-endian
// integers, then the name and its terminator in 16 bytes.
TEST_F(HiscoreFiles, InsertedEntrySitsAtItsFileOffset) {
    fillList(g_hiscores[2], 1000, 100);
    const int32_t place = placeNewScore(2, 0, 750);
    ASSERT_EQ(place, 3);
    HiscoreEntry e = {750, -2, 3, 4, 5, 6, 0x01020304, {}};
    setHiscoreName(e, "ACE");
    insertHiscore(hiscoreListFor(2, 0), place, e);

    const Bytes file = readFile("quellwick.his");
    ASSERT_EQ(file.size(), kMain);
    const Bytes expected = {
        0xEE, 0x02, 0,    0,                                        // score 750
        0xFE, 0xFF, 0xFF, 0xFF,                                     // best bullseye row -2
        3,    0,    0,    0,    4, 0, 0, 0, 5, 0, 0, 0, 6, 0, 0, 0, // triples, bonuses
        4,    3,    2,    1,                                        // triple combos 0x01020304
        'A',  'C',  'E',  0,    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(Bytes(file.begin() + 8932, file.begin() + 8932 + 44), expected);
    EXPECT_EQ(getLE(file, 8932 + kRow), 700); // the old row 3, moved down
    EXPECT_EQ(readFile("quellwick_time.his"), Bytes(kTime, 0));
}

// The place rule: the first row whose score is less than or equal to the new
// one; nothing for a score of 0 or below, or below every row of a full list.
TEST_F(HiscoreFiles, PlaceRule) {
    struct Case {
        int32_t first, step; // the list: row r holds first - r * step
        int32_t score, place;
    } const cases[] = {
        {1000, 10, 1000, 0},        // equal to row 0: goes above it
        {1000, 10, 995, 1},         // between rows 0 and 1
        {1000, 10, 0, -1},          // a score of 0 never enters
        {1000, 10, -5, -1},         //
        {10 + 99 * 10, 10, 10, 99}, // full list whose row 99 holds 10 takes 10 ...
        {10 + 99 * 10, 10, 15, 99}, // ... and anything below row 98
        {10 + 99 * 10, 10, 5, -1},  // ... and refuses 5
        {0, 0, 1, 0},               // empty list
        {-1, 0, 1, 0},              // rows of a damaged file below 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << "/" << c.step << " score " << c.score);
        fillList(g_hiscores[0], c.first, c.step);
        EXPECT_EQ(findHiscorePlace(g_hiscores[0], c.score), c.place);
    }
}

// A time-trial game goes to the time-trial list whatever the difficulty holds.
TEST_F(HiscoreFiles, TimeTrialUsesTheTimeListAtAnyDifficulty) {
    for (int d = 0; d < kHiscoreLists; ++d)
        fillList(g_hiscores[d], 100000, 0);
    fillList(g_timeHiscores, 1000, 10);
    for (int32_t difficulty : {0, 1, 2, 7, -1}) {
        SCOPED_TRACE(difficulty);
        EXPECT_EQ(hiscoreListFor(difficulty, 1), g_timeHiscores);
        EXPECT_EQ(placeNewScore(difficulty, 1, 985), 2);
        EXPECT_EQ(g_hiscorePlace, 2);
    }
    EXPECT_EQ(placeNewScore(1, 0, 985), -1);
    EXPECT_EQ(g_hiscorePlace, -1);
}

// Insertion at row 0 moves rows 0-98 down and drops row 99; at row 99 nothing
// moves. Both files are written.
TEST_F(HiscoreFiles, InsertionShiftsRowsDown) {
    for (int r = 0; r < kHiscoreRows; ++r)
        g_hiscores[1][r] = entry(1000 - r, std::to_string(r).c_str());
    insertHiscore(g_hiscores[1], 0, entry(5000, "TOP"));
    EXPECT_EQ(hiscoreName(g_hiscores[1][0]), "TOP");
    for (int r = 1; r < kHiscoreRows; ++r) {
        ASSERT_EQ(g_hiscores[1][r].score, 1000 - (r - 1)) << r;
        ASSERT_EQ(hiscoreName(g_hiscores[1][r]), std::to_string(r - 1));
    }
    insertHiscore(g_hiscores[1], 99, entry(902, "LAST"));
    EXPECT_EQ(g_hiscores[1][98].score, 1000 - 97);
    EXPECT_EQ(hiscoreName(g_hiscores[1][99]), "LAST");

    const Bytes file = readFile("quellwick.his");
    ASSERT_EQ(file.size(), kMain);
    EXPECT_EQ(getLE(file, 4400), 5000);
    EXPECT_EQ(getLE(file, 4400 + 99 * kRow), 902);
    EXPECT_EQ(readFile("quellwick_time.his").size(), kTime);
}

// A damaged name that fills all 16 bytes is read as at most 16 characters, and
// the stored bytes are never changed: load and save give the file back.
TEST_F(HiscoreFiles, UnterminatedNameRoundTrips) {
    Bytes image = pattern(kMain, 0x41);
    std::memset(&image[28], 'Z', 16);
    writeFile("quellwick.his", image);
    const Bytes time = pattern(kTime, 0x61);
    writeFile("quellwick_time.his", time);

    loadHiscores();
    EXPECT_EQ(hiscoreName(g_hiscores[0][0]), std::string(16, 'Z'));
    saveHiscores();

    EXPECT_EQ(readFile("quellwick.his"), image);
    EXPECT_EQ(readFile("quellwick_time.his"), time);
}

TEST_F(HiscoreFiles, NamesAreCutToFifteenCharacters) {
    HiscoreEntry e = {};
    std::memset(e.name, 'Q', sizeof e.name);
    setHiscoreName(e, "ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(hiscoreName(e), "ABCDEFGHIJKLMNO");
    setHiscoreName(e, "AB");
    EXPECT_EQ(hiscoreName(e), "AB");
    EXPECT_EQ(e.name[3], 'D'); // bytes behind the terminator keep what they held
    setHiscoreName(e, "");
    EXPECT_EQ(hiscoreName(e), "");
}

// A file longer than the lists keeps its length: only the record is replaced.
TEST_F(HiscoreFiles, LongerFileKeepsItsTail) {
    Bytes image(20000, 0);
    const Bytes tail = pattern(20000 - kMain, 5);
    std::copy(tail.begin(), tail.end(), image.begin() + kMain);
    writeFile("quellwick.his", image);

    loadHiscores();
    insertHiscore(g_hiscores[0], 0, entry(123, "LONG"));

    const Bytes file = readFile("quellwick.his");
    ASSERT_EQ(file.size(), 20000u);
    EXPECT_EQ(getLE(file, 0), 123);
    EXPECT_EQ(Bytes(file.begin() + kMain, file.end()), tail);
}
