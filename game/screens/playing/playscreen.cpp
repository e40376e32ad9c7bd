// One frame of a running game, in its fixed order: item chances, speed
// growth, movement, scenery with the targets between its layers, lamp
// lights, items and particles, firing, score labels, the heads-up display,
// the back button, the clocks, the item timers and the sight.
#include "game/screens/common/backbutton.h"
#include "game/screens/playing/playing.h"

#include "engine/system/KControls.h"
#include "game/play/hud.h"
#include "game/play/items.h"
#include "game/play/particles.h"
#include "game/play/shot.h"
#include "game/play/targets.h"
#include "game/screens/common/scenery.h"
#include "game/screens/common/screenstate.h"
#include "game/screens/common/sight.h"

namespace {

const PlayActions kProgramActions = {shootAt};

void drawHud() {
    drawPlayBars(true);
    drawHudCounters();
    drawHudLetters();
}

// The back button acts on the press, after the press went through firing;
// it reads the button and the pointer anew.
void backButton() {
    const PointerInput in = readPressedPointer();
    if (in.down && onBackButton(in.x, in.y)) leaveToMenu();
}

// The sight, with the pointer put back 4 pixels inside the window; the sight
// shows where the pointer was before the move.
void sightInsideWindow() {
    float fx, fy;
    sightPointer(fx, fy);
    PointerMove moves[4];
    const int count = pointerMovesInside(fx, fy, g_screenScale, moves);
    for (int i = 0; i < count; ++i)
        KControls::SetMousePosition(moves[i].x, moves[i].y);
    drawSightAt(fx, fy);
}

} // namespace

void runPlayScreen() {
    rollItemChances(kPlayItemSpawners);
    growTargetSpeeds();
    moveTargets();
    drawScenery(SceneryTargets::All);
    drawLampLights();
    updateFallingItems();
    updateParticles();
    sampleMouse();
    const bool down = KControls::IsLeftButtonDown();
    fireStep(down, kProgramActions);
    updateScorePopups();
    drawHud();
    backButton();
    countdownStep();
    runItemTimers();
    sightInsideWindow();
}
