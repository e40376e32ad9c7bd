// Benchmark, not a test: decoding a 4096 × 4096 RGB LZW TIFF (written to
// memory by the codec) through the image library, against libtiff's
// TIFFReadRGBAImage on the same bytes. Prints the best of several runs of
// each and their ratio. Built and run by tools/bench-tiff.sh.
#include <tiffio.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "imagelib/RxImage.h"
#include "imagelib/codecs/RxImageTIF.h"

namespace {

constexpr int kSide = 4096;

double Seconds(void (*work)(const std::vector<uint8_t>&), const std::vector<uint8_t>& file) {
    double best = 1e9;
    for (int run = 0; run < 5; run++) {
        const auto start = std::chrono::steady_clock::now();
        work(file);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (took.count() < best) best = took.count();
    }
    return best;
}

void ThroughCodec(const std::vector<uint8_t>& file) {
    RxImage image(file.data(), static_cast<uint32_t>(file.size()), ImageFormat::TIF);
    if (!image.dib) std::abort();
}

void ThroughRgba(const std::vector<uint8_t>& file) {
    RxMemoryStream stream(const_cast<uint8_t*>(file.data()), static_cast<int32_t>(file.size()));
    TIFF* t = TiffStreamAdapter::Open(&stream, "r");
    std::vector<uint32_t> raster(static_cast<size_t>(kSide) * kSide);
    if (!t || !TIFFReadRGBAImage(t, kSide, kSide, raster.data(), 1)) std::abort();
    TIFFClose(t);
}

} // namespace

int main() {
    RxImage picture(kSide, kSide, 24, 0);
    for (int y = 0; y < kSide; y++) {
        uint8_t* row = picture.GetBits(y);
        for (int x = 0; x < kSide; x++, row += 3) {
            row[0] = static_cast<uint8_t>(x ^ y);
            row[1] = static_cast<uint8_t>((x * 3 + y) >> 2);
            row[2] = static_cast<uint8_t>((x * y) >> 5);
        }
    }
    picture.info.codecOptions = COMPRESSION_LZW;
    uint8_t* bytes = nullptr;
    int32_t size = 0;
    if (!picture.Encode(bytes, size, ImageFormat::TIF)) return 1;
    const std::vector<uint8_t> file(bytes, bytes + size);
    std::free(bytes);
    const double codec = Seconds(ThroughCodec, file), rgba = Seconds(ThroughRgba, file);
    std::printf("4096x4096 RGB LZW TIFF, %d bytes\n", size);
    std::printf("codec: %.3f s   TIFFReadRGBAImage: %.3f s   ratio: %.2fx\n", codec, rgba,
                codec / rgba);
    return 0;
}
