// The screens not built yet (hall of fame, options, help) show the sight
// alone, so that the pointer is still seen.
#include "game/screens/aroundscreens.h"

void runPendingScreen() {
    drawSight();
}
