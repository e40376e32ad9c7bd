// Shared set-up of the tests of the screens around the play: a recording
// audio layer, known sample handles, the switches on, an empty settings
// folder of its own, and zeroed statistics and awards.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/screens/core/gameclock.h"
#include "game/screens/saved/gameoptions.h"
#include "game/screens/sound/playsound.h"
#include "game/screens/sound/sound.h"

struct AudioLog {
    std::vector<uint32_t> samples;  // handles played
    std::vector<std::string> songs; // "play <name>" and "stop <handle>"
    int resumes = 0;
};
extern AudioLog g_audioLog;
extern const AudioOutput kRecordingAudio;

// The handle the tests give each sample slot.
inline uint32_t sampleHandle(SoundId id) {
    return 1000 + static_cast<uint32_t>(id);
}

class ScreenTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    // A fresh start inside one test (for tables of cases).
    void restart() {
        TearDown();
        SetUp();
    }
    // The settings folder's file, or an empty string when it is missing.
    std::string readSettings(const char* fileName) const;
    std::string folder_;
};
