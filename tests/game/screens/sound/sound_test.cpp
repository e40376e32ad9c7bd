// The sound layer over the audio library's memory device: the start limit,
// the volume table, file extension order, songs, pausing, the guards, the
// exclusive plays and the play-list feature.
#include "engine/system/KSystem.h"
#include "game/screens/core/gameclock.h"
#include "game/screens/sound/sound.h"
#include "platform/qaudio.h"
#include "tests/platform/testwav.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Fixture audio files are read from the platform folder under QW_FIXTURES. The expected lengths in
// the extension and song tests depend on which fixture each name points to.
const std::string kFixtures = std::string(QW_FIXTURES) + "/platform/";
// The memory device and every generated tone use this rate, so tone()'s default of 44100 frames is
// one second and 441 frames are 10 ms.
constexpr uint32_t kRate = 44100;
// Relative, one component: MakeFilePath turns every '/' into '\', so the
// tests write each file at exactly the path the layer will ask for.
const char* const kFolder = "qw-sound-test";

// Each test gets a started memory device, zeroed sound-period state, a level-240 volume table and
// an exe folder holding the data/songs and UserMusic folders that the song counts search. Files
// written with put() are removed afterwards.
class SoundLayer : public ::testing::Test {
  protected:
    void SetUp() override {
        // If the memory device does not start, the test stops here, because every later check
        // renders from this device.
        ASSERT_TRUE(qaudio::Init(qaudio::kDeviceMemory, kRate, nullptr));
        // The layer's guarded functions act only while g_audioOk is set.
        // GuardedFunctionsDoNothingWhileNotStarted clears it to check that they then do nothing.
        g_audioOk = true;
        g_audioPaused = false;
        g_now = 0;
        g_soundPeriodEnd = 0;
        g_soundsThisPeriod = 0;
        // VolumeTableForLevel240 and VolumeIndexSetsTableVolumeAndClamps depend on this level.
        buildVolumeTable(240);
        // MakeFilePath resolves names against this folder, so put() and the layer's own lookups
        // meet at the same file.
        KSystem::SetExeFolder(kFolder);
        fs::create_directories(fs::path(kFolder) / "data" / "songs");
        fs::create_directories(fs::path(kFolder) / "UserMusic");
    }
    void TearDown() override {
        // The device is freed before g_audioOk is cleared, then the playlist buffer is released.
        // The error_code lets remove_all pass quietly when the folder is already gone.
        qaudio::Free();
        g_audioOk = false;
        freePlaylist();
        for (const std::string& path : _files)
            std::remove(path.c_str());
        std::error_code ignored;
        fs::remove_all(kFolder, ignored);
    }
    // Writes bytes where the layer will look for `relative`.
    void put(const std::string& relative, const std::vector<uint8_t>& bytes) {
        std::string path = KSystem::MakeFilePath(relative.c_str());
        ASSERT_TRUE(testwav::write(path, bytes)) << path;
        _files.push_back(path);
    }
    // The defaults make a one-second 1000 Hz sine at amplitude 16000 as a mono 16-bit WAV image.
    // 4410 frames give the 0.1 s file in the extension test.
    static std::vector<uint8_t> tone(int frames = 44100, double amplitude = 16000) {
        auto pcm = testwav::pcm16(testwav::sine(1000, kRate, frames, amplitude));
        return testwav::image(pcm, 1, kRate, 16);
    }
    static std::vector<uint8_t> fixture(const char* name) {
        return testwav::read(kFixtures + name);
    }
    // The name is passed without an extension, so the layer finds tone.wav on its own. The
    // playbacks value bounds how many channels of this sample can play at once.
    uint32_t toneSample(uint32_t playbacks = 20) {
        put("\\data\\tone.wav", tone());
        uint32_t sample = loadSample("\\data\\tone", int(playbacks));
        EXPECT_NE(sample, 0u);
        return sample;
    }
    // Renders stereo frames, two int16 values per frame, and returns the largest magnitude. A
    // result of 0 means nothing was sounding during those frames.
    static int peak(uint32_t frames = 441) {
        std::vector<int16_t> out(2 * frames);
        EXPECT_TRUE(qaudio::RenderToMemory(out.data(), frames));
        int best = 0;
        for (int16_t v : out)
            best = std::max(best, std::abs(int(v)));
        return best;
    }
    // Converts the channel's length in bytes to seconds, for comparison with the known fixture
    // durations.
    static double seconds(uint32_t channel) {
        return qaudio::ChannelBytes2Seconds(channel, qaudio::ChannelGetLength(channel, 0));
    }

