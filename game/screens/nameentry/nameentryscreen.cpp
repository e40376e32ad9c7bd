// The name entry: the letter grid, the key flash, the score and the name.
#include "game/play/sheets.h"
#include "game/play/shot.h"
#include "game/play/text.h"
#include "game/screens/common/backdrop.h"
#include "game/screens/common/sight.h"
#include "game/screens/core/random.h"
#include "game/screens/nameentry/nameentry.h"

namespace {

void drawKeyFlash() {
    if (!(g_keyFlash > 0.0f)) return;
    // The cell is drawn 34 pixels up and left of the key centre, at a fresh random angle each
    // frame. Its zoom and alpha shrink together with the flash.
    blitCell(CellId::HitCloud, static_cast<int>(g_keyFlashX - 34),
             static_cast<int>(g_keyFlashY - 34), randFloat(0, 360), 1.2f * g_keyFlash, g_keyFlash);
}

} // namespace

void runNameEntryScreen() {
    setBlitColor(g_itemsPicture, 1, 1, 1, 1);
    drawBackdrop();
    blitCell(CellId::NameGrid, 0, 0);
    nameEntryInput(readPointer());
    // The flash is drawn before it fades, so a key pressed this frame shows at full strength once.
    drawKeyFlash();
    fadeKeyFlash();
    // The score is formatted into the shared g_textBuffer, then drawn centred at y 90.
    formatThousands(g_score, g_textBuffer);
    drawBigDigitsCentred(g_textBuffer, 90);
    drawTextCentred(g_nameEntry, 175, 1.0f);
    g_menuFrames += 1;
    drawSight();
}
