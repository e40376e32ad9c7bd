// The get-ready banner over the standing play field.
#include "game/play/hud.h"
#include "game/play/sheets.h"
#include "game/screens/common/scenery.h"
#include "game/screens/common/sight.h"
#include "game/screens/getready/getready.h"

// The banner is drawn with this frame's zoom and alpha before advanceGetReady changes them, and
// the sight is drawn last, above the banner.
void runGetReadyScreen() {
    drawScenery(SceneryTargets::FlyersOnly);
    drawLampLights();
    drawPlayBars(false);
    drawHudCounters();
    blitCell(CellId::GetReadyBanner, 77, 215, 0.0f, g_getReadyZoom, getReadyDrawAlpha());
    advanceGetReady();
    drawSight();
}
