// libFuzzer target: arbitrary bytes as the start of a placeable WMF, through
// the metafile codec's portable half (the placeable and metafile headers,
// the records' length, the picture size and its limit). The records
// themselves are played only by Windows' own metafile player. Built and run
// by tools/fuzz-imagelib.sh, not by CI.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "imagelib/codecs/RxImageWMF.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    RxMemoryStream stream(bytes.data(), static_cast<int32_t>(bytes.size()));
    RxPlaceableHeader header;
    std::vector<uint8_t> bits;
    const RxImageWMF::Placeable kind = RxImageWMF::ReadPlaceable(&stream, header, bits);
    if (kind == RxImageWMF::Placeable::NotWmf) return 0;
    // What was taken is a placeable header followed by records held whole.
    if (!RxImageWMF::CheckPlaceableHeader(header) || bits.size() + 22 > size) std::abort();
    for (int32_t dpi : {1, 96, 600}) {
        int32_t w = 0, h = 0;
        if (!RxImageWMF::PlaceableSize(header, dpi, dpi, w, h)) continue;
        if (kind != RxImageWMF::Placeable::Ok || w <= 0 || h <= 0) std::abort();
        RxImageWMF::ShrinkMetafile(w, h);
        if (w > RxImageWMF::kMaxSide || h > RxImageWMF::kMaxSide || w < 0 || h < 0) std::abort();
    }
    return 0;
}
