// The logo's alpha machine.
#include "game/screens/logo/logo.h"

#include "engine/KGraphic.h"
#include "game/screens/common/screentable.h"
#include "game/screens/sound/playsound.h"

KGraphic* g_logoPicture = nullptr;
uint32_t g_logoEndTime = 0;
// With a growth factor of 1.06 per frame, the alpha rises from 0.0134 past 1 in about 74 frames,
// since ln(1/0.0134)/ln(1.06) ≈ 4.31/0.058.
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
    // Until the hold ends, the alpha keeps growing past 1, and logoDrawAlpha caps it at 1 when
    // drawing. The fade then starts from that larger value, so the logo stays at full strength
    // until it decays back below 1.
    if (g_logoAlpha > 1.0f && now > g_logoEndTime) g_logoAlphaFactor = kFadeOutFactor;
    return g_logoAlpha < kGoneAlpha && g_logoAlphaFactor < 1.0f;
}

void leaveLogo() {
    // The picture is needed no more in this run.
    delete g_logoPicture;
    // The pointer is reset to null so later code sees no picture instead of one that has been
    // deleted.
    g_logoPicture = nullptr;
    enterScreen(GameScreen::MainMenu);
    startMenuSong();
}
