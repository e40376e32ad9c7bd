// Storage of the game clock; the frame loop advances it.
#include "game/screens/core/gameclock.h"

uint32_t g_now = 0;
