// The audio library on the memory device: decoding, mixing values, channel
// limits, output states, looping streams, lengths and bad input.
#include "platform/qaudio.h"
#include "platform/decoder.h"
#include "tests/platform/hostile/sound_bytes.h"
#include "tests/platform/testwav.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace qaudio;
namespace fs = std::filesystem;

namespace {

// Fixture files live under the directory given by the QW_FIXTURES macro.
const std::string kFixtures = std::string(QW_FIXTURES) + "/platform/";
constexpr uint32_t kRate = 44100;

// Each test starts with the library initialised on the memory device at 44100 Hz and with its own
// scratch directory. TearDown frees the library before it deletes the files the library may still
// hold open.
class QAudio : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(Init(kDeviceMemory, kRate, nullptr)) << ErrorCode();
        _dir = fs::temp_directory_path() / ("qaudio-test-" + std::to_string(std::rand()));
        fs::create_directories(_dir);
    }
    void TearDown() override {
        Free();
        std::error_code ignored;
        fs::remove_all(_dir, ignored);
    }

    // A failed write is recorded as a test failure, but the path is still returned, so the caller
    // goes on and fails at load time.
    std::string file(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::string path = (_dir / name).string();
        EXPECT_TRUE(testwav::write(path, bytes));
        return path;
    }
    // The default is 4410 frames, 100 ms of a 1 kHz sine at peak 16000. The file is always named
    // tone.wav, so a second call in one test overwrites the first.
    std::string toneWav(int frames = 4410, double amplitude = 16000) {
        auto pcm = testwav::pcm16(testwav::sine(1000, kRate, frames, amplitude));
        return file("tone.wav", testwav::image(pcm, 1, kRate, 16));
    }
    // Output is interleaved stereo, two values per frame. It is pre-filled with 1234 so that any
    // value the mixer leaves unwritten shows up.
    static std::vector<int16_t> render(uint32_t frames) {
        std::vector<int16_t> out(2 * size_t(frames), 1234);
        EXPECT_TRUE(RenderToMemory(out.data(), frames));
        return out;
    }
    // Side 0 reads left values and side 1 reads right values, stepping over the interleaved pairs.
    static int peak(const std::vector<int16_t>& out, int side) {
        int best = 0;
        for (size_t i = size_t(side); i < out.size(); i += 2)
            best = std::max(best, std::abs(out[i]));
        return best;
    }
    // A playing channel of a sample.
    static uint32_t play(uint32_t sample) {
        uint32_t channel = SampleGetChannel(sample);
        EXPECT_NE(channel, 0u) << ErrorCode();
        EXPECT_TRUE(ChannelPlay(channel, true)) << ErrorCode();
        return channel;
    }

    fs::path _dir;
};

TEST(QAudioVersion, HighWordIsTwoPointFour) {
    // Only the top 16 bits of the version are checked.
    EXPECT_EQ(GetVersion() >> 16, 0x0204u);
}

// Before Init, calls fail with kErrNotInitialised, and ChannelIsActive reports a stopped channel.
TEST(QAudioUninitialised, EveryCallFailsWithNotInitialised) {
    EXPECT_FALSE(Free());
    EXPECT_EQ(ErrorCode(), kErrNotInitialised);
    EXPECT_FALSE(Start());
    EXPECT_FALSE(Pause());
    EXPECT_FALSE(Stop());
    EXPECT_EQ(SampleLoad((kFixtures + "tone1k.mp3").c_str(), 2, 0), 0u);
    EXPECT_EQ(ErrorCode(), kErrNotInitialised);
    EXPECT_EQ(StreamCreateFile((kFixtures + "loop441.ogg").c_str(), kLoop), 0u);
    EXPECT_EQ(ErrorCode(), kErrNotInitialised);
    EXPECT_EQ(ChannelIsActive(1), kActiveStopped);
    EXPECT_FALSE(ChannelPlay(1, true));
}

TEST(QAudioUninitialised, InitRejectsBadRateAndUnknownDevice) {
    // A rate of 100 Hz is refused, device 7 is unknown, and a second Init while initialised is
    // refused.
    EXPECT_FALSE(Init(kDeviceMemory, 100, nullptr));
    EXPECT_EQ(ErrorCode(), kErrBadParameter);
    EXPECT_FALSE(Init(7, kRate, nullptr));
    EXPECT_EQ(ErrorCode(), kErrNoDevice);
    ASSERT_TRUE(Init(kDeviceMemory, kRate, nullptr));
    EXPECT_FALSE(Init(kDeviceMemory, kRate, nullptr));
    EXPECT_EQ(ErrorCode(), kErrAlreadyInitialised);
    EXPECT_TRUE(Free());
}

