// The frame function: clock, quit tests, sound-start period, clearing, the
// scenery scroll, the current screen's frame, F1 screenshots, the flip and
// one more window message.
#include "game/screens/app/frame.h"

#include "engine/KScreen.h"
#include "engine/system/KControls.h"
#include "game/play/screenshot.h"
#include "game/screens/app/clockupdate.h"
#include "game/screens/app/startup.h"
#include "game/screens/common/scenery.h"
#include "game/screens/common/screentable.h"
#include "game/screens/common/screenstate.h"
#include "game/screens/sound/sound.h"

bool gameFrame() {
    updateGameClock();
    if (!g_window) return false;
    if (g_window->IsQuitRequested()) return false;
    renewSoundPeriod();
    g_window->SetClearColor(0, 0, 0, 1);
    g_window->SetWorldView(0, 0, 0, g_screenScale, true);
    scrollScenery();
    g_windowInFront = g_window->IsActive();
    runScreenFrames();
    // Held F1 writes one file per frame.
    if (KControls::IsKeyDown(KKeyId::F1)) takeScreenshot(g_window);
    g_window->FlipBackBuffer(true, true);
    g_window->ProcessEvents();
    return !g_window->IsQuitRequested();
}
