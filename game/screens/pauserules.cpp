// The pause screen's rule.
#include "game/screens/pauserules.h"

#include "game/screens/playsound.h"

#include "game/screens/screentable.h"

void pauseInput(bool down) {
    // With no press nothing changes; a press switches to play before the sound comes back on.
    if (!down) return;
    enterScreen(GameScreen::Playing);
    resumeSound();
}
