// Benchmark (not a test), in one run: a 4096 x 3072 baseline JPEG, and a
// progressive one, decoded through the image library against
// libjpeg-turbo's own API on the same bytes; a 2048 x 2048 8-bit GIF
// decoded through the library against giflib's DGifSlurp (giflib is linked
// here only, as the reference); and the GIF coders' encoding speed. Built
// and run by tools/bench-codecs.sh.
#include <cstdio>

#include <gif_lib.h>
#include <jpeglib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "imagelib/RxImage.h"
#include "imagelib/codecs/RxImageGIF.h"

namespace {

constexpr int kJpegWidth = 4096, kJpegHeight = 3072;
constexpr int kGifSide = 2048;
// kRounds is odd, so after sorting there is one middle time: with 9 rounds that is index 4, the
// fifth fastest.
constexpr int kRounds = 9;

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Runs the timed closure kRounds times and returns the sorted middle value. Main uses it only for
// the encoding passes; the decoders are timed in the interleaved loop instead.
template <class F> double Median(F run) {
    std::vector<double> times;
    for (int i = 0; i < kRounds; i++)
        times.push_back(run());
    std::sort(times.begin(), times.end());
    return times[kRounds / 2];
}

// A photograph-like picture: smooth gradients with some texture.
uint8_t Sample(int x, int y, int c) {
    // Channel c rises by (c + 1) / 16 per column and by 1 / (c + 2) per row, plus a texture term
    // in 0..22, and the sum wraps to a byte. For x = 100, y = 50, c = 0: 6 + 25 + 1350 % 23 (= 16)
    // = 47.
    return uint8_t((x * (c + 1) / 16 + y / (c + 2) + ((x * 7 + y * 13) % 23)) & 255);
}

// Baseline, or with libjpeg's own progressive scan script.
std::vector<uint8_t> MakeJpeg(bool progressive) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    // With libjpeg's standard error manager, a fatal error prints a message and exits, so nothing
    // here checks return codes.
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // libjpeg allocates and grows the output block itself. It fills out and size by the time
    // jpeg_finish_compress returns, and the block is released with std::free below.
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = kJpegWidth;
    cinfo.image_height = kJpegHeight;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // jpeg_set_defaults reads in_color_space, so it must follow the colour settings. Quality and
    // the progressive script come after it, because the defaults would overwrite them.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    if (progressive) jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    // One interleaved RGB row of 4096 × 3 = 12,288 bytes is refilled and handed over for every
    // scanline.
    std::vector<uint8_t> row(kJpegWidth * 3);
    for (int y = 0; y < kJpegHeight; y++) {
        for (int x = 0; x < kJpegWidth; x++)
            for (int c = 0; c < 3; c++)
                row[3 * x + c] = Sample(x, y, c);
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&cinfo, &p, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // The bytes are copied into a vector so the caller owns them once libjpeg's block is freed.
    std::vector<uint8_t> file(out, out + size);
    std::free(out);
    return file;
}

double JpegWithLibrary(const std::vector<uint8_t>& file) {
    const auto start = std::chrono::steady_clock::now();
    // Only the constructor, which decodes, is timed. The image is destroyed after the end stamp,
    // as libjpeg's free is below.
    RxImage image(file.data(), uint32_t(file.size()), ImageFormat::JPG);
    const auto end = std::chrono::steady_clock::now();
    // A null dib means the decode failed; the run stops rather than report the time of a failure.
    if (!image.dib) {
        std::fprintf(stderr, "library JPEG decode failed: %s\n", image.info.lastError);
        std::exit(1);
    }
    return Seconds(end - start);
}

// libjpeg-turbo on its own: memory source, RGB rows into one buffer.
double JpegWithLibjpeg(const std::vector<uint8_t>& file) {
    // The clock starts before the decompressor is created, so setup, header parsing and the output
    // allocation count, as they do inside the library's constructor.
    const auto start = std::chrono::steady_clock::now();
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, file.data(), file.size());
    jpeg_read_header(&cinfo, TRUE);
    jpeg_start_decompress(&cinfo);
    // For this RGB file: 4096 × 3 = 12,288 bytes per row, 37,748,736 bytes for the 3072 rows.
    const size_t stride = size_t(cinfo.output_width) * cinfo.output_components;
    uint8_t* pixels = static_cast<uint8_t*>(std::malloc(stride * cinfo.output_height));
    // output_scanline counts the rows delivered so far, so each row lands at its own offset in the
    // block.
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = pixels + stride * cinfo.output_scanline;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    const auto end = std::chrono::steady_clock::now();
    std::free(pixels);
    return Seconds(end - start);
}

