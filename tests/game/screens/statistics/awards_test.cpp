// The prize decision over the hit percentage, the statistics, the time trial
// and the counters from before the game; the counting and saving of the
// awards; the statistics screen's cheer and its ways out.
#include <gtest/gtest.h>

#include <cstring>

#include "game/play/newgame.h"
#include "game/play/shot.h"
#include "game/screens/common/screenstate.h"
#include "game/screens/halloffame/halloffame.h"
#include "game/screens/nameentry/nameentry.h"
#include "game/screens/saved/hiscores.h"
#include "game/screens/statistics/awards.h"
#include "game/screens/statistics/statistics.h"
#include "tests/game/screens/common/screen_fixture.h"

namespace {

using P = PercentPrize;

// Inputs of one finished game as decideAwards reads them; the brace lists in the tables below fill
// these fields in this order.
struct Stats {
    int32_t percent; // of 100 bullets
    int32_t score;
    int32_t timeTrial;
    int32_t row, combos, ufo, balloon, duck, superUfo;
};

// Writes every global that decideAwards reads. Fixing the bullet total at 100 makes the bullseye
// score equal the percentage, so percent 72 means 72 of 100 and falls in the TeddyBear band.
void playedGame(const Stats& s) {
    g_bulletsTotal = 100;
    g_bullseyeScore = static_cast<float>(s.percent);
    g_score = s.score;
    g_timeTrial = s.timeTrial;
    g_bestBullseyeRow = s.row;
    g_tripleCombos = s.combos;
    g_ufoTriples = s.ufo;
    g_balloonTriples = s.balloon;
    g_duckTriples = s.duck;
    g_superUfoBonuses = s.superUfo;
}

// The won flags as letters: b s g p (medals), S G (disks), T (trophy).
std::string flags() {
    // The letters are added in a fixed order, medals then disks then trophy, whatever order they
    // were won in. That lets a row's expected string such as "sSG" be compared directly.
    std::string f;
    if (g_wonBronzeMedal) f += 'b';
    if (g_wonSilverMedal) f += 's';
    if (g_wonGoldMedal) f += 'g';
    if (g_wonPlatinumMedal) f += 'p';
    if (g_wonSilverDisk) f += 'S';
    if (g_wonGoldDisk) f += 'G';
    if (g_wonGoldTrophy) f += 'T';
    return f;
}

// Each band is checked at both of its edges. For example, 95 is a Car and 94 a Spaceship, and 50
// is a Dog while 49 wins nothing. Score 1000 and time trial 0 keep the other awards out of the
// way.
TEST_F(ScreenTest, PercentageBands) {
    const struct {
        int32_t percent;
        P prize;
    } cases[] = {
        {100, P::Car},    {95, P::Car},     {94, P::Spaceship}, {90, P::Spaceship},
        {89, P::Robot},   {85, P::Robot},   {84, P::TeddyBear}, {70, P::TeddyBear},
        {69, P::Penguin}, {65, P::Penguin}, {64, P::Monkey},    {60, P::Monkey},
        {59, P::Cow},     {55, P::Cow},     {54, P::Dog},       {50, P::Dog},
        {49, P::None},    {0, P::None},
    };
    // Won flags are not cleared between cases, and only g_gamePrize is checked. The 49 row after
    // the Dog row expecting None shows decideAwards overwrites the prize each time.
    for (const auto& c : cases) {
        playedGame({c.percent, 1000, 0, 0, 0, 0, 0, 0, 0});
        decideAwards();
        EXPECT_EQ(g_gamePrize, c.prize) << c.percent;
    }
}

// Counters before the game, by letter: S silver medal, D silver disk, A all
// fourteen but the trophy, F all fifteen.
void countersBefore(const char* owned) {
    // Resetting first keeps counters from an earlier table row out of the next one.
    resetPrizes();
    for (const char* c = owned; *c; ++c) {
        if (*c == 'S') prizeCounter(PrizeId::SilverMedal) = 1;
        if (*c == 'D') prizeCounter(PrizeId::SilverDisk) = 1;
        // 'A' fills the first fourteen entries of g_prizes, and the row comments treat these as
        // every prize but the trophy. 'F' then adds the trophy counter through prizeCounter.
        if (*c == 'A' || *c == 'F')
            for (int i = 0; i < 14; ++i)
                g_prizes[i] = 1;
        if (*c == 'F') prizeCounter(PrizeId::GoldTrophy) = 1;
    }
}

// The rows show the thresholds. The silver disk needs 20 in a row plus a silver medal from before:
// 19 gives only "s", while 20 with "S" gives "sS". The gold disk needs 40 plus a silver disk from
// before: "SD" gives "sSG", but "S" alone gives only "sS". The trophy adds 250000 to the score, so
// 5 becomes 250005, and near INT32_MAX the score stops at INT32_MAX.
TEST_F(ScreenTest, DecisionTable) {
    const struct {
        Stats stats;
        const char* before;
        P prize;
        const char* won;
        int32_t scoreAfter;
    } cases[] = {
        // Time trials win no percentage prize; bronze needs more than 100000.
        {{99, 100001, 1, 0, 0, 0, 0, 0, 0}, "", P::None, "b", 100001},
        {{99, 100000, 1, 0, 0, 0, 0, 0, 0}, "", P::None, "", 100000},
        {{10, 500000, 0, 0, 0, 0, 0, 0, 0}, "", P::None, "", 500000},
        // Silver medal at 10 in a row; the disk needs a medal from before.
        {{0, 5, 0, 10, 0, 0, 0, 0, 0}, "", P::None, "s", 5},
        {{0, 5, 0, 20, 0, 0, 0, 0, 0}, "", P::None, "s", 5},
        {{0, 5, 0, 20, 0, 0, 0, 0, 0}, "S", P::None, "sS", 5},
        {{0, 5, 0, 19, 0, 0, 0, 0, 0}, "S", P::None, "s", 5},
        {{0, 5, 0, 40, 0, 0, 0, 0, 0}, "S", P::None, "sS", 5},
        {{0, 5, 0, 40, 0, 0, 0, 0, 0}, "SD", P::None, "sSG", 5},
        // Gold needs two of each of four; platinum three super UFO bonuses.
        {{0, 5, 0, 0, 2, 2, 2, 2, 0}, "", P::None, "g", 5},
        {{0, 5, 0, 0, 2, 2, 2, 1, 0}, "", P::None, "", 5},
        {{0, 5, 0, 0, 0, 0, 0, 0, 3}, "", P::None, "p", 5},
        {{0, 5, 0, 0, 0, 0, 0, 0, 2}, "", P::None, "", 5},
        {{72, 5, 0, 12, 0, 0, 0, 0, 0}, "", P::TeddyBear, "s", 5},
        // The trophy comes with the game after the set is complete.
        {{0, 5, 0, 0, 0, 0, 0, 0, 0}, "A", P::None, "T", 250005},
        {{0, 5, 0, 0, 0, 0, 0, 0, 0}, "F", P::None, "", 5},
        {{0, INT32_MAX - 10, 0, 0, 0, 0, 0, 0, 0}, "A", P::None, "T", INT32_MAX},
    };
    // The order matters: counters from before, then cleared won flags, then the game's globals,
    // then the decision. decideAwards reads the counters from before to grant the disks and the
    // trophy.
    for (const auto& c : cases) {
        countersBefore(c.before);
        clearAwards();
        playedGame(c.stats);
        decideAwards();
        // Labels a failing row by its before and won letters, since several rows share the same
        // prize.
        const std::string where = std::string(c.before) + "/" + c.won;
        EXPECT_EQ(g_gamePrize, c.prize) << where;
        EXPECT_EQ(flags(), c.won) << where;
        EXPECT_EQ(g_score, c.scoreAfter) << where;
        // wonSomething must be true exactly when there is a percentage prize or at least one flag
        // letter.
        EXPECT_EQ(wonSomething(), c.prize != P::None || *c.won) << where;
    }
}

// Each won award raises its counter by one. A counter at INT32_MAX stays there instead of
// wrapping, and the trophy goes from 0 to 1. Counters for awards not won, such as Robot and
// BronzeMedal, stay at 0.
TEST_F(ScreenTest, CountingRaisesWhatWasWonAndSetsTheTrophyToOne) {
    g_gamePrize = P::Spaceship;
    g_wonSilverMedal = g_wonGoldDisk = g_wonGoldTrophy = true;
    prizeCounter(PrizeId::SilverMedal) = INT32_MAX;
    prizeCounter(PrizeId::GoldTrophy) = 0;
    prizeCounter(PrizeId::GoldDisk) = 4;
    countAwards();
    EXPECT_EQ(prizeCounter(PrizeId::Spaceship), 1);
    EXPECT_EQ(prizeCounter(PrizeId::SilverMedal), INT32_MAX); // saturates
    EXPECT_EQ(prizeCounter(PrizeId::GoldDisk), 5);
    EXPECT_EQ(prizeCounter(PrizeId::GoldTrophy), 1);
    EXPECT_EQ(prizeCounter(PrizeId::Robot), 0);
    EXPECT_EQ(prizeCounter(PrizeId::BronzeMedal), 0);
}

// Starts every test on the end statistics screen at frame 0. The timeout is 1800 frames, game song
// 33 is playing, no cheer has been played yet and the score is 0.
class EndStatsTest : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        g_screen = GameScreen::EndStats;
        g_screenFrames = 0;
        g_screenTimeout = 1800;
        g_jippiPlayed = 0;
        g_score = 0;
        g_gameMusic = 33;
    }
    // Frames with the button as given until the screen changes.
    int runUntilLeft(bool down, int limit) {
        // Returns the 1-based frame on which the screen changed, or -1 if it was still showing
        // after limit frames.
        for (int frame = 1; frame <= limit; ++frame) {
            endStatsStep(down);
            if (g_screen != GameScreen::EndStats) return frame;
        }
        return -1;
    }
    // Counts the logged samples whose handle equals the Jippi handle. Every other sound is
    // ignored.
    int cheers() const {
        int n = 0;
        for (uint32_t s : g_audioLog.samples)
            n += s == sampleHandle(SoundId::Jippi);
        return n;
    }
};

