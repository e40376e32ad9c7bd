// Mesh file text: reading the file whole and bounded number parsing.
#include "engine/mesh/KMeshText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

// Reads the file in 4096-byte chunks until a read comes back short; only then does ferror tell a
// clean end of file from a read error. Every failure path leaves text empty.
bool KMeshText::ReadFile(const char* fileName, std::string& text) {
    text.clear();
    if (!fileName) return false;
    FILE* file = std::fopen(fileName, "rb");
    if (!file) return false;
    bool ok = false;
    char chunk[4096];
    for (;;) {
        const size_t got = std::fread(chunk, 1, sizeof chunk, file);
        // A file larger than kMaxTextBytes stops here with ok still false, so its text is dropped;
        // a file of exactly kMaxTextBytes still passes, since its last read adds 0 bytes.
        if (text.size() + got > kMaxTextBytes) break;
        text.append(chunk, got);
        if (got < sizeof chunk) {
            ok = !std::ferror(file);
            break;
        }
    }
    std::fclose(file);
    if (!ok) text.clear();
    return ok;
}

int64_t KMeshText::ParseInteger(const std::string& text, size_t at, size_t end) {
    if (end > text.size()) end = text.size();
    // Only the first kNumberTextSize characters count, so a 70-digit number is read from its first
    // 64 digits only.
    if (end - at > kNumberTextSize) end = at + kNumberTextSize;
    bool negative = false;
    if (at < end && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
    const int64_t limit = std::numeric_limits<int64_t>::max();
    int64_t value = 0;
    for (; at < end && text[at] >= '0' && text[at] <= '9'; at++) {
        const int digit = text[at] - '0';
        // Saturates: once value * 10 + digit would pass INT64_MAX, value sticks at INT64_MAX. A
        // minus sign then gives -INT64_MAX, never INT64_MIN.
        value = value > (limit - digit) / 10 ? limit : value * 10 + digit;
    }
    return negative ? -value : value;
}

double KMeshText::ParseFloat(const std::string& text, size_t at, size_t end, size_t* used) {
    if (end > text.size()) end = text.size();
    if (at > end) at = end;
    char buffer[kNumberTextSize + 1];
    size_t length = end - at < kNumberTextSize ? end - at : kNumberTextSize;
    // strtod reads a bounded, nul-terminated copy, so it stops within [at, end); "1.5e3x" gives
    // 1500 with used 5.
    text.copy(buffer, length, at);
    buffer[length] = '\0';
    char* stop = buffer;
    const double value = std::strtod(buffer, &stop);
    *used = (size_t)(stop - buffer);
    return value;
}

uint32_t KMeshText::ToCount(int64_t value) {
    if (value < 0) return 0;
    return value > (int64_t)UINT32_MAX ? UINT32_MAX : (uint32_t)value;
}

float KMeshText::ToFloat(double value) {
    // NaN is handled first because every comparison with NaN is false. Values beyond the float
    // range become infinities instead of going through an out-of-range conversion.
    if (std::isnan(value)) return std::numeric_limits<float>::quiet_NaN();
    if (value > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
    if (value < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
    return (float)value;
}
