// KSystem: the engine's small system services: the program folder and the
// paths built from it, special folders, the message box, the millisecond
// clock with its busy wait, shell helpers, locale, folder listing.
// Free of <windows.h>: paths and clock arithmetic are used natively too.
#pragma once

#include <cstddef>
#include <cstdint>

// A document to open with the shell; KSystem::OpenDocument takes ownership.
struct KDocumentRequest {
    char text[2048];
    uint8_t maximized;
};

using KFolderCallback = bool (*)(const char* fileName, bool isFolder, void* user);
using KMessageBoxHandler = void (*)(const char* caption, const char* message);

class KSystem {
  public:
    static constexpr size_t kPathSize = 1024;
    static constexpr size_t kSpecialFolderSize = 260;
    static constexpr size_t kLocaleSize = 300;
    static constexpr size_t kUrlParametersSize = 1024;

    // --- program folder and paths ---
    static void Init(); // Windows: the program's folder, then ClockInit
    static void SetExeFolder(const char* folder);
    static const char* GetExeFolder();
    static const char* MakeFilePath(const char* relative);
    static void SlashesToBackslashes(char* text);
    static bool FileExists(const char* path);

    // --- special folders, message box (Windows) ---
    static const char* GetDocumentsFolder();
    static const char* GetAppDataFolder();
    static void ShowMessageBox(const char* caption, const char* message);

    // --- the millisecond clock ---
    static void ClockInit();
    static uint32_t ClockNow();
    static void ClockResync();
    static uint32_t GetMilliseconds();
    static void Wait(uint32_t milliseconds, bool pumpMessages);
    // The arithmetic behind the clock, with the raw reading handed in.
    static uint32_t CounterToMilliseconds(int64_t counter, int64_t frequency);
    static uint32_t ClockAdvance(uint32_t raw);
    static void ClockResyncTo(uint32_t raw);

    // --- shell, locale, folders, logs ---
    static int32_t GetCurrentYear();
    static void OpenUrl(const char* url, bool maximized);
    static void OpenUrlCopy(const char* url, bool maximized);
    static void OpenDocument(KDocumentRequest* request);
    // The shell parameters for an address; false when it does not fit whole.
    static bool FormatUrlParameters(const char* url, char* out, size_t outSize);
    static void Log(int level, const char* text);
    static const char* GetLocaleName();
    static void ListFolder(const char* pattern, KFolderCallback callback, void* user);

    static uint32_t LittleEndianLong(uint32_t value) { return value; }
    static uint16_t LittleEndianShort(uint16_t value) { return value; }
    static float LittleEndianFloat(float value) { return value; }

    static char s_exeFolder[kPathSize];
    static char s_exeFolderCopy[kPathSize];
    static char s_pathBuffer[kPathSize];
    static char s_documentsFolder[kSpecialFolderSize];
    static char s_appDataFolder[kSpecialFolderSize];
    static char s_localeName[2 * kLocaleSize + 2];
    static bool s_usePerformanceCounter;
    static int64_t s_counterFrequency;
    static uint32_t s_lastRaw;
    static uint32_t s_clockTotal;

    // Runs when a path is asked for before the program folder is known (the
    // Windows build points it at Init).
    static void (*s_lazyInit)();
    // When set, ShowMessageBox calls it instead of showing a modal box
    // (tests set it so that nothing waits for a click).
    static KMessageBoxHandler s_messageBoxHandler;
};