// A button held from frame 1 only takes effect on frame 31, so frames 1 to 30 ignore it. Without a
// press, the 1800-frame timeout leaves on frame 1801.
TEST_F(EndStatsTest, PressActsFromFrame31AndTheTimeOutAfter1801) {
    EXPECT_EQ(runUntilLeft(true, 100), 31);
    restart();
    EXPECT_EQ(runUntilLeft(false, 3000), 1801);
}

// The cheer is logged on frame 28 and not repeated on frames 29 and 30. With sound off no sample
// is logged, but g_jippiPlayed still becomes 1, so the cheer counts as done.
TEST_F(EndStatsTest, CheersOnceInFrame28WhenSomethingWasWon) {
    g_wonPlatinumMedal = true;
    for (int frame = 1; frame <= 30; ++frame) {
        endStatsStep(false);
        EXPECT_EQ(cheers(), frame >= 28 ? 1 : 0) << frame;
    }
    restart();
    g_options.sound = 0;
    g_wonPlatinumMedal = true;
    runUntilLeft(false, 40);
    EXPECT_EQ(cheers(), 0);
    EXPECT_EQ(g_jippiPlayed, 1);
}

TEST_F(EndStatsTest, NothingWonNoCheerAndNoPrizeFile) {
    runUntilLeft(true, 100);
    EXPECT_EQ(cheers(), 0);
    // Nothing won means no prize file is written, so reading it back gives an empty string.
    EXPECT_EQ(readSettings("quellwick.prize"), "");
}

