// The game clock: unsigned milliseconds advanced once per frame from the
// performance counter. Every game timer is a deadline on it.
#pragma once
#include <cstdint>

extern uint32_t g_now;
