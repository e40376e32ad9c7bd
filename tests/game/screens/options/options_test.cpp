// The options screen: the bands, what each switch does at once (the click,
// the songs, the saved file), the guard, a held button and damaged switch
// bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/screens/common/screenstate.h"
#include "game/screens/options/options.h"
#include "game/screens/saved/gameoptions.h"
#include "tests/game/screens/common/screen_fixture.h"

namespace {

// All three switches start on. g_screenFrames starts at 31, the value from which a press acts, so
// the first frame of a test can already turn a switch.
class OptionsTest : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        g_options.sound = g_options.effects = g_options.music = 1;
        g_screen = GameScreen::Options;
        g_screenFrames = 31;
    }
    // One step of the options screen, with the button state and the pointer; x defaults to 160.
    static void frame(bool down, int y, int x = 160) { optionsStep({down, x, y}); }
    // The switch bytes of the saved file; empty when it was not written.
    std::string savedSwitches() const {
        // A saved file is 108 bytes, and its first three bytes are sound, effects and music, in
        // that order.
        const std::string file = readSettings("options.dat");
        return file.size() == 108 ? file.substr(0, 3) : std::string();
    }
    static std::string switches() {
        return std::string{char(g_options.sound), char(g_options.effects), char(g_options.music)};
    }
    // The handle of the Key sample; every click shows up in the audio log as one entry of it.
    const std::vector<uint32_t> click{sampleHandle(SoundId::Key)};
};

// From the cases, sound covers y 131..183, music 201..253 and effects 271..323. The main menu
// covers 100..119 and 379..430, and the gaps between these do nothing. The pointer's x plays no
// part, as 10 and 300 show.
TEST_F(OptionsTest, EachBandDoesItsOwnThingWhereverTheMouseIs) {
    enum Effect { Nothing, Sound, Music, Effects, Menu };
    const struct {
        int y;
        Effect effect;
    } cases[] = {
        {150, Sound},   {131, Sound},   {183, Sound},   {220, Music},   {201, Music},
        {253, Music},   {290, Effects}, {271, Effects}, {323, Effects}, {100, Menu},
        {119, Menu},    {430, Menu},    {379, Menu},    {190, Nothing}, {184, Nothing},
        {200, Nothing}, {260, Nothing}, {254, Nothing}, {270, Nothing}, {350, Nothing},
        {324, Nothing}, {378, Nothing}, {120, Nothing}, {130, Nothing},
    };
    for (int x : {10, 300}) {
        for (const auto& c : cases) {
            restart();
            // Sentinels: only the menu band resets these two values to 0.
            g_menuChoice = 4;
            g_menuFrames = 99;
            frame(true, c.y, x);
            const std::string on = "\1\1\1";
            std::string expected = on;
            if (c.effect == Sound) expected[0] = 0;
            if (c.effect == Effects) expected[1] = 0;
            if (c.effect == Music) expected[2] = 0;
            EXPECT_EQ(switches(), expected) << x << "," << c.y;
            const bool turned = c.effect != Nothing && c.effect != Menu;
            EXPECT_EQ(savedSwitches(), turned ? expected : "") << x << "," << c.y;
            EXPECT_EQ(g_screen, c.effect == Menu ? GameScreen::MainMenu : GameScreen::Options);
            EXPECT_EQ(g_menuChoice, c.effect == Menu ? 0 : 4) << c.y;
            EXPECT_EQ(g_menuFrames, c.effect == Menu ? 0 : 99) << c.y;
            // A switch press starts the count again; the frame then counts.
            EXPECT_EQ(g_screenFrames, turned ? 1 : 32) << c.y;
            // Turning sound off is silent; every other action clicks.
            const bool clicks = c.effect != Nothing && c.effect != Sound;
            EXPECT_EQ(g_audioLog.samples, clicks ? click : std::vector<uint32_t>{}) << c.y;
        }
    }
}

// Turning sound off makes no click; turning it back on clicks at once. Each turn is saved.
TEST_F(OptionsTest, TheClickSoundsOnlyWhenSoundIsNowOn) {
    frame(true, 150);
    EXPECT_EQ(g_options.sound, 0);
    EXPECT_TRUE(g_audioLog.samples.empty());
    EXPECT_EQ(savedSwitches(), std::string("\0\1\1", 3));
    g_screenFrames = 31;
    frame(true, 150);
    EXPECT_EQ(g_options.sound, 1);
    EXPECT_EQ(g_audioLog.samples, click);
    EXPECT_EQ(savedSwitches(), "\1\1\1");
}