    std::vector<std::string> _files;
};

TEST_F(SoundLayer, TwelveStartsInOnePeriodPlayEleven) {
    put("\\data\\tone.wav", tone());
    // Twelve playbacks and no take-over: exactly one slot stays free when
    // eleven channels play.
    uint32_t sample = qaudio::SampleLoad(KSystem::MakeFilePath("\\data\\tone.wav"), 12, 0);
    ASSERT_NE(sample, 0u);
    // Only eleven of the twelve starts are counted, so the twelfth playback slot is still free.
    for (int i = 0; i < 12; ++i)
        playSample(sample, -1, -1, 0, 255);
    EXPECT_EQ(g_soundsThisPeriod, 11);
    uint32_t twelfth = qaudio::SampleGetChannel(sample);
    ASSERT_NE(twelfth, 0u);
    // Playing the channel taken from that slot uses the last one, so the sample has no channel
    // left to give.
    ASSERT_TRUE(qaudio::ChannelPlay(twelfth, true));
    EXPECT_EQ(qaudio::SampleGetChannel(sample), 0u);
    // The period renews only once g_now has passed its end.
    g_soundPeriodEnd = 10;
    g_now = 10;
    renewSoundPeriod();
    EXPECT_EQ(g_soundsThisPeriod, 11);
    g_now = 11;
    renewSoundPeriod();
    EXPECT_EQ(g_soundsThisPeriod, 0);
    // The new period end is g_now plus 12, here 11 + 12 = 23.
    EXPECT_EQ(g_soundPeriodEnd, 23u);
}

TEST_F(SoundLayer, EleventhStartPlaysAndTwelfthDoesNot) {
    uint32_t sample = toneSample(1);
    // A zero sample handle still uses up a start in the period.
    for (int i = 0; i < 10; ++i)
        playSample(0, -1, -1, 0, 255); // missing samples count
    EXPECT_EQ(g_soundsThisPeriod, 10);
    playSample(sample, -1, 200, 0, 255);
    EXPECT_GT(peak(), 0);
    // Stopping and restarting the output silences the eleventh play, so the next peak shows only
    // what the twelfth start does.
    qaudio::Stop();
    qaudio::Start();
    playSample(sample, -1, 200, 0, 255); // the twelfth
    EXPECT_EQ(peak(), 0);
    g_now = 100;
    // g_now 100 is past the period end, so the count goes back to zero and the next start plays.
    renewSoundPeriod();
    playSample(sample, -1, 200, 0, 255);
    EXPECT_GT(peak(), 0);
}

TEST_F(SoundLayer, VolumeTableForLevel240) {
    // Each entry is i*240/255 rounded down: entry 2 is 480/255 = 1.88, so 1, and entry 100 is
    // 94.1, so 94.
    EXPECT_EQ(g_volumeTable[0], 0);
    EXPECT_EQ(g_volumeTable[1], 0);
    EXPECT_EQ(g_volumeTable[2], 1);
    EXPECT_EQ(g_volumeTable[100], 94);
    EXPECT_EQ(g_volumeTable[200], 188);
    EXPECT_EQ(g_volumeTable[255], 240);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(g_volumeTable[i], i * 240 / 255) << i;
    buildAltVolumeTable(255);
    EXPECT_EQ(g_altVolumeTable[255], 255);
}

TEST_F(SoundLayer, VolumeIndexSetsTableVolumeAndClamps) {
    struct Case {
        int index;
        int expected;
    } cases[] = {{200, 16000 * 188 / 255}, {-1, 16000}, {300, 16000 * 240 / 255}, {-7, 0}};
    uint32_t sample = toneSample(1);
    for (const Case& c : cases) {
        g_soundsThisPeriod = 0;
        playSample(sample, -1, c.index, 0, 255);
        EXPECT_NEAR(peak(), c.expected, 3) << c.index;
    }
}

