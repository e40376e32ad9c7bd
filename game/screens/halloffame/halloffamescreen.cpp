// The hall of fame until it is built: only the sight, so that the pointer is
// still seen.
#include "game/screens/common/sight.h"
#include "game/screens/halloffame/halloffame.h"

void runHallOfFameScreen() {
    drawSight();
}
