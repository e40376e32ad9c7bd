// The blocks of the screens around the play, one per screen: each draws its
// whole picture for one frame and runs its rules with the mouse as the
// engine reports it.
#pragma once

#include "engine/system/KControls.h"
#include "game/screens/menurules.h"
#include "game/screens/screenstate.h"
#include "game/screens/screensteps.h"

void runLogoScreen();
void runMainMenu();
void runDifficultyScreen();
void runGetReadyScreen();
void runPauseScreen();
void runGameOverScreen();
void runEndStatsScreen();
void runPrizesScreen();
void runNameEntryScreen();
// The hall of fame, options and help until they are built: only the sight.
void runPendingScreen();

// The mouse sampled into g_mouseX and g_mouseY, with the left button.
inline PointerInput readPointer() {
    sampleMouse();
    return {KControls::IsLeftButtonDown(), g_mouseX, g_mouseY};
}

// The dark panel that, doubled about its centre, covers the whole window.
inline void drawBackdrop(float alpha = 1.0f) {
    blitCell(CellId::Backdrop, 80, 120, 0.0f, 2.0f, alpha);
}
