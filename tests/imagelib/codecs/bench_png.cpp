// Benchmark (not a test): decoding one 1024 × 1024 RGBA PNG through the
// image library against libpng's simplified API (png_image_*), in one run.
// Built and run by tools/bench-png.sh.
#include <png.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "imagelib/RxImage.h"

namespace {

constexpr int kSide = 1024;
constexpr int kRounds = 41;

// A sprite-sheet-like picture: smooth colour, hard edges, varied alpha.
std::vector<uint8_t> MakePng() {
    std::vector<uint8_t> rgba(kSide * kSide * 4);
    for (int y = 0; y < kSide; y++) {
        for (int x = 0; x < kSide; x++) {
            uint8_t* p = &rgba[(y * kSide + x) * 4];
            const bool cell = ((x / 64) + (y / 64)) % 3 == 0;
            p[0] = static_cast<uint8_t>(x ^ y);
            p[1] = static_cast<uint8_t>((x * 3 + y) >> 2);
            p[2] = static_cast<uint8_t>(cell ? 255 - y / 4 : (x * y) >> 12);
            p[3] = static_cast<uint8_t>(cell ? 0 : 255 - ((x + y) & 63));
        }
    }
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = image.height = kSide;
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr);
    std::vector<uint8_t> file(size);
    if (!png_image_write_to_memory(&image, file.data(), &size, 0, rgba.data(), 0, nullptr))
        return {};
    file.resize(size);
    return file;
}

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

double DecodeWithLibrary(const std::vector<uint8_t>& file) {
    const auto start = std::chrono::steady_clock::now();
    RxImage image(file.data(), static_cast<uint32_t>(file.size()), ImageFormat::PNG);
    const auto end = std::chrono::steady_clock::now(); // freeing not counted, as below
    if (!image.dib || image.GetColorType() != 4) {
        std::fprintf(stderr, "library decode failed: %s\n", image.info.lastError);
        std::exit(1);
    }
    return Seconds(end - start);
}

// Decodes into a newly allocated block, as the library does for each picture.
double DecodeWithSimplifiedApi(const std::vector<uint8_t>& file) {
    const auto start = std::chrono::steady_clock::now();
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) std::exit(1);
    image.format = PNG_FORMAT_BGRA;
    uint8_t* out = static_cast<uint8_t*>(std::malloc(PNG_IMAGE_SIZE(image)));
    if (!out || !png_image_finish_read(&image, nullptr, out, 0, nullptr)) std::exit(1);
    const auto end = std::chrono::steady_clock::now();
    std::free(out);
    return Seconds(end - start);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main() {
    const std::vector<uint8_t> file = MakePng();
    if (file.empty()) return 1;
    std::vector<double> library, simplified;
    DecodeWithLibrary(file); // warm-up
    DecodeWithSimplifiedApi(file);
    for (int i = 0; i < kRounds; i++) {
        library.push_back(DecodeWithLibrary(file));
        simplified.push_back(DecodeWithSimplifiedApi(file));
    }
    // The fastest round is the least disturbed by other work on the machine.
    const double a = Median(library), b = Median(simplified);
    const double amin = *std::min_element(library.begin(), library.end());
    const double bmin = *std::min_element(simplified.begin(), simplified.end());
    std::printf("file: %d x %d RGBA, %zu bytes; %d alternating rounds\n", kSide, kSide, file.size(),
                kRounds);
    std::printf("RxImage (buffer constructor): median %.2f ms, fastest %.2f ms\n", a * 1000,
                amin * 1000);
    std::printf("png_image_* (BGRA):           median %.2f ms, fastest %.2f ms\n", b * 1000,
                bmin * 1000);
    std::printf("ratio: median %.3f, fastest %.3f\n", a / b, amin / bmin);
    return 0;
}
