// One play frame's rules: firing, the ammunition chance, the end of a game,
// the back button, the clocks, spawn narrowing, item timers, item chances and
// the pointer kept inside the window.
#include "game/screens/playing/playing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/play/items.h"
#include "game/play/newgame.h"
#include "game/play/pickups.h"
#include "game/play/shot.h"
#include "game/screens/common/backbutton.h"
#include "game/screens/common/screenstate.h"
#include "game/screens/core/gameclock.h"
#include "game/screens/core/random.h"
#include "game/screens/gameover/gameover.h"
#include "game/screens/saved/gameoptions.h"
#include "game/screens/sound/playsound.h"
#include "game/screens/sound/sound.h"
#include "tests/game/screens/common/test_screens.h"

namespace {

// Every fake appends to calls in the order it is reached, so a test can check sequence (a sample
// before its shot, a stop before the menu song) as well as counts; SetUp replaces out with a fresh
// Log before each test.
struct Log {
    std::vector<std::string> calls;
    int shots = 0;
    std::vector<uint32_t> samples;
};
Log out;

void fakeShoot(int32_t x, int32_t y) {
    ++out.shots;
    out.calls.push_back("shoot " + std::to_string(x) + "," + std::to_string(y));
}
// The play code is expected to pass the same fixed arguments with every sample: frequency -1,
// volume 200, pan 0 and 255 last; any other value fails whichever test made the call.
void fakeSample(uint32_t sample, int frequency, int volume, float pan, int fifth) {
    EXPECT_EQ(frequency, -1);
    EXPECT_EQ(volume, 200);
    EXPECT_EQ(pan, 0.0f);
    EXPECT_EQ(fifth, 255);
    out.samples.push_back(sample);
    out.calls.push_back("sample " + std::to_string(sample));
}
// Zeroing through the pointer is what lets a test see the caller's handle, such as g_gameMusic,
// cleared after a stop.
void fakeStopMusic(uint32_t* stream) {
    out.calls.push_back("stop " + std::to_string(*stream));
    *stream = 0;
}
// Only the looping menu song on g_menuMusicChannel is expected here; the fixed return of 99 shows
// up in g_menuMusic when leaveToMenu stores the new handle.
uint32_t fakePlayMusic(const char* name, uint32_t* channel, bool loop) {
    EXPECT_EQ(channel, &g_menuMusicChannel);
    EXPECT_TRUE(loop);
    out.calls.push_back(std::string("music ") + name);
    return 99;
}
// Tests that need a shot to change the game pass their own PlayActions instead, as
// ShotThatWinsBulletsGoesOn does.
const PlayActions kFake = {fakeShoot};
const AudioOutput kFakeAudio = {fakeSample, fakePlayMusic, fakeStopMusic, nullptr};

class PlayRulesTest : public ::testing::Test {
  protected:
    // Every global that fireStep, countdownStep, leaveToMenu and rollItemChances read is reset
    // here, so no test depends on another's leftovers. Sample handles are 1000 plus the sound
    // index, so a logged handle names its sound: 1000..1003 are the four shot samples. The fixed
    // seed makes the draws repeatable.
    void SetUp() override {
        out = Log();
        g_audioOutput = kFakeAudio;
        useTestScreens();
        for (int i = 0; i < kSoundCount; ++i)
            g_samples[i] = 1000 + i;
        g_options.sound = 1;
        g_options.music = 1;
        randSeed(1234);
        g_now = 10000;
        g_shotHoldOffUntil = 0;
        g_mouseWasDown = false;
        g_machineGunOn = false;
        g_machineGunFrames = -1;
        g_machineGunDelay = 0;
        g_bulletsLeft = 50;
        g_timeTrial = 0;
        g_timeTrialFrames = -1;
        g_ammoChance = 3000;
        g_score = 0;
        g_screen = GameScreen::Playing;
        g_mouseX = 100;
        g_mouseY = 200;
        g_gameMusic = 0;
        g_menuMusic = 0;
    }
    // Puts the real sound layer back so tests in other suites do not reach these fakes.
    void TearDown() override { g_audioOutput = kSoundLayerOutput; }
};

// The press is latched in g_mouseWasDown: only a frame where the button is down and the latch is
// clear fires and spends a bullet (50 to 49 to 48); held frames do nothing until a released frame
// clears the latch.
TEST_F(PlayRulesTest, OneManualShotPerPress) {
    fireStep(true, kFake);
    EXPECT_EQ(out.shots, 1);
    EXPECT_EQ(g_bulletsLeft, 49);
    EXPECT_TRUE(g_mouseWasDown);
    for (int i = 0; i < 10; ++i)
        fireStep(true, kFake); // held
    EXPECT_EQ(out.shots, 1);
    fireStep(false, kFake); // released
    EXPECT_FALSE(g_mouseWasDown);
    fireStep(true, kFake);
    EXPECT_EQ(out.shots, 2);
    EXPECT_EQ(g_bulletsLeft, 48);
    // The shot sound is one of the four shot samples, before the shot.
    ASSERT_EQ(out.calls.size(), 4u);
    EXPECT_EQ(out.calls[0].rfind("sample ", 0), 0u);
    EXPECT_EQ(out.calls[1], "shoot 100,200");
    EXPECT_GE(out.samples[0], 1000u);
    EXPECT_LE(out.samples[0], 1003u);
}

// While g_now is at or before g_shotHoldOffUntil a down button counts as up and clears the latch,
// so a press held through the hold-off fires once, at g_now 10201 against 10200.
TEST_F(PlayRulesTest, HoldOffTreatsTheButtonAsUp) {
    g_shotHoldOffUntil = g_now + 200;
    g_mouseWasDown = true;
    fireStep(true, kFake);
    EXPECT_EQ(out.shots, 0);
    EXPECT_FALSE(g_mouseWasDown); // the latch is cleared as by a release
    g_now += 200;                 // equal is not past
    fireStep(true, kFake);
    EXPECT_EQ(out.shots, 0);
    g_now += 1; // still held once the hold-off is over: one shot
    fireStep(true, kFake);
    EXPECT_EQ(out.shots, 1);
}

// With the gun on the latch is ignored and a count of frames decides: starting from delay 5, shots
// fall on frames 5, 11 and 17, one every sixth frame, and spend neither bullets nor ammunition
// chance.
TEST_F(PlayRulesTest, MachineGunEverySixthFrame) {
    g_machineGunOn = true;
    g_machineGunDelay = 5;
    g_mouseWasDown = false;
    std::vector<int> fired;
    for (int frame = 0; frame < 18; ++frame) {
        int before = out.shots;
        fireStep(true, kFake);
        if (out.shots != before) fired.push_back(frame);
    }
    EXPECT_EQ(fired, (std::vector<int>{5, 11, 17}));
    EXPECT_EQ(g_bulletsLeft, 50);  // no bullet used
    EXPECT_EQ(g_ammoChance, 3000); // untouched
    EXPECT_FALSE(g_mouseWasDown);  // latch untouched
    // Runs out while held, the press began during the gun: a manual shot at once.
    g_machineGunOn = false;
    fireStep(true, kFake);
    EXPECT_EQ(out.shots, 4);
    EXPECT_EQ(g_bulletsLeft, 49);
}

// The sound choice is drawn even when no sample plays, so the generator ends up in the same state
// with sound on or off.
TEST_F(PlayRulesTest, MachineGunWithoutSoundStillDrawsTheSoundChoice) {
    g_options.sound = 0;
    g_machineGunOn = true;
    g_machineGunDelay = 0;
    const uint32_t w = g_randW;
    fireStep(true, kFake);
    EXPECT_EQ(out.shots, 1);
    EXPECT_TRUE(out.samples.empty());
    EXPECT_NE(g_randW, w); // randInt(0, 4) was drawn
}

TEST_F(PlayRulesTest, AmmoChanceShotCost) {
    struct Case {
        int32_t chance;
        int32_t lo, hi;
    };
    const Case cases[] = {{3400, 30, 135}, {3401, 180, 700}, {1700, 30, 135}, {6000, 180, 700}};
    for (const Case& c : cases) {
        DrawRange r = ammoShotCost(c.chance);
        EXPECT_EQ(r.lo, c.lo) << c.chance;
        EXPECT_EQ(r.hi, c.hi) << c.chance;
    }
    // Each pass resets the chance and clears the latch so every fireStep is a fresh press, and
    // refills bullets so the game never reaches its end.
    for (int i = 0; i < 200; ++i) {
        g_ammoChance = 3400;
        g_mouseWasDown = false;
        fireStep(true, kFake);
        EXPECT_GE(3400 - g_ammoChance, 30);
        EXPECT_LE(3400 - g_ammoChance, 134);
        g_ammoChance = 3401;
        g_mouseWasDown = false;
        fireStep(true, kFake);
        EXPECT_GE(3401 - g_ammoChance, 180);
        EXPECT_LE(3401 - g_ammoChance, 699);
        g_bulletsLeft = 50;
    }
}

// Growth ranges step with the score every 100000 up to 700000 (hi exclusive); negative scores fall
// into the lowest step, and the top step holds for any larger score.
TEST_F(PlayRulesTest, AmmoChanceGrowthByScore) {
    struct Case {
        int32_t score;
        int32_t lo, hi;
    };
    const Case cases[] = {
        {-5, 0, 5},      {0, 0, 5},       {99999, 0, 5},   {100000, 0, 7},      {199999, 0, 7},
        {200000, 0, 8},  {300000, 0, 9},  {400000, 0, 10}, {499999, 0, 10},     {500000, 1, 11},
        {600000, 2, 12}, {699999, 2, 12}, {700000, 3, 15}, {2000000000, 3, 15},
    };
    for (const Case& c : cases) {
        DrawRange r = ammoGrowthRange(c.score);
        EXPECT_EQ(r.lo, c.lo) << c.score;
        EXPECT_EQ(r.hi, c.hi) << c.score;
    }
    // Grows only below 6000, by a draw from the score's range.
    g_score = 750000;
    // A score of 750000 draws 3..14; the first frame, with no press, lifts 5999 to at least 6002,
    // so the second finds the chance at or above 6000 and leaves it.
    g_ammoChance = 5999;
    fireStep(false, kFake);
    EXPECT_GE(g_ammoChance, 5999 + 3);
    EXPECT_LE(g_ammoChance, 5999 + 14);
    const int32_t high = g_ammoChance;
    fireStep(false, kFake);
    EXPECT_EQ(g_ammoChance, high);
}

// The game-over check follows the shot in the same fireStep: the last bullet of a difficulty game
// switches to GameOver at once, starts its zoom at 0.5 and fade at 6, and plays the GameOver
// sample last.
TEST_F(PlayRulesTest, DifficultyGameEndsOnTheLastBullet) {
    g_bulletsLeft = 1;
    fireStep(true, kFake);
    EXPECT_EQ(g_bulletsLeft, 0);
    EXPECT_EQ(g_screen, GameScreen::GameOver);
    EXPECT_FLOAT_EQ(g_gameOverZoom, 0.5f);
    EXPECT_FLOAT_EQ(g_gameOverFade, 6.0f);
    EXPECT_EQ(g_endSoundPlayed, 0);
    EXPECT_EQ(out.samples.back(), g_samples[static_cast<int>(SoundId::GameOver)]);
}

// Bullets are counted after the shoot action runs, so a shot that pays bullets (1, minus 1, plus
// 10 gives 10) keeps the game going.
TEST_F(PlayRulesTest, ShotThatWinsBulletsGoesOn) {
    g_bulletsLeft = 1;
    const PlayActions winsBullets = {[](int32_t, int32_t) { g_bulletsLeft += 10; }};
    fireStep(true, winsBullets);
    EXPECT_EQ(g_bulletsLeft, 10);
    EXPECT_EQ(g_screen, GameScreen::Playing);
}

// In a time trial a press still fires with no bullets, taking the count below zero.
TEST_F(PlayRulesTest, TimeTrialNeverEndsOnBullets) {
    g_timeTrial = 1;
    g_timeTrialFrames = 7200;
    g_bulletsLeft = 0;
    fireStep(true, kFake);
    EXPECT_EQ(g_bulletsLeft, -1);
    EXPECT_EQ(g_screen, GameScreen::Playing);
}

// The clock is checked after it falls: 7200 steps bring it to 0, and only the 7201st, taking it to
// -1, ends the trial.
TEST_F(PlayRulesTest, TimeTrialEndsWhenTheClockPassesZero) {
    g_timeTrial = 1;
    g_timeTrialFrames = 7200;
    g_spawnRampFrames = 240;
    int frames = 0;
    while (g_screen == GameScreen::Playing && frames < 10000) {
        countdownStep();
        ++frames;
    }
    EXPECT_EQ(frames, 7201);
    EXPECT_EQ(g_timeTrialFrames, -1);
    EXPECT_EQ(g_screen, GameScreen::GameOver);
    // Afterwards the clock is stopped (a difficulty game's -1).
    g_screen = GameScreen::Playing;
    countdownStep();
    EXPECT_EQ(g_timeTrialFrames, -1);
    EXPECT_EQ(g_screen, GameScreen::Playing);
}

// A frame fires before it checks the back button, so a press on the button that spends the last
// bullet first switches to GameOver and leaveToMenu then overrides it. Leaving resets the menu
// choice and frame count, stops the game song (handle 7, then 0) and starts the menu song (handle
// 99).
TEST_F(PlayRulesTest, BackButtonOverridesTheGameOverSwitch) {
    g_bulletsLeft = 1;
    g_gameMusic = 7;
    g_menuChoice = 3;
    g_menuFrames = 50;
    g_mouseX = 160;
    g_mouseY = 460;
    fireStep(true, kFake); // the press fires first and uses the last bullet
    EXPECT_EQ(g_screen, GameScreen::GameOver);
    ASSERT_TRUE(onBackButton(g_mouseX, g_mouseY));
    leaveToMenu();
    EXPECT_EQ(g_screen, GameScreen::MainMenu);
    EXPECT_EQ(g_menuChoice, 0);
    EXPECT_EQ(g_menuFrames, 0);
    EXPECT_EQ(g_gameMusic, 0u);
    EXPECT_EQ(g_menuMusic, 99u);
    EXPECT_EQ(out.calls[out.calls.size() - 2], "stop 7");
    EXPECT_EQ(out.calls.back(), "music \\data\\song01");
}

// A non-zero menu handle means its song is still playing and is kept; with music off none is
// started. With g_gameMusic at 0 no stop is sent either, so no audio call is made at all.
TEST_F(PlayRulesTest, BackButtonKeepsAPlayingMenuSongAndHonoursMusicOff) {
    g_menuMusic = 5;
    leaveToMenu();
    EXPECT_EQ(g_menuMusic, 5u);
    g_menuMusic = 0;
    g_options.music = 0;
    leaveToMenu();
    EXPECT_EQ(g_menuMusic, 0u);
    EXPECT_TRUE(out.calls.empty());
}

TEST_F(PlayRulesTest, SpawnNarrowingTiming) {
    struct Case {
        const char* what;
        int32_t timeTrialFrames;
        int32_t ramp;
        std::vector<int> narrowedAt; // 1-based frames, first three
    };
    const Case cases[] = {
        // Time trial: 240 falls by 2 a frame; first in frame 121, then every 118.
        {"time trial", 7200, 240, {121, 239, 357}},
        // Difficulty game: counter taken over at 0 narrows in the first frame,
        // then every 481 frames.
        {"difficulty game", -1, 0, {1, 482, 963}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the same bounds, so the first change to kind 0's minimum marks a
        // narrowing step.
        for (int i = 0; i < kMovingKinds; ++i)
            g_spawnRules[i] = {0, 1000, 2000, 1.0f, 2.0f};
        g_timeTrialFrames = c.timeTrialFrames;
        g_spawnRampFrames = c.ramp;
        std::vector<int> narrowed;
        // The 2000-frame limit ends the loop if narrowing never comes.
        for (int frame = 1; narrowed.size() < 3 && frame < 2000; ++frame) {
            const int32_t before = g_spawnRules[0].minFrames;
            countdownStep();
            // In a time trial both counts can run out in one frame: count frames.
            if (g_spawnRules[0].minFrames != before) narrowed.push_back(frame);
        }
        EXPECT_EQ(narrowed, c.narrowedAt);
    }
}

// Two hundred rounds of narrowing bring each moving kind's bounds down to that kind's own floor,
// listed in kind order; the countdown and the speeds are never touched.
TEST(SpawnNarrowing, StopsAtTheFloors) {
    const int32_t floors[kMovingKinds][2] = {{35, 60}, {40, 70}, {35, 60},
                                             {40, 80}, {30, 60}, {50, 90}};
    for (int i = 0; i < kMovingKinds; ++i)
        g_spawnRules[i] = {7, 100, 120, 1.5f, 2.5f};
    for (int n = 0; n < 200; ++n)
        narrowSpawnIntervals();
    for (int i = 0; i < kMovingKinds; ++i) {
        EXPECT_EQ(g_spawnRules[i].minFrames, floors[i][0]) << i;
        EXPECT_EQ(g_spawnRules[i].maxFrames, floors[i][1]) << i;
        EXPECT_EQ(g_spawnRules[i].countdown, 7);
        EXPECT_EQ(g_spawnRules[i].speedMin, 1.5f);
    }
    // Below a floor a bound is left alone, not raised.
    g_spawnRules[0] = {0, 20, 30, 0, 0};
    narrowSpawnIntervals();
    EXPECT_EQ(g_spawnRules[0].minFrames, 20);
    EXPECT_EQ(g_spawnRules[0].maxFrames, 30);
}

// One growth step moves min and max alike: kinds 0, 3 and 4 gain 0.25, kinds 1 and 2 lose 0.25,
// and kind 5 keeps its speeds.
TEST(SpeedGrowth, MagnitudesGrowBatUnchanged) {
    g_speedGrowth = 0.25f;
    for (int i = 0; i < kMovingKinds; ++i)
        g_spawnRules[i] = {0, 0, 0, 1.0f, 2.0f};
    growTargetSpeeds();
    const float expectedMin[kMovingKinds] = {1.25f, 0.75f, 0.75f, 1.25f, 1.25f, 1.0f};
    for (int i = 0; i < kMovingKinds; ++i) {
        EXPECT_EQ(g_spawnRules[i].speedMin, expectedMin[i]) << i;
        EXPECT_EQ(g_spawnRules[i].speedMax, expectedMin[i] + 1.0f) << i;
    }
}

// Each call counts a running timer down; the call that finds it at 0 ends the item, sets its
// frames to -1, and for targeting puts g_hitScale back to g_baseHitScale. The multiplier, at 1
// frame, reaches 0 in the first call and ends in the second.
TEST(ItemTimers, RunOut) {
    g_scoreMultiplier = 4;
    g_multiplierFrames = 1;
    g_machineGunOn = true;
    g_machineGunFrames = 1;
    g_targetingOn = true;
    g_targetingFrames = 0;
    g_baseHitScale = 0.93f;
    g_hitScale = 0.35f;
    runItemTimers();
    EXPECT_EQ(g_multiplierFrames, 0);
    EXPECT_EQ(g_scoreMultiplier, 4); // 0 frames left is not yet over
    EXPECT_TRUE(g_machineGunOn);
    EXPECT_FALSE(g_targetingOn);
    EXPECT_EQ(g_targetingFrames, -1);
    EXPECT_EQ(g_hitScale, 0.93f);
    runItemTimers();
    EXPECT_EQ(g_scoreMultiplier, 1);
    EXPECT_FALSE(g_machineGunOn);
    EXPECT_EQ(g_machineGunFrames, -1);
    // Off (-1) timers stay off and leave the flags alone.
    g_targetingOn = true; // set without frames: not touched
    g_hitScale = 0.5f;
    runItemTimers();
    EXPECT_EQ(g_targetingFrames, -1);
    EXPECT_EQ(g_machineGunFrames, -1);
    EXPECT_TRUE(g_targetingOn);
    EXPECT_EQ(g_hitScale, 0.5f);
}

// Item chances: counts which spawners a frame calls and how many draws it takes.
std::vector<std::string> spawned;
// One spawner per item, in the order rollItemChances calls them; the five in braces are the letter
// spawners in letter order.
const ItemSpawners kCounting = {
    [] { spawned.push_back("ammo"); },
    [] { spawned.push_back("x2"); },
    [] { spawned.push_back("x4"); },
    [] { spawned.push_back("gun"); },
    {[] { spawned.push_back("E"); }, [] { spawned.push_back("X"); }, [] { spawned.push_back("T"); },
     [] { spawned.push_back("R"); }, [] { spawned.push_back("A"); }},
    [] { spawned.push_back("targeting"); },
    [] { spawned.push_back("bomb"); },
    [] { spawned.push_back("time"); },
};

// rollItemChances takes twelve draws even when no item can appear; replaying twelve randNext calls
// from the saved state must land on the same g_randW.
TEST_F(PlayRulesTest, ItemChancesDrawEveryValueWhateverTheConditions) {
    // A time trial with everything else closed off: twelve draws all the same.
    g_timeTrial = 1;
    g_bulletBonusesLeft = 0;
    g_nextTargetingTime = g_nextBombTime = g_nextExtraTimeTime = g_now;
    g_doubleChance = g_quadChance = 1700;
    randSeed(99);
    const uint32_t state[5] = {g_randX, g_randY, g_randZ, g_randW, g_randT};
    spawned.clear();
    rollItemChances(kCounting);
    EXPECT_TRUE(spawned.empty());
    const uint32_t after = g_randW;
    g_randX = state[0];
    g_randY = state[1];
    g_randZ = state[2];
    g_randW = state[3];
    g_randT = state[4];
    for (int i = 0; i < 12; ++i)
        randNext();
    EXPECT_EQ(g_randW, after);
}

// Chances of 1 and past item times let every zero draw succeed, so the list of spawners called
// shows exactly which conditions hold: the ammunition box also resets the chance to 1700, the
// second letter is skipped as already taken, and a difficulty game calls neither the gun nor extra
// time.
TEST_F(PlayRulesTest, ItemChanceConditions) {
    // With every draw 0 (an unseeded generator), only the conditions decide.
    g_randX = g_randY = g_randZ = g_randW = g_randT = 0;
    g_doubleChance = g_quadChance = 1;
    g_nextTargetingTime = g_nextBombTime = g_nextExtraTimeTime = g_now - 1;
    g_bulletBonusesLeft = 1;
    g_extraTimeCount = 0;
    for (bool& l : g_extraLetters)
        l = false;
    g_extraLetters[1] = true;

    g_timeTrial = 0;
    g_bulletsLeft = 10;
    g_ammoChance = 100;
    spawned.clear();
    rollItemChances(kCounting);
    EXPECT_EQ(g_ammoChance, 1700);
    EXPECT_EQ(spawned, (std::vector<std::string>{"ammo", "x2", "x4", "E", "T", "R", "A",
                                                 "targeting", "bomb"}));

    g_bulletsLeft = 9; // too few for an ammunition box
    spawned.clear();
    rollItemChances(kCounting);
    EXPECT_EQ(spawned.front(), "x2");

    // A time trial calls no ammunition box and no letters, but calls the gun, and calls extra time
    // while fewer than six have been given.
    g_timeTrial = 1;
    g_bulletsLeft = 50;
    g_extraTimeCount = 5;
    spawned.clear();
    rollItemChances(kCounting);
    EXPECT_EQ(spawned, (std::vector<std::string>{"x2", "x4", "gun", "targeting", "bomb", "time"}));
    g_extraTimeCount = 6;   // at most six per time trial
    g_nextBombTime = g_now; // equal is not past
    spawned.clear();
    rollItemChances(kCounting);
    EXPECT_EQ(spawned, (std::vector<std::string>{"x2", "x4", "gun", "targeting"}));
}

// The pointer must stay within 4..316 across and 4..476 down, bounds included. An axis outside is
// moved back to its nearer bound, across before down, so a corner gives two moves, the second
// keeping the first's x. Fractions outside count (3.9 and 316.5). The scale multiplies the result:
// x 2 becomes 4 times 2, y 100 becomes 200.
TEST(PointerInside, MovesBackFourPixelsInside) {
    struct Case {
        float fx, fy;
        std::vector<std::pair<int, int>> moves;
    };
    const Case cases[] = {
        {100, 200, {}},
        {4, 4, {}},
        {316, 476, {}},
        {3.9f, 200, {{4, 200}}},
        {-50, 200, {{4, 200}}},
        {316.5f, 100, {{316, 100}}},
        {100, -1, {{100, 4}}},
        {100, 500, {{100, 476}}},
        // A corner is mended in the same frame.
        {-10, -10, {{4, -10}, {4, 4}}},
        {400, 600, {{316, 600}, {316, 476}}},
    };
    for (const Case& c : cases) {
        // Room for four moves; these cases use at most two.
        PointerMove moves[4];
        int n = pointerMovesInside(c.fx, c.fy, 1.0f, moves);
        std::vector<std::pair<int, int>> got;
        for (int i = 0; i < n; ++i)
            got.push_back({moves[i].x, moves[i].y});
        EXPECT_EQ(got, c.moves) << c.fx << "," << c.fy;
    }
    PointerMove moves[4];
    ASSERT_EQ(pointerMovesInside(2, 100, 2.0f, moves), 1);
    EXPECT_EQ(moves[0].x, 8);
    EXPECT_EQ(moves[0].y, 200);
}

} // namespace