TEST_F(SoundLayer, SampleExtensionsAreTriedWavMp3Ogg) {
    put("\\data\\both.wav", tone(4410));
    put("\\data\\both.ogg", fixture("short500.ogg"));
    put("\\data\\oggonly.ogg", fixture("short500.ogg"));
    put("\\data\\mp3ogg.mp3", fixture("tone1k.mp3"));
    put("\\data\\mp3ogg.ogg", fixture("short500.ogg"));
    struct Case {
        const char* name;
        double seconds;
    } cases[] = {{"\\data\\both", 0.1}, {"\\data\\oggonly", 0.25}, {"\\data\\mp3ogg", 0.5}};
    for (const Case& c : cases) {
        uint32_t sample = loadSample(c.name, 2);
        ASSERT_NE(sample, 0u) << c.name;
        EXPECT_NEAR(seconds(qaudio::SampleGetChannel(sample)), c.seconds, 0.06) << c.name;
    }
    EXPECT_EQ(loadSample("\\data\\missing", 2), 0u);
}

TEST_F(SoundLayer, SongPrefersMp3ThenOggAndGivesZeroWithNeither) {
    put("\\data\\song01.mp3", fixture("tone1k.mp3"));
    put("\\data\\song01.ogg", fixture("loop441.ogg"));
    put("\\data\\song02.ogg", fixture("loop441.ogg"));
    uint32_t menu = playMusic("\\data\\song01", &g_menuMusicChannel, true);
    ASSERT_NE(menu, 0u);
    // song01 has both files, and the 0.5 s length shows that the MP3 was chosen.
    EXPECT_NEAR(seconds(menu), 0.5, 0.06);
    uint32_t game = playMusic("\\data\\song02", &g_gameMusicChannel, true);
    ASSERT_NE(game, 0u);
    // song02 has only an OGG, and its 1000 ms length matches the loop fixture. song03 has neither
    // file, so playMusic gives 0.
    EXPECT_EQ(getChannelLength(game), 1000);
    EXPECT_TRUE(isChannelActive(&game));
    EXPECT_EQ(playMusic("\\data\\song03", &g_menuMusicChannel, true), 0u);
}

TEST_F(SoundLayer, SongThatWillNotStartIsFreedAndGivesZero) {
    put("\\data\\song01.ogg", fixture("loop441.ogg"));
    // While the output is paused, the stream cannot start. playMusic frees it and returns 0
    // instead of hanging, and after resuming the same song starts.
    pauseAudio();
    EXPECT_EQ(playMusic("\\data\\song01", &g_menuMusicChannel, true), 0u); // returns at all
    resumeAudio();
    EXPECT_NE(playMusic("\\data\\song01", &g_menuMusicChannel, true), 0u);
}

TEST_F(SoundLayer, StopMusicStopsFreesAndClears) {
    put("\\data\\song02.ogg", fixture("loop441.ogg"));
    g_gameMusic = playMusic("\\data\\song02", &g_gameMusicChannel, true);
    uint32_t stream = g_gameMusic;
    ASSERT_NE(stream, 0u);
    stopMusic(&g_gameMusic);
    EXPECT_EQ(g_gameMusic, 0u);
    // A stopped-only stream would still be a valid handle. The bad-handle error shows that
    // stopMusic also freed it.
    EXPECT_EQ(qaudio::ChannelIsActive(stream), qaudio::kActiveStopped);
    EXPECT_EQ(qaudio::ErrorCode(), qaudio::kErrBadHandle); // freed, not only stopped
}

TEST_F(SoundLayer, PausedOutputRefusesPlaysUntilResumed) {
    uint32_t sample = toneSample(2);
    pauseAudio();
    EXPECT_TRUE(g_audioPaused);
    playSample(sample, -1, 200, 0, 255);
    uint32_t channel = qaudio::SampleGetChannel(sample);
    // The refused play leaves the not-started error on the channel.
    EXPECT_FALSE(qaudio::ChannelPlay(channel, true));
    EXPECT_EQ(qaudio::ErrorCode(), qaudio::kErrNotStarted);
    resumeAudio();
    EXPECT_FALSE(g_audioPaused);
    EXPECT_EQ(peak(), 0); // the paused play did not start
    playSample(sample, -1, 200, 0, 255);
    EXPECT_GT(peak(), 0);
}