TEST(QAudioUninitialised, ConfigKeepsRangesAndDefaults) {
    // Config values can be read and set with no Init. Sample volume runs up to 10000, and option
    // 99 is unknown.
    EXPECT_EQ(GetConfig(kConfigBuffer), 500u);
    EXPECT_EQ(GetConfig(kConfigUpdatePeriod), 100u);
    EXPECT_FALSE(SetConfig(kConfigSampleVolume, 10001));
    EXPECT_EQ(ErrorCode(), kErrBadParameter);
    EXPECT_FALSE(SetConfig(99, 1));
    EXPECT_TRUE(SetConfig(kConfigUpdateThreads, 4));
    EXPECT_EQ(GetConfig(kConfigUpdateThreads), 4u);
    EXPECT_TRUE(SetConfig(kConfigUpdateThreads, 1));
}

// Volume 0.5 on a 16000 peak tone: 8000 on the sides the pan leaves open.
TEST_F(QAudio, VolumeAndPanGiveExpectedAmplitudes) {
    struct Case {
        float pan;
        int left, right;
    } cases[] = {{-1, 8000, 0}, {0, 8000, 8000}, {1, 0, 8000}, {0.5f, 4000, 8000}};
    uint32_t sample = SampleLoad(toneWav().c_str(), 1, 0);
    ASSERT_NE(sample, 0u) << ErrorCode();
    for (const Case& c : cases) {
        uint32_t channel = SampleGetChannel(sample);
        ASSERT_NE(channel, 0u);
        EXPECT_TRUE(ChannelSetAttribute(channel, kAttribVolume, 0.5f));
        EXPECT_TRUE(ChannelSetAttribute(channel, kAttribPan, c.pan));
        ASSERT_TRUE(ChannelPlay(channel, true));
        // 2205 frames is 50 ms, or 50 periods of the 1 kHz tone, which is enough to reach the
        // peak.
        auto out = render(2205);
        EXPECT_NEAR(peak(out, 0), c.left, 2) << "pan " << c.pan;
        EXPECT_NEAR(peak(out, 1), c.right, 2) << "pan " << c.pan;
        // Stopping the channel keeps the next case from mixing with this one and frees the
        // sample's single playback slot for the next SampleGetChannel.
        ChannelStop(channel);
    }
}

TEST_F(QAudio, SampleIsMixedSampleForSampleAtItsOwnRate) {
    // At its own rate, with volume 1 and centre pan, a mono sample reaches both sides unchanged,
    // including the extremes -32768 and 32767.
    std::vector<int16_t> values = {0, 1000, -1000, 32767, -32768, 5};
    uint32_t sample = SampleLoad(
        file("v.wav", testwav::image(testwav::pcm16(values), 1, kRate, 16)).c_str(), 1, 0);
    ASSERT_NE(sample, 0u);
    play(sample);
    auto out = render(8);
    for (size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(out[2 * i], values[i]) << i;
        EXPECT_EQ(out[2 * i + 1], values[i]) << i;
    }
    // out[12] is the left value of frame 6, the first frame after the six sample values.
    EXPECT_EQ(out[12], 0); // ended: silence after the last frame
}

TEST_F(QAudio, EightBitStereoIsCentredAndScaled) {
    // The data is two stereo frames, (128, 255) and (0, 64). Unsigned 8-bit is centred at 128 and
    // shifted left 8 bits: 255 gives 127 * 256 = 32512, 0 gives -32768 and 64 gives -16384.
    std::vector<uint8_t> data = {128, 255, 0, 64};
    uint32_t sample = SampleLoad(file("b.wav", testwav::image(data, 2, kRate, 8)).c_str(), 1, 0);
    ASSERT_NE(sample, 0u) << ErrorCode();
    play(sample);
    auto out = render(2);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 127 * 256);
    EXPECT_EQ(out[2], -128 * 256);
    EXPECT_EQ(out[3], -64 * 256);
}

