// The start-up in its fixed order and the shutdown, over the system calls of
// a ProgramSystem table.
#include "game/screens/app/startup.h"

#include "engine/KGraphic.h"
#include "engine/KScreen.h"
#include "engine/system/KSystem.h"
#include "game/play/particles.h"
#include "game/play/sheets.h"
#include "game/play/trig.h"
#include "game/screens/common/screenstate.h"
#include "game/screens/common/screentable.h"
#include "game/screens/core/random.h"
#include "game/screens/logo/logo.h"
#include "game/screens/nameentry/nameentry.h"
#include "game/screens/saved/gameoptions.h"
#include "game/screens/saved/hiscores.h"
#include "game/screens/saved/prizecounters.h"
#include "game/screens/saved/settingsfolder.h"
#include "game/screens/sound/playsound.h"
#include "game/screens/sound/sound.h"

KScreen* g_window = nullptr;

namespace {

constexpr int kLogoRuns = 3; // the logo shows while the run counter is below
constexpr int kMaxPlaybacks = 2;
constexpr int kVolumeLevel = 240;
constexpr int kFramesPerSecond = 90;

KGraphic* loadPicture(const ProgramSystem& system, const char* name) {
    KGraphic* picture = system.makePicture();
    picture->LoadPicture(KSystem::MakeFilePath(name), true, true);
    picture->SetTextureQuality(true);
    return picture;
}

void loadPictures(const ProgramSystem& system) {
    if (g_options.runCount < kLogoRuns)
        g_logoPicture = loadPicture(system, sheetFile(Sheet::Logo).path);
    g_itemsPicture = loadPicture(system, sheetFile(Sheet::Items).path);
    g_items2Picture = loadPicture(system, sheetFile(Sheet::Items2).path);
    g_flarePicture = loadPicture(system, sheetFile(Sheet::Flare).path);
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
void prepare(const ProgramSystem& system) {
    system.startEngine();
    randSeed(system.seed());
    system.useDocumentsFolder();
    createSettingsFolder();
    fillTrigTables();
    clearParticles();
    system.setupClock();
    g_lastName[0] = 0;
    loadHiscores();
    loadOptions();
    loadPrizes();
}

} // namespace

bool startProgram(const ProgramSystem& system) {
    prepare(system);
    g_window = system.makeWindow();
    const int width = static_cast<int>(kWindowWidth * g_screenScale);
    const int height = static_cast<int>(kWindowHeight * g_screenScale);
    // Without a window nothing could be shown or closed: give up at once.
    if (!g_window->CreateGameWindow(width, height, 32, true, "Quellwick")) return false;
    g_window->SetMaxFrameRate(kFramesPerSecond);
    g_window->ResetView();
    g_window->SetMessageHook(system.hook);
    system.attachIcon(g_window);
    loadPictures(system);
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
