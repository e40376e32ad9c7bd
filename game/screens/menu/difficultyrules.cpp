// The difficulty choice's rules.
#include "game/screens/menu/difficulty.h"

#include "game/play/newgame.h"
#include "game/screens/common/backbutton.h"
#include "game/screens/common/screentable.h"
#include "game/screens/sound/playsound.h"

// The boxes are exclusive and do not overlap, so at most one button is chosen per frame. Each
// box's left edge equals its drawX and its top lies 5 pixels below its drawY; for example, Easy
// accepts 122 < x < 198 and 125 < y < 163.
const DifficultyButton kDifficultyButtonRows[kDifficultyButtons] = {
    {CellId::DifficultyEasy, 122, 120, 122, 198, 125, 163, Difficulty::Easy},
    {CellId::DifficultyNormal, 101, 220, 101, 219, 225, 263, Difficulty::Normal},
    {CellId::DifficultyHard, 119, 320, 119, 201, 325, 363, Difficulty::Hard},
};

void enterChooseDifficulty(GameScreen) {
    g_menuFrames = 0;
    g_menuChoice = 0;
}

void difficultyInput(const PointerInput& in, ButtonLook looks[kDifficultyButtons]) {
    // g_menuButton is cleared and then set while the button is held, and copied into g_menuChoice
    // every such frame. Sliding off all buttons while held therefore sets the choice back to 0,
    // which cancels it.
    if (in.down && g_menuFrames > kMenuInputGuard) {
        g_menuButton = 0;
        for (int i = 0; i < kDifficultyButtons; ++i) {
            const DifficultyButton& b = kDifficultyButtonRows[i];
            if (in.x > b.left && in.x < b.right && in.y > b.top && in.y < b.bottom) {
                g_menuButton = i + 1;
                looks[i].zoom = 1.25f;
                dimAllBut(looks, kDifficultyButtons, i);
            }
        }
        g_menuChoice = g_menuButton;
        return;
    }
    // g_menuChoice holds the button index plus 1, with 0 for none. This covers frames with nothing
    // chosen, including every unheld frame before a press.
    if (g_menuChoice < 1 || g_menuChoice > kDifficultyButtons) return;
    newGame(kDifficultyButtonRows[g_menuChoice - 1].difficulty);
    enterScreen(GameScreen::GetReady);
    playSound(SoundId::Key);
}

void difficultyBack(const PointerInput& in) {
    // There is no frame guard, so the first frame that reads the button as down over the back box
    // leaves for the menu.
    if (!in.down || !onBackButton(in.x, in.y)) return;
    enterScreen(GameScreen::MainMenu);
    playSound(SoundId::Key);
}
