// The statistics screen: the game's figures and awards until a press or the
// time-out.
#include "game/play/stats.h"
#include "game/screens/aroundscreens.h"
#include "game/screens/endstatsrules.h"

namespace {
constexpr Cell kTitleCell = {833, 5, 1031, 105};
} // namespace

void runEndStatsScreen() {
    setBlitColor(g_itemsPicture, 1, 1, 1, 1);
    drawBackdrop();
    blitCell(g_itemsPicture, kTitleCell, 86, 20);
    drawEndStats();
    sampleMouse();
    endStatsStep(KControls::IsLeftButtonDown(), kSoundLayerAudio);
    drawSight();
}
