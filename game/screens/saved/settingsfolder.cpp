// The settings folder and the paths of the saved files in it.
#include "game/screens/saved/settingsfolder.h"

#include <cstdio>
#include <cstring>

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

} // namespace

void setDocumentsFolder(const char* folder) {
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
    if (!settingsFilePath(fileName, path, sizeof path)) return {SavedFileRead::Failed, 0};
    return readSavedFile(path, buffer, size);
}

bool writeSettingsFile(const char* fileName, const uint8_t* image, size_t size) {
    char path[kMaxPathSize];
    if (!settingsFilePath(fileName, path, sizeof path)) return false;
    return writeSavedFile(path, image, size);
}
