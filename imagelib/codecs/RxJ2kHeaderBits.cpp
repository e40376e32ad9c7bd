// Tag trees as OpenJPEG 2.5 decodes them (RxJ2kHeaderBits.h).
#include "imagelib/codecs/RxJ2kHeaderBits.h"

namespace RxJ2kWalk {

// Adds up each level's nodes, halving each side and rounding up, until a level has one node: 3×2
// leaves give 6+2+1 = 9, and a side of 0 gives 0.
uint64_t TreeNodes(uint64_t across, uint64_t down) {
    uint64_t nodes = 0, n;
    do {
        n = across * down;
        nodes += n;
        across = (across + 1) / 2, down = (down + 1) / 2;
    } while (n > 1);
    return nodes;
}

// Whether the leaf's value is below the threshold, reading as many bits as
// OpenJPEG's tag tree decoder reads.
bool TagDecode(HeaderBits& bits, std::vector<TagNode>& nodes, const TagTree& t, uint32_t leaf,
               int32_t threshold) {
    uint32_t path[kMaxTreeLevels];
    int levels = 0;
    uint32_t start = t.first, across = t.across, down = t.down;
    const uint32_t x = leaf % t.across, y = leaf / t.across;
    for (;;) {
        // Records the node indices from the leaf up to the root; each level's nodes are numbered
        // after the level below, from start.
        path[levels] = start + (y >> levels) * across + (x >> levels);
        levels++;
        if (uint64_t(across) * down <= 1 || levels == kMaxTreeLevels) break;
        start += across * down;
        across = (across + 1) / 2, down = (down + 1) / 2;
    }
    int32_t low = 0;
    for (int i = levels - 1; i >= 0; i--) {
        TagNode& n = nodes[path[i]];
        // The nodes are decoded from the root down, so a node's low never falls below its
        // parent's.
        if (low > n.low)
            n.low = low;
        else
            low = n.low;
        while (low < threshold && low < n.value) {
            // With only zeros left, each bit would add one to low, so they are skipped in one step
            // up to the threshold or the node's value.
            if (bits.OnlyZeros()) {
                const int32_t to = std::min(threshold, n.value);
                bits.SkipZeros(static_cast<uint64_t>(to - low));
                low = to;
                break;
            }
            if (bits.Bit())
                n.value = low;
            else
                ++low;
        }
        n.low = low;
    }
    return nodes[path[0]].value < threshold;
}

} // namespace RxJ2kWalk
