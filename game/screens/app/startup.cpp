// The start-up in its fixed order (engine, random seed, settings folder,
// tables, clock, saved files, window, icon, pictures, audio, first screen,
// menu song) and the shutdown.
#include "game/screens/app/startup.h"

#include <windows.h>

#include "engine/KFactory.h"
#include "engine/KGraphic.h"
#include "engine/KScreen.h"
#include "engine/system/KControls.h"
#include "engine/system/KSystem.h"
#include "game/play/particles.h"
#include "game/play/sheets.h"
#include "game/play/trig.h"
#include "game/screens/app/clockupdate.h"
#include "game/screens/app/hook.h"
#include "game/screens/app/programscreens.h"
#include "game/screens/common/screenstate.h"
#include "game/screens/core/random.h"
#include "game/screens/logo/logo.h"
#include "game/screens/nameentry/nameentry.h"
#include "game/screens/saved/gameoptions.h"
#include "game/screens/saved/hiscores.h"
#include "game/screens/saved/prizecounters.h"
#include "game/screens/saved/settingsfolder.h"
#include "game/screens/saved/settingsfolder_win.h"
#include "game/screens/sound/playsound.h"
#include "game/screens/sound/sound.h"

KScreen* g_window = nullptr;
int g_renderer = 2; // OpenGL

namespace {

constexpr int kIconResource = 101;
constexpr int kLogoRuns = 3; // the logo shows while the run counter is below
constexpr int kMaxPlaybacks = 2;
constexpr int kVolumeLevel = 240;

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

void seedRandom() {
    const int32_t x = KControls::GetMouseX();
    const int32_t y = KControls::GetMouseY();
    randSeed(static_cast<uint32_t>(x + y) + KSystem::ClockNow());
}

void attachIcon(HINSTANCE instance) {
    HANDLE icon = LoadImageW(instance, MAKEINTRESOURCEW(kIconResource), IMAGE_ICON, 32, 32, 0);
    SendMessageW(reinterpret_cast<HWND>(g_window->GetWindowHandle()), WM_SETICON, ICON_BIG,
                 reinterpret_cast<LPARAM>(icon));
}

KGraphic* loadPicture(const char* name) {
    KGraphic* picture = KFactory::CreateGraphic();
    picture->LoadPicture(KSystem::MakeFilePath(name), true, true);
    picture->SetTextureQuality(true);
    return picture;
}

void loadPictures() {
    if (g_options.runCount < kLogoRuns) g_logoPicture = loadPicture(sheetFile(Sheet::Logo).path);
    g_itemsPicture = loadPicture(sheetFile(Sheet::Items).path);
    g_items2Picture = loadPicture(sheetFile(Sheet::Items2).path);
    g_flarePicture = loadPicture(sheetFile(Sheet::Flare).path);
    g_flarePicture->SetAlphaMode(KBlendMode::Additive);
}

// Sample slots in their loading order; each loads the file g_sampleNames
// gives it.
const SoundId kSampleLoadOrder[kSoundCount] = {
    SoundId::Pang1,    SoundId::Pang2,    SoundId::Pang3,  SoundId::Pang4,  SoundId::Pop,
    SoundId::Kvakk,    SoundId::Rabbit,   SoundId::Dust,   SoundId::Bat,    SoundId::UfoHit,
    SoundId::Key,      SoundId::GameOver, SoundId::Reload, SoundId::Bonus,  SoundId::Combo,
    SoundId::Off,      SoundId::Bzz,      SoundId::Extra,  SoundId::Bomb,   SoundId::Bell,
    SoundId::GetReady, SoundId::End,      SoundId::Jippi,  SoundId::ExtraA, SoundId::Tick,
};

void startAudio() {
    if (!initAudio(g_window->GetWindowHandle())) return;
    for (SoundId id : kSampleLoadOrder) {
        const int slot = static_cast<int>(id);
        g_samples[slot] = loadSample(g_sampleNames[slot], kMaxPlaybacks);
    }
    buildVolumeTable(kVolumeLevel);
}

// The logo or, without one, the menu; the menu song plays from here on, also
// under the logo.
void enterFirstScreen() {
    enterScreen(g_logoPicture ? GameScreen::Logo : GameScreen::MainMenu);
    startMenuSong();
}

// Everything before the window: engine, seed, folder, tables, clock, files.
void prepare() {
    KSystem::Init();
    seedRandom();
    useUserDocumentsFolder();
    createSettingsFolder();
    fillTrigTables();
    clearParticles();
    g_clockSource = {readFrequency, readCounter, KSystem::ClockNow};
    setupGameClock();
    g_lastName[0] = 0;
    loadHiscores();
    loadOptions();
    loadPrizes();
}

} // namespace

bool gameInit(HINSTANCE__* instance) {
    useScreenTable(kProgramScreens, kProgramScreenCount);
    prepare();
    g_window = KFactory::CreateScreen(static_cast<KRenderer>(g_renderer), false);
    const int width = static_cast<int>(kWindowWidth * g_screenScale);
    const int height = static_cast<int>(kWindowHeight * g_screenScale);
    // Without a window nothing could be shown or closed: give up at once.
    if (!g_window->CreateGameWindow(width, height, 32, true, "Quellwick")) return false;
    g_window->SetMaxFrameRate(90);
    g_window->ResetView();
    g_window->SetMessageHook(gameMessageHook);
    attachIcon(instance);
    loadPictures();
    startAudio();
    enterFirstScreen();
    return true;
}

void gameShutdown() {
    // The samples of slots 19 to 24 are left to the end of the process.
    for (int slot = 0; slot <= static_cast<int>(SoundId::Bomb); ++slot) {
        if (g_samples[slot] != 0 && freeSample(g_samples[slot])) g_samples[slot] = 0;
    }
    KGraphic** pictures[] = {&g_logoPicture, &g_itemsPicture, &g_items2Picture, &g_flarePicture};
    for (KGraphic** picture : pictures) {
        delete *picture;
        *picture = nullptr;
    }
}
