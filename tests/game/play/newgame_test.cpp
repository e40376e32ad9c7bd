// New game: the difficulty table, the kinds shown, the start values and
// the first spawns.
#include "game/play/hud.h"
#include "game/play/items.h"
#include "game/play/pickups.h"
#include "game/screens/core/gameclock.h"
#include "tests/game/play/play_fixture.h"

namespace {

class NewGameTest : public PlayTest {};

// newGame copies one row of the difficulty table: the hit scale into both the base and the current
// value, the speed growth, the double and quad chances, the same leave penalty for every moving
// kind, and each kind's spawn bounds.
TEST_F(NewGameTest, DifficultyTable) {
    struct Case {
        int32_t difficulty;
        float hitScale, growth;
        int32_t doubleChance, quadChance, penalty;
        float speedMin[5], speedMax[5];
        int32_t minFrames[6], maxFrames[6];
    };
    const Case cases[] = {
        {0,
         0.88f,
         0.0001f,
         1400,
         1700,
         100,
         {1.7f, -1.5f, -1.4f, 1.4f, 1.3f},
         {2.8f, -1.1f, -0.7f, 2.8f, 2.3f},
         {80, 90, 110, 110, 90, 100},
         {140, 120, 160, 160, 110, 130}},
        {1,
         0.93f,
         0.0002f,
         1700,
         2000,
         250,
         {3.2f, -2.1f, -1.8f, 1.6f, 1.9f},
         {3.7f, -1.7f, -1.15f, 3.2f, 2.7f},
         {80, 90, 90, 120, 80, 100},
         {120, 120, 120, 160, 110, 130}},
        {2,
         1.0f,
         0.0004f,
         2000,
         2400,
         500,
         {3.7f, -4.0f, -4.5f, 3.4f, 4.1f},
         {6.0f, -2.3f, -2.7f, 4.8f, 5.3f},
         {60, 90, 80, 120, 70, 100},
         {100, 120, 100, 160, 100, 130}},
    };
    for (const Case& c : cases) {
        newGame(c.difficulty);
        EXPECT_EQ(g_difficulty, c.difficulty);
        EXPECT_EQ(g_baseHitScale, c.hitScale);
        EXPECT_EQ(g_hitScale, c.hitScale);
        EXPECT_EQ(g_speedGrowth, c.growth);
        EXPECT_EQ(g_doubleChance, c.doubleChance);
        EXPECT_EQ(g_quadChance, c.quadChance);
        // A kind's speed bounds are checked only for the first five; the row at index 5 has frame
        // bounds alone.
        for (int k = 0; k < kMovingKinds; ++k) {
            EXPECT_EQ(g_leavePenalty[k], c.penalty);
            EXPECT_EQ(g_spawnRules[k].minFrames, c.minFrames[k]) << c.difficulty << " " << k;
            EXPECT_EQ(g_spawnRules[k].maxFrames, c.maxFrames[k]) << c.difficulty << " " << k;
            if (k < 5) {
                EXPECT_EQ(g_spawnRules[k].speedMin, c.speedMin[k]) << c.difficulty << " " << k;
                EXPECT_EQ(g_spawnRules[k].speedMax, c.speedMax[k]) << c.difficulty << " " << k;
            }
        }
    }
}

// With zero draws newGame shows bat, balloon and duck, and renews only the countdowns of their
// spawn rules.
TEST_F(NewGameTest, FirstSpawnsRenewTheShownKindsCountdowns) {
    // Zero draws: bat, balloon and duck shown; their countdowns start at the
    // lower frame bound of the difficulty; the others are left alone.
    const int32_t lower[3][3] = {{100, 90, 110}, {100, 90, 90}, {100, 90, 80}};
    for (int32_t d = 0; d < 3; ++d) {
        for (SpawnRule& r : g_spawnRules)
            r.countdown = -77;
        zeroRandom();
        newGame(d);
        EXPECT_EQ(g_spawnRules[5].countdown, lower[d][0]) << d;
        EXPECT_EQ(g_spawnRules[1].countdown, lower[d][1]) << d;
        EXPECT_EQ(g_spawnRules[2].countdown, lower[d][2]) << d;
        EXPECT_EQ(g_spawnRules[0].countdown, -77);
        EXPECT_EQ(g_spawnRules[3].countdown, -77);
        EXPECT_EQ(g_spawnRules[4].countdown, -77);
    }
}

// A difficulty above 2 becomes Hard and one below 0 becomes Easy; the hit scale 1.0 and penalty
// 100 match those table rows.
TEST_F(NewGameTest, OutOfRangeDifficultyIsClamped) {
    newGame(7);
    EXPECT_EQ(g_difficulty, Difficulty::Hard);
    EXPECT_EQ(g_baseHitScale, 1.0f);
    newGame(-1);
    EXPECT_EQ(g_difficulty, Difficulty::Easy);
    EXPECT_EQ(g_leavePenalty[0], 100);
}

// newGame's first draw picks one of five combinations: one of Ufo or Bat, one of Balloon or
// Rabbit, one of Duck or Tumbleweed. One target of each chosen kind goes into slots 0 to 2, in
// that order.
TEST_F(NewGameTest, KindsShownAndTheFirstSpawnsInOrder) {
    struct Case {
        uint32_t firstDraw; // the choice is newGame's first draw
        TargetKind kinds[3];
    };
    const Case cases[] = {
        {0, {TargetKind::Bat, TargetKind::Balloon, TargetKind::Duck}},
        {1, {TargetKind::Ufo, TargetKind::Rabbit, TargetKind::Duck}},
        {2, {TargetKind::Ufo, TargetKind::Balloon, TargetKind::Tumbleweed}},
        {3, {TargetKind::Ufo, TargetKind::Balloon, TargetKind::Duck}},
        {4, {TargetKind::Bat, TargetKind::Rabbit, TargetKind::Tumbleweed}},
    };
    for (const Case& c : cases) {
        nextDrawIs(c.firstDraw);
        newGame(Difficulty::Hard);
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(g_targets[i].used);
            EXPECT_EQ(g_targets[i].kind, c.kinds[i]) << c.firstDraw << " slot " << i;
        }
        for (int i = 3; i < kTargetSlots; ++i)
            EXPECT_FALSE(g_targets[i].used);
        // Each show flag is set only when the first kind of its pair was chosen.
        EXPECT_EQ(g_showUfo, c.kinds[0] == TargetKind::Ufo);
        EXPECT_EQ(g_showBalloon, c.kinds[1] == TargetKind::Balloon);
        EXPECT_EQ(g_showDuck, c.kinds[2] == TargetKind::Duck);
    }
}

