// The statistics screen: the game's figures and awards until a press or the
// time-out.
#include "engine/system/KControls.h"
#include "game/play/sheets.h"
#include "game/play/stats.h"
#include "game/screens/common/backdrop.h"
#include "game/screens/common/sight.h"
#include "game/screens/statistics/statistics.h"

void runEndStatsScreen() {
    setBlitColor(g_itemsPicture, 1, 1, 1, 1);
    drawBackdrop();
    blitCell(CellId::StatisticsTitle, 86, 20);
    drawEndStats();
    sampleMouse();
    endStatsStep(KControls::IsLeftButtonDown());
    drawSight();
}
