// The game's window-message hook: the engine's window calls it first for
// every message.
#pragma once
#include "engine/KEvent.h"

// False swallows the message (the window procedure returns 0 at once).
bool gameMessageHook(KWindowHandle window, unsigned int message, KWParam wParam, KLParam lParam);