TEST_F(QAudio, SumIsClippedTo16Bits) {
    std::vector<int16_t> values(100, 30000);
    uint32_t sample = SampleLoad(
        file("c.wav", testwav::image(testwav::pcm16(values), 1, kRate, 16)).c_str(), 2, 0);
    // Two channels of 30000 sum to 60000, which clips to 32767.
    play(sample);
    play(sample);
    auto out = render(50);
    EXPECT_EQ(out[0], 32767);
    // out[99] is the right value of frame 49, the last frame rendered.
    EXPECT_EQ(out[99], 32767);
}

// Counts sign changes between successive left values; a sine crosses zero twice per period.
int zeroCrossings(const std::vector<int16_t>& out) {
    int n = 0;
    for (size_t i = 2; i < out.size(); i += 2)
        n += (out[i - 2] < 0) != (out[i] < 0);
    return n;
}

TEST_F(QAudio, FrequencyAttributeResamples) {
    // A one-second tone keeps playing through both renders.
    uint32_t sample = SampleLoad(toneWav(44100).c_str(), 1, 0);
    uint32_t channel = play(sample);
    int own = zeroCrossings(render(4410)); // 100 ms of 1 kHz: about 200
    // At 22050 Hz the 44100 Hz sample plays at half speed, so 100 ms covers 50 periods, about 100
    // crossings instead of 200.
    ChannelSetAttribute(channel, kAttribFrequency, 22050);
    int half = zeroCrossings(render(4410));
    EXPECT_NEAR(own, 200, 2);
    EXPECT_NEAR(half, 100, 2);
    float value = 0;
    EXPECT_TRUE(ChannelGetAttribute(channel, kAttribFrequency, &value));
    EXPECT_EQ(value, 22050.0f);
    // Frequency 0 sets the channel back to the sample's own rate, and it reads back as 44100.
    ChannelSetAttribute(channel, kAttribFrequency, 0); // back to its own rate
    EXPECT_TRUE(ChannelGetAttribute(channel, kAttribFrequency, &value));
    EXPECT_EQ(value, 44100.0f);
}

TEST_F(QAudio, GlobalSampleVolumeScalesSamples) {
    uint32_t sample = SampleLoad(toneWav().c_str(), 1, 0);
    // 5000 of 10000 halves the output: 16000 * 0.5 = 8000.
    ASSERT_TRUE(SetConfig(kConfigSampleVolume, 5000));
    play(sample);
    EXPECT_NEAR(peak(render(441), 0), 8000, 2);
    // The global sample volume is set back to full before the test ends.
    SetConfig(kConfigSampleVolume, 10000);
}

TEST_F(QAudio, VolumeSlideReachesItsTarget) {
    uint32_t sample = SampleLoad(toneWav(44100).c_str(), 1, 0);
    uint32_t channel = play(sample);
    // The slide moves volume from 1 to 0 over 100 ms. The first 50 ms must be louder than the
    // second, everything after must be silent, and the attribute must end at exactly 0.
    ASSERT_TRUE(ChannelSlideAttribute(channel, kAttribVolume, 0.0f, 100));
    auto first = render(2205);  // first 50 ms
    auto second = render(2205); // up to 100 ms
    auto after = render(441);
    EXPECT_GT(peak(first, 0), peak(second, 0));
    EXPECT_EQ(peak(after, 0), 0);
    float volume = 1;
    ChannelGetAttribute(channel, kAttribVolume, &volume);
    EXPECT_EQ(volume, 0.0f);
}

TEST_F(QAudio, AttributesAreCheckedAndClamped) {
    uint32_t channel = SampleGetChannel(SampleLoad(toneWav().c_str(), 1, 0));
    // Attribute 9 is unknown, and channel + 1000 is not a handle. An out-of-range pan is accepted
    // but clamped to -1.
    EXPECT_FALSE(ChannelSetAttribute(channel, 9, 1));
    EXPECT_EQ(ErrorCode(), kErrBadAttribute);
    EXPECT_FALSE(ChannelSetAttribute(channel + 1000, kAttribVolume, 1));
    EXPECT_EQ(ErrorCode(), kErrBadHandle);
    EXPECT_TRUE(ChannelSetAttribute(channel, kAttribPan, -7));
    float pan = 0;
    ChannelGetAttribute(channel, kAttribPan, &pan);
    EXPECT_EQ(pan, -1.0f);
}

