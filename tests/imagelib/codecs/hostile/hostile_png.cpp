// Hostile Png files.
#include "tests/imagelib/codecs/hostile/hostile_cases.h"

namespace hostile {

std::vector<Case> PngCases() {
    return {};
}

} // namespace hostile
