// The game-over banner's rules: it grows and fades over the standing field,
// the closing sound plays once, and on the last frame the game's awards are
// decided before the statistics screen opens.
#pragma once
#include <cstdint>

#include "game/screens/screenstate.h"

// The banner starts small and opaque.
void enterGameOver(GameScreen from);
float gameOverDrawAlpha();
// The closing sound, once per game, when the fade has begun.
void gameOverClosingSound();
// After the banner is drawn: growth and fade, and on the last frame the
// statistics screen.
void advanceGameOver();
