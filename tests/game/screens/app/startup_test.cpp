// The start-up's order, its audio set-up calls, and the shutdown's freeing of
// the samples, recorded through the program's system table, a recording
// window and pictures, and a recording audio library.
#include "game/screens/app/startup.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/KScreen.h"
#include "engine/system/KSystem.h"
#include "game/play/particles.h"
#include "game/play/sheets.h"
#include "game/play/trig.h"
#include "game/screens/common/screenstate.h"
#include "game/screens/core/random.h"
#include "game/screens/logo/logo.h"
#include "game/screens/nameentry/nameentry.h"
#include "game/screens/saved/hiscores.h"
#include "game/screens/saved/prizecounters.h"
#include "game/screens/saved/settingsfolder.h"
#include "game/screens/sound/audiolibrary.h"
#include "tests/game/play/recording_graphic.h"
#include "tests/game/screens/common/screen_fixture.h"

namespace {

std::vector<std::string> g_log;
// Checks made when a step of the start-up is reached.
std::function<void(const std::string&)> g_atStep;

void log(const std::string& entry) {
    if (g_atStep) g_atStep(entry);
    g_log.push_back(entry);
}

KWindowHandle const kWindowHandle = reinterpret_cast<KWindowHandle>(0x1234);

// A window that records the calls of the start-up.
class RecordingScreen : public KScreen {
  public:
    bool created = true; // what CreateGameWindow answers
    KMessageHook hook = nullptr;