TEST_F(EndStatsTest, WonAwardsAreCountedAndSavedOnLeaving) {
    g_gamePrize = P::Dog;
    g_wonBronzeMedal = true;
    prizeCounter(PrizeId::Dog) = 2;
    runUntilLeft(true, 100);
    EXPECT_EQ(prizeCounter(PrizeId::Dog), 3);
    const std::string file = readSettings("quellwick.prize");
    // Holds 60 bytes, four per counter for 15 counters. For these small counts, the first byte of
    // each counter's four-byte slot reads back as its value.
    ASSERT_EQ(file.size(), 60u);
    EXPECT_EQ(file[static_cast<int>(PrizeId::Dog) * 4], 3);
    EXPECT_EQ(file[static_cast<int>(PrizeId::BronzeMedal) * 4], 1);
}

// With no hiscore place, leaving goes to the main menu with choice and frame counter reset. The
// game song 33 is stopped and the menu song started, with one Key sample for the press.
TEST_F(EndStatsTest, NoPlaceLeadsToTheMenuWithTheMenuSong) {
    g_score = 0; // a score of 0 never takes a place
    g_menuChoice = 5;
    runUntilLeft(true, 100);
    EXPECT_EQ(g_screen, GameScreen::MainMenu);
    EXPECT_EQ(g_hiscorePlace, -1);
    EXPECT_EQ(g_menuChoice, 0);
    EXPECT_EQ(g_menuFrames, 0);
    EXPECT_EQ(g_gameMusic, 0u);
    EXPECT_EQ(g_audioLog.songs, (std::vector<std::string>{"stop 33", "play \\data\\song01"}));
    EXPECT_EQ(g_audioLog.samples, std::vector<uint32_t>{sampleHandle(SoundId::Key)});
}

