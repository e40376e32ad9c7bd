// The settings folder and the paths of the saved files in it.
#include "game/screens/saved/settingsfolder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

#ifdef _WIN32
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

constexpr const char* kSettingsFolderName = "Quellwick";
constexpr const char* kSavedFileNames[] = {kOptionsFileName, kPrizeFileName, kHiscoreFileName,
                                           kTimeHiscoreFileName};
// A damaged file's copy: its name and this.
constexpr const char* kDamagedSuffix = ".damaged";

char s_documentsFolder[kMaxDocumentsFolderSize] = {};

// snprintf into out; false when the result was cut.
bool formatInto(char* out, size_t outSize, int len) {
    if (len < 0 || static_cast<size_t>(len) >= outSize) {
        if (outSize > 0) out[0] = '\0';
        return false;
    }
    return true;
}

// Files of the settings folder that are not written this run: those that
// exist but could not be read, and damaged ones of which no copy could be
// kept. They may still hold the player's history, so nothing is saved over
// them until the run ends: what the run changes in memory is lost instead.
std::vector<std::string> s_filesKeptAsTheyAre;

bool isKeptAsItIs(const char* fileName) {
    return std::find(s_filesKeptAsTheyAre.begin(), s_filesKeptAsTheyAre.end(), fileName) !=
           s_filesKeptAsTheyAre.end();
}

void rememberRead(const char* fileName, SavedFileRead::Status status) {
    s_filesKeptAsTheyAre.erase(
        std::remove(s_filesKeptAsTheyAre.begin(), s_filesKeptAsTheyAre.end(), fileName),
        s_filesKeptAsTheyAre.end());
    if (status == SavedFileRead::Failed) s_filesKeptAsTheyAre.push_back(fileName);
}

std::string damagedCopyName(const char* fileName) {
    return std::string(fileName) + kDamagedSuffix;
}

void removeSaveLeftovers(const char* fileName) {
    char path[kMaxPathSize];
    if (settingsFilePath(fileName, path, sizeof path)) removeSavedFileLeftover(path);
}

} // namespace

void setDocumentsFolder(const char* folder) {
    s_filesKeptAsTheyAre.clear();
    s_documentsFolder[0] = '\0';
    if (!folder) return;
    const size_t len = std::strlen(folder);
    if (len >= sizeof s_documentsFolder) return;
    std::memcpy(s_documentsFolder, folder, len + 1);
}

bool settingsFolderPath(char* out, size_t outSize) {
    if (s_documentsFolder[0] == '\0') return formatInto(out, outSize, -1);
    const int len =
        std::snprintf(out, outSize, "%s%c%s", s_documentsFolder, kSeparator, kSettingsFolderName);
    return formatInto(out, outSize, len);
}

bool settingsFilePath(const char* fileName, char* out, size_t outSize) {
    if (s_documentsFolder[0] == '\0') return formatInto(out, outSize, -1);
    const int len = std::snprintf(out, outSize, "%s%c%s%c%s", s_documentsFolder, kSeparator,
                                  kSettingsFolderName, kSeparator, fileName);
    return formatInto(out, outSize, len);
}

void createSettingsFolder() {
    char path[kMaxPathSize];
    if (!settingsFolderPath(path, sizeof path)) return;
    if (!pathExists(path)) {
        makeFolder(path);
        return;
    }
    for (const char* name : kSavedFileNames) {
        removeSaveLeftovers(name);
        removeSaveLeftovers(damagedCopyName(name).c_str());
    }
}

SavedFileRead readSettingsFile(const char* fileName, uint8_t* buffer, size_t size) {
    char path[kMaxPathSize];
    SavedFileRead read = {SavedFileRead::Failed, 0};
    if (settingsFilePath(fileName, path, sizeof path)) read = readSavedFile(path, buffer, size);
    rememberRead(fileName, read.status);
    return read;
}

bool writeSettingsFile(const char* fileName, const uint8_t* image, size_t size) {
    if (isKeptAsItIs(fileName)) return false;
    char path[kMaxPathSize];
    if (!settingsFilePath(fileName, path, sizeof path)) return false;
    return writeSavedFile(path, image, size);
}

bool keepDamagedSettingsFile(const char* fileName, const uint8_t* bytes, size_t size) {
    char path[kMaxPathSize];
    const bool kept = settingsFilePath(damagedCopyName(fileName).c_str(), path, sizeof path) &&
                      replaceSavedFile(path, bytes, size);
    if (!kept) s_filesKeptAsTheyAre.push_back(fileName);
    return kept;
}