    void ResetView() override { log("ResetView"); }
    void SetWorldView(float, float, float, float, bool) override {}
    void SetClearColor(float, float, float, float) override {}
    bool CreateGameWindow(int width, int height, int depth, bool windowed,
                          const char* title) override {
        log("CreateGameWindow " + std::to_string(width) + " " + std::to_string(height) + " " +
            std::to_string(depth) + (windowed ? " windowed " : " full ") + title);
        return created;
    }
    void SetParentWindow(KWindowHandle) override {}
    void Terminate() override {}
    bool SetFullscreen(bool) override { return false; }
    bool IsActive() override { return true; }
    void SetTitle(const char*) override {}
    void FlipBackBuffer(bool, bool) override {}
    void ProcessEvents() override {}
    bool IsQuitRequested() override { return false; }
    void SetQuitRequested(bool) override {}
    KWindowHandle GetWindowHandle() override { return kWindowHandle; }
    void SetMaxFrameRate(int framesPerSecond) override {
        log("SetMaxFrameRate " + std::to_string(framesPerSecond));
    }
    bool ApplyTextureRectangle() override { return false; }
    bool IsHardwareAccelerated() override { return false; }
    void SetTextureRectangle(bool) override {}
    void SetFade(float) override {}
    int GetWidth() override { return 320; }
    int GetHeight() override { return 480; }
    void Restore() override {}
    void Minimize() override {}
    void SetSoftwarePointer(bool) override {}
    bool SaveBackBuffer(const char*, KScreenshotFormat, int, int) override { return false; }
    void SetClipRect(int, int, int, int) override {}
    void SetMessageHook(KMessageHook h) override {
        hook = h;
        log("SetMessageHook");
    }
    void SetEventCallback(KEventCallback) override {}
    void EnumerateDisplayModes(KDisplayModeCallback) override {}
    void SetVisible(int) override {}
    bool IsVisible() override { return true; }
    bool IsFullscreen() override { return false; }
};

// A picture that records its loading.
class RecordingPicture : public RecordingGraphic {
  public:
    bool LoadPicture(const char* name, bool trueColour, bool alpha) override {
        log(std::string("LoadPicture ") + name + (trueColour ? " true" : " false") +
            (alpha ? " true" : " false"));
        return true;
    }
    void SetTextureQuality(bool linear) override {
        log(linear ? "SetTextureQuality true" : "SetTextureQuality false");
    }
    void SetAlphaMode(KBlendMode mode) override {
        log("SetAlphaMode " + std::to_string(static_cast<int>(mode)));
    }
};

RecordingScreen* s_screen = nullptr;
std::string s_documents;
bool hookFunction(KWindowHandle, unsigned int, KWParam, KLParam) {
    return true;
}

const ProgramSystem kRecordingSystem = {
    [] { log("startEngine"); },
    []() -> uint32_t {
        log("seed");
        return 12345;
    },
    [] {
        log("useDocumentsFolder");
        setDocumentsFolder(s_documents.c_str());
    },
    [] { log("setupClock"); },
    []() -> KScreen* {
        log("makeWindow");
        return s_screen;
    },
    hookFunction,
    [](KScreen* window) {
        EXPECT_EQ(window, s_screen);
        log("attachIcon");
    },
    []() -> KGraphic* {
        log("makePicture");
        return new RecordingPicture();
    },
};

// The audio library's answers: its version, whether it starts, and which
// sample files exist (their loads give handles 500, 501, ... in load order).
struct LibraryAnswers {
    uint32_t version = 0x02040001;
    bool starts = true;
    std::function<bool(const std::string&)> exists = [](const std::string& path) {
        return path.size() > 4 && path.compare(path.size() - 4, 4, ".wav") == 0;
    };
    std::vector<uint32_t> freeable; // handles SampleFree frees (all when empty)
    uint32_t nextHandle = 500;
};
LibraryAnswers s_answers;

AudioLibrary recordingLibrary() {
    AudioLibrary library = kProjectAudioLibrary;
    library.getVersion = []() -> uint32_t {
        log("GetVersion");
        return s_answers.version;
    };
    library.init = [](int device, uint32_t rate, void* window) {
        log("Init " + std::to_string(device) + " " + std::to_string(rate) +
            (window == kWindowHandle ? " window" : " other"));
        return s_answers.starts;
    };
    library.setConfig = [](uint32_t option, uint32_t value) {
        log("SetConfig " + std::to_string(option) + " " + std::to_string(value));
        return true;
    };
    library.sampleLoad = [](const char* path, uint32_t max, uint32_t flags) -> uint32_t {
        log(std::string("SampleLoad ") + path + " " + std::to_string(max) + " " +
            std::to_string(flags));
        return s_answers.exists(path) ? s_answers.nextHandle++ : 0;
    };
    library.sampleFree = [](uint32_t sample) {
        log("SampleFree " + std::to_string(sample));
        for (uint32_t h : s_answers.freeable)
            if (h == sample) return true;
        return s_answers.freeable.empty();
    };
    return library;
}

// The sample files in the order the start-up loads them, with their slots.
struct SampleFile {
    const char* name;
    int slot;
};
const SampleFile kLoadOrder[25] = {
    {"pang1", 0},     {"pang2", 1},     {"pang3", 2},   {"pang4", 3},    {"pop", 4},
    {"kvakk", 5},     {"rabbit", 6},    {"dust", 7},    {"bat", 8},      {"ufohit", 9},
    {"key", 10},      {"gameover", 11}, {"reload", 12}, {"bonus", 13},   {"combo", 14},
    {"off", 15},      {"bzz", 16},      {"extra", 17},  {"bomb", 18},    {"bell", 19},
    {"getready", 24}, {"end", 22},      {"jippi", 23},  {"extra_a", 20}, {"tick", 21},
};

class Startup : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        g_log.clear();
        g_atStep = nullptr;
        s_answers = LibraryAnswers();
        g_audioLibrary = recordingLibrary();
        g_audioOutput.playMusic = [](const char* name, uint32_t*, bool loop) -> uint32_t {
            log(std::string("playMusic ") + name + (loop ? " loop" : " once"));
            return 77;
        };
        KSystem::SetExeFolder("game");
        s_screen = &screen_;
        s_documents = folder_;
        g_menuMusic = 0;
        g_audioOk = false;
        for (uint32_t& s : g_samples)
            s = 0;
    }
    void TearDown() override {
        gameShutdown();
        g_audioLibrary = kProjectAudioLibrary;
        g_audioOk = false;
        g_atStep = nullptr;
        g_window = nullptr;
        KSystem::SetExeFolder("");
        ScreenTest::TearDown();
    }
    // The log entries that name calls of the audio library.
    static std::vector<std::string> libraryCalls() {
        std::vector<std::string> calls;
        for (const std::string& e : g_log)
            for (const char* call : {"GetVersion", "Init ", "SetConfig ", "SampleLoad "})
                if (e.rfind(call, 0) == 0) calls.push_back(e);
        return calls;
    }
    void writeSettings(const char* name, const std::vector<uint8_t>& bytes) {
        char path[1200];
        ASSERT_TRUE(settingsFilePath(name, path, sizeof path));
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    RecordingScreen screen_;
};

