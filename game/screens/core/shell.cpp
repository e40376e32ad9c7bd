// Shell helpers of the game that call Windows: opening a web page in the
// user's browser and testing whether a folder exists.
#include "game/screens/core/strings.h"

#include <windows.h>
#include <shellapi.h>

void openWebPage(const char* address) {
    if (!formatWebPageCommand(address)) return;
    // The result is not examined: a missing browser simply shows nothing.
    ShellExecuteA(nullptr, "open", "rundll32.exe", g_urlBuffer, nullptr, SW_SHOWMAXIMIZED);
}

bool directoryExists(const wchar_t* path) {
    DWORD attributes = GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}
