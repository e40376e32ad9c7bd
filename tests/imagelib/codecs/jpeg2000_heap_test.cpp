// The heap the JPEG-2000 codec takes, counted through the sanitizer's
// allocation hooks (the native sanitizer build only): every block the
// library and OpenJPEG allocate while a picture is written, and the most
// they hold at once; what a decode or an encode leaves behind when the
// caller's stream throws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "imagelib/RxImage.h"
#include "tests/imagelib/codecs/codec_test_support.h"
#include "tests/imagelib/fixture_patterns.h"

extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                              void (*free_hook)(const volatile void*));
size_t __sanitizer_get_allocated_size(const volatile void* p);
}

namespace {

struct HeapCount {
    bool on = false;
    int64_t now = 0, peak = 0;
};

HeapCount& Heap() {
    static HeapCount count;
    return count;
}

void OnMalloc(const volatile void*, size_t size) {
    HeapCount& h = Heap();
    if (!h.on) return;
    h.now += static_cast<int64_t>(size);
    h.peak = std::max(h.peak, h.now);
}

void OnFree(const volatile void* p) {
    HeapCount& h = Heap();
    if (h.on) h.now -= static_cast<int64_t>(__sanitizer_get_allocated_size(p));
}

// The hooks, installed once: each installation would count every block
// again.
bool HooksInstalled() {
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
    return installed;
}

// The most the heap held beyond its start while `work` ran.
template <class Work> int64_t PeakOf(Work work) {
    EXPECT_TRUE(HooksInstalled());
    Heap() = HeapCount{true, 0, 0};
    work();
    Heap().on = false;
    return Heap().peak;
}

// What the heap holds after `work` beyond what it held before.
template <class Work> int64_t LeftBy(Work work) {
    PeakOf(work);
    return Heap().now;
}

// A caller's stream that throws on each of its calls in turn, the codec's
// own or OpenJPEG's through its callbacks: whatever OpenJPEG had allocated
// is freed, nothing is left held.
TEST(Jpeg2000Heap, AStreamThatThrowsLeavesNothingHeld) {
    const std::vector<uint8_t> file = fixture::ReadFile(fixture::Path("tiled.jp2"));
    RxImage source(file.data(), static_cast<uint32_t>(file.size()), ImageFormat::JP2);
    ASSERT_NE(source.dib, nullptr);
    for (int n = 1;; n++) {
        codectest::ThrowingOnCallStream stream(file, n);
        // The image too is gone by the end: a whole decode holds nothing.
        const int64_t left = LeftBy([&] {
            RxImage image(ImageFormat::Unknown);
            image.Decode(&stream, ImageFormat::JP2);
        });
        ASSERT_EQ(left, 0) << "read " << n;
        if (stream.calls < n) break;
    }
    for (int n = 1;; n++) {
        codectest::ThrowingOnCallStream stream(n);
        // All that may be left is what the stream's own block grew by.
        const auto block = [&] {
            return stream.buffer ? int64_t(__sanitizer_get_allocated_size(stream.buffer)) : 0;
        };
        const int64_t before = block();
        const int64_t left = LeftBy([&] { source.Encode(&stream, ImageFormat::JP2); });
        ASSERT_EQ(left, block() - before) << "write " << n;
        if (stream.calls < n) break;
    }
}

struct EncodeCase {
    uint32_t format;
    int bpp;
    int quality;
};

// OpenJPEG holds the samples it encodes twice, 4 bytes each (its image and
// the tile it codes), besides its coding buffers: less than three times 4
// bytes a sample in all. The encoder's own copy of the samples must not be
// held beside them.
TEST(Jpeg2000Heap, EncodingHoldsTheSamplesOnlyInOpenJpeg) {
    const EncodeCase cases[] = {
        {ImageFormat::JP2, 24, 100},
        {ImageFormat::JPC, 24, 50},
        {ImageFormat::JP2, 8, 90},
    };
    const int width = 1024, height = 1024;
    for (const EncodeCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.format) + " " + std::to_string(c.bpp) + " bits, quality " +
                     std::to_string(c.quality));
        RxImage image(width, height, c.bpp, 0);
        if (c.bpp == 8) image.SetGrayPalette();
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
                image.SetPixelColor(x, y,
                                    RGBQUAD{uint8_t(x + y), uint8_t(x + y), uint8_t(x + y), 0});
        image.info.quality = static_cast<uint8_t>(c.quality);
        uint8_t* bytes = nullptr;
        int32_t size = 0;
        bool encoded = false;
        const int64_t peak = PeakOf([&] { encoded = image.Encode(bytes, size, c.format); });
        std::free(bytes);
        ASSERT_TRUE(encoded) << image.info.lastError;
        const int64_t samples = int64_t(width) * height * (c.bpp == 8 ? 1 : 3);
        EXPECT_LT(peak, 3 * 4 * samples) << peak / samples << " bytes a sample";
    }
}

} // namespace