TEST_F(QAudio, PlaybackLimitWithoutOverrideRefusesAThirdChannel) {
    // With at most two playbacks and no override flag, a third request fails with
    // kErrNoFreeChannel.
    uint32_t sample = SampleLoad(toneWav().c_str(), 2, 0);
    play(sample);
    play(sample);
    EXPECT_EQ(SampleGetChannel(sample), 0u);
    EXPECT_EQ(ErrorCode(), kErrNoFreeChannel);
}

TEST_F(QAudio, OverrideTakesTheLongestPlayingChannel) {
    // The renders between plays give the channels different play positions. Under
    // kSampleOverridePos the third request takes the channel that has played longest, which is the
    // first.
    uint32_t sample = SampleLoad(toneWav().c_str(), 2, kSampleOverridePos);
    uint32_t first = play(sample);
    render(441);
    uint32_t second = play(sample);
    render(441);
    uint32_t third = play(sample);
    EXPECT_NE(third, 0u);
    EXPECT_EQ(ChannelIsActive(first), kActiveStopped);
    EXPECT_EQ(ChannelIsActive(second), kActivePlaying);
    EXPECT_EQ(ChannelIsActive(third), kActivePlaying);
}

TEST_F(QAudio, FinishedChannelFreesItsSlot) {
    // A 100-frame sample ends within 200 rendered frames, and its single slot is free again for a
    // new channel.
    uint32_t sample = SampleLoad(toneWav(100).c_str(), 1, 0);
    uint32_t channel = play(sample);
    render(200);
    EXPECT_EQ(ChannelIsActive(channel), kActiveStopped);
    EXPECT_NE(SampleGetChannel(sample), 0u);
}

TEST_F(QAudio, StoppedChannelReportsZero) {
    uint32_t channel = play(SampleLoad(toneWav().c_str(), 1, 0));
    EXPECT_EQ(ChannelIsActive(channel), kActivePlaying);
    EXPECT_TRUE(ChannelStop(channel));
    EXPECT_EQ(ChannelIsActive(channel), kActiveStopped);
    EXPECT_EQ(peak(render(100), 0), 0);
}

TEST_F(QAudio, PausedOrStoppedOutputRefusesPlayUntilStarted) {
    // The sample allows two playbacks, so a second channel can be fetched while the first plays.
    uint32_t sample = SampleLoad(toneWav().c_str(), 2, 0);
    uint32_t playing = play(sample);
    // While paused, playing channels report paused, new plays fail with kErrNotStarted, and
    // rendering outputs silence without moving any position. Start resumes the paused channel.
    ASSERT_TRUE(Pause());
    EXPECT_EQ(ChannelIsActive(playing), kActivePaused);
    uint32_t channel = SampleGetChannel(sample);
    EXPECT_FALSE(ChannelPlay(channel, true));
    EXPECT_EQ(ErrorCode(), kErrNotStarted);
    EXPECT_EQ(peak(render(100), 0), 0); // silence, and nothing advances
    ASSERT_TRUE(Start());
    EXPECT_EQ(ChannelIsActive(playing), kActivePlaying);
    EXPECT_TRUE(ChannelPlay(channel, true));

    // Stop, unlike Pause, leaves channels stopped, and plays stay refused until Start.
    ASSERT_TRUE(Stop());
    EXPECT_EQ(ChannelIsActive(playing), kActiveStopped);
    EXPECT_FALSE(ChannelPlay(playing, false));
    EXPECT_EQ(ErrorCode(), kErrNotStarted);
    ASSERT_TRUE(Start());
    EXPECT_TRUE(ChannelPlay(playing, false));
}

// A stream of exactly 25 periods loops into a continuous sine: every output
// value equals the source at the position modulo its length.
TEST_F(QAudio, LoopingStreamWrapsWithoutAGap) {
    // At 44100 Hz a 441 Hz period is 100 frames, so 2500 frames is exactly 25 periods and frame
    // 2500 would equal frame 0. The 10000 frames rendered are four passes.
    auto values = testwav::sine(441, kRate, 2500, 12000);
    uint32_t stream = StreamCreateFile(
        file("l.wav", testwav::image(testwav::pcm16(values), 1, kRate, 16)).c_str(), kLoop);
    ASSERT_NE(stream, 0u) << ErrorCode();
    ASSERT_TRUE(ChannelPlay(stream, false));
    auto out = render(10000);
    for (size_t i = 0; i < 10000; ++i)
        ASSERT_EQ(out[2 * i], values[i % values.size()]) << i;
    EXPECT_EQ(ChannelIsActive(stream), kActivePlaying);
}

