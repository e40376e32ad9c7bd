// libFuzzer target: arbitrary bytes through the format dispatch as JPEG
// (size-only first, then pixels, with and without the decode options), and
// whatever decodes is encoded back as JPEG and read again.
// Built and run by tools/fuzz-imagelib.sh, which links it with
// --wrap=jpeg_CreateDecompress and --wrap=jpeg_read_scanlines.
//
// libjpeg is not built with the sanitizers, so a scanline it writes past the
// end of the row it was given would go unseen. The wrappers below make every
// such write visible: libjpeg decodes each scanline into a scratch row with
// guard bytes, the scanline's byte count (output width x components) is
// checked against the room of the row the codec handed over (a pixel row of
// the image being decoded, or a sample row libjpeg allocated, whose sizes
// are recorded), and the scanline is copied there by instrumented code.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include <jpeglib.h>

#include "imagelib/RxImage.h"
#include "imagelib/codecs/RxImageJPG.h"

namespace {

// Keeps each run quick and small: a small file may claim a huge picture,
// which the library rightly decodes (the hostile-file table measures
// those). Counted at full size: libjpeg holds the coefficients of a
// progressive file at full size whatever the scale it delivers, two bytes a
// sample for up to ten components; with the sanitizer's quarantine of
// freed blocks (256 MB) beside them, pictures of 4 Mpixels took the
// target's memory to 493 MB of its 512.
constexpr int64_t kMaxPixels = 1 << 20;
// Each input is decoded several times: its scans are held to a tenth of the
// work a decode may do (the hostile-file table measures the whole).
constexpr uint64_t kWorkNs = RxLimits::kDefaultWorkNs / 10;
constexpr size_t kGuardBytes = 64;
constexpr uint8_t kGuardValue = 0xA5;

// The image whose decode is running (its pixel rows are checked), or null.
const RxImage* g_image = nullptr;
// Rows of libjpeg's sample arrays by start address: their sizes in bytes.
std::map<const uint8_t*, size_t> g_sampleRows;
JSAMPARRAY (*g_allocSarray)(j_common_ptr, int, JDIMENSION, JDIMENSION) = nullptr;

[[noreturn]] void Fail(const char* what, size_t wanted, size_t room) {
    std::fprintf(stderr, "scanline of %zu bytes %s (room %zu)\n", wanted, what, room);
    std::abort();
}

JSAMPARRAY RecordingAllocSarray(j_common_ptr cinfo, int pool, JDIMENSION samplesPerRow,
                                JDIMENSION rows) {
    JSAMPARRAY array = g_allocSarray(cinfo, pool, samplesPerRow, rows);
    for (JDIMENSION i = 0; i < rows; i++)
        g_sampleRows[array[i]] = samplesPerRow * sizeof(JSAMPLE);
    return array;
}

// Bytes from p to the end of the buffer it lies in, when that buffer is a
// pixel row of the image or a recorded sample row; false for anything else
// (the instrumented copy then checks it).
bool RoomAt(const uint8_t* p, size_t* room) {
    if (g_image && g_image->dib) {
        const uint8_t* pixels = g_image->info.pixels;
        const uint64_t size = uint64_t(g_image->info.effWidth) * g_image->GetHeight();
        const uint8_t* block = static_cast<const uint8_t*>(g_image->dib);
        if (p >= block && p < pixels + size) {
            if (p < pixels) Fail("into the header or palette", 0, 0);
            *room = g_image->info.effWidth - size_t(p - pixels) % g_image->info.effWidth;
            return true;
        }
    }
    auto row = g_sampleRows.upper_bound(p);
    if (row == g_sampleRows.begin()) return false;
    --row;
    if (p >= row->first + row->second) return false;
    *room = size_t(row->first + row->second - p);
    return true;
}

} // namespace

