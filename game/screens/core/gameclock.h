// The game clock: unsigned milliseconds that the frame loop advances once per
// frame from the performance counter (app/clockupdate.h). Every game timer
// is a deadline on it; it sits at the bottom because play and the sound
// layer measure on it too.
#pragma once
#include <cstdint>

extern uint32_t g_now;
