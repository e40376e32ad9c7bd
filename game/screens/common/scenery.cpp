// The scenery scroll, and the drawing of the play field's scenery layers,
// lamp lights and bars.
#include "game/screens/common/scenery.h"

#include "game/screens/common/backbutton.h"

#include "game/play/sheets.h"
#include "game/play/targets.h"
#include "game/screens/core/random.h"
#include "game/screens/saved/gameoptions.h"

// Scroll offsets in pixels, each kept by scrollScenery from 0 up to its strip's wrap width.
float g_scrollBalloonRow = 0.0f;
float g_scrollUfoRow = 0.0f;
float g_scrollDuckRow = 0.0f;
float g_scrollWave1 = 0.0f;
float g_scrollWave2 = 0.0f;
float g_scrollWave3 = 0.0f;

namespace {

// One subtraction keeps the overshoot: 319.9 + 0.2 gives 320.1, then 0.1. It wraps only once per
// call, which is enough while the step is below the width.
void scrollStrip(float& offset, float step, float wrapWidth) {
    offset += step;
    if (offset >= wrapWidth) offset -= wrapWidth;
}

// A still background: the plain alpha blit on the play screen, the blit with
// effects elsewhere (the same picture).
void blitField(CellId id, int x, int y, SceneryTargets targets) {
    if (targets == SceneryTargets::All)
        blitCellPlain(id, x, y);
    else
        blitCell(id, x, y);
}

void drawMiddleRow(SceneryTargets targets) {
    if (g_showBalloon) {
        // Two copies 320 apart cover the window: at offset 100 they start at -100 and 220.
        blitCellAt(CellId::BalloonStrip, -g_scrollBalloonRow, 178);
        blitCellAt(CellId::BalloonStrip, 320 - g_scrollBalloonRow, 178);
        if (targets == SceneryTargets::All) drawTargetsOfKind(TargetKind::Balloon);
        return;
    }
    blitField(CellId::RabbitField, 0, 178, targets);
    if (targets == SceneryTargets::All) drawTargetsOfKind(TargetKind::Rabbit);
}

void drawTopRow(SceneryTargets targets) {
    if (g_showUfo) {
        blitCellAt(CellId::UfoStrip, -g_scrollUfoRow, 48);
        blitCellAt(CellId::UfoStrip, 320 - g_scrollUfoRow, 48);
        // The UFO targets here, and the bats below, are drawn whatever targets says, unlike the
        // other kinds.
        drawTargetsOfKind(TargetKind::Ufo);
        return;
    }
    blitField(CellId::BatField, 0, 48, targets);
    drawBatsByDepth();
}

void drawWaves(SceneryTargets targets) {
    // Three copies 240 apart cover 320 pixels for any offset below 240. The ducks go between this
    // farthest wave row and the two nearer ones, which are drawn over them.
    blitCellAt(CellId::Wave, -g_scrollWave1, 397, 0.75f, 0.5f);
    blitCellAt(CellId::Wave, 240 - g_scrollWave1, 397, 0.75f, 0.5f);
    blitCellAt(CellId::Wave, 480 - g_scrollWave1, 397, 0.75f, 0.5f);
    if (targets == SceneryTargets::All) drawTargetsOfKind(TargetKind::Duck);
    blitCellAt(CellId::Wave, -g_scrollWave2, 407, 1.0f, 0.7f);
    blitCellAt(CellId::Wave, 320 - g_scrollWave2, 407, 1.0f, 0.7f);
    blitCellAt(CellId::Wave, -g_scrollWave3, 415, 1.25f, 1.0f);
    blitCellAt(CellId::Wave, 400 - g_scrollWave3, 415, 1.25f, 1.0f);
}

void drawBottomRow(SceneryTargets targets) {
    if (g_showDuck) {
        blitCellAt(CellId::DuckStrip, -g_scrollDuckRow, 308);
        blitCellAt(CellId::DuckStrip, 317 - g_scrollDuckRow, 308); // 317: the strip's own seam
        drawWaves(targets);
        return;
    }
    blitField(CellId::TumbleweedField, 0, 308, targets);
    if (targets == SceneryTargets::All) drawTargetsOfKind(TargetKind::Tumbleweed);
}

} // namespace

// gameFrame calls this every frame before the current screen runs, so the strips keep moving on
// every screen.
void scrollScenery() {
    scrollStrip(g_scrollBalloonRow, 0.2f, 320.0f);
    scrollStrip(g_scrollUfoRow, 0.1f, 320.0f);
    scrollStrip(g_scrollDuckRow, 0.125f, 320.0f);
    scrollStrip(g_scrollWave1, 0.5f, 240.0f);
    scrollStrip(g_scrollWave2, 0.75f, 320.0f);
    scrollStrip(g_scrollWave3, 1.22f, 400.0f);
}

void drawScenery(SceneryTargets targets) {
    // Both sheets are reset to white first, so that no tint left from earlier blits colours the
    // scenery.
    setBlitColor(g_itemsPicture, 1, 1, 1, 1);
    setBlitColor(g_items2Picture, 1, 1, 1, 1);
    drawMiddleRow(targets);
    drawTopRow(targets);
    drawBottomRow(targets);
    // The ground strips go on last, over the rows they border.
    blitCell(CellId::Ground, 0, 173);
    blitCell(CellId::Ground, 0, 303);
}

void drawLampLights() {
    if (!optionOn(g_options.effects)) return;
    struct Row {
        int y;
        float r, g, b;
    };
    const Row rows[] = {{55, 1, 1, 1}, {187, 0.8f, 1, 0.8f}, {317, 1, 1, 0.7f}};
    const int xs[] = {-9, 110, 229};
    for (const Row& row : rows) {
        setBlitColor(g_itemsPicture, row.r, row.g, row.b, 1);
        for (int x : xs) {
            // A fresh alpha each frame, 0.3 plus up to 0.04, makes the lamps flicker.
            const float alpha = randFloat(0.0f, 0.04f) + 0.3f;
            blitCell(CellId::Lamp, x, row.y, 0.0f, 1.3f, alpha);
        }
    }
    // Back to white, so that later blits from the items sheet are not tinted.
    setBlitColor(g_itemsPicture, 1, 1, 1, 1);
}

void drawPlayBars(bool withBackButton) {
    blitCell(CellId::TopBar, 0, 0);
    blitCell(CellId::BottomBar, 0, 433);
    if (withBackButton) drawBackButton();
}
