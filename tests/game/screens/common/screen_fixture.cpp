// The recording audio layer and the shared set-up.
#include "tests/game/screens/common/screen_fixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/play/newgame.h"
#include "game/play/shot.h"
#include "game/screens/common/screenstate.h"
#include "game/screens/core/gameclock.h"
#include "game/screens/core/random.h"
#include "game/screens/nameentry/nameentry.h"
#include "game/screens/saved/gameoptions.h"
#include "game/screens/saved/hiscores.h"
#include "game/screens/saved/settingsfolder.h"
#include "game/screens/statistics/awards.h"
#include "tests/game/screens/common/test_screens.h"

AudioLog g_audioLog;

namespace {

void recordSample(uint32_t sample, int frequency, int volume, float pan, int fifth) {
    EXPECT_EQ(frequency, -1);
    EXPECT_EQ(volume, 200);
    EXPECT_EQ(pan, 0.0f);
    EXPECT_EQ(fifth, 255);
    g_audioLog.samples.push_back(sample);
}
void recordStop(uint32_t* stream) {
    g_audioLog.songs.push_back("stop " + std::to_string(*stream));
    *stream = 0;
}
uint32_t recordPlay(const char* name, uint32_t* channel, bool loop) {
    EXPECT_TRUE(loop);
    EXPECT_TRUE(channel == &g_menuMusicChannel || channel == &g_gameMusicChannel);
    g_audioLog.songs.push_back(std::string("play ") + name);
    return 77;
}
void recordResume() {
    ++g_audioLog.resumes;
}

int s_folderCount = 0;

} // namespace

const AudioOutput kRecordingAudio = {recordSample, recordPlay, recordStop, recordResume};

void ScreenTest::SetUp() {
    g_audioLog = AudioLog();
    g_audioOutput = kRecordingAudio;
    useTestScreens();
    for (int i = 0; i < kSoundCount; ++i)
        g_samples[i] = 1000 + i;
    g_options.sound = 1;
    g_options.music = 1;
    g_menuMusic = 0;
    g_gameMusic = 0;
    randSeed(99);
    g_now = 50000;
    g_menuFrames = 0;
    g_menuChoice = 0;
    g_menuButton = 0;
    g_screenFrames = 0;
    newGame(Difficulty::Easy);
    g_timeTrial = 0;
    clearAwards();
    resetPrizes();
    g_lastName[0] = 0;
    // A fresh, empty settings folder for every test, one that this process
    // makes itself: test programs running at the same time make theirs
    // beside it, so a name already taken is passed over.
    const std::filesystem::path temp = std::filesystem::temp_directory_path();
    do {
        folder_ = (temp / ("qw-around-" + std::to_string(++s_folderCount))).string();
    } while (!std::filesystem::create_directory(folder_));
    setDocumentsFolder(folder_.c_str());
    createSettingsFolder();
    for (auto& list : g_hiscores)
        for (auto& row : list)
            row = HiscoreEntry{};
    for (auto& row : g_timeHiscores)
        row = HiscoreEntry{};
}

void ScreenTest::TearDown() {
    g_audioOutput = kSoundLayerOutput;
    // Natively the backslash is part of a name, so the settings folder lies
    // beside the documents folder rather than in it.
    char settings[1200];
    std::error_code ec;
    if (settingsFolderPath(settings, sizeof settings)) std::filesystem::remove_all(settings, ec);
    setDocumentsFolder("");
    std::filesystem::remove_all(folder_, ec);
}

std::string ScreenTest::readSettings(const char* fileName) const {
    char path[1200];
    if (!settingsFilePath(fileName, path, sizeof path)) return std::string();
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::string();
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}