std::vector<std::string> expectedLibraryCalls() {
    std::vector<std::string> calls = {
        "GetVersion",        "Init -1 44100 window", "SetConfig 0 500", "SetConfig 4 10000",
        "SetConfig 5 10000", "SetConfig 1 100",      "SetConfig 24 4"};
    for (const SampleFile& f : kLoadOrder)
        calls.push_back(std::string("SampleLoad game\\data\\") + f.name + ".wav 2 65536");
    return calls;
}

// The steps in the order of the start-up, each checked where the step
// before it must have run and the one after it must not yet have.
TEST_F(Startup, RunsItsStepsInTheirOrder) {
    std::vector<uint8_t> hiscores(13200, 0);
    hiscores[0] = 0xE1; // 4321 in the first row of the easy list
    hiscores[1] = 0x10;
    std::vector<uint8_t> options(108, 0);
    options[0] = options[1] = options[2] = 1; // sound, effects, music
    options[4] = 1;                           // run counter 1: raised to 2, and the logo shows
    char settings[1200];
    ASSERT_TRUE(settingsFolderPath(settings, sizeof settings));
    std::filesystem::remove_all(settings);
    setDocumentsFolder(""); // taken from the system table again
    for (float& c : g_cosTable)
        c = 0;
    emitItemPickup(10, 10);
    std::snprintf(g_lastName, kLastNameSize, "OLD");
    g_hiscores[0][0].score = 0;
    g_options = GameOptions{};

    uint32_t seeded[3] = {};
    g_atStep = [&](const std::string& step) {
        if (step == "useDocumentsFolder") {
            const uint32_t x = g_randX, y = g_randY, z = g_randZ;
            randSeed(12345);
            seeded[0] = x == g_randX, seeded[1] = y == g_randY, seeded[2] = z == g_randZ;
            EXPECT_FALSE(std::filesystem::exists(settings)) << "made after the folder is known";
        } else if (step == "setupClock") {
            EXPECT_TRUE(std::filesystem::is_directory(settings));
            writeSettings("quellwick.his", hiscores); // for the loads to come
            writeSettings("options.dat", options);
            EXPECT_EQ(g_cosTable[0], 1.0f);
            EXPECT_EQ(g_particleCount, 0);
            EXPECT_EQ(g_hiscores[0][0].score, 0) << "saved files after the clock";
        } else if (step == "makeWindow") {
            EXPECT_EQ(g_lastName[0], 0);
            EXPECT_EQ(g_hiscores[0][0].score, 4321);
            EXPECT_EQ(g_options.runCount, 2);
        }
    };
    ASSERT_TRUE(startProgram(kRecordingSystem));
    EXPECT_EQ(seeded[0] + seeded[1] + seeded[2], 3u) << "seeded with the system's value";

    std::vector<std::string> expected = {
        "startEngine",        "seed",       "useDocumentsFolder",
        "setupClock",         "makeWindow", "CreateGameWindow 320 480 32 windowed Quellwick",
        "SetMaxFrameRate 90", "ResetView",  "SetMessageHook",
        "attachIcon",
    };
    for (const char* sheet : {"Tarnholt_Logo_320x480", "items", "items2_2", "flare"}) {
        expected.push_back("makePicture");
        expected.push_back(std::string("LoadPicture game\\data\\") + sheet + ".png true true");
        expected.push_back("SetTextureQuality true");
    }
    expected.push_back("SetAlphaMode 4");
    for (const std::string& call : expectedLibraryCalls())
        expected.push_back(call);
    expected.push_back("playMusic \\data\\song01 loop");
    EXPECT_EQ(g_log, expected);
    EXPECT_EQ(screen_.hook, hookFunction);
    EXPECT_EQ(g_window, &screen_);
    EXPECT_EQ(g_screen, GameScreen::Logo);
    EXPECT_EQ(g_menuMusic, 77u);
    EXPECT_EQ(g_volumeTable[200], 188); // level 240
}

