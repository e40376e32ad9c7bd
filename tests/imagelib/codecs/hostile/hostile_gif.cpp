// Hostile Gif files.
#include "tests/imagelib/codecs/hostile/hostile_cases.h"

namespace hostile {

std::vector<Case> GifCases() {
    return {};
}

} // namespace hostile
