// KSystem, the Windows half: the program folder from the module name, the
// special folders, the message box, the clock's raw reading and busy wait,
// the shell, the locale and folder listing.
#include "engine/system/KSystem.h"

#include <windows.h>
#include <mmsystem.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

// Paths asked for before Init know the program folder this way.
struct LazyInitRegistration {
    // A static object of this file stores Init as the lazy initialiser while static objects are
    // set up, so a path asked for before Init has run can still find the program folder.
    LazyInitRegistration() { KSystem::s_lazyInit = &KSystem::Init; }
} const kRegisterLazyInit;

// The performance counter is used only once ClockInit has found a positive frequency; otherwise
// the clock falls back to timeGetTime's millisecond count.
uint32_t rawReading() {
    if (KSystem::s_usePerformanceCounter) {
        LARGE_INTEGER counter;
        QueryPerformanceCounter(&counter);
        return KSystem::CounterToMilliseconds(counter.QuadPart, KSystem::s_counterFrequency);
    }
    return timeGetTime();
}

// The special-folder buffers are 260 characters, the size this call expects; TRUE asks for the
// folder to be created when it is missing, and on failure the program folder path stands in.
const char* specialFolder(int csidl, char* buffer) {
    if (SHGetSpecialFolderPathA(nullptr, buffer, csidl, TRUE)) return buffer;
    return KSystem::MakeFilePath("");
}

// At most one message per call, so a busy wait keeps the window answering without emptying the
// whole queue at every step.
void takeOneMessage() {
    MSG message;
    if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

} // namespace

void KSystem::Init() {
    char module[kPathSize] = {0};
    // The buffer is zeroed and one character is kept back, so the name stays terminated when it is
    // cut; the text after the last backslash is the file name and is dropped.
    GetModuleFileNameA(nullptr, module, kPathSize - 1);
    char* lastBackslash = std::strrchr(module, '\\');
    if (lastBackslash) *lastBackslash = '\0';
    SetExeFolder(module);
    ClockInit();
}

const char* KSystem::GetDocumentsFolder() {
    return specialFolder(CSIDL_PERSONAL, s_documentsFolder);
}

const char* KSystem::GetAppDataFolder() {
    return specialFolder(CSIDL_APPDATA, s_appDataFolder);
}

void KSystem::ShowMessageBox(const char* caption, const char* message) {
    if (s_messageBoxHandler) {
        s_messageBoxHandler(caption, message);
        return;
    }
    MessageBoxA(GetForegroundWindow(), message, caption, MB_OK);
}

void KSystem::ClockInit() {
    LARGE_INTEGER frequency;
    // A zero frequency would leave the conversion with nothing to divide by, so it counts as no
    // counter; s_lastRaw is read so that the first ClockAdvance measures from this moment.
    s_usePerformanceCounter = QueryPerformanceFrequency(&frequency) && frequency.QuadPart > 0;
    s_counterFrequency = s_usePerformanceCounter ? frequency.QuadPart : 0;
    s_lastRaw = rawReading();
}

uint32_t KSystem::ClockNow() {
    return ClockAdvance(rawReading());
}

void KSystem::ClockResync() {
    ClockResyncTo(rawReading());
}

uint32_t KSystem::GetMilliseconds() {
    return ClockNow();
}

// A busy wait: no sleep, so the pacing stays to the millisecond.
void KSystem::Wait(uint32_t milliseconds, bool pumpMessages) {
    const uint32_t start = ClockNow();
    for (;;) {
        if (pumpMessages) takeOneMessage();
        // The signed difference survives the clock wrapping: start 4294967290 and now 6 give 12; a
        // wait of 0 returns at the first check.
        const int32_t passed = static_cast<int32_t>(ClockNow() - start);
        if (passed < 0 || static_cast<uint32_t>(passed) >= milliseconds) return;
    }
}

void KSystem::OpenUrl(const char* url, bool maximized) {
    char parameters[kUrlParametersSize];
    // An address whose parameters do not fit whole opens nothing.
    if (!FormatUrlParameters(url, parameters, sizeof(parameters))) return;
    ShellExecuteA(nullptr, "open", "rundll32.exe", parameters, nullptr,
                  maximized ? SW_MAXIMIZE : SW_SHOWNORMAL);
}

void KSystem::OpenUrlCopy(const char* url, bool maximized) {
    OpenUrl(url, maximized);
}

void KSystem::OpenDocument(KDocumentRequest* request) {
    if (!request) return;
    // The text is cut to its last byte so the shell always gets a terminated string; the request
    // is deleted afterwards, so it must come from new and not be touched again.
    request->text[sizeof(request->text) - 1] = '\0';
    ShellExecuteA(nullptr, "open", request->text, nullptr, nullptr,
                  request->maximized == 1 ? SW_MAXIMIZE : SW_SHOWNORMAL);
    delete request;
}

const char* KSystem::GetLocaleName() {
    char language[kLocaleSize] = {0};
    // Example: "en" becomes "en_EN"; the fetch is bounded to kLocaleSize - 1 characters, so the
    // capitals copy and s_localeName both fit.
    GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SISO639LANGNAME, language, kLocaleSize - 1);
    char capitals[kLocaleSize];
    size_t i = 0;
    for (; language[i] != '\0'; ++i)
        capitals[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(language[i])));
    capitals[i] = '\0';
    std::snprintf(s_localeName, sizeof(s_localeName), "%s_%s", language, capitals);
    return s_localeName;
}

void KSystem::ListFolder(const char* pattern, KFolderCallback callback, void* user) {
    if (!pattern || !callback) return;
    WIN32_FIND_DATAA match;
    HANDLE search = FindFirstFileA(pattern, &match);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        const bool isFolder = (match.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        // A callback that returns false ends the listing early; the search handle is closed either
        // way.
        if (!callback(match.cFileName, isFolder, user)) break;
    } while (FindNextFileA(search, &match));
    FindClose(search);
}
