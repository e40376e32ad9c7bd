// Hostile Jpeg files.
#include "tests/imagelib/codecs/hostile/hostile_cases.h"

namespace hostile {

std::vector<Case> JpegCases() {
    return {};
}

} // namespace hostile
