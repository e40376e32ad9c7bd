// Drawing of the pause panel and its text.
#include "game/screens/pausepicture.h"

#include "game/play/sheets.h"
#include "game/play/text.h"

void drawPausePicture() {
    setBlitColor(g_itemsPicture, 1, 1, 1, 1);
    setBlitColor(g_items2Picture, 1, 1, 1, 1);
    // The 160 x 240 panel doubled about its centre covers the window.
    blitCell(CellId::Backdrop, 80, 120, 0.0f, 2.0f);
    drawTextCentred("GAME", 140, 1.2f);
    drawTextCentred("IS", g_textNextY + 5, 1.2f);
    drawTextCentred("PAUSED", g_textNextY + 5, 1.2f);
    drawTextCentred("Click To Continue", g_textNextY + 30, 1.0f);
}
