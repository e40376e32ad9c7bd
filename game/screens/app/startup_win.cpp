// The start-up's calls into the engine and Windows: the program folder and
// clock, the seed from the mouse, the user's documents folder, the
// performance counter behind the game clock, the OpenGL window and pictures
// from the engine's factories, and the window's icon.
#include "game/screens/app/startup.h"

#include <windows.h>

#include "engine/KFactory.h"
#include "engine/KScreen.h"
#include "engine/system/KControls.h"
#include "engine/system/KSystem.h"
#include "game/screens/app/clockupdate.h"
#include "game/screens/app/hook.h"
#include "game/screens/app/programscreens.h"
#include "game/screens/common/screentable.h"
#include "game/screens/saved/settingsfolder_win.h"

namespace {

constexpr int kIconResource = 101;

HINSTANCE s_instance = nullptr;

bool readFrequency(int64_t* out) {
    LARGE_INTEGER v;
    if (!QueryPerformanceFrequency(&v)) return false;
    *out = v.QuadPart;
    return true;
}

bool readCounter(int64_t* out) {
    LARGE_INTEGER v;
    if (!QueryPerformanceCounter(&v)) return false;
    *out = v.QuadPart;
    return true;
}

uint32_t seedFromMouse() {
    const int32_t x = KControls::GetMouseX();
    const int32_t y = KControls::GetMouseY();
    return static_cast<uint32_t>(x + y) + KSystem::ClockNow();
}

void setupPerformanceClock() {
    g_clockSource = {readFrequency, readCounter, KSystem::ClockNow};
    setupGameClock();
}

KScreen* makeWindow() {
    return KFactory::CreateScreen(static_cast<KRenderer>(g_renderer), false);
}

void attachIcon(KScreen* window) {
    HANDLE icon = LoadImageW(s_instance, MAKEINTRESOURCEW(kIconResource), IMAGE_ICON, 32, 32, 0);
    SendMessageW(reinterpret_cast<HWND>(window->GetWindowHandle()), WM_SETICON, ICON_BIG,
                 reinterpret_cast<LPARAM>(icon));
}

const ProgramSystem kWindowsSystem = {
    KSystem::Init,
    seedFromMouse,
    useUserDocumentsFolder,
    setupPerformanceClock,
    makeWindow,
    gameMessageHook,
    attachIcon,
    KFactory::CreateGraphic,
};

} // namespace

int g_renderer = 2; // OpenGL

bool gameInit(HINSTANCE__* instance) {
    s_instance = instance;
    useScreenTable(kProgramScreens, kProgramScreenCount);
    return startProgram(kWindowsSystem);
}
