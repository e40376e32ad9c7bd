// The game-over screen: the banner grows and fades over the standing play
// field, the closing sound plays once, and the statistics screen follows.
#pragma once
#include <cstdint>

#include "game/screens/common/screenstate.h"

extern float g_gameOverZoom;
extern float g_gameOverFade;     // alpha driver
extern uint8_t g_endSoundPlayed; // the closing sound was played

// The banner starts small and opaque.
void enterGameOver(GameScreen from);
float gameOverDrawAlpha();
// The closing sound, once per game, when the fade has begun.
void gameOverClosingSound();
// After the banner is drawn: growth and fade, and on the last frame the
// statistics screen.
void advanceGameOver();

// One frame of the game-over screen (Windows build only).
void runGameOverScreen();
