// Storage of the state the screens share.
#include "game/screens/common/screenstate.h"

GameScreen g_screen = GameScreen::Logo;
float g_screenScale = 1.0f;
bool g_windowInFront = true;

int32_t g_mouseX = 0;
int32_t g_mouseY = 0;
int32_t g_menuButton = 0;
int32_t g_menuChoice = 0;
int32_t g_menuFrames = 0;
int32_t g_screenFrames = 0;
int32_t g_screenTimeout = 0;
