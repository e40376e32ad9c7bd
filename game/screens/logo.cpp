// The logo screen: the maker's picture fading in and out; no input, no sight.
#include "engine/KGraphic.h"
#include "game/screens/aroundscreens.h"
#include "game/screens/gameclock.h"
#include "game/screens/logorules.h"
#include "game/screens/startup.h"

void runLogoScreen() {
    if (g_logoPicture)
        g_logoPicture->BlitAlphaRectFx(0, 0, 320, 480, 0, 0, 0.0f, 1.0f, logoDrawAlpha(), false,
                                       false, 0.0f, 0.0f);
    if (!advanceLogo(g_now)) return;
    // The picture is needed no more in this run.
    delete g_logoPicture;
    g_logoPicture = nullptr;
    enterMenuFromLogo(kSoundLayerAudio);
}
