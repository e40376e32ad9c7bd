// Benchmark, not a test: decodes one TIFF file (page FRAME of the
// environment, 0 without it) through the image library under the default
// limits, and prints one line: the outcome (the picture's size, or the
// refusal's text), the decode's seconds and the process's peak resident
// memory. Built and run by tools/bench-tiff-files.sh, one process a file.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "imagelib/RxImage.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_tiff_files file.tif\n");
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    RxImage image(ImageFormat::Unknown);
    if (const char* frame = std::getenv("FRAME")) image.info.frameIndex = std::atoi(frame);
    const bool decoded = image.Load(argv[1], ImageFormat::TIF);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    struct rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    if (decoded)
        std::printf("decoded %dx%d", image.GetWidth(), image.GetHeight());
    else
        std::printf("refused \"%s\"", image.info.lastError);
    std::printf("  %.2f s  peak %.0f MB\n", took.count(), usage.ru_maxrss / 1024.0);
    return 0;
}
