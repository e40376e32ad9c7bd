// Decodes one hostile case in a process of its own and reports how it
// ended on one line: "decoded <width> <height>" or "refused <text>", then,
// with --stats, the decode's time and its peak memory beyond what the
// process held before it (resident, and mapped). With
// --cap-mb N the process may map at most N million bytes more than it
// holds when the decode starts: an allocation past that fails, as it would
// on a machine without the memory, and the decode must still end cleanly.
// The table test runs it under each case's budget; tools/bench-hostile.sh
// runs it for the figures. Built without sanitizers, whose shadow memory
// would make an address-space cap meaningless.
//
// Built for Windows (tools/bench-hostile.sh --windows) it runs under Wine,
// where the peaks are the process's working set and committed memory, and
// there is no cap.
//
// Usage: hostile_decode --list
//        hostile_decode [--cap-mb N] [--stats] <case>
#ifdef _WIN32
#include <windows.h>

#include <psapi.h>
#else
#include <sys/resource.h>
#endif

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "imagelib/RxImage.h"
#include "tests/imagelib/codecs/hostile/hostile_cases.h"

namespace {

#ifdef _WIN32

// The process's working set and committed memory in kB: now, or their peaks.
long StatusKb(const char* field) {
    PROCESS_MEMORY_COUNTERS c = {};
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &c, sizeof(c))) return -1;
    const std::string f = field;
    const SIZE_T bytes = f == "VmRSS"    ? c.WorkingSetSize
                         : f == "VmHWM"  ? c.PeakWorkingSetSize
                         : f == "VmSize" ? c.PagefileUsage
                                         : c.PeakPagefileUsage;
    return static_cast<long>(bytes / 1024);
}

bool CapAddressSpace(uint64_t) {
    return false;
}

#else

// Bytes of address space the process maps now, or 0 when unknown.
uint64_t MappedBytes() {
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    unsigned long long pages = 0;
    const int read = std::fscanf(f, "%llu", &pages);
    std::fclose(f);
    return read == 1 ? pages * 4096ull : 0;
}

// The peak of one field of /proc/self/status ("VmPeak", "VmHWM") in kB.
long StatusKb(const char* field) {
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

bool CapAddressSpace(uint64_t extraBytes) {
    const uint64_t now = MappedBytes();
    if (now == 0) return false;
    struct rlimit limit;
    limit.rlim_cur = limit.rlim_max = now + extraBytes;
    return setrlimit(RLIMIT_AS, &limit) == 0;
}

#endif

int List() {
    for (const hostile::Case& c : hostile::AllCases())
        std::printf("%s %llu %zu\n", c.name.c_str(),
                    static_cast<unsigned long long>(c.budget / hostile::kMB), c.bytes.size());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    uint64_t capMB = 0;
    bool stats = false;
    const char* name = nullptr;
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--list") == 0) return List();
        if (std::strcmp(argv[i], "--stats") == 0) {
            stats = true;
        } else if (std::strcmp(argv[i], "--cap-mb") == 0 && i + 1 < argc) {
            capMB = std::strtoull(argv[++i], nullptr, 10);
        } else {
            name = argv[i];
        }
    }
    const hostile::Case* c = name ? hostile::FindCase(name) : nullptr;
    if (!c) {
        std::fprintf(stderr, "hostile_decode: no case %s\n", name ? name : "given");
        return 2;
    }
    if (capMB && !CapAddressSpace(capMB * hostile::kMB)) {
        std::fprintf(stderr, "hostile_decode: cannot cap the address space\n");
        return 2;
    }
    const long rssBefore = StatusKb("VmRSS"), vmBefore = StatusKb("VmSize");
    const auto start = std::chrono::steady_clock::now();
    RxImage image(c->format);
    hostile::DecodeCase(*c, image);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (image.dib)
        std::printf("decoded %d %d\n", image.GetWidth(), image.GetHeight());
    else
        std::printf("refused %s\n", image.info.lastError);
    // The decode's own peak: the process's peak less what it held before.
    if (stats)
        std::printf("seconds %.3f rss_mb %.1f vm_mb %.1f\n", took.count(),
                    (StatusKb("VmHWM") - rssBefore) * 1024.0 / hostile::kMB,
                    (StatusKb("VmPeak") - vmBefore) * 1024.0 / hostile::kMB);
    return 0;
}
