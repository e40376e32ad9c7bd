// The options screen until it is built: only the sight, so that the pointer
// is still seen.
#include "game/screens/common/sight.h"
#include "game/screens/options/options.h"

void runOptionsScreen() {
    drawSight();
}
