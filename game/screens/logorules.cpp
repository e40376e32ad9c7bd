// The logo's alpha machine.
#include "game/screens/logorules.h"

#include "game/screens/playsound.h"

#include "game/play/menulights.h"
#include "game/screens/screenstate.h"

float g_logoAlpha = 0.0134f;
float g_logoAlphaFactor = 1.06f;

namespace {
constexpr float kFadeOutFactor = 0.972f;
constexpr float kGoneAlpha = 0.01f;
} // namespace

float logoDrawAlpha() {
    return g_logoAlpha < 1.0f ? g_logoAlpha : 1.0f;
}

bool advanceLogo(uint32_t now) {
    g_logoAlpha *= g_logoAlphaFactor;
    // The switch happens only once. After it the alpha only falls, so it never rises above 1
    // again.
    if (g_logoAlpha > 1.0f && now > g_logoEndTime) g_logoAlphaFactor = kFadeOutFactor;
    // The factor test ties the end to the fade-out, so a low alpha during growth never counts as
    // finished.
    return g_logoAlpha < kGoneAlpha && g_logoAlphaFactor < 1.0f;
}

void enterMenuFromLogo() {
    // The menu's intro values are set back to their starting ones, so the intro plays from its
    // beginning after the logo. g_screen is set directly here.
    g_menuFrames = 0;
    g_menuTitleOffset = -300.0f;
    g_menuButtonsOffset = 500.0f;
    g_menuFadeIn = 0.03234f;
    g_screen = GameScreen::MainMenu;
    startMenuSong();
}
