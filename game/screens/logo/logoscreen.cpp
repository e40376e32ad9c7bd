// The logo screen: the maker's picture fading in and out; no input, no sight.
#include "engine/KGraphic.h"
#include "engine/system/KSystem.h"
#include "game/play/sheets.h"
#include "game/screens/core/gameclock.h"
#include "game/screens/logo/logo.h"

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