TEST_F(SoundLayer, GuardedFunctionsDoNothingWhileNotStarted) {
    put("\\data\\song01.ogg", fixture("loop441.ogg"));
    uint32_t stream = playMusic("\\data\\song01", &g_menuMusicChannel, true);
    uint32_t sample = toneSample(2);
    // With g_audioOk cleared, each guarded call below leaves the stream and the paused flag
    // unchanged. playSample still counts the start.
    g_audioOk = false;
    pauseAudio();
    EXPECT_FALSE(g_audioPaused);
    EXPECT_TRUE(isChannelActive(&stream));
    stopChannel(stream);
    EXPECT_TRUE(isChannelActive(&stream));
    EXPECT_FALSE(freeStream(stream));
    playSample(sample, -1, -1, 0, 255);
    EXPECT_EQ(g_soundsThisPeriod, 1); // counted, not played
    resumeAudio();
    restartAudioOutput();
    freeAudio();
    EXPECT_TRUE(isChannelActive(&stream));
    stopAndClearChannel(&stream); // not guarded
    EXPECT_EQ(stream, 0u);
}

TEST_F(SoundLayer, InitWithoutASoundDeviceLeavesTheGameSilent) {
    qaudio::Free();
    g_audioOk = false;
    // initAudio fails here because the device was just freed. loadSample, playSample and playMusic
    // must then give 0 or do nothing.
    EXPECT_FALSE(initAudio(nullptr));
    EXPECT_FALSE(g_audioOk);
    put("\\data\\tone.wav", tone());
    EXPECT_EQ(loadSample("\\data\\tone", 2), 0u);
    playSample(0, -1, 200, 0, 255);
    EXPECT_EQ(playMusic("\\data\\tone", &g_menuMusicChannel, true), 0u);
    ASSERT_TRUE(qaudio::Init(qaudio::kDeviceMemory, kRate, nullptr)); // for TearDown
}

TEST_F(SoundLayer, ExclusiveSingleChannelWaitsForTheLastOne) {
    uint32_t sample = toneSample(5);
    uint32_t remembered = 0;
    playSampleExclusive(sample, -1, -1, 0, 255, &remembered, nullptr);
    uint32_t first = remembered;
    ASSERT_NE(first, 0u);
    // While the remembered channel plays, a second call starts nothing and keeps the same handle.
    // Only after that channel stops does a new one take its place.
    playSampleExclusive(sample, -1, -1, 0, 255, &remembered, nullptr);
    EXPECT_EQ(remembered, first);
    qaudio::ChannelStop(first);
    playSampleExclusive(sample, -1, -1, 0, 255, &remembered, nullptr);
    EXPECT_NE(remembered, first);
    EXPECT_NE(remembered, 0u);
}

TEST_F(SoundLayer, ExclusiveRingHoldsFivePlayingChannels) {
    uint32_t sample = toneSample(10);
    uint32_t ring[kExclusiveRingSize] = {};
    int index = 0;
    for (int i = 0; i < 5; ++i)
        playSampleExclusive(sample, -1, -1, 0, 255, ring, &index);
    // Five calls filled slots 0 to 4, and the index has wrapped back to 0.
    EXPECT_EQ(index, 0);
    EXPECT_EQ(std::count(ring, ring + 5, 0u), 0);
    uint32_t before[5];
    std::copy(ring, ring + 5, before);
    playSampleExclusive(sample, -1, -1, 0, 255, ring, &index); // all five play
    EXPECT_TRUE(std::equal(ring, ring + 5, before));
    EXPECT_EQ(index, 0); // five tries went round the ring once
    qaudio::ChannelStop(ring[3]);
    playSampleExclusive(sample, -1, -1, 0, 255, ring, &index);
    EXPECT_NE(ring[3], before[3]);
    // The stopped slot 3 is reused, and the index now points one past it, at 4.
    EXPECT_EQ(index, 4);
}

TEST_F(SoundLayer, SlideMovesTheAttributeAfterThePan) {
    uint32_t sample = toneSample(1);
    // The volume slides to 0. The 441 and 2205 frames together carry the output 60 ms on, and
    // after that it must be silent.
    playSampleWithSlide(sample, -1, -1, 0, 255, qaudio::kAttribVolume, 0.0f, 50);
    EXPECT_GT(peak(441), 0);
    peak(2205);
    EXPECT_EQ(peak(441), 0);
}

