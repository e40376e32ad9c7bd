// The logo screen: the maker's picture fading in and out; no input, no sight.
#include "engine/KGraphic.h"
#include "game/play/sheets.h"
#include "game/screens/aroundscreens.h"
#include "game/screens/gameclock.h"
#include "game/screens/logorules.h"
#include "game/screens/startup.h"

void runLogoScreen() {
    blitCell(g_logoPicture, cellRect(CellId::MakersLogo), 0, 0, 0.0f, 1.0f, logoDrawAlpha());
    if (!advanceLogo(g_now)) return;
    // The picture is needed no more in this run.
    delete g_logoPicture;
    g_logoPicture = nullptr;
    enterMenuFromLogo();
}