TEST_F(QAudio, LoopingOggStreamHasNoClickAtTheWrap) {
    // kStreamPrescan is set on the looping stream.
    uint32_t stream = StreamCreateFile((kFixtures + "loop441.ogg").c_str(), kLoop | kStreamPrescan);
    ASSERT_NE(stream, 0u) << ErrorCode();
    ASSERT_TRUE(ChannelPlay(stream, false));
    // The fixture lasts one second (see LengthsInBytesAndSeconds), so 3 * 44100 frames covers
    // three passes.
    auto out = render(3 * kRate); // three passes
    // Without a gap or a slip the second and third passes repeat the first.
    int slip = 0;
    // Index 2 * i covers the left values of the first two seconds, and the offset 2 * kRate values
    // is one second of frames later, so each frame is compared with the same frame one pass on. A
    // difference of 2 is allowed.
    for (size_t i = 0; i < 2 * size_t(kRate); ++i)
        slip = std::max(slip, std::abs(out[2 * i + 2 * kRate] - out[2 * i]));
    EXPECT_LE(slip, 2);
    // Nor does the wrap jump: a 441 Hz sine at half scale moves about 1030 a frame.
    int worst = 0;
    // The range spans the left values of the 100 frames either side of frame 44100, the first
    // wrap. The steepest step of a sine is 2 * pi * 441 / 44100 * 16384, about 1029.
    for (size_t i = 2 * kRate - 200; i < 2 * kRate + 200; i += 2)
        worst = std::max(worst, std::abs(out[i] - out[i - 2]));
    EXPECT_LT(worst, 1500);
    // The last 2000 values are the final 1000 frames; a peak above 10000 there shows the stream is
    // still playing after the third pass.
    EXPECT_GT(peak(std::vector<int16_t>(out.end() - 2000, out.end()), 0), 10000);
}

TEST_F(QAudio, StreamWithoutLoopEndsAndReportsZero) {
    // Flags 0 means no loop, so the stream must stop at its end.
    uint32_t stream = StreamCreateFile((kFixtures + "short500.ogg").c_str(), 0);
    ASSERT_NE(stream, 0u);
    ASSERT_TRUE(ChannelPlay(stream, true));
    // 11025 frames at 44100 Hz is 0.25 s, the length of the file.
    render(kRate / 4); // 0.25 s at 22050 Hz played at its own rate
    EXPECT_EQ(ChannelIsActive(stream), kActiveStopped);
    EXPECT_EQ(peak(render(100), 0), 0);
    // Playing an ended stream without restart still starts it from the beginning.
    EXPECT_TRUE(ChannelPlay(stream, false)); // an ended stream starts over
    EXPECT_GT(peak(render(1000), 0), 1000);
}

TEST_F(QAudio, EmptyLoopingStreamEndsInsteadOfSpinning) {
    // A looping stream with no data produces nothing per pass. It must stop rather than keep
    // wrapping within one render.
    uint32_t stream =
        StreamCreateFile(file("e.wav", testwav::image({}, 1, kRate, 16)).c_str(), kLoop);
    ASSERT_NE(stream, 0u);
    ASSERT_TRUE(ChannelPlay(stream, true));
    EXPECT_EQ(peak(render(1000), 0), 0);
    EXPECT_EQ(ChannelIsActive(stream), kActiveStopped);
}

