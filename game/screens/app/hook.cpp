// The message hook: swallowed system commands, the cursor and clock on focus
// changes, and the pause overlay shown from inside the hook when a running
// game loses the focus.
#include "game/screens/app/hook.h"

#include "engine/KScreen.h"
#include "engine/system/KControls.h"
#include "game/screens/app/clockupdate.h"
#include "game/screens/app/hookrules.h"
#include "game/screens/app/startup.h"
#include "game/screens/common/screentable.h"
#include "game/screens/pause/pause.h"
#include "game/screens/sound/sound.h"

namespace {

constexpr uint32_t kAudioUpdateMs = 10;

// Shows the pause picture twice (drawn over the back buffer as it stands)
// and pauses the audio. The screen is switched first, so that a second
// deactivation dispatched from these flips finds a paused game and only shows
// the cursor. The flips here do not wait for the window to come back: the
// hook may run inside Wine's handling of the X focus event, where a wait
// would never see the event that brings the window back. The frame's own
// flip, which follows outside any message handling, does the waiting.
void showPauseOverlay() {
    enterScreen(GameScreen::Paused);
    if (!g_window) return;
    drawPausePicture();
    pauseAudio();
    updateAudio(kAudioUpdateMs);
    g_window->FlipBackBuffer(false, true);
    g_window->ProcessEvents();
    drawPausePicture();
    updateAudio(kAudioUpdateMs);
    g_window->FlipBackBuffer(false, true);
    g_window->ProcessEvents();
}

} // namespace

bool gameMessageHook(KWindowHandle, unsigned int message, KWParam wParam, KLParam) {
    const HookAction action = decideHookAction(message, wParam, g_screen);
    switch (action) {
    case HookAction::Activated:
        updateGameClock();
        KControls::HideCursor();
        break;
    case HookAction::Deactivated:
        KControls::ShowCursor();
        break;
    case HookAction::DeactivatedPlay:
        KControls::ShowCursor();
        showPauseOverlay();
        break;
    case HookAction::PassOn:
    case HookAction::Swallow:
        break;
    }
    return hookResult(action);
}