// Without a window the start-up stops there.
TEST_F(Startup, StopsWithoutAWindow) {
    screen_.created = false;
    EXPECT_FALSE(startProgram(kRecordingSystem));
    EXPECT_EQ(g_log.back(), "CreateGameWindow 320 480 32 windowed Quellwick");
    EXPECT_EQ(g_itemsPicture, nullptr);
}

// The library is started for the window and configured in a fixed order,
// then the 25 samples are loaded (at most two playbacks each), each file
// tried as .wav, .mp3 and .ogg in turn; a library of another version, or
// one that does not start, loads nothing and leaves every handle 0.
TEST_F(Startup, AudioSetUpCallsAndTheirOrder) {
    struct Case {
        const char* what;
        uint32_t version;
        bool starts;
        size_t calls; // of the full list
    };
    const Case cases[] = {{"2.4 starts", 0x02040001, true, 32},
                          {"2.4 does not start", 0x0204FFFF, false, 2},
                          {"2.3", 0x02030001, true, 1},
                          {"2.5", 0x02050000, true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        s_answers.version = c.version;
        s_answers.starts = c.starts;
        ASSERT_TRUE(startProgram(kRecordingSystem));
        std::vector<std::string> expected = expectedLibraryCalls();
        expected.resize(c.calls);
        EXPECT_EQ(libraryCalls(), expected);
        EXPECT_EQ(g_audioOk, c.starts && c.calls > 1);
        for (const SampleFile& f : kLoadOrder) {
            const uint32_t handle = c.calls > 2 ? 500 + static_cast<uint32_t>(&f - kLoadOrder) : 0;
            EXPECT_EQ(g_samples[f.slot], handle) << f.name;
        }
    }

    // A sample found only as .ogg, the others as .wav.
    restart();
    s_answers.exists = [](const std::string& path) {
        const bool tick = path.find("tick") != std::string::npos;
        return path.compare(path.size() - 4, 4, tick ? ".ogg" : ".wav") == 0;
    };
    ASSERT_TRUE(startProgram(kRecordingSystem));
    const std::vector<std::string> calls = libraryCalls();
    ASSERT_EQ(calls.size(), 34u);
    EXPECT_EQ(calls[31], "SampleLoad game\\data\\tick.wav 2 65536");
    EXPECT_EQ(calls[32], "SampleLoad game\\data\\tick.mp3 2 65536");
    EXPECT_EQ(calls[33], "SampleLoad game\\data\\tick.ogg 2 65536");
    EXPECT_EQ(g_samples[21], 524u);
}

// The shutdown frees the samples of slots 0 to 18 that hold a handle, in
// slot order, clearing a slot only when its sample was freed; slots 19 to 24
// are left to the end of the process. The pictures are deleted.
TEST_F(Startup, ShutdownFreesSampleSlotsZeroToEighteenOnly) {
    ASSERT_TRUE(startProgram(kRecordingSystem));
    for (int slot = 0; slot < 25; ++slot)
        g_samples[slot] = 1000 + slot;
    g_samples[3] = 0; // never loaded
    s_answers.freeable = {1000, 1001, 1002, 1004, 1005, 1006, 1007, 1008, 1009,
                          1010, 1011, 1012, 1013, 1014, 1015, 1016, 1018}; // 1017 refuses
    g_log.clear();
    gameShutdown();
    std::vector<std::string> expected;
    for (int slot = 0; slot <= 18; ++slot)
        if (slot != 3) expected.push_back("SampleFree " + std::to_string(1000 + slot));
    EXPECT_EQ(g_log, expected);
    for (int slot = 0; slot < 25; ++slot) {
        const uint32_t left = slot == 17 ? 1017u : slot >= 19 ? 1000u + slot : 0u;
        EXPECT_EQ(g_samples[slot], left) << slot;
    }
    EXPECT_EQ(g_logoPicture, nullptr);
    EXPECT_EQ(g_itemsPicture, nullptr);
    EXPECT_EQ(g_items2Picture, nullptr);
    EXPECT_EQ(g_flarePicture, nullptr);
}

} // namespace