TEST_F(QAudio, LengthsInBytesAndSeconds) {
    struct Case {
        std::string path;
        uint32_t flags;
        double seconds;
    } cases[] = {{kFixtures + "loop441.ogg", 0, 1.0},
                 {kFixtures + "short500.ogg", 0, 0.25},
                 {kFixtures + "tone1k.mp3", kStreamPrescan, 0.5},
                 {toneWav(22050), 0, 0.5}};
    // Each stream's length in bytes must convert to its known duration within 60 ms. After
    // StreamFree the handle is invalid, so the length comes back unknown with kErrBadHandle.
    for (const Case& c : cases) {
        uint32_t stream = StreamCreateFile(c.path.c_str(), c.flags);
        ASSERT_NE(stream, 0u) << c.path << " " << ErrorCode();
        uint64_t bytes = ChannelGetLength(stream, kPosBytes);
        ASSERT_NE(bytes, kLengthUnknown) << c.path;
        EXPECT_NEAR(ChannelBytes2Seconds(stream, bytes), c.seconds, 0.06) << c.path;
        EXPECT_TRUE(StreamFree(stream));
        EXPECT_EQ(ChannelGetLength(stream, kPosBytes), kLengthUnknown);
        EXPECT_EQ(ErrorCode(), kErrBadHandle);
    }
    uint32_t sample = SampleLoad(toneWav(4410).c_str(), 1, 0);
    uint32_t channel = SampleGetChannel(sample);
    // A sample channel's length is in the sample's own bytes: 4410 mono 16-bit frames is 8820.
    EXPECT_EQ(ChannelGetLength(channel, kPosBytes), 8820u);
    // A handle that does not exist converts to a negative number of seconds.
    EXPECT_LT(ChannelBytes2Seconds(999999, 100), 0);
}

TEST_F(QAudio, Mp3SampleDecodesAndPlays) {
    uint32_t sample = SampleLoad((kFixtures + "tone1k.mp3").c_str(), 1, 0);
    ASSERT_NE(sample, 0u) << ErrorCode();
    play(sample);
    auto out = render(4410);
    // A lossy decode allows wide tolerances: a peak near half scale, and about 200 crossings for
    // 100 ms of 1 kHz.
    EXPECT_NEAR(peak(out, 0), 16384, 2500);
    EXPECT_NEAR(zeroCrossings(out), 200, 10);
}

TEST_F(QAudio, BadFilesAreRefusedWithTheirReason) {
    // The good image is a 44-byte header plus 8 data bytes. Cutting at 30 bytes ends inside the
    // fmt chunk. Cutting at 36 ends before the data chunk header. Bytes 16 to 19 are the fmt chunk
    // size, which is set to 0x7FFFFFFF.
    auto good = testwav::image(testwav::pcm16({1, 2, 3, 4}), 1, kRate, 16);
    auto truncated = std::vector<uint8_t>(good.begin(), good.begin() + 30);
    auto noData = std::vector<uint8_t>(good.begin(), good.begin() + 36);
    auto hugeChunk = good;
    hugeChunk[16] = 0xFF, hugeChunk[17] = 0xFF, hugeChunk[18] = 0xFF, hugeChunk[19] = 0x7F;
    struct Case {
        std::string name;
        std::vector<uint8_t> bytes;
        int error;
    } cases[] = {
        {"adpcm.wav", testwav::image({0, 0, 0, 0}, 1, kRate, 16, 2), kErrFileFormat},
        {"three.wav", testwav::image(std::vector<uint8_t>(12, 0), 3, kRate, 16), kErrFileFormat},
        {"24bit.wav", testwav::image(std::vector<uint8_t>(6, 0), 1, kRate, 24), kErrFileFormat},
        {"rate0.wav", testwav::image({0, 0}, 1, 0, 16), kErrFileFormat},
        {"truncated.wav", truncated, kErrFileFormat},
        {"nodata.wav", noData, kErrFileFormat},
        {"hugefmt.wav", hugeChunk, kErrFileFormat},
        {"empty.wav", testwav::image({}, 1, kRate, 16), kErrFileFormat},
        {"text.ogg", {'h', 'e', 'l', 'l', 'o'}, kErrFileFormat},
        {"fakeogg.ogg", {'O', 'g', 'g', 'S', 0, 0, 0, 0, 1, 2, 3}, kErrFileFormat},
        {"fakemp3.mp3", {0xFF, 0xFB, 0, 0, 0, 0, 0, 0}, kErrFileFormat},
    };
    // Each file must be refused by SampleLoad with the listed error, and all but the empty WAV by
    // StreamCreateFile as well.
    for (const Case& c : cases) {
        std::string path = file(c.name, c.bytes);
        EXPECT_EQ(SampleLoad(path.c_str(), 1, 0), 0u) << c.name;
        EXPECT_EQ(ErrorCode(), c.error) << c.name;
        // An empty WAV is a valid, silent stream; the rest are refused.
        if (c.name != "empty.wav") {
            EXPECT_EQ(StreamCreateFile(path.c_str(), 0), 0u) << c.name;
        }
    }
    EXPECT_EQ(SampleLoad((_dir / "missing.wav").string().c_str(), 1, 0), 0u);
    EXPECT_EQ(ErrorCode(), kErrFileOpen);
    // A sample allowing zero playbacks is a bad parameter even for a valid file.
    EXPECT_EQ(SampleLoad(toneWav().c_str(), 0, 0), 0u);
    EXPECT_EQ(ErrorCode(), kErrBadParameter);
}

