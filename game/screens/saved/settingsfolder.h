// The settings folder "Quellwick" inside the user's documents folder, where
// the options, prize counters and hiscore lists are kept, and the paths of the
// files in it.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/screens/saved/savedfile.h"

// The files of the settings folder.
constexpr const char* kOptionsFileName = "options.dat";
constexpr const char* kPrizeFileName = "quellwick.prize";
constexpr const char* kHiscoreFileName = "quellwick.his";
constexpr const char* kTimeHiscoreFileName = "quellwick_time.his";

// Longest documents folder kept, terminator included (the folder query's
// fallback, the program folder, can be this long).
constexpr size_t kMaxDocumentsFolderSize = 1024;

// Sets the folder that holds the settings folder (on Windows the start-up
// takes the user's documents folder, see settings_win.h). Until one is set
// (or after an empty or too long one), no saved-file path can be formed: loads
// fall back to their defaults and saves are skipped. Setting it starts anew
// the record of files that could not be read.
void setDocumentsFolder(const char* folder);

// "<documents>\Quellwick" into out; false when it does not fit or no
// documents folder is set.
bool settingsFolderPath(char* out, size_t outSize);
// "<documents>\Quellwick\<fileName>" into out; false as above.
bool settingsFilePath(const char* fileName, char* out, size_t outSize);

// Makes the settings folder when nothing exists at its path (a plain file of
// that name is left alone). In a folder that was there, removes the
// temporary files that saves cut short (by a kill or a power cut) left beside
// its files. Failures are silent.
void createSettingsFolder();

// Reads and writes files of the settings folder (see savedfile.h); a path that
// does not fit counts as a file that cannot be opened. A file whose read
// failed although it may exist (locked, no access, a read error) is not
// written again until a read of it succeeds or a documents folder is set, so
// that a history which could not be read is never replaced by what memory
// holds.
SavedFileRead readSettingsFile(const char* fileName, uint8_t* buffer, size_t size);
bool writeSettingsFile(const char* fileName, const uint8_t* image, size_t size);

// Keeps a copy of a settings file that read damaged (of a wrong length) as
// "<fileName>.damaged", replacing an older copy, before the file is written
// afresh: `bytes` is the whole file as it was read. When no copy can be made,
// the file is not written for the rest of the run, as one whose read failed,
// so that what it holds is not lost. Returns whether the copy was made.
bool keepDamagedSettingsFile(const char* fileName, const uint8_t* bytes, size_t size);
