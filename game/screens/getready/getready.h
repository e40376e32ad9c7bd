// The get-ready screen that starts every game: its banner grows and fades
// over the standing play field, plays its sample once, and hands over to the
// play screen with the game song.
#pragma once
#include <cstdint>

#include "game/screens/common/screenstate.h"

extern float g_getReadyZoom; // 0.5 when the banner starts
extern float g_getReadyFade; // alpha driver, 8.0 when the banner starts
extern bool g_getReadySoundPlayed;

// The banner starts (the game was just set up).
void enterGetReady(GameScreen from);
float getReadyDrawAlpha();
// The banner's frame after drawing: growth and fade, the time-trial clock
// and spawn ramp set afresh, the sample once, and at the end the songs
// swapped and the play screen.
void advanceGetReady();

// One frame of the get-ready screen (Windows build only).
void runGetReadyScreen();
