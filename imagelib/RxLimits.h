// RxLimits: what one decode may cost, kept together in one place.
// A picture's pixel block, the memory a codec may hold beside it, and the
// work a decode may do. Work is counted in nanoseconds of the slower build
// (the 32-bit program under Wine): each codec turns what it counts (blocks
// visited, samples inflated, pixels drawn) into that unit with rates
// measured there, so one figure bounds the time of every format. Every image
// carries its own copy (RxImageInfo::limits, filled with the defaults); a
// caller lowers or raises it (RxImage::SetLimits) before a decode, and a
// decode that would go past it is refused with its codec's own text instead
// of being made.
#pragma once

#include <cstdint>

struct RxLimits {
    // Largest pixel block (padded rows × height) of a picture.
    static constexpr uint64_t kDefaultPictureBytes = 256000000;
    // Memory a decode may hold beside its picture (library state, buffers).
    static constexpr uint64_t kDefaultWorkingBytes = uint64_t(128) << 20;
    // Work of one decode: 3 s of the slower build.
    static constexpr uint64_t kDefaultWorkNs = uint64_t(3000000000);

    uint64_t pictureBytes;
    uint64_t workingBytes;
    uint64_t workNs;

    static constexpr RxLimits Defaults() {
        return RxLimits{kDefaultPictureBytes, kDefaultWorkingBytes, kDefaultWorkNs};
    }

    // The work of `count` steps of `nsEach` nanoseconds, or of `count`
    // bytes each worth that much: saturates far above any budget, so
    // that no count of a hostile file wraps round to a small cost.
    static constexpr uint64_t Ns(uint64_t count, uint64_t nsEach) {
        return nsEach != 0 && count > kSaturated / nsEach ? kSaturated : count * nsEach;
    }
    static constexpr uint64_t kSaturated = uint64_t(1) << 62;
};