TEST_F(QAudio, WavWithPaddedExtraChunkAndShortDataPlaysWhatIsThere) {
    // An odd-sized "LIST" chunk before the data, and a data size larger than
    // the file: the padding is skipped and only whole frames present play.
    auto img = testwav::image(testwav::pcm16({100, 200, 300}), 1, kRate, 16);
    // A 3-byte LIST body plus its pad byte makes a 12-byte chunk. It is inserted at offset 36,
    // before the data header, which moves that header to offset 48 and its size field to offset
    // 52.
    std::vector<uint8_t> list = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    img.insert(img.begin() + 36, list.begin(), list.end());
    // The low byte of the data size changes from 6 to 255.
    img[40 + 12] = 0xFF; // data size: far beyond the file
    img.push_back(0x7F); // a half frame at the end
    uint32_t sample = SampleLoad(file("x.wav", img).c_str(), 1, 0);
    ASSERT_NE(sample, 0u) << ErrorCode();
    // Only the three whole frames count, which is 6 bytes; the padding and the half frame are
    // skipped.
    EXPECT_EQ(ChannelGetLength(SampleGetChannel(sample), kPosBytes), 6u);
}

// Frame i of a 16-bit stereo file holds (i, -i): a reader off by part of a
// frame reads the channels crossed over.
std::vector<uint8_t> countingStereo(int frames) {
    std::vector<int16_t> values;
    for (int i = 0; i < frames; ++i) {
        values.push_back(int16_t(i));
        values.push_back(int16_t(-i));
    }
    return testwav::pcm16(values);
}

// Reads `frames` frames and checks they are frames first, first + 1, ...
void expectFrames(Decoder& decoder, int frames, int want, int first) {
    // 0x5555 marks values the decoder did not write. The ASSERTs return from this helper only, and
    // the test goes on.
    std::vector<int16_t> out(2 * size_t(frames), 0x5555);
    ASSERT_EQ(decoder.read(out.data(), frames), want) << "from frame " << first;
    for (int i = 0; i < want; ++i) {
        ASSERT_EQ(out[2 * size_t(i)], int16_t(first + i)) << "frame " << first + i;
        ASSERT_EQ(out[2 * size_t(i) + 1], int16_t(-(first + i))) << "frame " << first + i;
    }
}

TEST_F(QAudio, WavDataOfPartFramesReadsWholeFramesInOddSizedReads) {
    // One byte short of 101 frames leaves 100 whole frames plus 3 bytes of the 101st.
    auto data = countingStereo(101);
    data.resize(data.size() - 1); // 100 frames and three bytes of a frame
    int error = kOk;
    auto decoder =
        openDecoder(file("part.wav", testwav::image(data, 2, kRate, 16)).c_str(), false, &error);
    ASSERT_TRUE(decoder) << error;
    EXPECT_EQ(decoder->lengthFrames(), 100);
    int done = 0;
    // The odd read sizes add up to 49 frames. The final request for 99 frames gets the remaining
    // 51, and after that reads return 0 instead of the partial frame.
    for (int size : {3, 7, 1, 33, 5}) {
        expectFrames(*decoder, size, size, done);
        done += size;
    }
    expectFrames(*decoder, 99, 100 - done, done);
    std::vector<int16_t> rest(2, 0);
    EXPECT_EQ(decoder->read(rest.data(), 1), 0);
}