TEST_F(SoundLayer, PlaylistLinesStartAfterEachLineFeed) {
    put("playlist.m3u", {'o', 'n', 'e', '\n', 't', 'w', 'o', '\n', 'x'});
    loadPlaylist();
    ASSERT_NE(g_playlistText, nullptr);
    // Lines are indexed from the character after each line feed. "one", which has no line feed
    // before it, is never a line. "two" starts at offset 4 and "x" at offset 8, and a null pointer
    // ends the list.
    EXPECT_EQ(g_playlistSize, 9);
    EXPECT_EQ(indexPlaylist(), 2);
    EXPECT_EQ(g_playlistLineCount, 2);
    EXPECT_EQ(g_playlistLines[0], g_playlistText + 4);
    EXPECT_EQ(g_playlistLines[1], g_playlistText + 8);
    EXPECT_EQ(g_playlistLines[2], nullptr);
}

TEST_F(SoundLayer, RandomSongPlaysALineOfThePlaylist) {
    // One line, ended by the end of the text; its upper-case name reaches
    // the library lower-cased, as the fixture is named.
    std::string text = "#list\n" + kFixtures + "LOOP441.OGG";
    put("playlist.m3u", std::vector<uint8_t>(text.begin(), text.end()));
    loadPlaylist();
    ASSERT_EQ(indexPlaylist(), 1);
    g_now = 5000;
    playRandomSong();
    ASSERT_NE(g_playlistStream, 0u);
    EXPECT_EQ(g_songLengthMs, 1000);
    // The end time is g_now plus the song length: 5000 + 1000 = 6000.
    EXPECT_EQ(g_songEndTime, 6000u);
}

TEST_F(SoundLayer, RandomSongStopsSafelyOnEmptyOrOverlongPlaylists) {
    g_playlistStream = 0;
    g_playlistLineCount = 0;
    playRandomSong(); // no buffer, no lines: returns at once
    std::string text = "\n" + std::string(1500, 'a') + ".ogg";
    put("playlist.m3u", std::vector<uint8_t>(text.begin(), text.end()));
    loadPlaylist();
    EXPECT_EQ(indexPlaylist(), 1);
    playRandomSong(); // the line does not fit the 1024-character buffer
    EXPECT_EQ(g_playlistStream, 0u);
    // Text with no line feed gives zero lines, so again no song starts.
    put("playlist.m3u", {'x'});
    loadPlaylist();
    EXPECT_EQ(indexPlaylist(), 0);
    playRandomSong();
    EXPECT_EQ(g_playlistStream, 0u);
}

TEST_F(SoundLayer, SongFileCounts) {
    put("data\\songs\\gamesong0.ogg", {1});
    put("data\\songs\\gamesong19.ogg", {1});
    // Game songs are counted for slots 0 to 19 only. In UserMusic, both song0.ogg and song0.mp3
    // are counted, which gives 3 with song49.mp3. Only whether a file exists matters, so one byte
    // is enough.
    put("data\\songs\\gamesong20.ogg", {1}); // beyond the slots counted
    put("UserMusic\\song0.ogg", {1});
    put("UserMusic\\song0.mp3", {1});
    put("UserMusic\\song49.mp3", {1});
    EXPECT_EQ(countGameSongs(), 2);
    EXPECT_EQ(g_gameSongCount, 2);
    EXPECT_EQ(countUserSongs(), 3);
    EXPECT_EQ(g_userSongCount, 3);
}

TEST(SoundTables, SampleNamesAndLineTables) {
    EXPECT_STREQ(g_sampleNames[int(SoundId::Pang1)], "\\data\\pang1");
    EXPECT_STREQ(g_sampleNames[int(SoundId::ExtraA)], "\\data\\extra_a");
    EXPECT_STREQ(g_sampleNames[int(SoundId::GetReady)], "\\data\\getready");
    // After filling, the last column factor checked is exactly 1.0 and the last row level checked
    // is 255.
    fillLineTables();
    EXPECT_EQ(g_columnFactors[319], 1.0f);
    EXPECT_EQ(g_rowLevels[479], 255);
}

} // namespace
