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
#include <chrono>
#include <cstdio>
#include <string>

#include "imagelib/RxImage.h"
#include "tests/imagelib/codecs/hostile/hostile_cases.h"
#include "tests/support/process_limits.h"

namespace {

using processlimits::capAddressSpace;
using processlimits::statusKb;

int List() {
    for (const hostile::Case& c : hostile::AllCases())
        std::printf("%s %llu %zu\n", c.name.c_str(),
                    static_cast<unsigned long long>(c.budget / hostile::kMB), c.bytes.size());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const processlimits::ChildArgs args = processlimits::parseChildArgs(argc, argv);
    if (args.list) return List();
    const char* name = args.name;
    const hostile::Case* c = name ? hostile::FindCase(name) : nullptr;
    if (!c) {
        std::fprintf(stderr, "hostile_decode: no case %s\n", name ? name : "given");
        return 2;
    }
    if (args.capMB && !capAddressSpace(args.capMB * hostile::kMB)) {
        std::fprintf(stderr, "hostile_decode: cannot cap the address space\n");
        return 2;
    }
    const long rssBefore = statusKb("VmRSS"), vmBefore = statusKb("VmSize");
    const auto start = std::chrono::steady_clock::now();
    RxImage image(c->format);
    hostile::DecodeCase(*c, image);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (image.dib)
        std::printf("decoded %d %d\n", image.GetWidth(), image.GetHeight());
    else
        std::printf("refused %s\n", image.info.lastError);
    // The decode's own peak: the process's peak less what it held before.
    if (args.stats)
        std::printf("seconds %.3f rss_mb %.1f vm_mb %.1f\n", took.count(),
                    (statusKb("VmHWM") - rssBefore) * 1024.0 / hostile::kMB,
                    (statusKb("VmPeak") - vmBefore) * 1024.0 / hostile::kMB);
    return 0;
}
