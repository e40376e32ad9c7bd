// GIF files built byte by byte for the GIF tests: blocks, colour tables and
// frame data written as plain LZW codes (a clear code, one code per pixel,
// the end code) at the widths every GIF decoder reads them with; and a walk
// over the blocks of a GIF file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace giffile {

using Bytes = std::vector<uint8_t>;

struct Frame {
    int left = 0, top = 0, width = 0, height = 0;
    Bytes pixels;     // indices, rows from the top
    Bytes localTable; // red, green, blue triples (empty: none)
    bool interlaced = false;
    int disposal = -1; // -1: no graphic-control block
    int transparent = -1;
    int delay = 0;
    int minCodeSize = 0;      // 0: from the table size
    bool leadingClear = true; // false: the codes start without a clear code
    Bytes extraBlocks;        // sub-blocks written after the data, before the 0
};

class Builder {
  public:
    Builder(int screenWidth, int screenHeight, Bytes globalTable = {});
    Builder& Add(const Frame& frame);
    Builder& Comment(const std::string& text);
    Builder& Loops(int count);
    Builder& Raw(const Bytes& bytes);
    Bytes Finish(); // the trailer added

  private:
    Bytes b;
};

// The plain codes of the pixels, packed in sub-blocks and ended with a 0.
// Without the leading clear code the first code is read as the first after
// a clear: it adds no table entry either.
Bytes PlainData(const Bytes& pixels, int minCodeSize, bool leadingClear = true);
// A table of n colours: entry i = (r0 + 40 i, 255 - 30 i, 7 i), for tests.
Bytes Table(int n);

// Walks the blocks of a GIF file: the image descriptors, where each frame's
// data sub-blocks start (after its minimum code size), the total of the
// data sub-block bytes and an application block's loop count.
struct Blocks {
    explicit Blocks(const Bytes& file);
    struct Descriptor {
        int left, top, width, height;
    };
    std::vector<Descriptor> descriptors;
    std::vector<size_t> dataStarts; // by frame, as descriptors
    size_t dataBytes = 0;
    int loops = -1;
};

} // namespace giffile
