// The data folder through the game's own audio library: every sample loads
// and every song opens as a looping stream, with the lengths of the files.
#include <gtest/gtest.h>

#include <string>

#include "platform/qaudio.h"
#include "tests/tools/data_files.h"
#include "tools/datagen/layout.h"

namespace {

// Runs the data files through the game's audio library. The fixture initialises the library before
// each test and frees it after, so each test starts from a fresh library. One test loads every
// named WAV sample, takes a channel from it, and compares that channel's length with the length
// found by decoding the same file independently. The other test opens every song as a looping
// stream and checks that it lasts longer than 15 seconds.
class QaudioData : public ::testing::Test {
  protected:
    // If Init fails, the test stops before any load, and TearDown still calls Free.
    void SetUp() override { ASSERT_TRUE(qaudio::Init(qaudio::kDeviceMemory, 44100, nullptr)); }
    void TearDown() override { qaudio::Free(); }
};

TEST_F(QaudioData, SamplesLoadWithTheirLength) {
    for (const char* name : datagen::kSampleNames) {
        SCOPED_TRACE(name);
        std::string path = datatest::dataPath(std::string(name) + ".wav");
        std::uint32_t sample = qaudio::SampleLoad(path.c_str(), 2, qaudio::kSampleOverridePos);
        ASSERT_NE(sample, 0u) << qaudio::ErrorCode();
        std::uint32_t channel = qaudio::SampleGetChannel(sample);
        ASSERT_NE(channel, 0u);
        datatest::Pcm pcm;
        ASSERT_TRUE(datatest::decodeWav(datatest::readFile(path), pcm));
        // The byte length is turned into seconds through the channel itself, so durations are
        // compared rather than byte counts; for example, 0.505 s against a decoded 0.500 s passes.
        double secs = qaudio::ChannelBytes2Seconds(
            channel, qaudio::ChannelGetLength(channel, qaudio::kPosBytes));
        EXPECT_NEAR(secs, pcm.seconds(), 0.01);
    }
}

TEST_F(QaudioData, SongsOpenAsLoopingStreams) {
    for (const char* name : datagen::kSongNames) {
        SCOPED_TRACE(name);
        std::string path = datatest::dataPath(std::string(name) + ".ogg");
        std::uint32_t stream =
            qaudio::StreamCreateFile(path.c_str(), qaudio::kLoop | qaudio::kStreamPrescan);
        ASSERT_NE(stream, 0u) << qaudio::ErrorCode();
        double secs = qaudio::ChannelBytes2Seconds(
            stream, qaudio::ChannelGetLength(stream, qaudio::kPosBytes));
        EXPECT_GT(secs, 15.0);
        // Each stream is freed before the next song opens, and a false return fails the check
        // without ending the loop.
        EXPECT_TRUE(qaudio::StreamFree(stream));
    }
}

} // namespace
