// The values other screens set when they open the hall of fame or the help
// pages: which list the hall of fame shows and how it was entered, and the
// first help page. The hall-of-fame and help screens read them.
#pragma once
#include <cstdint>

#include "game/screens/screenstate.h"

extern bool g_hofFromMenu; // entered from the main menu (true at program start)
extern bool g_hofSubmitOk; // the last submission succeeded
extern bool g_hofPressed;  // the button went down on the list and is held
extern bool g_hofReleased; // a release waits to be handled
extern float g_hofScroll;  // first row in view, 0 to 90
extern float g_hofDragOffset;
extern bool g_localView;        // the local lists are in view (true at start)
extern int32_t g_viewTimeTrial; // the list in view; -1 at program start
extern int32_t g_viewDifficulty;
extern int32_t g_helpPage; // 1 to 5

// The hall of fame is entered: from the main menu the list as it was left,
// from the top; after a name entry the row of the new score (g_hiscorePlace)
// near the top.
void enterHallOfFame(GameScreen from);
// The help pages are entered at the first page, with their time-out.
void enterHelp(GameScreen from);
