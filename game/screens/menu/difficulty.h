// The difficulty choice after the main menu's normal-game button: three
// buttons that start a game of their difficulty on the get-ready banner, and
// a back button to the menu.
#pragma once
#include <cstdint>

#include "game/screens/menu/menu.h"

constexpr int kDifficultyButtons = 3;
// One button, from the top.
struct DifficultyButton {
    CellId cell;
    int drawX, drawY;
    int left, right, top, bottom; // exclusive box
    int32_t difficulty;
};
extern const DifficultyButton kDifficultyButtonRows[kDifficultyButtons];

// The difficulty choice is entered with no button chosen.
void enterChooseDifficulty(GameScreen from);
// While held past the guard the button under the mouse is chosen and
// enlarged; otherwise a chosen button starts its game on the get-ready banner.
void difficultyInput(const PointerInput& in, ButtonLook looks[kDifficultyButtons]);
// The back button acts on the press, without the guard.
void difficultyBack(const PointerInput& in);

// One frame of the difficulty choice (Windows build only).
void runDifficultyScreen();
