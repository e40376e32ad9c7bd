// Drawing of the pause panel and its text.
#include "game/screens/pause/pause.h"

#include "game/play/sheets.h"
#include "game/play/text.h"
#include "game/screens/common/backdrop.h"

// Both sheets get opaque white first, so a colour left by another screen does not tint the panel;
// each later line is placed from g_textNextY as the previous line left it.
void drawPausePicture() {
    setBlitColor(g_itemsPicture, 1, 1, 1, 1);
    setBlitColor(g_items2Picture, 1, 1, 1, 1);
    drawBackdrop();
    drawTextCentred("GAME", 140, 1.2f);
    drawTextCentred("IS", g_textNextY + 5, 1.2f);
    drawTextCentred("PAUSED", g_textNextY + 5, 1.2f);
    drawTextCentred("Click To Continue", g_textNextY + 30, 1.0f);
}
