// The prizes showcase: press areas with the guard, the info panel's time,
// overlapping areas, the introduction, the hint and the back button.
#include <gtest/gtest.h>

#include "game/screens/common/screenstate.h"
#include "game/screens/common/screentable.h"
#include "game/screens/prizes/prizes.h"
#include "tests/game/screens/common/screen_fixture.h"

namespace {

class PrizesScreenTest : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        g_prizesIntro = 1;
        g_prizesHintEndTime = 0;
        g_prizeInfoEndTime = 0;
        for (uint8_t& f : g_prizeInfo)
            f = 0;
        enterScreen(GameScreen::Prizes);
        g_screenFrames = 31;
    }
    // One frame's presses over all tiles, in drawing order.
    void press(bool down, int x, int y) {
        for (int t = 0; t < kPrizeCount; ++t)
            pressPrizeTile(t, {down, x, y}, g_now);
        prizesBack({down, x, y});
    }
    static PrizeId shown() {
        const int t = shownPrizeInfo(g_now);
        return t < 0 ? static_cast<PrizeId>(-1) : kPrizeTiles[t].id;
    }
};

TEST_F(PrizesScreenTest, EveryTileHasItsOwnPrizeAndAnAreaAroundItsCentre) {
    bool seen[kPrizeCount] = {};
    for (const PrizeTile& t : kPrizeTiles) {
        seen[static_cast<int>(t.id)] = true;
        restart();
        press(true, (t.left + t.right) / 2, (t.top + t.bottom) / 2);
        // The medals overlap each other; a centre is never covered by a later tile.
        EXPECT_EQ(shown(), t.id) << static_cast<int>(t.id);
    }
    for (bool s : seen)
        EXPECT_TRUE(s);
}

TEST_F(PrizesScreenTest, IntroUntilTheFirstPressThenThePanelForTenSeconds) {
    EXPECT_TRUE(showPrizesIntro());
    EXPECT_EQ(shownPrizeInfo(g_now), -1);
    press(true, 60, 100); // the dog
    EXPECT_FALSE(showPrizesIntro());
    EXPECT_EQ(shown(), PrizeId::Dog);
    g_now += 9999;
    EXPECT_EQ(shown(), PrizeId::Dog);
    g_now += 1;
    EXPECT_EQ(shownPrizeInfo(g_now), -1);
    EXPECT_FALSE(showPrizesIntro()); // not again in this run
}

TEST_F(PrizesScreenTest, IntroHiddenWhileAnythingIsOwned) {
    prizeCounter(PrizeId::GoldDisk) = 1;
    EXPECT_FALSE(showPrizesIntro());
}

TEST_F(PrizesScreenTest, PressesInTheFirst31FramesDoNothing) {
    g_screenFrames = 30;
    press(true, 60, 100);
    press(true, 160, 450);
    EXPECT_EQ(shownPrizeInfo(g_now), -1);
    EXPECT_EQ(g_screen, GameScreen::Prizes);
}

TEST_F(PrizesScreenTest, LaterTileWinsWhereAreasOverlapAndAnotherPressSwitches) {
    press(true, 140, 300); // bronze 91..144 and silver 121..174
    EXPECT_EQ(shown(), PrizeId::SilverMedal);
    press(true, 160, 280); // the trophy's lower edge and the gold medal
    EXPECT_EQ(shown(), PrizeId::GoldMedal);
    g_now += 500;
    press(true, 260, 100); // the monkey
    EXPECT_EQ(shown(), PrizeId::Monkey);
    EXPECT_EQ(g_prizeInfoEndTime, g_now + 10000);
    int set = 0;
    for (uint8_t f : g_prizeInfo)
        set += f;
    EXPECT_EQ(set, 1);
}

TEST_F(PrizesScreenTest, HintShowsAfterEntriesOnceTheIntroIsGone) {
    EXPECT_FALSE(showPrizesHint(g_now)); // the introduction explains instead
    press(true, 60, 100);
    g_now += 20000;
    enterScreen(GameScreen::Prizes);
    EXPECT_TRUE(showPrizesHint(g_now + 4999));
    EXPECT_FALSE(showPrizesHint(g_now + 5000));
    g_screenFrames = 31;
    press(true, 60, 100); // a press ends the hint
    EXPECT_FALSE(showPrizesHint(g_now));
}

TEST_F(PrizesScreenTest, BackButtonToTheMenu) {
    g_menuChoice = 6;
    press(true, 120, 450); // the box is exclusive
    EXPECT_EQ(g_screen, GameScreen::Prizes);
    press(true, 121, 431);
    EXPECT_EQ(g_screen, GameScreen::MainMenu);
    EXPECT_EQ(g_menuChoice, 0);
    EXPECT_EQ(g_menuFrames, 0);
    EXPECT_EQ(g_audioLog.samples, std::vector<uint32_t>{sampleHandle(SoundId::Key)});
}

} // namespace
