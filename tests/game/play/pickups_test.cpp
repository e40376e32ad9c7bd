// Item pick-ups within a shot: radii, effects, letters and the bomb.
#include "game/play/pickups.h"
#include "tests/game/play/play_fixture.h"

namespace {

class PickupsTest : public PlayTest {};

// A shot at the item's hit centre plus d pixels sideways. The catch is strict: d one less than the
// bound catches and d at the bound does not. Ammo's bound shrinks from 23 to 17 to 14 with
// difficulty.
TEST_F(PickupsTest, PickUpRadii) {
    struct Case {
        TargetKind kind;
        int32_t difficulty;
        float scale;
        float cx, cy; // hit centre offset from the position
        int d;        // horizontal distance of the shot
        bool caught;
    };
    const Case cases[] = {
        {TargetKind::AmmoBox, 0, 1.0f, 27, 20, 22, true},
        {TargetKind::AmmoBox, 0, 1.0f, 27, 20, 23, false},
        {TargetKind::AmmoBox, 1, 1.0f, 27, 20, 16, true},
        {TargetKind::AmmoBox, 1, 1.0f, 27, 20, 17, false},
        {TargetKind::AmmoBox, 2, 1.0f, 27, 20, 13, true},
        {TargetKind::AmmoBox, 2, 1.0f, 27, 20, 14, false},
        {TargetKind::DoubleScore, 0, 1.0f, 25, 17, 29, true},
        {TargetKind::DoubleScore, 0, 1.0f, 25, 17, 30, false},
        {TargetKind::QuadScore, 0, 1.0f, 25, 17, 16, true},
        {TargetKind::QuadScore, 0, 1.0f, 25, 17, 17, false},
        {TargetKind::LetterR, 0, 1.0f, 20, 20, 19, true},
        {TargetKind::LetterR, 0, 1.0f, 20, 20, 20, false},
        {TargetKind::MachineGun, 0, 1.0f, 48, 33, 29, true},
        {TargetKind::MachineGun, 0, 1.0f, 48, 33, 30, false},
        {TargetKind::DoubleScore, 0, 0.35f, 25, 17, 60, true}, // improved targeting
        // Targeting, bomb and extra time: 25 pixels whatever the scale.
        {TargetKind::Targeting, 0, 0.35f, 0, 0, 24, true},
        {TargetKind::Targeting, 0, 0.35f, 0, 0, 25, false},
        {TargetKind::Bomb, 0, 1.0f, 0, 0, 24, true},
        {TargetKind::Bomb, 0, 0.35f, 0, 0, 25, false},
        {TargetKind::ExtraTime, 0, 1.0f, 0, 0, 24, true},
        {TargetKind::ExtraTime, 0, 0.35f, 0, 0, 26, false},
    };
    for (const Case& c : cases) {
        clearTable();
        g_difficulty = c.difficulty;
        g_hitScale = c.scale;
        place(0, c.kind, 100, 200);
        // The centre is cut to whole pixels before d is added, since shots take integers.
        shootAt(static_cast<int32_t>(100 + c.cx) + c.d, static_cast<int32_t>(200 + c.cy));
        // A caught item frees its slot.
        EXPECT_EQ(!g_targets[0].used, c.caught) << int(c.kind) << " at " << c.d;
    }
}

// Each item's effect after an Easy newGame: ammo adds 10 bullets, double and quad set the
// multiplier for 480 frames, the gun runs 300 frames at delay 5, targeting sets the hit scale to
// 0.35 for 480 frames, and extra time adds 600 clock frames and a 777 label.
TEST_F(PickupsTest, EffectsOfEachItem) {
    struct Case {
        TargetKind kind;
        int32_t bullets, multiplier, frames;
        bool gun, targeting;
        float hitScale;
        int32_t clock;
    };
    const Case cases[] = {
        {TargetKind::AmmoBox, 60, 1, 0, false, false, 0.88f, 100},
        {TargetKind::DoubleScore, 50, 2, 480, false, false, 0.88f, 100},
        {TargetKind::QuadScore, 50, 4, 480, false, false, 0.88f, 100},
        {TargetKind::MachineGun, 50, 1, 0, true, false, 0.88f, 100},
        {TargetKind::Targeting, 50, 1, 0, false, true, 0.35f, 100},
        {TargetKind::ExtraTime, 50, 1, 0, false, false, 0.88f, 700},
    };
    for (const Case& c : cases) {
        newGame(Difficulty::Easy);
        // Clears newGame's three first spawns, so that slot 0 is the only target the shot can hit.
        clearTable();
        g_timeTrialFrames = 100;
        g_bullseyeRow = 4;
        g_ufoChain = 2;
        g_bullseyeUfo = true;
        place(0, c.kind, 100, 200);
        // The hit centres, the same offsets PickUpRadii uses.
        static const struct {
            TargetKind kind;
            int dx, dy;
        } centres[] = {{TargetKind::AmmoBox, 27, 20},   {TargetKind::DoubleScore, 25, 17},
                       {TargetKind::QuadScore, 25, 17}, {TargetKind::MachineGun, 48, 33},
                       {TargetKind::Targeting, 0, 0},   {TargetKind::ExtraTime, 0, 0}};
        for (const auto& centre : centres)
            if (centre.kind == c.kind) shootAt(100 + centre.dx, 200 + centre.dy);
        EXPECT_FALSE(g_targets[0].used) << int(c.kind);
        EXPECT_EQ(g_bulletsLeft, c.bullets) << int(c.kind);
        EXPECT_EQ(g_bulletsTotal, c.bullets) << int(c.kind);
        EXPECT_EQ(g_scoreMultiplier, c.multiplier) << int(c.kind);
        EXPECT_EQ(g_multiplierFrames, c.frames) << int(c.kind);
        EXPECT_EQ(g_machineGunOn, c.gun) << int(c.kind);
        EXPECT_EQ(g_targetingOn, c.targeting) << int(c.kind);
        EXPECT_EQ(g_hitScale, c.hitScale) << int(c.kind);
        EXPECT_EQ(g_timeTrialFrames, c.clock) << int(c.kind);
        // g_bullseyeScore comes from 0 after newGame to 1 with the single pick-up.
        EXPECT_EQ(g_bullseyeScore, 1.0f) << int(c.kind);
        // A pick-up is a hit that keeps the row, the chains and the flags.
        EXPECT_EQ(g_bullseyeRow, 4);
        EXPECT_EQ(g_ufoChain, 2);
        EXPECT_TRUE(g_bullseyeUfo);
        EXPECT_EQ(g_score, 0);
        EXPECT_EQ(g_machineGunFrames, c.gun ? 300 : -1);
        EXPECT_EQ(g_targetingFrames, c.targeting ? 480 : -1);
        if (c.gun) {
            EXPECT_EQ(g_machineGunDelay, 5);
        }
        if (c.kind == TargetKind::ExtraTime) {
            EXPECT_EQ(g_scorePopups[0].value, 777);
            // The 777 label sits 61 left of the item.
            EXPECT_EQ(g_scorePopups[0].x, 100.0f - 61);
        }
    }
}

// A double taken while quad is running sets the multiplier to 2, not the larger value, and
// restarts the 480 frames.
TEST_F(PickupsTest, DoubleDuringQuadLowersTheMultiplier) {
    g_scoreMultiplier = 4;
    g_multiplierFrames = 100;
    place(0, TargetKind::DoubleScore, 100, 200);
    // The double score's centre: (100 + 25, 200 + 17).
    shootAt(125, 217);
    EXPECT_EQ(g_scoreMultiplier, 2);
    EXPECT_EQ(g_multiplierFrames, 480);
}

// With no bonuses left the ammo box still adds 10 bullets, and the counter drops to -1.
TEST_F(PickupsTest, AmmoBoxWithNoBonusesLeftStillGivesBullets) {
    g_bulletBonusesLeft = 0;
    place(0, TargetKind::AmmoBox, 100, 200);
    shootAt(127, 220);
    EXPECT_EQ(g_bulletsLeft, 60);
    EXPECT_EQ(g_bulletBonusesLeft, -1);
    g_score = 200000;
    awardScoreBullets();
    EXPECT_EQ(g_bulletsLeft, 60) << "score bonuses are off for the rest of the game";
}

// Collecting E, X, T, R and A in any order completes the word on the fifth letter: 10 bullets, one
// bonus used, an 888 label and the letters cleared.
TEST_F(PickupsTest, FiveLettersInAnyOrderMakeTheWord) {
    // Sound on, so that samplesStarted counts each pick-up's sample.
    g_options.sound = 1;
    const TargetKind order[] = {TargetKind::LetterR, TargetKind::LetterE, TargetKind::LetterA,
                                TargetKind::LetterX, TargetKind::LetterT, TargetKind::LetterE};
    for (int i = 0; i < 6; ++i) {
        place(0, order[i], 100, 200);
        // The letter's centre: (100 + 20, 200 + 20).
        shootAt(120, 220);
        EXPECT_EQ(samplesStarted(), i == 4 ? 2 : 1) << "letter, and the extra sample on the fifth";
        if (i < 4) {
            EXPECT_EQ(g_bulletsLeft, 50) << i;
            EXPECT_EQ(usedPopups(), 0) << i;
        }
        if (i == 4) {
            EXPECT_EQ(g_bulletsLeft, 60);
            EXPECT_EQ(g_bulletsTotal, 60);
            EXPECT_EQ(g_bulletBonusesLeft, 19);
            EXPECT_EQ(g_scorePopups[0].value, 888);
            for (bool l : g_extraLetters)
                EXPECT_FALSE(l);
        }
    }
    // The sixth letter is E, which sets slot 0 of the new word.
    EXPECT_TRUE(g_extraLetters[0]) << "a sixth letter starts a new word";
    EXPECT_FALSE(g_extraLetters[1]);
    // Six pick-ups leave the score at 6.
    EXPECT_EQ(g_bullseyeScore, 6.0f);
}

// Shooting the bomb blows up every non-item target on screen and scores 2000 each without the
// multiplier. The chains advance, the row counts the three targets, and the bullseye score gets 1
// for the pick-up plus one per target.
TEST_F(PickupsTest, BombWithTwoUfosAndADuck) {
    g_scoreMultiplier = 2;
    g_duckChain = 0;
    place(0, TargetKind::Ufo, 10, 50);
    place(1, TargetKind::Bomb, 200, 300);
    place(2, TargetKind::Duck, 100, 320);
    place(3, TargetKind::Ufo, 150, 60);
    place(4, TargetKind::AmmoBox, 50, 100);
    // The bomb's hit centre is its position.
    shootAt(200, 300);
    EXPECT_EQ(g_ufoChain, 2);
    EXPECT_EQ(g_duckChain, 1);
    EXPECT_EQ(g_score, 3 * 2000) << "blast points are not multiplied";
    EXPECT_EQ(g_bullseyeRow, 3);
    EXPECT_EQ(g_bullseyeScore, 4.0f);
    for (int i : {0, 1, 2, 3})
        EXPECT_FALSE(g_targets[i].used) << i;
    EXPECT_TRUE(g_targets[4].used) << "items are not touched";
    EXPECT_EQ(usedPopups(), 0) << "no labels for the blast points";
    // Bomb blast (2) and 250 sparks, then two per UFO and two for the duck.
    EXPECT_EQ(g_particleCount, 2 + 250 + 2 + 2 + 2);
}

// Three balloons in one blast: 3 × 2000 flat plus the triple's 4000 × 2. The 4000 label goes 67
// left and 15 above the last balloon by slot order, slot 5, and the chain resets.
TEST_F(PickupsTest, BombGivesTheBalloonTripleWithItsLabelAtTheThirdBalloon) {
    g_scoreMultiplier = 2;
    place(0, TargetKind::Balloon, 10, 200);
    place(2, TargetKind::Balloon, 60, 210);
    place(3, TargetKind::Bomb, 250, 400);
    // The fractional 120.5 stays in the label's x, so the label is placed from the float position.
    place(5, TargetKind::Balloon, 120.5f, 220);
    shootAt(250, 400);
    EXPECT_EQ(g_score, 2 * 4000 + 3 * 2000);
    EXPECT_EQ(g_balloonTriples, 1);
    EXPECT_EQ(g_balloonChain, 0);
    ASSERT_EQ(usedPopups(), 1);
    EXPECT_EQ(g_scorePopups[0].value, 4000);
    EXPECT_EQ(g_scorePopups[0].x, 120.5f - 67);
    EXPECT_EQ(g_scorePopups[0].y, 220.0f - 15);
}

// A bomb alone gives only the pick-up's bullseye score of 1. Bat, rabbit and tumbleweed together
// make a triple combo worth 2500, with its label placed at the tumbleweed.
TEST_F(PickupsTest, BombAloneAndTheComboDuringABlast) {
    place(0, TargetKind::Bomb, 250, 400);
    shootAt(250, 400);
    EXPECT_EQ(g_bullseyeRow, 0);
    EXPECT_EQ(g_bullseyeScore, 1.0f);
    EXPECT_EQ(g_score, 0);

    clearTable();
    place(0, TargetKind::Bat, 0, 100).depth = 0.2f; // any depth is blown up
    place(1, TargetKind::Rabbit, 100, 220);
    place(2, TargetKind::Tumbleweed, 20, 356);
    place(3, TargetKind::Bomb, 250, 400);
    shootAt(250, 400);
    EXPECT_EQ(g_tripleCombos, 1);
    EXPECT_EQ(g_score, 2500 + 3 * 2000);
    ASSERT_EQ(usedPopups(), 1);
    EXPECT_EQ(g_scorePopups[0].value, 2500);
    EXPECT_EQ(g_scorePopups[0].x, 20.0f - 74) << "label at the tumbleweed";
}

} // namespace
