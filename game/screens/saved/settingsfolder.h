// The settings folder "Quellwick" inside the user's documents folder, where
// the options, prize counters and hiscore lists are kept, and the paths of the
// files in it.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/screens/saved/savedfile.h"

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
// that name is left alone). Failures are silent.
void createSettingsFolder();

// Reads and writes files of the settings folder (see savedfile.h); a path that
// does not fit counts as a file that cannot be opened. A file whose read
// failed although it may exist (locked, no access, a read error) is not
// written again until a read of it succeeds or a documents folder is set, so
// that a history which could not be read is never replaced by what memory
// holds.
SavedFileRead readSettingsFile(const char* fileName, uint8_t* buffer, size_t size);
bool writeSettingsFile(const char* fileName, const uint8_t* image, size_t size);
