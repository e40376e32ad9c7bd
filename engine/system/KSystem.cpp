// KSystem, the portable half: the static buffers, the program folder and the
// paths built from it, the clock's arithmetic over a raw millisecond reading,
// the shell's address parameters, the current year, the file test and the
// log.
#include "engine/system/KSystem.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "engine/system/KLogFiles.h"

char KSystem::s_exeFolder[kPathSize];
char KSystem::s_exeFolderCopy[kPathSize];
char KSystem::s_pathBuffer[kPathSize];
char KSystem::s_documentsFolder[kSpecialFolderSize];
char KSystem::s_appDataFolder[kSpecialFolderSize];
char KSystem::s_localeName[2 * kLocaleSize + 2];
bool KSystem::s_usePerformanceCounter = false;
int64_t KSystem::s_counterFrequency = 0;
uint32_t KSystem::s_lastRaw = 0;
uint32_t KSystem::s_clockTotal = 0;
void (*KSystem::s_lazyInit)() = nullptr;
KMessageBoxHandler KSystem::s_messageBoxHandler = nullptr;

namespace {

const char kUrlHandler[] = "url.dll,FileProtocolHandler ";

void copyText(char* out, size_t outSize, const char* text) {
    std::snprintf(out, outSize, "%s", text ? text : "");
}

// Appends text to a buffer of outSize bytes, cutting what does not fit.
void appendText(char* out, size_t outSize, const char* text) {
    size_t length = std::strlen(out);
    while (*text != '\0' && length + 1 < outSize)
        out[length++] = *text++;
    out[length] = '\0';
}

void ensureExeFolder() {
    if (KSystem::s_exeFolder[0] == '\0' && KSystem::s_lazyInit) KSystem::s_lazyInit();
}

} // namespace

void KSystem::SetExeFolder(const char* folder) {
    copyText(s_exeFolder, kPathSize, folder);
}

const char* KSystem::GetExeFolder() {
    ensureExeFolder();
    copyText(s_exeFolderCopy, kPathSize, s_exeFolder);
    return s_exeFolderCopy;
}

const char* KSystem::MakeFilePath(const char* relative) {
    s_pathBuffer[0] = '\0';
    ensureExeFolder();
    const char* rest = relative ? relative : "";
    if (*rest == '\\' || *rest == ':' || *rest == '/') ++rest;
    // A drive letter and a colon: the path is already whole.
    if (rest[0] != '\0' && rest[1] == ':')
        copyText(s_pathBuffer, kPathSize, rest);
    else {
        copyText(s_pathBuffer, kPathSize, s_exeFolder);
        appendText(s_pathBuffer, kPathSize, "\\");
        appendText(s_pathBuffer, kPathSize, rest);
    }
    SlashesToBackslashes(s_pathBuffer);
    return s_pathBuffer;
}

void KSystem::SlashesToBackslashes(char* text) {
    if (!text) return;
    for (; *text; ++text)
        if (*text == '/') *text = '\\';
}

bool KSystem::FileExists(const char* path) {
    struct stat info;
    return path && stat(path, &info) == 0;
}

// counter * 1000 / frequency without the product: the plain product
// overflows 64 bits after weeks of uptime when the counter runs at processor
// speed. The result is the same wherever the product does not overflow.
uint32_t KSystem::CounterToMilliseconds(int64_t counter, int64_t frequency) {
    if (frequency <= 0) return 0;
    const int64_t whole = counter / frequency;
    const int64_t part = counter % frequency;
    const uint64_t ms =
        static_cast<uint64_t>(whole) * 1000u + static_cast<uint64_t>(part * 1000 / frequency);
    return static_cast<uint32_t>(ms);
}

// Unsigned differences, so a wrap of the raw reading is harmless.
uint32_t KSystem::ClockAdvance(uint32_t raw) {
    s_clockTotal += raw - s_lastRaw;
    s_lastRaw = raw;
    return s_clockTotal;
}

void KSystem::ClockResyncTo(uint32_t raw) {
    s_lastRaw = raw;
}

bool KSystem::FormatUrlParameters(const char* url, char* out, size_t outSize) {
    if (!url || !out) return false;
    // Never cut an address: a shortened one would open some other page.
    if (sizeof(kUrlHandler) + std::strlen(url) > outSize) return false;
    std::snprintf(out, outSize, "%s%s", kUrlHandler, url);
    return true;
}

// The engine's one log object decides per level whether and where the text goes.
void KSystem::Log(int level, const char* text) {
    KLogFiles::s_log.Write(level, text);
}

int32_t KSystem::GetCurrentYear() {
    const time_t now = std::time(nullptr);
    const char* text = std::asctime(std::localtime(&now));
    const size_t length = text ? std::strlen(text) : 0;
    if (length < 5) return 0;
    return std::atoi(text + length - 5);
}
