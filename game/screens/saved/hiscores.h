// The local hiscore lists: the HiscoreEntry record, the three difficulty lists
// and the time-trial list, their files "quellwick.his" and
// "quellwick_time.his", the rule that finds a new score's place and the
// insertion of a new entry.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// One list row, held with the same layout as in the hiscore files.
struct HiscoreEntry {
    int32_t score;
    int32_t bestBullseyeRow;
    int32_t ufoTriples;
    int32_t balloonTriples;
    int32_t duckTriples;
    int32_t superUfoBonuses;
    int32_t tripleCombos;
    // NUL-terminated ASCII; a damaged file may fill all 16 bytes, so read it
    // only through hiscoreName().
    char name[16];
};

constexpr size_t kHiscoreEntrySize = 44;
constexpr size_t kHiscoreNameSize = 16;
static_assert(sizeof(HiscoreEntry) == kHiscoreEntrySize, "hiscore row is 44 bytes");
static_assert(offsetof(HiscoreEntry, score) == 0 && offsetof(HiscoreEntry, bestBullseyeRow) == 4 &&
                  offsetof(HiscoreEntry, ufoTriples) == 8 &&
                  offsetof(HiscoreEntry, balloonTriples) == 12 &&
                  offsetof(HiscoreEntry, duckTriples) == 16 &&
                  offsetof(HiscoreEntry, superUfoBonuses) == 20 &&
                  offsetof(HiscoreEntry, tripleCombos) == 24 && offsetof(HiscoreEntry, name) == 28,
              "hiscore row layout");

constexpr int kHiscoreRows = 100;
constexpr int kHiscoreLists = 3; // easy, normal, hard
constexpr size_t kHiscoreFileSize = kHiscoreLists * kHiscoreRows * kHiscoreEntrySize;
constexpr size_t kTimeHiscoreFileSize = kHiscoreRows * kHiscoreEntrySize;
static_assert(kHiscoreFileSize == 13200 && kTimeHiscoreFileSize == 4400, "hiscore file sizes");

// Indexed by difficulty (0 easy, 1 normal, 2 hard), then row; row 0 is the best.
extern HiscoreEntry g_hiscores[kHiscoreLists][kHiscoreRows];
extern HiscoreEntry g_timeHiscores[kHiscoreRows];
// Row that the score of the game just ended takes, -1 for none.
extern int32_t g_hiscorePlace;

// Start-up: reads both files. A missing or short "quellwick.his" empties the
// three difficulty lists and rewrites that file, a short one after keeping a
// copy of it as "quellwick.his.damaged"; an unreadable one, or a short one of
// which no copy can be kept, empties them in memory only. "quellwick_time.his"
// is then taken as far as it goes. A file that could not be read (or kept) is
// not written for the rest of the run (settingsfolder.h).
void loadHiscores();
// Writes both files; a file that cannot be written is skipped silently.
void saveHiscores();
// Empties all four lists and writes both files.
void resetHiscores();

// The name of a row as a string: at most 16 bytes, stopping at the first NUL.
std::string hiscoreName(const HiscoreEntry& entry);
// Copies at most 15 characters of name and a terminator into the row; the
// bytes behind the terminator keep what they held.
void setHiscoreName(HiscoreEntry& entry, const char* name);

// The list a game uses: the time-trial list when timeTrial is not 0, else the
// list of the difficulty (clamped to 0-2).
HiscoreEntry* hiscoreListFor(int32_t difficulty, int32_t timeTrial);
// The row a score takes in a list: the first row whose score is less than or
// equal to it (an equal score goes above); -1 for a score of 0 or below, or
// when every row holds more.
int32_t findHiscorePlace(const HiscoreEntry* list, int32_t score);
// Sets g_hiscorePlace for a game just ended and returns it. Pre-filling the
// name being typed is the name entry's business.
int32_t placeNewScore(int32_t difficulty, int32_t timeTrial, int32_t score);
// Inserts entry at row place (0-99) of list: rows place..98 move one down, the
// old row 99 is lost; the name is copied with setHiscoreName. Then both files
// are saved.
void insertHiscore(HiscoreEntry* list, int32_t place, const HiscoreEntry& entry);
