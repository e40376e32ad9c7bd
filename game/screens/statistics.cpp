// The statistics screen: the game's figures and awards until a press or the
// time-out.
#include "game/play/stats.h"
#include "game/screens/aroundscreens.h"
#include "game/screens/endstatsrules.h"

void runEndStatsScreen() {
    setBlitColor(g_itemsPicture, 1, 1, 1, 1);
    drawBackdrop();
    blitCell(CellId::StatisticsTitle, 86, 20);
    drawEndStats();
    sampleMouse();
    endStatsStep(KControls::IsLeftButtonDown());
    drawSight();
}
