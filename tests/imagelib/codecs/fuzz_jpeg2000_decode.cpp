// libFuzzer target: arbitrary bytes through the JPEG-2000 family decoder
// (JP2 and JPC through OpenJPEG, PGX, PNM and Sun raster readers), every
// frame the file offers, then written back in the family's raw formats and
// read again. Built and run by tools/fuzz-imagelib.sh, not by CI.
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

#include "imagelib/RxImage.h"

namespace {
constexpr int64_t kMaxRewritten = 1 << 20;
// A hundred bytes of code stream may declare 8192 × 8192 pixels of empty
// packets, a picture the library rightly decodes (the hostile-file table
// measures those); under the sanitizers and coverage that takes longer
// than a unit may. Inputs whose code stream declares more than this are
// left to the table.
constexpr uint64_t kMaxDecodedArea = 1 << 18;
constexpr uint64_t kMaxDecodedSamples = 1 << 20;
// Likewise a grid of hundreds of tiles, which OpenJPEG sets up in many
// small blocks (about 9 kB a tile and 1.1 kB a tile and component): within
// the library's allowance natively, but under the sanitizers each such
// decode leaves the allocator's regions of those sizes grown, and a few
// hundred of them take the process past the fuzzer's memory limit. Grids
// costing OpenJPEG more than this are left to the table.
constexpr uint64_t kMaxTileGridBytes = 2000000;

uint64_t BigEndian(const uint8_t* p, int bytes) {
    uint64_t v = 0;
    for (int i = 0; i < bytes; i++)
        v = v << 8 | p[i];
    return v;
}

// The tiles of a grid along one side, or 0 for none.
uint64_t TilesAlong(uint64_t end, uint64_t origin, uint64_t tile) {
    return tile && end > origin ? (end - origin + tile - 1) / tile : 0;
}

// Whether the first code stream in the bytes (SOC followed by SIZ) declares
// a picture or a tile grid beyond the bounds above.
bool DeclaresTooMuch(const uint8_t* data, size_t size) {
    for (size_t i = 0; i + 42 <= size; i++) {
        const uint8_t* m = data + i;
        if (BigEndian(m, 4) != 0xFF4FFF51) continue;
        const uint64_t x1 = BigEndian(m + 8, 4), y1 = BigEndian(m + 12, 4);
        const uint64_t x0 = BigEndian(m + 16, 4), y0 = BigEndian(m + 20, 4);
        const uint64_t area = (x1 > x0 ? x1 - x0 : 0) * (y1 > y0 ? y1 - y0 : 0);
        const uint64_t components = BigEndian(m + 40, 2);
        const uint64_t tiles = TilesAlong(x1, BigEndian(m + 32, 4), BigEndian(m + 24, 4)) *
                               TilesAlong(y1, BigEndian(m + 36, 4), BigEndian(m + 28, 4));
        return area > kMaxDecodedArea || area * components > kMaxDecodedSamples ||
               tiles > kMaxTileGridBytes / (9000 + 1100 * components);
    }
    return false;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (DeclaresTooMuch(data, size)) return 0;
    for (int frame = 0; frame < 3; frame++) {
        RxImage image(ImageFormat::Unknown);
        image.info.frameIndex = frame;
        if (!image.Decode(data, static_cast<uint32_t>(size), ImageFormat::JP2)) break;
        // A few code-stream bytes can describe millions of pixels; writing
        // those row by row into a growing memory block only measures realloc.
        if (int64_t(image.GetWidth()) * image.GetHeight() > kMaxRewritten) continue;
        for (uint32_t format : {ImageFormat::PNM, ImageFormat::RAS, ImageFormat::PGX}) {
            uint8_t* encoded = nullptr;
            int32_t length = 0;
            if (!image.Encode(encoded, length, format)) continue;
            RxImage again(encoded, static_cast<uint32_t>(length), format);
            if (!again.dib || again.GetWidth() != image.GetWidth()) std::abort();
            std::free(encoded);
        }
    }
    return 0;
}
