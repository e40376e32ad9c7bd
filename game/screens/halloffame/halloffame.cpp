// The hall of fame's entry values and the two ways it is entered.
#include "game/screens/halloffame/halloffame.h"

#include "game/screens/halloffame/halloffamerules.h"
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

// Whatever the screen was doing when it was left is over: a list still
// moving, a talk with the server about to start, a message still showing
// (it would end in a download after a submission the player left).
void enterHallOfFame(GameScreen from) {
    g_hofSubmitOk = false;
    g_hofPressed = false;
    g_hofReleased = false;
    g_hofVelocity = 0.0f;
    g_hofDragOffset = 0.0f;
    g_hofDownloadState = 0;
    g_hofSubmitState = 0;
    g_hofSubmitMessageFrames = 0;
    g_hofErrorFrames = 0;
    if (from != GameScreen::EnterName) {
        g_hofFromMenu = true;
        g_hofScroll = 0.0f;
        return;
    }
    g_screenFrames = 0;
    g_hofFromMenu = false;
    const int32_t top = g_hiscorePlace - 5;
    g_hofScroll = static_cast<float>(top < 0 ? 0 : top > 90 ? 90 : top);
}