// A file cut in the middle of a frame while it plays (a copy still being
// written, a share that drops out) gives a short read; once the bytes are
// back the reader goes on at the next whole frame.
TEST_F(QAudio, WavReadCutInsideAFrameStaysOnFrameBoundaries) {
    constexpr int kFrames = 6000, kCutFrame = 3001;
    const auto wav = testwav::image(countingStereo(kFrames), 2, kRate, 16);
    const std::string path = file("cut.wav", wav);
    // The image is 44 header bytes plus 4 bytes per stereo frame.
    const size_t headerSize = wav.size() - 4 * size_t(kFrames);
    int error = kOk;
    auto decoder = openDecoder(path.c_str(), false, &error);
    ASSERT_TRUE(decoder) << error;
    expectFrames(*decoder, 5, 5, 0);

    // The cut falls 2 bytes into frame 3001, leaving its left value present and its right value
    // missing.
    const size_t cut = headerSize + 4 * size_t(kCutFrame) + 2;
    fs::resize_file(path, cut);
    // Of 4001 frames asked from frame 5, only frames 5 to 3000 are whole, which is 2996.
    expectFrames(*decoder, 4001, kCutFrame - 5, 5);
    {
        // The stream closes at the end of the block, so the restored bytes are on disk before the
        // next read.
        std::fstream back(path, std::ios::in | std::ios::out | std::ios::binary);
        back.seekp(std::streamoff(cut));
        back.write(reinterpret_cast<const char*>(wav.data() + cut),
                   std::streamsize(wav.size() - cut));
    }
    // The read resumes at frame 3001, because the decoder did not consume the half frame.
    expectFrames(*decoder, 7, 7, kCutFrame);
    expectFrames(*decoder, kFrames, kFrames - kCutFrame - 7, kCutFrame + 7);
}

TEST_F(QAudio, FreedSampleTakesItsChannelsAlong) {
    uint32_t sample = SampleLoad(toneWav().c_str(), 1, 0);
    uint32_t channel = play(sample);
    // A sample channel is not a stream, so StreamFree refuses it. Freeing the sample stops its
    // channel and makes both handles invalid.
    EXPECT_FALSE(StreamFree(channel)); // not a stream
    EXPECT_TRUE(SampleFree(sample));
    EXPECT_EQ(ChannelIsActive(channel), kActiveStopped);
    EXPECT_EQ(ErrorCode(), kErrBadHandle);
    EXPECT_EQ(SampleGetChannel(sample), 0u);
}

// Stereo silence of 3840 x 4096 frames: 63 MB decoded, from 8 KB of file.
std::vector<uint8_t> sixtyMegabytesOfSilence() {
    soundbytes::VorbisStream s;
    s.channels = 2;
    s.blockExponent = 13;
    // In Vorbis the first audio packet yields no frames. Each of the other 3840 packets yields
    // half of an 8192 block: 3840 * 4096 frames * 2 channels * 2 bytes = 62,914,560 bytes.
    s.audioPackets = 3841;
    return soundbytes::oggStream(s);
}

TEST_F(QAudio, AllSamplesTogetherHaveABoundThatFreeingGivesBack) {
    const std::string big = file("big.ogg", sixtyMegabytesOfSilence());
    std::vector<uint32_t> samples;
    for (int i = 0; i < 4; ++i) {
        // Four decoded copies fit within the library's memory bound, and a fifth is refused with
        // kErrOutOfMemory.
        samples.push_back(SampleLoad(big.c_str(), 1, 0));
        ASSERT_NE(samples.back(), 0u) << i << " " << ErrorCode();
    }
    EXPECT_EQ(SampleLoad(big.c_str(), 1, 0), 0u);
    EXPECT_EQ(ErrorCode(), kErrOutOfMemory);
    // A small sample still fits beside them; a freed large one makes room.
    EXPECT_NE(SampleLoad(toneWav().c_str(), 1, 0), 0u) << ErrorCode();
    EXPECT_TRUE(SampleFree(samples[0]));
    // Freeing one large sample makes room for exactly one more.
    EXPECT_NE(SampleLoad(big.c_str(), 1, 0), 0u) << ErrorCode();
    EXPECT_EQ(SampleLoad(big.c_str(), 1, 0), 0u);
    // Freeing the library gives back the whole bound.
    EXPECT_TRUE(Free());
    // After Free and a new Init, the bound starts empty again, so four large samples fit once
    // more.
    ASSERT_TRUE(Init(kDeviceMemory, kRate, nullptr));
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(SampleLoad(big.c_str(), 1, 0), 0u) << i << " " << ErrorCode();
}

} // namespace
