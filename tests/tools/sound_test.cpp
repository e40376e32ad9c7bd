// The generated samples and songs: every file decodes, has the rate the game
// expects, a sensible length and no click at its end; the songs loop cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "tests/tools/data_files.h"
#include "tools/datagen/layout.h"

using datatest::Pcm;

namespace {

int expectedRate(const char* name) {
    for (const datagen::PitchedSample& p : datagen::kPitchedSamples)
        if (std::strcmp(p.name, name) == 0) return p.rate;
    return 0; // its own rate
}

float peak(const Pcm& p) {
    float m = 0;
    for (float v : p.samples)
        m = std::max(m, std::fabs(v));
    return m;
}

TEST(Sounds, EverySampleDecodesWithItsRateAndLength) {
    for (const char* name : datagen::kSampleNames) {
        SCOPED_TRACE(name);
        Pcm pcm;
        ASSERT_TRUE(datatest::decodeWav(
            datatest::readFile(datatest::dataPath(std::string(name) + ".wav")), pcm));
        EXPECT_EQ(pcm.channels, 1);
        int rate = expectedRate(name);
        if (rate)
            EXPECT_EQ(pcm.rate, rate);
        else
            EXPECT_TRUE(pcm.rate == 44100 || pcm.rate == 22050) << pcm.rate;
        EXPECT_GE(pcm.seconds(), 0.03);
        EXPECT_LE(pcm.seconds(), 2.0);
        EXPECT_GT(peak(pcm), 0.3f);                      // audible
        EXPECT_LT(peak(pcm), 0.999f);                    // not clipped
        EXPECT_LT(std::fabs(pcm.samples.back()), 0.02f); // ends without a click
    }
}

TEST(Sounds, BuzzRepeatsWithoutAJump) {
    Pcm pcm;
    ASSERT_TRUE(datatest::decodeWav(datatest::readFile(datatest::dataPath("bzz.wav")), pcm));
    EXPECT_LT(std::fabs(pcm.samples.back() - pcm.samples.front()), 0.05f);
}

TEST(Sounds, WavReaderRejectsBrokenFiles) {
    std::vector<std::uint8_t> good = datatest::readFile(datatest::dataPath("key.wav"));
    ASSERT_GT(good.size(), 44u);
    Pcm pcm;
    std::vector<std::uint8_t> truncated(good.begin(), good.begin() + 30);
    EXPECT_FALSE(datatest::decodeWav(truncated, pcm));
    std::vector<std::uint8_t> hugeChunk = good;
    hugeChunk[40] = hugeChunk[41] = hugeChunk[42] = hugeChunk[43] = 0xff; // data size
    EXPECT_FALSE(datatest::decodeWav(hugeChunk, pcm));
}

// Largest step between neighbouring frames of one channel, ignoring the
// rarest 0.1 %: the yardstick for the join at the loop point.
float typicalMaxStep(const Pcm& p, int ch) {
    std::vector<float> steps;
    for (std::size_t f = 1; f < p.frames(); ++f)
        steps.push_back(
            std::fabs(p.samples[f * p.channels + ch] - p.samples[(f - 1) * p.channels + ch]));
    std::sort(steps.begin(), steps.end());
    return steps[steps.size() * 999 / 1000];
}

TEST(Songs, DecodeAndLoopWithoutAClick) {
    for (const char* name : datagen::kSongNames) {
        SCOPED_TRACE(name);
        Pcm pcm;
        ASSERT_TRUE(datatest::decodeOgg(datatest::dataPath(std::string(name) + ".ogg"), pcm));
        EXPECT_EQ(pcm.rate, 44100);
        EXPECT_EQ(pcm.channels, 2);
        EXPECT_GE(pcm.seconds(), 15.0);
        EXPECT_LE(pcm.seconds(), 120.0);
        EXPECT_GT(peak(pcm), 0.3f);
        std::size_t last = pcm.frames() - 1;
        for (int ch = 0; ch < 2; ++ch) {
            float join = std::fabs(pcm.samples[last * 2 + ch] - pcm.samples[ch]);
            EXPECT_LE(join, std::max(0.02f, typicalMaxStep(pcm, ch))) << "channel " << ch;
        }
    }
}

} // namespace
