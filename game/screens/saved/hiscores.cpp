// The local hiscore lists: storage, their two files, the place rule and the
// insertion of a new entry.
#include "game/screens/saved/hiscores.h"

#include "game/screens/saved/savedfile.h"
#include "game/screens/saved/settingsfolder.h"

#include <cstring>

HiscoreEntry g_hiscores[kHiscoreLists][kHiscoreRows] = {};
HiscoreEntry g_timeHiscores[kHiscoreRows] = {};
int32_t g_hiscorePlace = -1;

namespace {

constexpr size_t kStatCount = 7; // score and the six statistics before the name

void encodeRows(const HiscoreEntry* rows, int count, uint8_t* out) {
    for (int r = 0; r < count; ++r, out += kHiscoreEntrySize) {
        const int32_t fields[kStatCount] = {rows[r].score,       rows[r].bestBullseyeRow,
                                            rows[r].ufoTriples,  rows[r].balloonTriples,
                                            rows[r].duckTriples, rows[r].superUfoBonuses,
                                            rows[r].tripleCombos};
        for (size_t i = 0; i < kStatCount; ++i)
            putInt32LE(out + 4 * i, fields[i]);
        std::memcpy(out + offsetof(HiscoreEntry, name), rows[r].name, kHiscoreNameSize);
    }
}

void decodeRows(const uint8_t* in, int count, HiscoreEntry* rows) {
    for (int r = 0; r < count; ++r, in += kHiscoreEntrySize) {
        HiscoreEntry& e = rows[r];
        e.score = getInt32LE(in + offsetof(HiscoreEntry, score));
        e.bestBullseyeRow = getInt32LE(in + offsetof(HiscoreEntry, bestBullseyeRow));
        e.ufoTriples = getInt32LE(in + offsetof(HiscoreEntry, ufoTriples));
        e.balloonTriples = getInt32LE(in + offsetof(HiscoreEntry, balloonTriples));
        e.duckTriples = getInt32LE(in + offsetof(HiscoreEntry, duckTriples));
        e.superUfoBonuses = getInt32LE(in + offsetof(HiscoreEntry, superUfoBonuses));
        e.tripleCombos = getInt32LE(in + offsetof(HiscoreEntry, tripleCombos));
        std::memcpy(e.name, in + offsetof(HiscoreEntry, name), kHiscoreNameSize);
    }
}

void clearDifficultyLists() {
    std::memset(g_hiscores, 0, sizeof g_hiscores);
}

bool saveMainList() {
    static uint8_t image[kHiscoreFileSize];
    encodeRows(&g_hiscores[0][0], kHiscoreLists * kHiscoreRows, image);
    return writeSettingsFile(kHiscoreFileName, image, sizeof image);
}

bool saveTimeList() {
    uint8_t image[kTimeHiscoreFileSize];
    encodeRows(g_timeHiscores, kHiscoreRows, image);
    return writeSettingsFile(kTimeHiscoreFileName, image, sizeof image);
}

// A missing main file is replaced by empty lists, and so is a short one once
// a copy of it is kept. One that exists but cannot be read (locked, no
// access), or a short one of which no copy could be kept, may still hold a
// player's history: the lists are emptied in memory only, as the settings
// folder then writes no such file.
void loadMainList() {
    static uint8_t image[kHiscoreFileSize];
    const SavedFileRead read = readSettingsFile(kHiscoreFileName, image, sizeof image);
    if (read.status == SavedFileRead::Read && read.count == kHiscoreFileSize) {
        decodeRows(image, kHiscoreLists * kHiscoreRows, &g_hiscores[0][0]);
        return;
    }
    clearDifficultyLists();
    if (read.status == SavedFileRead::Read)
        keepDamagedSettingsFile(kHiscoreFileName, image, read.count);
    saveMainList();
}

// The time-trial file is taken as far as it goes: a short one replaces only
// the bytes it holds.
void loadTimeList() {
    uint8_t image[kTimeHiscoreFileSize];
    encodeRows(g_timeHiscores, kHiscoreRows, image);
    const SavedFileRead read = readSettingsFile(kTimeHiscoreFileName, image, sizeof image);
    if (read.status != SavedFileRead::Read) return;
    decodeRows(image, kHiscoreRows, g_timeHiscores);
}

} // namespace

void loadHiscores() {
    loadMainList();
    loadTimeList();
}

void saveHiscores() {
    saveMainList();
    saveTimeList();
}

void resetHiscores() {
    clearDifficultyLists();
    std::memset(g_timeHiscores, 0, sizeof g_timeHiscores);
    saveHiscores();
}

std::string hiscoreName(const HiscoreEntry& entry) {
    const void* end = std::memchr(entry.name, '\0', kHiscoreNameSize);
    const size_t len =
        end ? static_cast<size_t>(static_cast<const char*>(end) - entry.name) : kHiscoreNameSize;
    return std::string(entry.name, len);
}

void setHiscoreName(HiscoreEntry& entry, const char* name) {
    size_t len = 0;
    while (name && len + 1 < kHiscoreNameSize && name[len] != '\0')
        ++len;
    if (len > 0) std::memcpy(entry.name, name, len);
    entry.name[len] = '\0';
}

HiscoreEntry* hiscoreListFor(int32_t difficulty, int32_t timeTrial) {
    if (timeTrial != 0) return g_timeHiscores;
    if (difficulty < 0) difficulty = 0;
    if (difficulty >= kHiscoreLists) difficulty = kHiscoreLists - 1;
    return g_hiscores[difficulty];
}

int32_t findHiscorePlace(const HiscoreEntry* list, int32_t score) {
    if (score <= 0) return -1;
    for (int32_t row = 0; row < kHiscoreRows; ++row) {
        if (list[row].score <= score) return row;
    }
    return -1;
}

int32_t placeNewScore(int32_t difficulty, int32_t timeTrial, int32_t score) {
    g_hiscorePlace = findHiscorePlace(hiscoreListFor(difficulty, timeTrial), score);
    return g_hiscorePlace;
}

void insertHiscore(HiscoreEntry* list, int32_t place, const HiscoreEntry& entry) {
    if (place < 0 || place >= kHiscoreRows) return;
    std::memmove(&list[place + 1], &list[place],
                 sizeof(HiscoreEntry) * static_cast<size_t>(kHiscoreRows - 1 - place));
    HiscoreEntry& row = list[place];
    const std::string name = hiscoreName(entry);
    row.score = entry.score;
    row.bestBullseyeRow = entry.bestBullseyeRow;
    row.ufoTriples = entry.ufoTriples;
    row.balloonTriples = entry.balloonTriples;
    row.duckTriples = entry.duckTriples;
    row.superUfoBonuses = entry.superUfoBonuses;
    row.tripleCombos = entry.tripleCombos;
    setHiscoreName(row, name.c_str());
    saveHiscores();
}
