// The options screen: the backdrop, the title, the three switches (full
// light when on, faded when off), the menu button and the sight.
#include "game/play/sheets.h"
#include "game/screens/common/backbutton.h"
#include "game/screens/common/backdrop.h"
#include "game/screens/common/sight.h"
#include "game/screens/options/options.h"
#include "game/screens/saved/gameoptions.h"

namespace {

constexpr float kSwitchZoom = 0.8f;

void drawSwitch(CellId cell, int x, int y, uint8_t option) {
    blitCell(cell, x, y, 0.0f, kSwitchZoom, optionOn(option) ? 1.0f : 0.3f);
}

} // namespace

void runOptionsScreen() {
    setBlitColor(g_itemsPicture, 1, 1, 1, 1);
    setBlitColor(g_items2Picture, 1, 1, 1, 1);
    drawBackdrop();
    blitCell(CellId::MenuOptions, 100, 20);
    drawSwitch(CellId::SoundSwitch, 66, 130, g_options.sound);
    drawSwitch(CellId::MusicSwitch, 123, 200, g_options.music);
    drawSwitch(CellId::EffectsSwitch, 51, 270, g_options.effects);
    optionsStep(readPointer());
    drawMenuButton(429);
    drawSight();
}
