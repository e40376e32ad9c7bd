// The hall-of-fame screen: the local and online hiscore lists. What it starts
// from, which the main menu and the name entry lead to: which list is in view
// and how the screen was entered. Its rules are in halloffamerules.h.
#pragma once
#include <cstdint>

#include "game/screens/common/screenstate.h"

extern bool g_hofFromMenu; // entered from the main menu (true at program start)
extern bool g_hofSubmitOk; // the last submission succeeded
extern bool g_hofPressed;  // the button went down on the list and is held
extern bool g_hofReleased; // a release waits to be handled
extern float g_hofScroll;  // first row in view, 0 to 90
extern float g_hofDragOffset;
extern bool g_localView;        // the local lists are in view (true at start)
extern int32_t g_viewTimeTrial; // the list in view; -1 at program start
extern int32_t g_viewDifficulty;

// The hall of fame is entered: from the main menu the list as it was left,
// from the top; after a name entry the row of the new score (g_hiscorePlace)
// near the top. Either way the list stands still and no message, wait or
// talk with the server is left over from an earlier visit.
void enterHallOfFame(GameScreen from);

// One frame of the hall of fame: its rules with the pointer, the game clock
// and the online client, then its picture (Windows build only).
void runHallOfFameScreen();
