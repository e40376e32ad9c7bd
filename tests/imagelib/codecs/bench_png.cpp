// Benchmark (not a test): decoding a 1024 × 1024 RGBA PNG, and a 4000 ×
// 4000 interlaced one, through the image library against libpng's
// simplified API (png_image_*), in one run. Built and run by
// tools/bench-png.sh.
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
// Both round counts are odd, so Median's v[size / 2] is the middle time.
constexpr int kRounds = 41;
constexpr int kInterlacedSide = 4000;
constexpr int kInterlacedRounds = 9;

// A sprite-sheet-like picture: smooth colour, hard edges, varied alpha.
std::vector<uint8_t> MakeRgba(int side) {
    // Four bytes a pixel: 4 MiB for 1024, 64,000,000 bytes for 4000.
    std::vector<uint8_t> rgba(size_t(side) * side * 4);
    for (int y = 0; y < side; y++) {
        for (int x = 0; x < side; x++) {
            uint8_t* p = &rgba[(size_t(y) * side + x) * 4];
            // In 64-pixel blocks where (x / 64 + y / 64) % 3 == 0, alpha is 0. Elsewhere alpha
            // runs 192..255.
            const bool cell = ((x / 64) + (y / 64)) % 3 == 0;
            p[0] = static_cast<uint8_t>(x ^ y);
            p[1] = static_cast<uint8_t>((x * 3 + y) >> 2);
            p[2] = static_cast<uint8_t>(cell ? 255 - y / 4 : (x * y) >> 12);
            p[3] = static_cast<uint8_t>(cell ? 0 : 255 - ((x + y) & 63));
        }
    }
    return rgba;
}

std::vector<uint8_t> MakePng() {
    std::vector<uint8_t> rgba = MakeRgba(kSide);
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = image.height = kSide;
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // Called with a null buffer, it only reports the size needed. The second call writes and
    // updates size to the bytes actually written.
    png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr);
    std::vector<uint8_t> file(size);
    if (!png_image_write_to_memory(&image, file.data(), &size, 0, rgba.data(), 0, nullptr))
        return {};
    file.resize(size);
    return file;
}

void Append(png_structp png, png_bytep data, size_t length) {
    auto* file = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    file->insert(file->end(), data, data + length);
}

// The same kind of picture, Adam7 interlaced (the simplified API writes no
// interlaced files).
std::vector<uint8_t> MakeInterlacedPng() {
    std::vector<uint8_t> rgba = MakeRgba(kInterlacedSide);
    std::vector<uint8_t> file;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng's errors long-jump here, ending the run.
    if (setjmp(png_jmpbuf(png))) std::exit(1);
    png_set_write_fn(png, &file, Append, nullptr);
    png_set_IHDR(png, info, kInterlacedSide, kInterlacedSide, 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_ADAM7, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_bytep> rows(kInterlacedSide);
    for (int y = 0; y < kInterlacedSide; y++)
        rows[y] = &rgba[size_t(y) * kInterlacedSide * 4];
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return file;
}

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

double DecodeWithLibrary(const std::vector<uint8_t>& file) {
    const auto start = std::chrono::steady_clock::now();
    RxImage image(file.data(), static_cast<uint32_t>(file.size()), ImageFormat::PNG);
    const auto end = std::chrono::steady_clock::now(); // freeing not counted, as below
    // A decode that succeeds with any other colour type also ends the run, so it is never timed as
    // a success.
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
    // The output format is chosen between the header read and the pixel read.
    image.format = PNG_FORMAT_BGRA;
    // PNG_IMAGE_SIZE is width × height × 4 for BGRA: 4,194,304 bytes for the 1024 file.
    uint8_t* out = static_cast<uint8_t*>(std::malloc(PNG_IMAGE_SIZE(image)));
    if (!out || !png_image_finish_read(&image, nullptr, out, 0, nullptr)) std::exit(1);
    const auto end = std::chrono::steady_clock::now();
    std::free(out);
    return Seconds(end - start);
}

// Takes a copy, so sorting leaves the caller's order for min_element.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Alternating rounds of both decoders over one file, and their times.
void Compare(const char* what, int side, const std::vector<uint8_t>& file, int rounds) {
    std::vector<double> library, simplified;
    // These first decodes are not recorded; they only warm caches and the allocator.
    DecodeWithLibrary(file); // warm-up
    DecodeWithSimplifiedApi(file);
    for (int i = 0; i < rounds; i++) {
        library.push_back(DecodeWithLibrary(file));
        simplified.push_back(DecodeWithSimplifiedApi(file));
    }
    // The fastest round is the least disturbed by other work on the machine.
    const double a = Median(library), b = Median(simplified);
    const double amin = *std::min_element(library.begin(), library.end());
    const double bmin = *std::min_element(simplified.begin(), simplified.end());
    std::printf("file: %d x %d %s, %zu bytes; %d alternating rounds\n", side, side, what,
                file.size(), rounds);
    std::printf("RxImage (buffer constructor): median %.2f ms, fastest %.2f ms\n", a * 1000,
                amin * 1000);
    std::printf("png_image_* (BGRA):           median %.2f ms, fastest %.2f ms\n", b * 1000,
                bmin * 1000);
    // Above 1, the library was slower than libpng's simplified API.
    std::printf("ratio: median %.3f, fastest %.3f\n", a / b, amin / bmin);
}

} // namespace

int main() {
    const std::vector<uint8_t> file = MakePng();
    if (file.empty()) return 1;
    Compare("RGBA", kSide, file, kRounds);
    Compare("RGBA interlaced", kInterlacedSide, MakeInterlacedPng(), kInterlacedRounds);
    return 0;
}
