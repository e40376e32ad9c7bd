// The help screens' frame: the backdrop, the title, the page, the rules and
// the sight. While a press waits for its release the picture stays as it was
// at the press, the sight included; window messages go on being processed
// between frames, so the window can still be closed.
#include "engine/system/KControls.h"
#include "game/play/sheets.h"
#include "game/screens/common/backdrop.h"
#include "game/screens/common/sight.h"
#include "game/screens/core/strings.h"
#include "game/screens/help/help.h"

namespace {
float s_sightX = 0.0f;
float s_sightY = 0.0f;
} // namespace

void runHelpScreen() {
    setBlitColor(g_itemsPicture, 1, 1, 1, 1);
    setBlitColor(g_items2Picture, 1, 1, 1, 1);
    drawBackdrop();
    blitCell(CellId::MenuHelp, 111, 15);
    drawHelpPage();
    const bool waiting = g_helpHeld;
    const PointerInput in =
        waiting ? PointerInput{KControls::IsLeftButtonDown(), g_mouseX, g_mouseY} : readPointer();
    if (helpStep(in)) openWebPage(kHomePage);
    if (!(waiting && g_helpHeld)) sightPointer(s_sightX, s_sightY);
    drawSightAt(s_sightX, s_sightY);
}
