// Writes one row of the hostile sound table to a file, for the runs of the
// real program with one of its sounds or songs replaced by it.
// Usage: hostile_sound_file <case> <file>
#include "tests/platform/hostile/hostile_sounds.h"

#include <cstdio>

int main(int argc, char** argv) {
    const hostilesound::Case* c = argc == 3 ? hostilesound::findCase(argv[1]) : nullptr;
    if (!c) {
        std::fprintf(stderr, "usage: hostile_sound_file <case> <file>\n");
        return 2;
    }
    FILE* file = std::fopen(argv[2], "wb");
    if (!file) return 1;
    const bool written = std::fwrite(c->bytes.data(), 1, c->bytes.size(), file) == c->bytes.size();
    return std::fclose(file) == 0 && written ? 0 : 1;
}
