// The hall of fame's entry values and the two ways it is entered.
#include "game/screens/halloffame/halloffame.h"

#include "game/screens/saved/hiscores.h"

bool g_hofFromMenu = true;
bool g_hofSubmitOk = false;
bool g_hofPressed = false;
bool g_hofReleased = false;
float g_hofScroll = 0.0f;
float g_hofDragOffset = 0.0f;
bool g_localView = true;
int32_t g_viewTimeTrial = -1;
int32_t g_viewDifficulty = -1;

void enterHallOfFame(GameScreen from) {
    g_hofSubmitOk = false;
    g_hofPressed = false;
    g_hofReleased = false;
    if (from != GameScreen::EnterName) {
        g_hofFromMenu = true;
        g_hofScroll = 0.0f;
        return;
    }
    g_screenFrames = 0;
    g_hofFromMenu = false;
    g_hofDragOffset = 0.0f;
    const int32_t top = g_hiscorePlace - 5;
    g_hofScroll = static_cast<float>(top < 0 ? 0 : top > 90 ? 90 : top);
}
