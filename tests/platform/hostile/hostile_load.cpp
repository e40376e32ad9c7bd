// Loads one hostile sound case in a process of its own and reports how it
// ended on one line ("loaded ..." or "refused ..."), then, with --stats, the
// processor time the loads took (user and system: a busy machine makes it no
// longer, unlike the time on the clock) and their peak memory beyond what
// the process held before.
// With --cap-mb N the process may map at most N million bytes more than it
// holds when the loads start: an allocation past that fails, as it would on
// a machine without the memory, and the load must still end cleanly. The
// table test runs it under each case's budget. Built without sanitizers,
// whose shadow memory would make an address-space cap meaningless.
//
// Usage: hostile_load --list
//        hostile_load [--cap-mb N] [--stats] <case>
#include "tests/platform/hostile/hostile_sounds.h"
#include "tests/support/process_limits.h"

#include <sys/resource.h>

#include <cstdio>
#include <string>

namespace {

using processlimits::capAddressSpace;
using processlimits::statusKb;

double processorSeconds() {
    struct rusage usage;
    if (getrusage(RUSAGE_SELF, &usage) != 0) return -1;
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

int list() {
    for (const hostilesound::Case& c : hostilesound::allCases())
        std::printf("%s %zu\n", c.name.c_str(), c.bytes.size());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const processlimits::ChildArgs args = processlimits::parseChildArgs(argc, argv);
    if (args.list) return list();
    const char* name = args.name;
    const hostilesound::Case* c = name ? hostilesound::findCase(name) : nullptr;
    if (!c) {
        std::fprintf(stderr, "hostile_load: no case %s\n", name ? name : "given");
        return 2;
    }
    // The table is built before the cap: its files are not the load's cost.
    if (args.capMB && !capAddressSpace(args.capMB * hostilesound::kMB)) {
        std::fprintf(stderr, "hostile_load: cannot cap the address space\n");
        return 2;
    }
    const long rssBefore = statusKb("VmRSS");
    const double start = processorSeconds();
    const std::string end = hostilesound::runCase(*c);
    const double took = processorSeconds() - start;
    std::printf("%s\n", end.c_str());
    if (args.stats)
        std::printf("seconds %.3f rss_mb %.1f\n", took,
                    double(statusKb("VmHWM") - rssBefore) / 1024.0);
    return 0;
}