// The GIF is made by giflib's own encoder, so both readers see a file that
// neither of them wrote.
struct MemoryFile {
    std::vector<uint8_t> bytes;
    size_t at = 0;
};

int WriteMemory(GifFileType* gif, const GifByteType* data, int length) {
    auto* f = static_cast<MemoryFile*>(gif->UserData);
    f->bytes.insert(f->bytes.end(), data, data + length);
    return length;
}

// Copies at most what remains after at, so the last call returns a short count rather than reading
// past the end.
int ReadMemory(GifFileType* gif, GifByteType* data, int length) {
    auto* f = static_cast<MemoryFile*>(gif->UserData);
    const size_t n = std::min(size_t(length), f->bytes.size() - f->at);
    std::memcpy(data, f->bytes.data() + f->at, n);
    f->at += n;
    return int(n);
}

std::vector<uint8_t> Indices() {
    std::vector<uint8_t> pixels(size_t(kGifSide) * kGifSide);
    for (int y = 0; y < kGifSide; y++)
        for (int x = 0; x < kGifSide; x++)
            pixels[size_t(y) * kGifSide + x] = uint8_t((Sample(x, y, 0) + Sample(x, y, 2)) / 2);
    return pixels;
}

std::vector<uint8_t> MakeGif(const std::vector<uint8_t>& pixels) {
    MemoryFile out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, WriteMemory, &error);
    GifColorType colours[256];
    for (int i = 0; i < 256; i++)
        colours[i] = {GifByteType(i), GifByteType(255 - i), GifByteType(i / 2)};
    ColorMapObject* map = GifMakeMapObject(256, colours);
    // A global colour map and a non-interlaced descriptor with no local map, so every index is
    // looked up in the global map.
    EGifPutScreenDesc(gif, kGifSide, kGifSide, 8, 0, map);
    EGifPutImageDesc(gif, 0, 0, kGifSide, kGifSide, false, nullptr);
    for (int y = 0; y < kGifSide; y++)
        EGifPutLine(gif, const_cast<GifPixelType*>(&pixels[size_t(y) * kGifSide]), kGifSide);
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out.bytes;
}

double GifWithLibrary(const std::vector<uint8_t>& file) {
    const auto start = std::chrono::steady_clock::now();
    RxImage image(file.data(), uint32_t(file.size()), ImageFormat::GIF);
    const auto end = std::chrono::steady_clock::now();
    if (!image.dib || image.GetWidth() != kGifSide) {
        std::fprintf(stderr, "library GIF decode failed: %s\n", image.info.lastError);
        std::exit(1);
    }
    return Seconds(end - start);
}

double GifWithGiflib(const std::vector<uint8_t>& file) {
    MemoryFile in;
    // The input is copied before the clock starts, so the copy is not counted.
    in.bytes = file;
    const auto start = std::chrono::steady_clock::now();
    int error = 0;
    GifFileType* gif = DGifOpen(&in, ReadMemory, &error);
    // DGifSlurp reads every record and decodes each raster into the handle's saved images;
    // closing, which frees them, is inside the timed span.
    if (!gif || DGifSlurp(gif) != GIF_OK) {
        std::fprintf(stderr, "giflib decode failed\n");
        std::exit(1);
    }
    DGifCloseFile(gif, &error);
    return Seconds(std::chrono::steady_clock::now() - start);
}

