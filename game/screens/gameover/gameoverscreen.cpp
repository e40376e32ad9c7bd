// The game-over banner over the standing play field.
#include "game/play/hud.h"
#include "game/play/particles.h"
#include "game/play/sheets.h"
#include "game/screens/common/scenery.h"
#include "game/screens/common/sight.h"
#include "game/screens/gameover/gameover.h"

// The banner is drawn with this frame's zoom and alpha before advanceGameOver changes them, and
// the sight is drawn last, so it lies over the banner.
void runGameOverScreen() {
    drawScenery(SceneryTargets::FlyersOnly);
    drawLampLights();
    drawPlayBars(true);
    gameOverClosingSound();
    updateScorePopups();
    drawHudCounters();
    blitCell(CellId::GameOverBanner, 52, 205, 0.0f, g_gameOverZoom, gameOverDrawAlpha());
    advanceGameOver();
    drawSight();
}
