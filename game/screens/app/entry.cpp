// The program's entry point: start-up, the frame loop, shutdown. The command
// line is not used.
#include <windows.h>

#include "game/screens/app/frame.h"
#include "game/screens/app/startup.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    // Without a window there is nothing to show and nothing to close: the
    // loop is skipped rather than run on invisibly.
    if (gameInit(instance)) {
        while (gameFrame()) {
        }
    }
    gameShutdown();
    return 0;
}
