// Drawing of the play field's scenery layers, lamp lights and bars.
#include "game/screens/scenery.h"

#include "game/play/random.h"
#include "game/play/sheets.h"
#include "game/play/targets.h"
#include "game/screens/options.h"
#include "game/screens/screenstate.h"

namespace {

// Rectangles as x1, y1, x2, y2, as passed to the blits; those marked second sheet are cut from
// g_items2Picture, the rest from g_itemsPicture.
const Cell kBalloonStrip = {1, 494, 330, 619};
const Cell kRabbitField = {0, 225, 320, 350}; // second sheet
const Cell kUfoStrip = {1, 621, 330, 746};
const Cell kBatField = {704, 585, 1024, 710};
const Cell kDuckStrip = {1, 368, 330, 493};
const Cell kTumbleweedField = {0, 352, 320, 477}; // second sheet
const Cell kWave = {0, 1009, 321, 1024};
const Cell kGround = {0, 754, 320, 770};
const Cell kLamp = {219, 905, 319, 956};
const Cell kTopBar = {0, 772, 320, 829};
const Cell kBottomBar = {0, 851, 320, 898};
const Cell kBackButton = {937, 104, 1018, 157};

// A scrolling strip at a float position.
void blitStrip(const Cell& c, float x, float y, float zoom = 1.0f, float alpha = 1.0f) {
    // Nothing is drawn while the items sheet is not loaded.
    if (g_itemsPicture)
        g_itemsPicture->BlitAlphaRectFxF(c.x1, c.y1, c.x2, c.y2, x, y, 0.0f, zoom, alpha, false,
                                         false, 0.0f, 0.0f);
}

// A still background: the plain alpha blit on the play screen, the blit with
// effects elsewhere (the same picture).
void blitField(KGraphic* sheet, const Cell& c, int x, int y, SceneryTargets targets) {
    if (!sheet) return;
    if (targets == SceneryTargets::All)
        sheet->BlitAlphaRect(c.x1, c.y1, c.x2, c.y2, x, y, false, false);
    else
        blitCell(sheet, c, x, y);
}

void drawMiddleRow(SceneryTargets targets) {
    // Two copies of the strip, 320 apart, scroll left together: with g_scrollBalloonRow at 100
    // they start at -100 and 220, so one fills in as the other leaves. Balloons join only on the
    // play screen; otherwise the still rabbit field is drawn.
    if (g_showBalloon) {
        blitStrip(kBalloonStrip, -g_scrollBalloonRow, 178);
        blitStrip(kBalloonStrip, 320 - g_scrollBalloonRow, 178);
        if (targets == SceneryTargets::All) drawTargetsOfKind(TargetKind::Balloon);
        return;
    }
    blitField(g_items2Picture, kRabbitField, 0, 178, targets);
    if (targets == SceneryTargets::All) drawTargetsOfKind(TargetKind::Rabbit);
}

void drawTopRow(SceneryTargets targets) {
    // The UFO and bat targets are drawn whatever targets holds, unlike those of the other rows.
    if (g_showUfo) {
        blitStrip(kUfoStrip, -g_scrollUfoRow, 48);
        blitStrip(kUfoStrip, 320 - g_scrollUfoRow, 48);
        drawTargetsOfKind(TargetKind::Ufo);
        return;
    }
    blitField(g_itemsPicture, kBatField, 0, 48, targets);
    drawBatsByDepth();
}

void drawWaves(SceneryTargets targets) {
    // There are three wave layers, each larger, more opaque and lower than the last, with copies
    // spaced at 320 times the zoom (240, 320, 400). Ducks are drawn after the first layer, so the
    // two nearer layers cover them.
    blitStrip(kWave, -g_scrollWave1, 397, 0.75f, 0.5f);
    blitStrip(kWave, 240 - g_scrollWave1, 397, 0.75f, 0.5f);
    blitStrip(kWave, 480 - g_scrollWave1, 397, 0.75f, 0.5f);
    if (targets == SceneryTargets::All) drawTargetsOfKind(TargetKind::Duck);
    blitStrip(kWave, -g_scrollWave2, 407, 1.0f, 0.7f);
    blitStrip(kWave, 320 - g_scrollWave2, 407, 1.0f, 0.7f);
    blitStrip(kWave, -g_scrollWave3, 415, 1.25f, 1.0f);
    blitStrip(kWave, 400 - g_scrollWave3, 415, 1.25f, 1.0f);
}

void drawBottomRow(SceneryTargets targets) {
    // The waves are drawn only with the duck row, not over the tumbleweed field.
    if (g_showDuck) {
        blitStrip(kDuckStrip, -g_scrollDuckRow, 308);
        blitStrip(kDuckStrip, 317 - g_scrollDuckRow, 308); // 317: the strip's own seam
        drawWaves(targets);
        return;
    }
    blitField(g_items2Picture, kTumbleweedField, 0, 308, targets);
    if (targets == SceneryTargets::All) drawTargetsOfKind(TargetKind::Tumbleweed);
}

} // namespace

void drawScenery(SceneryTargets targets) {
    // Both sheets are set back to white first, so no tint left on them colours the scenery.
    setBlitColor(g_itemsPicture, 1, 1, 1, 1);
    setBlitColor(g_items2Picture, 1, 1, 1, 1);
    // The rows are drawn middle, top, bottom; the two ground strips come last, over what the rows
    // drew.
    drawMiddleRow(targets);
    drawTopRow(targets);
    drawBottomRow(targets);
    blitCell(g_itemsPicture, kGround, 0, 173);
    blitCell(g_itemsPicture, kGround, 0, 303);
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
            // Each lamp's alpha is picked afresh every frame, between 0.3 and 0.34, so the nine
            // lamps flicker independently.
            const float alpha = randFloat(0.0f, 0.04f) + 0.3f;
            blitCell(g_itemsPicture, kLamp, x, row.y, 0.0f, 1.3f, alpha);
        }
    }
    // The colour is set back to white so later blits from this sheet are not tinted by the last
    // row's colour.
    setBlitColor(g_itemsPicture, 1, 1, 1, 1);
}

void drawPlayBars(bool withBackButton) {
    blitCell(g_itemsPicture, kTopBar, 0, 0);
    blitCell(g_itemsPicture, kBottomBar, 0, 433);
    // The back button is drawn only when asked, after the bottom bar and so over it.
    if (withBackButton) blitCell(g_itemsPicture, kBackButton, 120, 438, 0.0f, 0.5f);
}
