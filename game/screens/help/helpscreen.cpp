// The help screens until they are built: only the sight, so that the pointer
// is still seen.
#include "game/screens/common/sight.h"
#include "game/screens/help/help.h"

void runHelpScreen() {
    drawSight();
}