// The Hard list's first entry is 9000, so 5000 takes place 1 below it. Name entry starts filled
// with the last name, no grid key chosen and no flash. The view is set to the game's list, and the
// game song keeps playing without a song command.
TEST_F(EndStatsTest, APlaceLeadsToTheNameEntryWithTheLastName) {
    g_hiscores[Difficulty::Hard][0].score = 9000;
    g_difficulty = Difficulty::Hard;
    g_score = 5000;
    std::strcpy(g_lastName, "ANNA");
    g_nameGridKey = 7;
    g_keyFlash = 0.5f;
    g_localView = false;
    runUntilLeft(true, 100);
    EXPECT_EQ(g_screen, GameScreen::EnterName);
    EXPECT_EQ(g_hiscorePlace, 1);
    EXPECT_STREQ(g_nameEntry, "ANNA");
    EXPECT_EQ(g_nameLength, 4);
    EXPECT_EQ(g_nameGridKey, -1);
    EXPECT_EQ(g_keyFlash, 0.0f);
    EXPECT_TRUE(g_localView);
    EXPECT_EQ(g_viewTimeTrial, 0);
    EXPECT_EQ(g_viewDifficulty, Difficulty::Hard);
    EXPECT_EQ(g_gameMusic, 33u); // the game song plays on
    EXPECT_TRUE(g_audioLog.songs.empty());
    EXPECT_EQ(g_audioLog.samples, std::vector<uint32_t>{sampleHandle(SoundId::Key)});
}

// Every regular Hard row holds 100, yet a score of 10 still takes place 0 with g_viewTimeTrial set
// to 1. A time-trial score is therefore placed in a list other than these rows.
TEST_F(EndStatsTest, TimeTrialScoresGoToTheTimeList) {
    g_timeTrial = 1;
    g_difficulty = Difficulty::Hard;
    g_score = 10;
    for (auto& row : g_hiscores[Difficulty::Hard])
        row.score = 100;
    runUntilLeft(true, 100);
    EXPECT_EQ(g_screen, GameScreen::EnterName);
    EXPECT_EQ(g_hiscorePlace, 0);
    EXPECT_EQ(g_viewTimeTrial, 1);
}

} // namespace