double Encode(RxImage& image, uint32_t coder, size_t* bytes) {
    // codecOptions picks the GIF coder for the Encode call that follows.
    image.info.codecOptions = coder;
    const auto start = std::chrono::steady_clock::now();
    uint8_t* buffer = nullptr;
    int32_t size = 0;
    // Only Encode is timed; freeing the returned block and checking the result happen after the
    // end stamp.
    const bool ok = image.Encode(buffer, size, ImageFormat::GIF);
    const auto end = std::chrono::steady_clock::now();
    std::free(buffer);
    if (!ok) std::exit(1);
    *bytes = size_t(size);
    return Seconds(end - start);
}

} // namespace

int main() {
    const std::vector<uint8_t> jpeg = MakeJpeg(false), progressive = MakeJpeg(true);
    const std::vector<uint8_t> pixels = Indices();
    const std::vector<uint8_t> gif = MakeGif(pixels);
    // Interleaved rounds: both sides see the same machine load.
    std::vector<double> ours, theirs, oursP, theirsP, oursGif, giflib;
    // All six decodes run once per round, so a change in machine load falls on every side alike.
    for (int i = 0; i < kRounds; i++) {
        ours.push_back(JpegWithLibrary(jpeg));
        theirs.push_back(JpegWithLibjpeg(jpeg));
        oursP.push_back(JpegWithLibrary(progressive));
        theirsP.push_back(JpegWithLibjpeg(progressive));
        oursGif.push_back(GifWithLibrary(gif));
        giflib.push_back(GifWithGiflib(gif));
    }
    for (auto* v : {&ours, &theirs, &oursP, &theirsP, &oursGif, &giflib})
        std::sort(v->begin(), v->end());
    // The median index: 4 of the 9 sorted times.
    const int m = kRounds / 2;
    // A ratio above 1 means the library took longer than libjpeg-turbo.
    std::printf(
        "JPEG %dx%d baseline (%zu bytes): library %.1f ms, libjpeg-turbo %.1f ms, ratio %.3f"
        " (target <= 1.1)\n",
        kJpegWidth, kJpegHeight, jpeg.size(), ours[m] * 1e3, theirs[m] * 1e3, ours[m] / theirs[m]);
    std::printf("JPEG %dx%d progressive (%zu bytes): library %.1f ms, libjpeg-turbo %.1f ms, "
                "ratio %.3f\n",
                kJpegWidth, kJpegHeight, progressive.size(), oursP[m] * 1e3, theirsP[m] * 1e3,
                oursP[m] / theirsP[m]);
    std::printf("GIF %dx%d 8-bit (%zu bytes): library %.1f ms, giflib DGifSlurp %.1f ms, ratio %.3f"
                " (target <= 1.5)\n",
                kGifSide, kGifSide, gif.size(), oursGif[m] * 1e3, giflib[m] * 1e3,
                oursGif[m] / giflib[m]);
    RxImage image(kGifSide, kGifSide, 8, ImageFormat::Unknown);
    for (int y = 0; y < kGifSide; y++)
        std::memcpy(image.GetBits(kGifSide - 1 - y), &pixels[size_t(y) * kGifSide], kGifSide);
    // 2048 × 2048 = 4,194,304 one-byte pixels, about 4.19 MB.
    const double megabytes = double(kGifSide) * kGifSide / 1e6;
    const struct {
        const char* name;
        uint32_t coder;
    } coders[] = {
        {"LZW", RxGifCoder::Lzw}, {"run-length", RxGifCoder::Rle}, {"plain", RxGifCoder::Plain}};
    for (const auto& c : coders) {
        size_t bytes = 0;
        // bytes keeps the size from the last of the nine runs, which all use the same coder.
        const double t = Median([&] { return Encode(image, c.coder, &bytes); });
        std::printf("GIF encode, %s coder: %.1f MB/s of pixels (%zu bytes written)\n", c.name,
                    megabytes / t, bytes);
    }
    return 0;
}
