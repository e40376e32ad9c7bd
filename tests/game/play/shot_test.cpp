// The shot: rings per kind and scale, bullseye rows, chains, triples, super
// bonuses, combos, the multiplier, slot order, the miss and score bullets.
#include "game/play/pickups.h"
#include "game/screens/saved/gameoptions.h"
#include "tests/game/play/play_fixture.h"

namespace {

// Tests shootAt, addScore and awardScoreBullets through the shared play fixture. Each case uses
// aimable to put a target's hit centre on a chosen point and shoots at an offset from it. It then
// checks the score, the freed slots, the popups, the chain, row and triple counters, the samples
// started and the generator state. Ring grading depends on the distance from the centre together
// with g_hitScale, so cases fix that scale before shooting. Cases within one test reset the table
// with clearTable, or start a new game where counters from earlier cases would otherwise carry
// over.
class ShotTest : public PlayTest {
  protected:
    // A target whose hit centre is at (cx, cy).
    static Target& aimable(int slot, TargetKind kind, float cx, float cy) {
        // Offsets from the top left corner to the hit centre, one row per moving kind in kindIndex
        // order (UFO, balloon, duck, rabbit, tumbleweed, bat), so a UFO aimed at (150, 100) has
        // its top left at (93, 63).
        static const float off[6][2] = {{57, 37}, {35, 48}, {42, 67},
                                        {46, 53}, {34, 34}, {160, 34}};
        // Only the six moving kinds have a row, so aimable is only called with those kinds.
        const int k = kindIndex(kind);
        Target& t = place(slot, kind, cx - off[k][0], cy - off[k][1]);
        if (kind == TargetKind::Bat) t.depth = 1.0f; // orbit radius 0: no orbit offset
        return t;
    }
    // Returns the value of the highest-numbered used popup slot, or -1 when there is none. Callers
    // that clear popups before each shot get the latest label this way.
    static int32_t lastPopup() {
        int32_t v = -1;
        for (const ScorePopup& p : g_scorePopups)
            if (p.used) v = p.value;
        return v;
    }
    // Values of the used popups in slot order, compared as a whole list.
    static std::vector<int32_t> popupValues() {
        std::vector<int32_t> v;
        for (const ScorePopup& p : g_scorePopups)
            if (p.used) v.push_back(p.value);
        return v;
    }
};

// The shot lands 10.5 px right of the centre: at scale 1.0 that is ring 2 and scores 750, while
// each smaller scale listed brings it inside the bullseye for 1000.
TEST_F(ShotTest, UfoShotTenAndAHalfPixelsOffByScale) {
    struct Case {
        float scale;
        int32_t points;
    };
    const Case cases[] = {{0.88f, 1000}, {0.93f, 1000}, {1.0f, 750}, {0.35f, 1000}};
    for (const Case& c : cases) {
        clearTable();
        g_score = 0;
        g_hitScale = c.scale;
        aimable(0, TargetKind::Ufo, 157.5f, 137.0f);
        // 157.5 + 10.5 = 168, the x of the shot.
        shootAt(168, 137);
        EXPECT_EQ(g_score, c.points) << c.scale;
        EXPECT_FALSE(g_targets[0].used);
    }
}

TEST_F(ShotTest, RingsOfEveryKind) {
    struct Case {
        TargetKind kind;
        int d;          // horizontal distance from the hit centre, scale 1
        int32_t points; // 0: no hit
    };
    // Each pair of cases brackets a ring edge. For example, a UFO gives 1000 up to 9 px, 750 from
    // 10 px, and nothing at 25 px.
    const Case cases[] = {
        {TargetKind::Ufo, 9, 1000},        {TargetKind::Ufo, 10, 750},
        {TargetKind::Ufo, 15, 500},        {TargetKind::Ufo, 20, 250},
        {TargetKind::Ufo, 24, 250},        {TargetKind::Ufo, 25, 0},
        {TargetKind::Balloon, 9, 500},     {TargetKind::Balloon, 14, 250},
        {TargetKind::Balloon, 19, 125},    {TargetKind::Balloon, 24, 75},
        {TargetKind::Balloon, 25, 0},      {TargetKind::Duck, 9, 250},
        {TargetKind::Duck, 10, 125},       {TargetKind::Duck, 19, 75},
        {TargetKind::Duck, 20, 50},        {TargetKind::Duck, 25, 0},
        {TargetKind::Rabbit, 6, 1500},     {TargetKind::Rabbit, 7, 1000},
        {TargetKind::Rabbit, 13, 500},     {TargetKind::Rabbit, 18, 250},
        {TargetKind::Rabbit, 24, 0},       {TargetKind::Tumbleweed, 5, 1250},
        {TargetKind::Tumbleweed, 6, 750},  {TargetKind::Tumbleweed, 12, 500},
        {TargetKind::Tumbleweed, 17, 250}, {TargetKind::Tumbleweed, 22, 0},
        {TargetKind::Bat, 5, 2000},        {TargetKind::Bat, 6, 1500},
        {TargetKind::Bat, 16, 750},        {TargetKind::Bat, 21, 250},
        {TargetKind::Bat, 22, 0},
    };
    for (const Case& c : cases) {
        clearTable();
        g_score = 0;
        g_hitScale = 1.0f;
        aimable(0, c.kind, 150.0f, 240.0f);
        // Only x is offset, so d is the whole distance at scale 1.
        shootAt(150 + c.d, 240);
        EXPECT_EQ(g_score, c.points) << int(c.kind) << " at " << c.d;
        // A scoring hit frees the slot, while a miss leaves it used.
        EXPECT_EQ(g_targets[0].used, c.points == 0) << int(c.kind) << " at " << c.d;
    }
}

TEST_F(ShotTest, BalloonOnlyBetweenItsRowsAndBatOnlyAtHittableDepths) {
    struct Case {
        TargetKind kind;
        float cy;
        int sy;
        float depth;
        bool hit;
    };
    // The shot is always on the centre. A balloon is hit at rows 178 to 302 but not at 177 or 303,
    // and a bat is hit at depths 0.51 and 1.39 but not at 0.5 or 1.4.
    const Case cases[] = {
        {TargetKind::Balloon, 177, 177, 0, false}, {TargetKind::Balloon, 178, 178, 0, true},
        {TargetKind::Balloon, 303, 303, 0, false}, {TargetKind::Balloon, 302, 302, 0, true},
        {TargetKind::Bat, 240, 240, 0.5f, false},  {TargetKind::Bat, 240, 240, 1.4f, false},
        {TargetKind::Bat, 240, 240, 0.51f, true},  {TargetKind::Bat, 240, 240, 1.39f, true},
    };
    for (const Case& c : cases) {
        clearTable();
        g_hitScale = 1.0f;
        Target& t = aimable(0, c.kind, 150.0f, c.cy);
        t.depth = c.depth;
        shootAt(150, c.sy);
        EXPECT_EQ(!g_targets[0].used, c.hit) << int(c.kind) << " " << c.sy << " " << c.depth;
    }
}

// Both UFOs share one centre. Only slot 3 is freed and the score is 1000, so a single shot scores
// only the first hit in slot order.
TEST_F(ShotTest, TheLowerSlotWinsWhereTargetsOverlap) {
    g_hitScale = 1.0f;
    aimable(3, TargetKind::Ufo, 150, 100);
    aimable(5, TargetKind::Ufo, 150, 100);
    shootAt(150, 100);
    EXPECT_FALSE(g_targets[3].used);
    EXPECT_TRUE(g_targets[5].used);
    EXPECT_EQ(g_score, 1000);
}

// The hit resets rule 0's negative countdown to its minFrames and places the label 20 px left of
// the shot, at (130, 100).
TEST_F(ShotTest, HitRenewsTheCountdownAndShowsTheLabelAtTheShot) {
    g_spawnRules[0].countdown = -7;
    aimable(0, TargetKind::Ufo, 150, 100);
    shootAt(150, 100);
    EXPECT_EQ(g_spawnRules[0].countdown, g_spawnRules[0].minFrames);
    ASSERT_TRUE(g_scorePopups[0].used);
    EXPECT_EQ(g_scorePopups[0].value, 1000);
    EXPECT_EQ(g_scorePopups[0].x, 130.0f);
    EXPECT_EQ(g_scorePopups[0].y, 100.0f);
    EXPECT_GT(g_particleCount, 0);
}

// The labels show 1000 unmultiplied, but each hit adds 2000 and the triple adds 2 × 5000, so the
// score totals 16000. The bullseye score rises by 1.0 per bullseye.
TEST_F(ShotTest, ThreeUfoBullseyesWithDoubleScore) {
    g_scoreMultiplier = 2;
    for (int i = 0; i < 3; ++i) {
        aimable(0, TargetKind::Ufo, 150, 100);
        shootAt(150, 100);
    }
    EXPECT_EQ(g_score, 2 * 1000 * 3 + 2 * 5000);
    EXPECT_EQ(popupValues(), (std::vector<int32_t>{1000, 1000, 1000, 5000}));
    EXPECT_EQ(g_ufoTriples, 1);
    EXPECT_EQ(g_ufoChain, 3);
    EXPECT_EQ(g_bullseyeRow, 3);
    EXPECT_EQ(g_bestBullseyeRow, 3);
    EXPECT_EQ(g_bullseyeScore, 3.0f);
}

// With sound on, each hit starts one sample and the third UFO bullseye adds the triple's sample.
// With sound off, nothing is counted.
TEST_F(ShotTest, SamplesOfHitsBonusesAndMisses) {
    g_options.sound = 1;
    for (int i = 0; i < 2; ++i) {
        aimable(0, TargetKind::Ufo, 150, 100);
        shootAt(150, 100);
        EXPECT_EQ(samplesStarted(), 1) << "the hit sample";
    }
    aimable(0, TargetKind::Ufo, 150, 100);
    shootAt(150, 100);
    EXPECT_EQ(samplesStarted(), 2) << "hit and triple";
    // The table is empty after the third hit, so (5, 470) is a miss.
    shootAt(5, 470);
    EXPECT_EQ(samplesStarted(), 0) << "a miss is silent";
    g_options.sound = 0;
    aimable(0, TargetKind::Ufo, 150, 100);
    shootAt(150, 100);
    EXPECT_EQ(samplesStarted(), 0);
}

// For UFO, rabbit and bat, six bullseyes give one triple and then a super bonus; the other three
// kinds give two triples. For example, UFO scores 6 × 1000 + 5000 + 10000 = 21000.
TEST_F(ShotTest, TriplesAndSuperBonusesPerKind) {
    struct Case {
        TargetKind kind;
        int32_t* triples;
        int32_t* supers;
        int32_t score; // after six bullseyes in a row
        int32_t lastLabel;
    };
    const Case cases[] = {
        {TargetKind::Ufo, &g_ufoTriples, &g_superUfoBonuses, 6 * 1000 + 5000 + 10000, 10000},
        {TargetKind::Rabbit, &g_rabbitTriples, &g_superRabbitBonuses, 6 * 1500 + 12000 + 24000,
         24000},
        {TargetKind::Bat, &g_batTriples, &g_superBatBonuses, 6 * 2000 + 6000 + 12000, 12001},
        {TargetKind::Balloon, &g_balloonTriples, nullptr, 6 * 500 + 2 * 4000, 4000},
        {TargetKind::Duck, &g_duckTriples, nullptr, 6 * 250 + 2 * 3000, 3000},
        {TargetKind::Tumbleweed, &g_tumbleweedTriples, nullptr, 6 * 1250 + 2 * 8000, 8000},
    };
    for (const Case& c : cases) {
        newGame(Difficulty::Easy);
        clearTable();
        // With no bullet bonuses left, no 888 popup and no extra bullets can appear during the
        // run.
        g_bulletBonusesLeft = 0;
        for (int i = 0; i < 6; ++i) {
            // Popups are cleared before each shot so lastPopup sees only this shot's labels and
            // the slots never run out.
            for (ScorePopup& p : g_scorePopups)
                p.used = 0;
            aimable(0, c.kind, 150, 240);
            shootAt(150, 240);
        }
        EXPECT_EQ(g_score, c.score) << int(c.kind);
        EXPECT_EQ(*c.triples, c.supers ? 1 : 2) << int(c.kind);
        if (c.supers) {
            EXPECT_EQ(*c.supers, 1) << int(c.kind);
        }
        // For every kind, the chain is back at 0 after the sixth bullseye.
        EXPECT_EQ(chainOf(c.kind), 0) << int(c.kind);
        EXPECT_EQ(lastPopup(), c.lastLabel) << int(c.kind);
    }
}

// Order within the three kinds does not matter for the combo. UFO, bat and duck earn none, but
// UFO, rabbit and duck earn one, and a miss before the third hit prevents it.
TEST_F(ShotTest, TripleComboAcrossThePairs) {
    struct Case {
        TargetKind kinds[3];
        bool breakBetween;
        int32_t combos;
    };
    const Case cases[] = {
        {{TargetKind::Ufo, TargetKind::Balloon, TargetKind::Duck}, false, 1},
        {{TargetKind::Duck, TargetKind::Ufo, TargetKind::Balloon}, false, 1},
        {{TargetKind::Bat, TargetKind::Rabbit, TargetKind::Tumbleweed}, false, 1},
        {{TargetKind::Ufo, TargetKind::Rabbit, TargetKind::Duck}, false, 1},
        {{TargetKind::Ufo, TargetKind::Bat, TargetKind::Duck}, false, 0},
        {{TargetKind::Ufo, TargetKind::Balloon, TargetKind::Duck}, true, 0},
    };
    for (const Case& c : cases) {
        newGame(Difficulty::Easy);
        clearTable();
        for (int i = 0; i < 3; ++i) {
            if (c.breakBetween && i == 2) shootAt(5, 470); // a miss clears the flags
            aimable(0, c.kinds[i], 150, 240);
            shootAt(150, 240);
        }
        EXPECT_EQ(g_tripleCombos, c.combos);
        // Each combo adds 2500 on top of the bullseye values, so UFO, balloon and duck score 1000
        // + 500 + 250 + 2500 = 4250.
        const int32_t base = c.breakBetween ? 0 : c.combos * 2500;
        int32_t rings = 0;
        static const int32_t bull[6] = {1000, 500, 250, 1500, 1250, 2000};
        for (TargetKind k : c.kinds)
            rings += bull[kindIndex(k)];
        EXPECT_EQ(g_score, rings + base);
        // A combo clears all six bullseye flags.
        if (c.combos) {
            EXPECT_FALSE(g_bullseyeUfo || g_bullseyeBalloon || g_bullseyeDuck || g_bullseyeBat ||
                         g_bullseyeRabbit || g_bullseyeTumbleweed);
        }
    }
}

// A bullseye on another kind resets the UFO chain to 0 but leaves g_bullseyeUfo set.
TEST_F(ShotTest, ABalloonBullseyeEndsTheUfoChainButKeepsItsFlag) {
    for (int i = 0; i < 2; ++i) {
        aimable(0, TargetKind::Ufo, 150, 100);
        shootAt(150, 100);
    }
    aimable(0, TargetKind::Balloon, 150, 240);
    shootAt(150, 240);
    EXPECT_EQ(g_ufoChain, 0);
    EXPECT_EQ(g_balloonChain, 1);
    EXPECT_TRUE(g_bullseyeUfo);
    EXPECT_TRUE(g_bullseyeBalloon);
}

TEST_F(ShotTest, OuterRingAndMissBreakTheRowButKeepTheBest) {
    g_hitScale = 1.0f;
    g_bullseyeRow = 7;
    g_ufoChain = 2;
    g_bullseyeDuck = true;
    aimable(0, TargetKind::Ufo, 150, 100);
    shootAt(162, 100); // ring 2
    EXPECT_EQ(g_bestBullseyeRow, 7);
    EXPECT_EQ(g_bullseyeRow, 0);
    EXPECT_EQ(g_ufoChain, 0);
    EXPECT_FALSE(g_bullseyeDuck);
    EXPECT_EQ(g_bullseyeScore, 0.75f);

    g_bullseyeRow = 3;
    g_balloonChain = 2;
    g_bullseyeBat = true;
    const int32_t score = g_score;
    shootAt(5, 470);
    EXPECT_EQ(g_bullseyeRow, 0);
    EXPECT_EQ(g_balloonChain, 0);
    EXPECT_FALSE(g_bullseyeBat);
    EXPECT_EQ(g_bestBullseyeRow, 7);
    EXPECT_EQ(g_score, score);
}

TEST_F(ShotTest, BullseyesLowerTheAmmunitionChance) {
    const struct {
        TargetKind kind;
        int32_t drop;
    } cases[] = {{TargetKind::Ufo, 100},    {TargetKind::Balloon, 100},    {TargetKind::Duck, 100},
                 {TargetKind::Rabbit, 130}, {TargetKind::Tumbleweed, 140}, {TargetKind::Bat, 140}};
    for (const auto& c : cases) {
        // Reset in each case so every drop is measured from 3000 alone.
        g_ammoChance = 3000;
        clearTable();
        aimable(0, c.kind, 150, 240);
        shootAt(150, 240);
        EXPECT_EQ(g_ammoChance, 3000 - c.drop) << int(c.kind);
    }
}

// At most one bonus per call. 205000 passes both 100000 and 200000 but adds only 10 bullets, while
// the threshold moves on in steps of 100000 to 300000.
TEST_F(ShotTest, ScoreBulletsOneBonusPerCall) {
    struct Case {
        int32_t before, add;
        int16_t bonusesLeft;
        int32_t timeTrial;
        int32_t bullets, next;
    };
    const Case cases[] = {
        {95000, 110000, 20, 0, 60, 300000}, // 205000: one bonus, threshold past it
        {95000, 5000, 20, 0, 50, 100000},   // exactly 100000 is not above
        {95000, 5001, 20, 0, 60, 200000},
        {95000, 500000, 0, 0, 50, 100000},  // no bonuses left: nothing moves
        {95000, 110000, 20, 1, 50, 100000}, // never in a time trial
    };
    for (const Case& c : cases) {
        clearTable();
        g_bulletsLeft = g_bulletsTotal = 50;
        g_nextBulletBonusScore = 100000;
        g_bulletBonusesLeft = c.bonusesLeft;
        g_timeTrial = c.timeTrial;
        g_score = c.before;
        addScore(c.add);
        awardScoreBullets();
        EXPECT_EQ(g_bulletsLeft, c.bullets) << c.add;
        EXPECT_EQ(g_bulletsTotal, c.bullets) << c.add;
        EXPECT_EQ(g_nextBulletBonusScore, c.next) << c.add;
        EXPECT_EQ(usedPopups(), c.bullets == 60 ? 1 : 0);
        if (c.bullets == 60) {
            EXPECT_EQ(g_scorePopups[0].value, 888);
            EXPECT_EQ(g_scorePopups[0].x, 87.0f);
            EXPECT_EQ(g_bulletBonusesLeft, c.bonusesLeft - 1);
        }
    }
    // Leaves g_timeTrial at 0 for later tests, since the fixture's SetUp does not assign it.
    g_timeTrial = 0;
}

// The score clamps at INT32_MAX instead of wrapping, and the next bullet threshold, which would
// pass INT32_MAX after a 100000 step, clamps there too.
TEST_F(ShotTest, ScoreStopsAtTheLargestValue) {
    g_score = INT32_MAX - 10;
    g_nextBulletBonusScore = INT32_MAX - 50000;
    g_bulletBonusesLeft = 5;
    addScore(1000);
    awardScoreBullets();
    EXPECT_EQ(g_score, INT32_MAX);
    EXPECT_EQ(g_nextBulletBonusScore, INT32_MAX);
}

// The random draws of a hit: the hit-sound frequency is drawn for UFO, duck,
// rabbit and bat whatever the sound switch; the cloud only for the others.
TEST_F(ShotTest, DrawsOfAHitDoNotDependOnTheSoundSwitch) {
    struct Case {
        TargetKind kind;
        int draws; // countdown, particles (size and life each), cloud or frequency, label (2)
    };
    // UFO makes 1 + 4 + 1 + 2 = 8 draws. Balloon makes two fewer particle draws, and duck makes
    // one more draw than UFO and bat.
    const Case cases[] = {{TargetKind::Ufo, 1 + 4 + 1 + 2},
                          {TargetKind::Balloon, 1 + 2 + 1 + 2},
                          {TargetKind::Duck, 1 + 4 + 1 + 1 + 2},
                          {TargetKind::Bat, 1 + 4 + 1 + 2}};
    for (const Case& c : cases) {
        for (uint8_t sound : {0, 1}) {
            g_options.sound = sound;
            clearTable();
            aimable(0, c.kind, 150, 240);
            g_hitScale = 1.0f;
            g_randX = 11, g_randY = 22, g_randZ = 33, g_randW = 44, g_randT = 55;
            shootAt(162, 240); // ring 2: no bullseye bonuses
            // Only W is compared. Both runs start from the same words, so a matching W after the
            // replayed draws shows the hit made that many draws.
            const uint32_t after = g_randW;
            g_randX = 11, g_randY = 22, g_randZ = 33, g_randW = 44, g_randT = 55;
            for (int i = 0; i < c.draws; ++i)
                randNext();
            EXPECT_EQ(after, g_randW) << int(c.kind) << " sound " << int(sound);
        }
    }
    // Sound is switched back off, as SetUp leaves it.
    g_options.sound = 0;
}

} // namespace
