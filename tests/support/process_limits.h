// What the hostile-file tests and their child programs share: the child's
// command line, measuring and capping the process's memory, running a child for its report, and, in
// the 32-bit Windows build, taking most of the address space before a decode. Header-only, so that
// the child programs (and tools/bench-hostile.sh, which compiles them by hand) need no library of
// their own.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#ifdef _WIN32
#include <windows.h>

#include <psapi.h>

#include <vector>
#else
#include <sys/resource.h>
#endif

namespace processlimits {

// A child program's command line: --list, or [--cap-mb N] [--stats] <case>.
struct ChildArgs {
    bool list = false;
    uint64_t capMB = 0;
    bool stats = false;
    const char* name = nullptr;
};

inline ChildArgs parseChildArgs(int argc, char** argv) {
    ChildArgs args;
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--list") == 0) {
            args.list = true;
            return args;
        }
        if (std::strcmp(argv[i], "--stats") == 0)
            args.stats = true;
        else if (std::strcmp(argv[i], "--cap-mb") == 0 && i + 1 < argc)
            args.capMB = std::strtoull(argv[++i], nullptr, 10);
        else
            args.name = argv[i];
    }
    return args;
}

#ifdef _WIN32

// The process's working set and committed memory in kB: now ("VmRSS",
// "VmSize"), or their peaks ("VmHWM", "VmPeak"). Needs psapi.
inline long statusKb(const char* field) {
    PROCESS_MEMORY_COUNTERS c = {};
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &c, sizeof(c))) return -1;
    const std::string f = field;
    const SIZE_T bytes = f == "VmRSS"    ? c.WorkingSetSize
                         : f == "VmHWM"  ? c.PeakWorkingSetSize
                         : f == "VmSize" ? c.PagefileUsage
                                         : c.PeakPagefileUsage;
    return static_cast<long>(bytes / 1024);
}

// There is no cap on Windows.
inline bool capAddressSpace(uint64_t) {
    return false;
}

// Address space taken and touched, up to `most` bytes, in large blocks.
class HeldMemory {
  public:
    static constexpr SIZE_T kBlock = 16 * 1024 * 1024;

    explicit HeldMemory(uint64_t most) {
        for (uint64_t held = 0; held < most; held += kBlock) {
            void* block = VirtualAlloc(nullptr, kBlock, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
            if (!block) break;
            _blocks.push_back(block);
        }
    }
    ~HeldMemory() {
        for (void* block : _blocks)
            VirtualFree(block, 0, MEM_RELEASE);
    }
    HeldMemory(const HeldMemory&) = delete;
    HeldMemory& operator=(const HeldMemory&) = delete;
    uint64_t held() const { return uint64_t(_blocks.size()) * kBlock; }

  private:
    std::vector<void*> _blocks;
};

#else

// Bytes of address space the process maps now, or 0 when unknown.
inline uint64_t mappedBytes() {
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    unsigned long long pages = 0;
    const int read = std::fscanf(f, "%llu", &pages);
    std::fclose(f);
    return read == 1 ? pages * 4096ull : 0;
}

// A field of /proc/self/status ("VmRSS", "VmHWM", "VmSize", "VmPeak") in kB.
inline long statusKb(const char* field) {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long kb = -1;
    const size_t n = std::strlen(field);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, field, n) == 0 && line[n] == ':') kb = std::atol(line + n + 1);
    std::fclose(f);
    return kb;
}

// From now on the process may map at most `extraBytes` more than it does.
inline bool capAddressSpace(uint64_t extraBytes) {
    const uint64_t now = mappedBytes();
    if (now == 0) return false;
    struct rlimit limit;
    limit.rlim_cur = limit.rlim_max = now + extraBytes;
    return setrlimit(RLIMIT_AS, &limit) == 0;
}

// Everything `command` writes to either stream, then "exit <status>".
inline std::string runChild(const std::string& command) {
    FILE* pipe = popen((command + " 2>&1; echo \"exit $?\"").c_str(), "r");
    if (!pipe) return "no child";
    std::string out;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe))
        out += buffer;
    pclose(pipe);
    return out;
}

#endif

} // namespace processlimits