// Music off stops both songs, in no set order, so the stops are sorted before comparing. Music on
// starts only the menu song; its handle, 77, comes from the test audio.
TEST_F(OptionsTest, MusicOffStopsBothSongsAndOnStartsTheMenuSongAfresh) {
    g_menuMusic = 5;
    g_gameMusic = 6;
    frame(true, 220);
    EXPECT_EQ(g_options.music, 0);
    EXPECT_EQ(g_menuMusic, 0u);
    EXPECT_EQ(g_gameMusic, 0u);
    std::vector<std::string> stops = g_audioLog.songs;
    std::sort(stops.begin(), stops.end());
    EXPECT_EQ(stops, (std::vector<std::string>{"stop 5", "stop 6"}));
    g_audioLog.songs.clear();
    g_screenFrames = 31;
    frame(true, 220);
    EXPECT_EQ(g_options.music, 1);
    EXPECT_EQ(g_audioLog.songs, std::vector<std::string>{"play \\data\\song01"});
    EXPECT_EQ(g_menuMusic, 77u);
    EXPECT_EQ(g_gameMusic, 0u);
    EXPECT_EQ(g_audioLog.samples.size(), 2u); // a click each time
    EXPECT_EQ(savedSwitches(), "\1\1\1");
}

// The first 31 frames raise g_screenFrames from 0 to 31 without acting, so the 32nd press is the
// first to turn sound off.
TEST_F(OptionsTest, PressesInTheFirst31FramesDoNothing) {
    g_screenFrames = 0;
    for (int i = 0; i < 31; ++i)
        frame(true, 150);
    EXPECT_EQ(switches(), "\1\1\1");
    EXPECT_EQ(savedSwitches(), "");
    EXPECT_EQ(g_screenFrames, 31);
    frame(true, 150);
    EXPECT_EQ(g_options.sound, 0);
}

// A turn sets g_screenFrames to 1, and it takes 30 more frames to reach 31 again, so a held press
// acts at frames 0, 31, 62 and 93. Four turns from on end on.
TEST_F(OptionsTest, AHeldButtonTurnsItsSwitchEvery31FramesAndSavesEachTime) {
    std::vector<int> turnedAt;
    for (int f = 0; f < 100; ++f) {
        const uint8_t before = g_options.effects;
        frame(true, 290);
        if (g_options.effects != before) {
            turnedAt.push_back(f);
            EXPECT_EQ(savedSwitches()[1], char(g_options.effects)) << f;
        }
    }
    EXPECT_EQ(turnedAt, (std::vector<int>{0, 31, 62, 93}));
    EXPECT_EQ(g_options.effects, 1); // four turns
    EXPECT_EQ(g_audioLog.samples.size(), 4u);
    // A release frame changes nothing.
    frame(false, 290);
    EXPECT_EQ(g_options.effects, 1);
}

// Any nonzero byte counts as on, so a press turns it to 0. Sound is turned first, so neither of
// the later presses clicks.
TEST_F(OptionsTest, ADamagedSwitchByteCountsAsOnAndTurnsToZero) {
    g_options.sound = 7;
    g_options.music = 200;
    g_options.effects = 255;
    g_menuMusic = 5;
    for (int y : {150, 220, 290}) {
        // Reset before each press so the guard of 31 frames lets it act.
        g_screenFrames = 31;
        frame(true, y);
    }
    EXPECT_EQ(switches(), std::string(3, '\0'));
    EXPECT_EQ(savedSwitches(), std::string(3, '\0'));
    EXPECT_EQ(g_menuMusic, 0u);
    EXPECT_TRUE(g_audioLog.samples.empty()); // sound went off first
}

TEST_F(OptionsTest, TheSavedFileKeepsTheRestOfTheRecord) {
    g_options.runCount = 0x01020304;
    g_options.reserved3 = 0x33;
    g_options.reserved9[0] = 0xab;
    g_options.reserved59[48] = 0xcd;
    frame(true, 290);
    const std::string file = readSettings("options.dat");
    ASSERT_EQ(file.size(), 108u);
    // The bytes after the switches are written as they were: byte 3 is reserved3, and bytes 4 to 7
    // are runCount with its lowest byte first.
    EXPECT_EQ(file.substr(0, 8), std::string("\1\0\1\x33\x04\x03\x02\x01", 8));
    EXPECT_EQ(uint8_t(file[9]), 0xab);
    EXPECT_EQ(uint8_t(file[107]), 0xcd);
}

} // namespace
