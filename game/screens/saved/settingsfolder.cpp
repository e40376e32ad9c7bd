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

char s_documentsFolder[kMaxDocumentsFolderSize] = {};

// snprintf into out; false when the result was cut.
bool formatInto(char* out, size_t outSize, int len) {
    if (len < 0 || static_cast<size_t>(len) >= outSize) {
        if (outSize > 0) out[0] = '\0';
        return false;
    }
    return true;
}

// Files of the settings folder that exist but could not be read this run.
// They may still hold the player's history, so nothing is saved over them
// until the run ends: what the run changes in memory is lost instead.
std::vector<std::string> s_unreadableFiles;

bool isUnreadable(const char* fileName) {
    return std::find(s_unreadableFiles.begin(), s_unreadableFiles.end(), fileName) !=
           s_unreadableFiles.end();
}

void rememberRead(const char* fileName, SavedFileRead::Status status) {
    s_unreadableFiles.erase(
        std::remove(s_unreadableFiles.begin(), s_unreadableFiles.end(), fileName),
        s_unreadableFiles.end());
    if (status == SavedFileRead::Failed) s_unreadableFiles.push_back(fileName);
}

} // namespace

void setDocumentsFolder(const char* folder) {
    s_unreadableFiles.clear();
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
    if (pathExists(path)) return;
    makeFolder(path);
}

SavedFileRead readSettingsFile(const char* fileName, uint8_t* buffer, size_t size) {
    char path[kMaxPathSize];
    SavedFileRead read = {SavedFileRead::Failed, 0};
    if (settingsFilePath(fileName, path, sizeof path)) read = readSavedFile(path, buffer, size);
    rememberRead(fileName, read.status);
    return read;
}

bool writeSettingsFile(const char* fileName, const uint8_t* image, size_t size) {
    if (isUnreadable(fileName)) return false;
    char path[kMaxPathSize];
    if (!settingsFilePath(fileName, path, sizeof path)) return false;
    return writeSavedFile(path, image, size);
}
