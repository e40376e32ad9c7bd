// The pause screen's rule.
#include "game/screens/pause/pause.h"

#include "game/screens/common/screentable.h"
#include "game/screens/sound/playsound.h"

void pauseInput(bool down, bool inFront) {
    // It needs both a press and the window in front; otherwise nothing changes and the game stays
    // paused.
    if (!down || !inFront) return;
    enterScreen(GameScreen::Playing);
    resumeSound();
}
