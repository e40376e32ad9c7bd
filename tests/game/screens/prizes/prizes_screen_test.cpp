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

// The press areas of the page, in drawing order: left..right, top..bottom,
// all bounds exclusive. A press at an area's centre shows its prize (no later
// area covers a centre); a press on any of its four edges does not.
TEST_F(PrizesScreenTest, EachPressAreaShowsItsPrizeInsideItsExclusiveBounds) {
    struct Area {
        PrizeId id;
        int left, right, top, bottom;
    } const areas[] = {
        {PrizeId::Dog, 16, 110, 57, 149},
        {PrizeId::Penguin, 18, 102, 153, 242},
        {PrizeId::Cow, 220, 308, 153, 239},
        {PrizeId::GoldTrophy, 113, 207, 178, 282},
        {PrizeId::Spaceship, 28, 84, 312, 475},
        {PrizeId::SilverDisk, 26, 82, 257, 311},
        {PrizeId::GoldDisk, 239, 293, 257, 311},
        {PrizeId::Car, 90, 230, 360, 443},
        {PrizeId::Monkey, 219, 309, 57, 149},
        {PrizeId::TeddyBear, 116, 204, 69, 171},
        {PrizeId::Robot, 229, 299, 341, 474},
        {PrizeId::BronzeMedal, 91, 144, 277, 377},
        {PrizeId::SilverMedal, 121, 174, 277, 377},
        {PrizeId::GoldMedal, 151, 204, 277, 377},
        {PrizeId::PlatinumMedal, 181, 234, 277, 377},
    };
    for (const Area& a : areas) {
        SCOPED_TRACE(static_cast<int>(a.id));
        const int cx = (a.left + a.right) / 2, cy = (a.top + a.bottom) / 2;
        restart();
        press(true, cx, cy);
        EXPECT_EQ(shown(), a.id);
        const int edges[4][2] = {{a.left, cy}, {a.right, cy}, {cx, a.top}, {cx, a.bottom}};
        for (const auto& e : edges) {
            restart();
            press(true, e[0], e[1]);
            EXPECT_NE(shown(), a.id) << e[0] << "," << e[1];
        }
    }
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
