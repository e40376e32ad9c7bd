// Hostile Jpeg2000 files.
#include "tests/imagelib/codecs/hostile/hostile_cases.h"

namespace hostile {

std::vector<Case> Jpeg2000Cases() {
    return {};
}

} // namespace hostile
