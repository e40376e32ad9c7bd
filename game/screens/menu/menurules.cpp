// The main menu's rules: its intro, buttons and choices.
#include "game/screens/menu/menu.h"

#include "game/play/menulights.h"
#include "game/play/newgame.h"
#include "game/screens/common/screenstate.h"
#include "game/screens/common/screentable.h"
#include "game/screens/core/random.h"
#include "game/screens/sound/playsound.h"

float g_menuButtonsOffset = 0.0f;
float g_menuFadeIn = 0.0f;

const MenuButtonRow kMenuButtonRows[kMenuButtons] = {
    {1, CellId::MenuNormalGame, 85, 0, 85, 235, 5, 43, true, 1.1f},
    {2, CellId::MenuTimeTrial, 80, 0, 80, 240, 5, 43, true, 1.1f},
    {3, CellId::MenuHallOfFame, 68, 0, 67, 253, 5, 43, true, 1.1f},
    {6, CellId::MenuPrizes, 111, 4, 100, 220, 10, 48, true, 1.25f},
    {4, CellId::MenuOptions, 100, 5, 100, 220, 10, 48, false, 1.1f},
    {5, CellId::MenuHelp, 111, 5, 111, 209, 10, 48, false, 1.1f},
};

namespace {

// The factor is applied once per frame to both slides. For example, the title goes -300, -255,
// -216.75 and onward, until it passes -0.2 and snaps to 0.
constexpr float kSlide = 0.85f;
// Starting from 0.03234, the fade reaches 1 after about 56 frames and 2 after about 68 frames. The
// title only starts moving after that second point.
constexpr float kFadeGrowth = 1.0634f;
constexpr float kDimmedAlpha = 0.5f;

bool inRow(const MenuButtonRow& r, int row, int32_t x, int32_t y, float offset) {
    const float truncated = static_cast<float>(static_cast<int>(offset));
    // With offset 12.7 on row 0, the top is 165 + 5 + 12 = 182 and the bottom is 165 + 43 + 12.7 =
    // 220.7. So y from 183 to 220 is inside the box.
    const float top = menuRowY(row) + r.top + (r.topTruncated ? truncated : offset);
    const float bottom = menuRowY(row) + r.bottom + offset;
    return x > r.left && x<r.right&& static_cast<float>(y)> top && static_cast<float>(y) < bottom;
}

// The screen each button leads to, by button number from 1.
const GameScreen kChoiceScreens[kMenuButtons] = {
    GameScreen::ChooseDifficulty, GameScreen::GetReady, GameScreen::HallOfFame,
    GameScreen::Options,          GameScreen::Help,     GameScreen::Prizes,
};

// This runs on every frame the mouse is not held past the guard. With choice 0 it does nothing, so
// only a choice left by the last held frame acts.
void actOnMenuChoice() {
    const int32_t choice = g_menuChoice;
    if (choice < 1 || choice > kMenuButtons) return;
    // Button 1 only clears the time-trial mode. The game itself starts later, from the difficulty
    // choice.
    if (choice == 1) g_timeTrial = 0;
    if (choice == 2) {
        // The press is spent before the menu hands over to the time trial.
        g_menuFrames = 0;
        g_menuChoice = 0;
        g_timeTrial = 1;
        newGame(Difficulty::Normal);
    }
    // The index is the button number minus 1, which the range check above keeps within 0 to 5.
    enterScreen(kChoiceScreens[choice - 1]);
    playSound(SoundId::Key);
}

} // namespace

// When keep lies outside 0 to count - 1, every button is dimmed.
void dimAllBut(ButtonLook* looks, int count, int keep) {
    for (int i = 0; i < count; ++i)
        if (i != keep) looks[i].alpha = kDimmedAlpha;
}

void resetMenuIntro() {
    // The title starts 300 pixels above its place and the buttons 500 pixels below theirs.
    g_menuTitleOffset = -300.0f;
    g_menuButtonsOffset = 500.0f;
    g_menuFadeIn = 0.03234f;
}

void enterMainMenu(GameScreen from) {
    g_menuFrames = 0;
    // The intro runs once per program: after start-up (g_screen still holds
    // its first value) or the logo; every other way back spends the choice.
    if (from == GameScreen::Logo)
        resetMenuIntro();
    else
        g_menuChoice = 0;
}

void advanceMenuIntro() {
    // The title waits until the fade has reached 2, which is the value at which the fade stops
    // growing.
    if (g_menuFadeIn >= 2.0f && g_menuTitleOffset < 0.0f) {
        g_menuTitleOffset *= kSlide;
        if (g_menuTitleOffset > -0.2f) g_menuTitleOffset = 0.0f;
    }
    // The exact comparison with 0 can succeed because the snap above stores exactly 0.0f. The
    // buttons move only after the title has landed.
    if (g_menuFadeIn >= 1.0f && g_menuTitleOffset == 0.0f) {
        g_menuButtonsOffset *= kSlide;
        if (g_menuButtonsOffset < 0.2f) g_menuButtonsOffset = 0.0f;
    }
    // Held once it counts as fully in, so it never overflows.
    if (g_menuFadeIn < 2.0f) g_menuFadeIn *= kFadeGrowth;
}

float menuPanelAlpha() {
    // The alpha is capped at 1 while g_menuFadeIn keeps growing to 2, which serves as the title's
    // start signal.
    return g_menuFadeIn < 1.0f ? g_menuFadeIn : 1.0f;
}

int menuRowAt(int32_t x, int32_t y, float offset) {
    int found = -1;
    for (int row = 0; row < kMenuButtons; ++row)
        if (inRow(kMenuButtonRows[row], row, x, y, offset)) found = row;
    return found;
}

void menuInput(const PointerInput& in, uint32_t clockNow, ButtonLook looks[kMenuButtons]) {
    // Frames before the guard ends also take this branch, and while g_menuChoice is 0 they do
    // nothing.
    if (!(in.down && g_menuFrames > kMenuInputGuard)) {
        actOnMenuChoice();
        return;
    }
    g_menuButton = 0;
    for (int row = 0; row < kMenuButtons; ++row) {
        const MenuButtonRow& r = kMenuButtonRows[row];
        if (!inRow(r, row, in.x, in.y, g_menuButtonsOffset)) continue;
        g_menuButton = r.button;
        looks[row].zoom = r.hoverZoom;
        dimAllBut(looks, kMenuButtons, row);
        if (r.button == 1 || r.button == 2) {
            // Each coordinate is cut to a signed 16-bit value before the sum, and the unsigned
            // addition wraps. For example, a pointer at (100, 200) with clock 5000 seeds 5300.
            const int32_t x16 = static_cast<int16_t>(in.x);
            const int32_t y16 = static_cast<int16_t>(in.y);
            randSeed(static_cast<uint32_t>(x16 + y16) + clockNow);
        }
    }
    // A held pointer over no button stores 0 here, which is how sliding off cancels a press.
    g_menuChoice = g_menuButton;
}
