// A Windows program for the tests of tools/wine-run.sh, with one job per
// command line:
//   wine_run_probe exit <code>          writes a line to each output, ends
//                                       with <code>
//   wine_run_probe leave-behind <secs>  starts a copy of itself that lives
//                                       <secs> seconds holding this one's
//                                       outputs (as a Wine service started
//                                       by a program does), then ends with 0
//   wine_run_probe wait-go <folder>     writes <folder>\ready, waits (at
//                                       most 60 s) for <folder>\go, ends
//                                       with 5
//   wine_run_probe sleep <secs>         sleeps, ends with 0
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string>

namespace {

int LeaveBehind(const char* seconds) {
    char self[MAX_PATH];
    if (!GetModuleFileNameA(nullptr, self, MAX_PATH)) return 2;
    std::string line = std::string("\"") + self + "\" sleep " + seconds;
    STARTUPINFOA start = {};
    start.cb = sizeof start;
    PROCESS_INFORMATION child = {};
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start,
                        &child))
        return 3;
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    puts("left one behind");
    return 0;
}

bool Exists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

int WaitGo(const std::string& folder) {
    HANDLE ready = CreateFileA((folder + "\\ready").c_str(), GENERIC_WRITE, 0, nullptr,
                               CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (ready == INVALID_HANDLE_VALUE) return 2;
    CloseHandle(ready);
    for (int i = 0; i < 6000 && !Exists(folder + "\\go"); ++i) Sleep(10);
    puts("went");
    return 5;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    std::string job = argv[1];
    if (job == "exit") {
        puts("to the output");
        fputs("to the errors\n", stderr);
        return atoi(argv[2]);
    }
    if (job == "leave-behind") return LeaveBehind(argv[2]);
    if (job == "wait-go") return WaitGo(argv[2]);
    if (job == "sleep") {
        Sleep(static_cast<DWORD>(atoi(argv[2])) * 1000);
        return 0;
    }
    return 2;
}
