// The difficulty choice: three buttons over the backdrop and a back button.
#include "game/play/sheets.h"
#include "game/screens/common/backbutton.h"
#include "game/screens/common/backdrop.h"
#include "game/screens/common/sight.h"
#include "game/screens/menu/difficulty.h"

void runDifficultyScreen() {
    drawBackdrop();
    ButtonLook looks[kDifficultyButtons];
    for (ButtonLook& look : looks)
        look = {1.0f, 1.0f};
    const PointerInput in = readPointer();
    difficultyInput(in, looks);
    for (int i = 0; i < kDifficultyButtons; ++i) {
        const DifficultyButton& b = kDifficultyButtonRows[i];
        blitCell(b.cell, b.drawX, b.drawY, 0.0f, looks[i].zoom, looks[i].alpha);
    }
    difficultyBack(readPressedPointer()); // read anew after the buttons
    drawBackButton();
    g_menuFrames += 1;
    drawSight();
}
