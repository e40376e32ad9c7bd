// The help pages' entry values.
#include "game/screens/help/help.h"

int32_t g_helpPage = 1;

void enterHelp(GameScreen) {
    g_screenTimeout = kHelpTimeout;
    g_screenFrames = 0;
    g_helpPage = 1;
}
