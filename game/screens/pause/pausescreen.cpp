// The pause screen: the pause picture until a press resumes the game.
#include "engine/system/KControls.h"
#include "game/screens/common/screenstate.h"
#include "game/screens/common/sight.h"
#include "game/screens/pause/pause.h"

void runPauseScreen() {
    drawPausePicture();
    pauseInput(KControls::IsLeftButtonDown(), g_windowInFront);
    drawSight();
}
