// The logo screen: the maker's picture fading in and out; no input, no sight.
#include "engine/KGraphic.h"
#include "engine/system/KSystem.h"
#include "game/play/sheets.h"
#include "game/screens/aroundscreens.h"
#include "game/screens/gameclock.h"
#include "game/screens/logorules.h"

namespace {
constexpr uint32_t kLogoHoldMs = 4000;
} // namespace

void enterLogo(GameScreen) {
    g_logoEndTime = KSystem::ClockNow() + kLogoHoldMs;
}

void runLogoScreen() {
    blitCell(g_logoPicture, cellRect(CellId::MakersLogo), 0, 0, 0.0f, 1.0f, logoDrawAlpha());
    if (advanceLogo(g_now)) leaveLogo();
}