// Dirty values are set first, so that every expectation below shows newGame resetting them.
TEST_F(NewGameTest, StartValues) {
    g_score = 999;
    g_bulletsLeft = 3;
    g_scoreMultiplier = 4;
    g_machineGunOn = true;
    g_targetingFrames = 12;
    g_extraLetters[2] = true;
    g_lastClockSecond = 5;
    g_timeTrial = 1; // not touched
    g_timeTrialFrames = 1234;
    g_bestBullseyeRow = 9;
    g_tripleCombos = 2;
    // A label and UFO-hit particles are placed here so that usedPopups and g_particleCount show
    // newGame clearing them.
    spawnScorePopup(0, 0, 250);
    emitUfoHit(0, 0);
    // With zero draws both item timers land 4000 ahead: 14000.
    g_now = 10000;
    zeroRandom();
    newGame(Difficulty::Hard);
    EXPECT_EQ(g_score, 0);
    EXPECT_EQ(g_bulletsLeft, 50);
    EXPECT_EQ(g_bulletsTotal, 50);
    EXPECT_EQ(g_nextBulletBonusScore, 100000);
    EXPECT_EQ(g_bulletBonusesLeft, 20);
    EXPECT_EQ(g_scoreMultiplier, 1);
    EXPECT_EQ(g_multiplierFrames, 0);
    EXPECT_FALSE(g_machineGunOn);
    EXPECT_EQ(g_machineGunFrames, -1);
    EXPECT_EQ(g_targetingFrames, -1);
    EXPECT_EQ(g_ammoChance, 3000);
    EXPECT_EQ(g_bestBullseyeRow, 0);
    EXPECT_EQ(g_tripleCombos, 0);
    EXPECT_EQ(g_bullseyeScore, 0.0f);
    EXPECT_EQ(g_lastClockSecond, 0);
    EXPECT_EQ(g_extraTimeCount, 0);
    for (bool l : g_extraLetters)
        EXPECT_FALSE(l);
    EXPECT_EQ(g_timeTrial, 1);
    EXPECT_EQ(g_timeTrialFrames, 1234);
    EXPECT_EQ(g_particleCount, 0);
    EXPECT_EQ(usedPopups(), 0);
    EXPECT_EQ(g_nextExtraTimeTime, 14000u);
    EXPECT_EQ(g_nextBombTime, 14000u);
    // Resets the time trial that newGame left at 1, for later tests.
    g_timeTrial = 0;
}

// Over 200 games from a fixed seed, both item times are always a whole number of seconds from 4 to
// 7 ahead of g_now.
TEST_F(NewGameTest, ItemTimesFourToSevenSecondsAhead) {
    g_now = 1000;
    g_randX = 5, g_randY = 6, g_randZ = 7, g_randW = 8, g_randT = 9;
    for (int i = 0; i < 200; ++i) {
        newGame(Difficulty::Normal);
        for (uint32_t t : {g_nextExtraTimeTime, g_nextBombTime}) {
            const uint32_t ahead = t - g_now;
            EXPECT_TRUE(ahead == 4000 || ahead == 5000 || ahead == 6000 || ahead == 7000);
        }
    }
}

// The five combinations should each come up about 1000 times in 5000 games, within 120.
TEST_F(NewGameTest, EachCombinationAboutAFifth) {
    g_randX = 1, g_randY = 2, g_randZ = 3, g_randW = 4, g_randT = 5;
    int counts[8] = {};
    for (int i = 0; i < 5000; ++i) {
        newGame(Difficulty::Easy);
        // Bits: ufo 4, balloon 2, duck 1.
        ++counts[(g_showUfo ? 4 : 0) + (g_showBalloon ? 2 : 0) + (g_showDuck ? 1 : 0)];
    }
    // These are the five rows of KindsShownAndTheFirstSpawnsInOrder: 7, 3, 6, 5 and 0 are chosen
    // by the first draws 3, 0, 2, 1 and 4.
    for (int shown : {3, 5, 6, 7, 0})
        EXPECT_NEAR(counts[shown], 1000, 120) << shown;
}

} // namespace
