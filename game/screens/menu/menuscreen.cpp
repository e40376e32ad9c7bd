// The main menu: background, title, lights and the six buttons.
#include "engine/system/KSystem.h"
#include "game/play/menulights.h"
#include "game/play/sheets.h"
#include "game/screens/common/backdrop.h"
#include "game/screens/common/sight.h"
#include "game/screens/menu/menu.h"
#include "game/screens/saved/gameoptions.h"

namespace {

void drawMenuButtons(const ButtonLook looks[kMenuButtons]) {
    // The offset is truncated once here for every row, which is the same truncation the
    // topTruncated boxes use for their tops.
    const int offset = static_cast<int>(g_menuButtonsOffset);
    for (int row = 0; row < kMenuButtons; ++row) {
        const MenuButtonRow& r = kMenuButtonRows[row];
        blitCell(r.cell, r.drawX, menuRowY(row) + offset + r.drawDy, 0.0f, looks[row].zoom,
                 looks[row].alpha);
    }
}

} // namespace

void runMainMenu() {
    setBlitColor(g_itemsPicture, 1, 1, 1, 1);
    // The intro advances before anything is drawn, so the backdrop, title and buttons of this
    // frame all use the same updated values.
    advanceMenuIntro();
    drawBackdrop(menuPanelAlpha());
    blitCell(CellId::MenuTitle, 15, static_cast<int>(g_menuTitleOffset) + 20);
    if (optionOn(g_options.effects)) drawMenuEffects();
    ButtonLook looks[kMenuButtons];
    for (ButtonLook& look : looks)
        look = {0.9f, 1.0f};
    // Input runs before the buttons are drawn, so the highlight shows on the same frame the
    // pointer reaches a button.
    menuInput(readPointer(), KSystem::ClockNow(), looks);
    drawMenuButtons(looks);
    // The count is raised after input. Because entry sets it to 0, the frame guard (frames > 30)
    // first lets input through on the 32nd frame.
    g_menuFrames += 1;
    drawSight();
}
