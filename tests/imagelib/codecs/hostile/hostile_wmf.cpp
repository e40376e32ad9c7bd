// Hostile Wmf files.
#include "tests/imagelib/codecs/hostile/hostile_cases.h"

namespace hostile {

std::vector<Case> WmfCases() {
    return {};
}

} // namespace hostile
