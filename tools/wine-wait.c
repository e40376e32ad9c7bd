/* Runs a program under Wine and ends with the exit code that the program's
 * process recorded on the Windows side:
 *     wine wine-wait.exe <program> [arguments...]
 * Run directly, wine ends with the status of the program's Unix process,
 * which Wine's server kills when it is still there half a second after the
 * program's last thread has ended: a GL program's exit can take that long
 * on a busy machine, and the status then reads as killed whatever the
 * program ended with. The program is the first window-making process of
 * the run, as it is when run directly (this one makes no window), and gets
 * this one's standard handles. 127: the program could not be started;
 * 126: no program given, or no memory. */
#include <windows.h>

/* The command line after its first argument (this program), split as
 * Windows splits it: a quoted stretch may hold spaces. */
static const wchar_t* AfterFirstArgument(const wchar_t* line) {
    BOOL quoted = FALSE;
    for (; *line && (quoted || (*line != L' ' && *line != L'\t')); ++line)
        if (*line == L'"') quoted = !quoted;
    while (*line == L' ' || *line == L'\t') ++line;
    return line;
}

int main(void) {
    const wchar_t* rest = AfterFirstArgument(GetCommandLineW());
    if (!*rest) return 126;
    /* CreateProcessW may write into the line it is given. */
    const size_t size = (lstrlenW(rest) + 1) * sizeof(wchar_t);
    wchar_t* line = HeapAlloc(GetProcessHeap(), 0, size);
    if (!line) return 126;
    CopyMemory(line, rest, size);
    STARTUPINFOW start;
    ZeroMemory(&start, sizeof start);
    start.cb = sizeof start;
    PROCESS_INFORMATION child;
    if (!CreateProcessW(NULL, line, NULL, NULL, TRUE, 0, NULL, NULL, &start, &child)) return 127;
    WaitForSingleObject(child.hProcess, INFINITE);
    DWORD code = 1;
    if (!GetExitCodeProcess(child.hProcess, &code)) code = 1;
    return (int)code;
}
