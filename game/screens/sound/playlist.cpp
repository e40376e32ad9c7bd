// The play-list feature: "playlist.m3u" beside the program, its lines, a
// random song from it, and counts of the game's and the user's song files.
// Every read stays inside the bytes actually loaded.
#include "engine/system/KSystem.h"
#include "game/screens/core/gameclock.h"
#include "game/screens/core/random.h"
#include "game/screens/core/strings.h"
#include "game/screens/sound/sound.h"
#include "game/screens/sound/audiolibrary.h"
#include "platform/qaudio.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

char* g_playlistText;
int32_t g_playlistSize;
char* g_playlistLines[kPlaylistMaxLines];
int32_t g_playlistLineCount;
uint32_t g_playlistStream;
int32_t g_songLengthMs;
uint32_t g_songEndTime;
int32_t g_gameSongCount;
int32_t g_userSongCount;

namespace {

constexpr int kRandomSongAttempts = 10;
constexpr int kGameSongSlots = 20;
constexpr int kUserSongSlots = 50;
constexpr int32_t kUnknownSongLengthMs = 1800000;
constexpr uint32_t kUnknownSongEndMs = 100;
constexpr int kNameSize = 64;

bool fileOpens(const char* relative) {
    FILE* file = std::fopen(KSystem::MakeFilePath(relative), "rb");
    if (!file) return false;
    std::fclose(file);
    return true;
}

// pattern receives the slot number through its %d. Each slot from 0 to slots-1 is tried
// separately, so gaps in the numbering are passed over rather than ending the count.
int countFiles(const char* pattern, int slots) {
    int count = 0;
    for (int n = 0; n < slots; ++n) {
        char name[kNameSize];
        std::snprintf(name, sizeof name, pattern, n);
        count += fileOpens(name) ? 1 : 0;
    }
    return count;
}

// Copies the line into `line` up to its line end, or to the end of the text.
// False when 1024 bytes (terminator included) have been copied.
bool copyLine(const char* from, char (&line)[kPlaylistLineBuffer]) {
    // Past the loaded bytes a '\n' is supplied instead of a read. A last line with no line end
    // therefore still ends, and a start at the text's end yields an empty line.
    const char* end = g_playlistText + g_playlistSize;
    int n = 0;
    for (;;) {
        char c = from < end ? *from++ : '\n';
        line[n++] = c;
        // The limit is checked after the store, so a line of 1023 characters or more fails, and
        // 1022 characters is the longest copied.
        if (n >= kPlaylistLineBuffer) return false;
        if (c == '\r' || c == '\n') {
            line[n - 1] = '\0';
            return true;
        }
    }
}

// Starts the song named on one line; false when it does not play.
bool startSong(const char* path) {
    g_playlistStream =
        g_audioLibrary.streamCreateFile(path, qaudio::kStreamPrescan | qaudio::kLoop);
    if (g_playlistStream == 0) return false;
    if (!g_audioLibrary.channelPlay(g_playlistStream, true)) {
        g_audioLibrary.streamFree(g_playlistStream);
        g_playlistStream = 0;
        return false;
    }
    g_audioLibrary.channelSetAttribute(g_playlistStream, qaudio::kAttribVolume, 1.0f);
    uint64_t bytes = g_audioLibrary.channelGetLength(g_playlistStream, qaudio::kPosBytes);
    double seconds = g_audioLibrary.channelBytes2Seconds(g_playlistStream, bytes);
    // A negative duration means the length is unknown. The length then becomes 1800000 ms, but the
    // end time is set only 100 ms ahead.
    if (seconds < 0) {
        g_songLengthMs = kUnknownSongLengthMs;
        g_songEndTime = g_now + kUnknownSongEndMs;
    } else {
        // Only whole seconds are kept: 200.9 s gives 200000 ms. The end time is that many ms after
        // g_now, using unsigned wrap-around arithmetic.
        g_songLengthMs = int32_t(seconds) * 1000;
        g_songEndTime = g_now + uint32_t(g_songLengthMs);
    }
    return true;
}

} // namespace

void loadPlaylist() {
    // Any earlier buffer is released first, so repeated loads do not pile up allocations. On both
    // failure paths g_playlistSize stays 0.
    freePlaylist();
    g_playlistSize = 0;
    g_playlistText = static_cast<char*>(std::malloc(kPlaylistBufferSize));
    if (!g_playlistText) return;
    FILE* file = std::fopen(KSystem::MakeFilePath("playlist.m3u"), "rb");
    if (!file) {
        freePlaylist();
        return;
    }
    // At most the buffer size is read, so a longer file is cut there. The count actually read
    // bounds every later access to the text.
    g_playlistSize = int32_t(std::fread(g_playlistText, 1, kPlaylistBufferSize, file));
    std::fclose(file);
}

void freePlaylist() {
    std::free(g_playlistText);
    g_playlistText = nullptr;
}

// Each entry points just past a '\n', so text before the first '\n' gets no entry, and a file
// ending in '\n' gets a last entry at the text's end. The table is zeroed first so pointers from
// an earlier index do not remain.
int indexPlaylist() {
    if (!g_playlistText) return 0;
    std::memset(g_playlistLines, 0, sizeof g_playlistLines);
    int count = 0;
    for (int32_t i = 0; i < g_playlistSize && count < kPlaylistMaxLines; ++i)
        if (g_playlistText[i] == '\n') g_playlistLines[count++] = g_playlistText + i + 1;
    g_playlistLineCount = count;
    return count;
}

void playRandomSong() {
    if (!g_playlistText || g_playlistLineCount <= 0) return;
    int lines = g_playlistLineCount < kPlaylistMaxLines ? g_playlistLineCount : kPlaylistMaxLines;
    // Up to ten random lines are tried. Null entries and lines without .mp3 or .ogg are skipped,
    // while a line too long to copy ends the search, as does the first song that starts.
    for (int attempt = 0; attempt < kRandomSongAttempts; ++attempt) {
        int index = randInt(0, lines);
        if (!g_playlistLines[index]) continue;
        char line[kPlaylistLineBuffer];
        if (!copyLine(g_playlistLines[index], line)) return;
        strToLower(line);
        if (!findString(line, ".mp3") && !findString(line, ".ogg")) continue;
        if (startSong(line)) return;
    }
}

int countGameSongs() {
    g_gameSongCount = countFiles("data\\songs\\gamesong%d.ogg", kGameSongSlots);
    return g_gameSongCount;
}

// Both extensions are counted for each slot, so song3.ogg and song3.mp3 together count as two.
int countUserSongs() {
    g_userSongCount = countFiles("UserMusic\\song%d.ogg", kUserSongSlots) +
                      countFiles("UserMusic\\song%d.mp3", kUserSongSlots);
    return g_userSongCount;
}
