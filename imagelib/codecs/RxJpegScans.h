// The JPEG codec's count of the work a file's scans ask of libjpeg, taken
// before libjpeg decodes them: libjpeg walks every block of a scan's
// components whether the scan holds data for them or not, so a small file
// of many empty scans costs as much as as many whole pictures.
#pragma once

#include <cstdint>

class RxStream;

namespace RxJpeg {

// A component of the frame: its identifier and the blocks a scan of it walks.
struct ComponentBlocks {
    int id;
    uint64_t blocks;
};

// The blocks that all the scans of the JPEG file at `start` walk together,
// each scan counted over the components its header lists (an identifier the
// frame lacks counts as its largest component). The marker segments are
// followed as libjpeg follows them, from the start to the end of the image
// or of the stream; the count stops once it passes `limit`, and is past it
// when the stream cannot be read from `start`. The stream is left where it
// was.
uint64_t ScanBlocks(RxStream* stream, int32_t start, const ComponentBlocks* components, int count,
                    uint64_t limit);

} // namespace RxJpeg
