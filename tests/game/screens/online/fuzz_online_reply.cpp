// libFuzzer target: the score server's list reply read from arbitrary bytes,
// exactly as long as the input (no terminator behind it), into a table
// whose rows must come out terminated, with the untouched rows as they were;
// a list without an '@' writes no row.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "game/screens/online/onlinehiscores.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A heap copy of exactly the input's size, so ASan sees any read past it.
    std::vector<char> text(data, data + size);
    static HiscoreEntry rows[kHiscoreRows];
    std::memset(rows, 0x5A, sizeof rows);
    const HiscoreReplyRead read = parseHiscoreReply(text.data(), text.size(), rows);
    const int n = read.rows;
    if (n < 0 || n > kHiscoreRows) std::abort();
    // A list is whole only with its '@', and one that is not writes nothing.
    if (read.whole && std::memchr(data, '@', size) == nullptr) std::abort();
    if (!read.whole && n != 0) std::abort();
    for (int r = 0; r < n; ++r) {
        if (rows[r].name[kHiscoreNameSize - 1] != 0) std::abort();
        if (rows[r].ufoTriples != 0x5A5A5A5A) std::abort(); // only name and score
    }
    for (int r = n; r < kHiscoreRows; ++r) {
        if (rows[r].score != 0x5A5A5A5A) std::abort();
    }
    return 0;
}
