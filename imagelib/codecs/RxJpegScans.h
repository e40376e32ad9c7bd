// The JPEG decoders' bound on the work a file's scans ask of libjpeg,
// counted before libjpeg decodes them. libjpeg walks every block of a
// scan's components whether the scan holds data for them or not, so a
// small file of many empty scans costs as much as as many whole pictures.
// Each scan is charged what walking its blocks (and its restarts) costs,
// in nanoseconds of the slower build; a scan that carries data pays for
// its walk with its bytes, and what is left unpaid over all the scans is
// held to the work of the decode's limits. The JPEG codec and the TIFF
// codec's JPEG-compressed strips and tiles decide by the one function
// below, so both follow any change of this model.
#pragma once

#include <cstdint>

#include "imagelib/RxLimits.h"

class RxStream;

namespace RxJpeg {

// What the scans of one JPEG stream ask, as far as it was counted.
struct ScanCount {
    int scans = 0;
    uint64_t blocks = 0;    // block visits of all the scans counted
    uint64_t dataBytes = 0; // their entropy-coded bytes, restart markers apart
    uint64_t unpaidNs = 0;  // the work their data does not pay for
    // What libjpeg holds for a frame it reads in several scans (progressive,
    // or a first scan without every component): every block of every
    // component, kept between the scans. 0 for one scan of everything.
    uint64_t coefficientBytes = 0;
};

// Counts the scans of the JPEG stream at `start` (from its SOI; the frame
// header is read from the stream), following the marker segments as
// libjpeg follows them to the end of the image or of the stream: the
// scans of a frame of several, or the one scan of a sequential frame that
// holds every component (libjpeg reads no other). A scan's blocks are
// those of its components (an identifier the frame lacks counts as its
// largest component), laid out as libjpeg lays them out in one or in
// interleaved MCUs. The count stops once the unpaid work passes
// `stopPastNs`. The stream is left where it was.
ScanCount CountScans(RxStream* stream, int32_t start, uint64_t stopPastNs);

// The bound: adds the unpaid work of the stream at `start` to `spentNs`
// (what earlier streams of the same decode spent, 0 for the first) and
// tells whether it stays within limits.workNs. A stream that cannot be
// read from `start` is past it. `counted`, when given, receives the count.
bool ScansWithinLimits(RxStream* stream, int32_t start, const RxLimits& limits, uint64_t& spentNs,
                       ScanCount* counted = nullptr);

} // namespace RxJpeg
