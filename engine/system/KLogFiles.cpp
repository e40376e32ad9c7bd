// The engine's log files: four levels, each with its own text file.
#include "engine/system/KLogFiles.h"

KLogFiles KLogFiles::s_log(2);

namespace {
const int32_t kKeepOpenMode = 1;
const char* const kFileNames[4] = {"infos.log", "errors.log", "fatals.log", "debug.log"};
} // namespace

const char* KLogFiles::FileName(int32_t level) {
    return level >= 1 && level <= 4 ? kFileNames[level - 1] : nullptr;
}

KLogFiles::KLogFiles(int32_t mode) : _mode(mode) {
    if (_mode != kKeepOpenMode) return;
    for (int32_t level = 1; level <= 4; level++)
        *levelFile(level) = std::fopen(FileName(level), "w");
}

// Closing at the end of the run is what the program registers for the engine's log.
KLogFiles::~KLogFiles() {
    Close();
}

bool KLogFiles::levelOn(int32_t level) const {
    switch (level) {
    case 1:
        return _infosOn;
    case 2:
        return _errorsOn;
    case 3:
        return _fatalsOn;
    case 4:
        return _debugOn;
    default:
        return false;
    }
}

FILE** KLogFiles::levelFile(int32_t level) {
    switch (level) {
    case 1:
        return &_infosFile;
    case 2:
        return &_errorsFile;
    case 3:
        return &_fatalsFile;
    default:
        return &_debugFile;
    }
}

void KLogFiles::Write(int32_t level, const char* text) {
    if (!levelOn(level) || !text) return;
    if (_mode == kKeepOpenMode) {
        FILE* file = *levelFile(level);
        if (!file) return; // its file did not open: the message is lost
        std::fputs(text, file);
        std::fputs("\n", file);
        return;
    }
    FILE* file = std::fopen(FileName(level), "a+");
    if (!file) return;
    std::fputs(text, file);
    std::fputs("\n", file);
    std::fclose(file);
}

void KLogFiles::Close() {
    if (_mode != kKeepOpenMode) return;
    for (int32_t level = 1; level <= 4; level++) {
        FILE** file = levelFile(level);
        if (*file) std::fclose(*file);
        *file = nullptr;
    }
}

void KLogFiles::RemoveAll() {
    for (int32_t level = 1; level <= 4; level++)
        std::remove(FileName(level));
}
