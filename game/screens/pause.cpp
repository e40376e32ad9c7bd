// The pause screen: the pause picture until a press resumes the game.
#include "game/screens/aroundscreens.h"
#include "game/screens/pausepicture.h"
#include "game/screens/pauserules.h"

void runPauseScreen() {
    drawPausePicture();
    pauseInput(KControls::IsLeftButtonDown());
    drawSight();
}