extern "C" {

void __real_jpeg_CreateDecompress(j_decompress_ptr cinfo, int version, size_t size);
JDIMENSION __real_jpeg_read_scanlines(j_decompress_ptr cinfo, JSAMPARRAY rows, JDIMENSION count);

void __wrap_jpeg_CreateDecompress(j_decompress_ptr cinfo, int version, size_t size) {
    __real_jpeg_CreateDecompress(cinfo, version, size);
    g_sampleRows.clear();
    g_allocSarray = cinfo->mem->alloc_sarray;
    cinfo->mem->alloc_sarray = RecordingAllocSarray;
}

JDIMENSION __wrap_jpeg_read_scanlines(j_decompress_ptr cinfo, JSAMPARRAY rows, JDIMENSION count) {
    const size_t bytes = size_t(cinfo->output_width) * cinfo->output_components * sizeof(JSAMPLE);
    const size_t stride = bytes + kGuardBytes;
    static std::vector<uint8_t> scratch;
    static std::vector<JSAMPROW> scratchRows;
    scratch.assign(stride * count, kGuardValue);
    scratchRows.resize(count);
    for (JDIMENSION i = 0; i < count; i++)
        scratchRows[i] = scratch.data() + stride * i;
    const JDIMENSION done = __real_jpeg_read_scanlines(cinfo, scratchRows.data(), count);
    for (JDIMENSION i = 0; i < done; i++) {
        for (size_t g = 0; g < kGuardBytes; g++) {
            if (scratchRows[i][bytes + g] != kGuardValue)
                Fail("from libjpeg ran over", bytes, bytes);
        }
        size_t room = 0;
        if (RoomAt(rows[i], &room) && room < bytes) Fail("does not fit its row", bytes, room);
        std::memcpy(rows[i], scratchRows[i], bytes);
    }
    return done;
}

} // extern "C"

namespace {

void DecodeWith(const uint8_t* data, size_t size, uint32_t options, uint8_t scale) {
    RxImage probe(ImageFormat::JPG);
    probe.info.escape = -1;
    probe.info.codecOptions = options;
    if (!probe.Decode(data, static_cast<uint32_t>(size), ImageFormat::JPG)) return;
    if (int64_t(probe.GetWidth()) * probe.GetHeight() > kMaxPixels) return;
    // The codec object itself, so that its rows stay known while it decodes
    // (a failed decode keeps them too).
    RxImageJPG image;
    RxLimits limits = RxLimits::Defaults();
    limits.workNs = kWorkNs;
    image.SetLimits(limits);
    image.info.codecOptions = options;
    image.info.jpegScale = scale;
    image.info.quality = 32; // the colour count when quantising
    RxMemoryStream stream(const_cast<uint8_t*>(data), static_cast<int32_t>(size));
    g_image = &image;
    const bool decoded = image.Decode(&stream);
    g_image = nullptr;
    if (!decoded) return;
    for (int y = -1; y <= image.GetHeight(); y++)
        image.GetPixelColor(image.GetWidth() / 2, y);
    uint8_t* encoded = nullptr;
    int32_t length = 0;
    image.info.codecOptions = 0;
    if (static_cast<RxImage&>(image).Encode(encoded, length, ImageFormat::JPG)) {
        RxImage again(encoded, static_cast<uint32_t>(length), ImageFormat::JPG);
        if (image.GetWidth() > 0 && image.GetHeight() > 0 && !again.dib) std::abort();
        std::free(encoded);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DecodeWith(data, size, 0, 0);
    if (size > 0) {
        const uint8_t pick = data[size - 1];
        const uint32_t options = (pick & 1 ? RxJpegOption::GreyscaleIn : 0) |
                                 (pick & 2 ? RxJpegOption::Quantize : 0) |
                                 (pick & 4 ? RxJpegOption::OnePassQuantize : 0) |
                                 (pick & 8 ? RxJpegOption::NoFancyUpsampling : 0);
        DecodeWith(data, size, options, static_cast<uint8_t>(1 << ((pick >> 4) & 3)));
    }
    return 0;
}
