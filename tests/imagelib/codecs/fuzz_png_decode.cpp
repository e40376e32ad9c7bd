// libFuzzer target: arbitrary bytes through the format dispatch (try every
// codec, then PNG by code); whatever decodes is encoded back as PNG and read
// again. Each input is tried twice: as it comes, and with the CRC of every
// chunk recomputed, since libpng stops at the first CRC mismatch and most
// mutations would otherwise never reach the header, palette and row code.
// Built and run by tools/fuzz-imagelib.sh, not by CI.
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "imagelib/RxImage.h"

namespace {

// A few bytes of a GIF or TIFF may declare a legitimate picture of a
// hundred megabytes, which the dispatch rightly decodes (the hostile-file
// table measures those); encoding it again under the sanitizers only
// measures zlib. Larger pictures are left out of the round trip, and their
// rows are read a few thousand at most.
constexpr int64_t kMaxRoundTrip = 1 << 20;
constexpr int32_t kMaxRowsRead = 4096;

uint32_t GetBigEndian(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

void PutBigEndian(uint8_t* p, uint32_t v) {
    p[0] = v >> 24, p[1] = (v >> 16) & 255, p[2] = (v >> 8) & 255, p[3] = v & 255;
}

// The bytes with the CRC of every whole chunk after the signature made right.
std::vector<uint8_t> WithChunkCrcsFixed(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    size_t at = 8;
    while (at + 12 <= bytes.size()) {
        const uint32_t length = GetBigEndian(&bytes[at]);
        if (length > bytes.size() - at - 12) break;
        const uLong crc = crc32(0, &bytes[at + 4], static_cast<uInt>(length) + 4);
        PutBigEndian(&bytes[at + 8 + length], static_cast<uint32_t>(crc));
        at += 12 + length;
    }
    return bytes;
}

void Exercise(const uint8_t* data, size_t size) {
    RxImage image(data, static_cast<uint32_t>(size), ImageFormat::Unknown);
    RxImage byCode(4, 4, 24, 0);
    byCode.Decode(data, static_cast<uint32_t>(size), ImageFormat::PNG);
    if (!image.dib) return;
    for (int y = -1; y <= image.GetHeight(); y += image.GetHeight() / kMaxRowsRead + 1)
        image.GetPixelColor(image.GetWidth() / 2, y);
    if (int64_t(image.GetWidth()) * image.GetHeight() > kMaxRoundTrip) return;
    uint8_t* encoded = nullptr;
    int32_t length = 0;
    if (image.Encode(encoded, length, ImageFormat::PNG)) {
        RxImage again(encoded, static_cast<uint32_t>(length), ImageFormat::PNG);
        if (!again.dib || again.GetWidth() != image.GetWidth()) std::abort();
        std::free(encoded);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Exercise(data, size);
    const std::vector<uint8_t> fixed = WithChunkCrcsFixed(data, size);
    if (fixed.size() > 8) Exercise(fixed.data(), fixed.size());
    return 0;
}
