// Fixture file access for the image library tests.
#include "tests/imagelib/fixture_patterns.h"

#include <cstdio>

namespace fixture {

// QW_FIXTURES, a string given at build time, is the fixtures root; names below it may include
// subfolders such as codecs/.
std::string Path(const std::string& name) {
    return std::string(QW_FIXTURES) + "/imagelib/" + name;
}

// A file that cannot be opened gives an empty vector rather than an error.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return bytes;
    uint8_t chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof(chunk), f)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(f);
    return bytes;
}

} // namespace fixture
