// The menu intro, the six buttons' boxes with the press-and-release rule,
// the re-seeding over the game buttons, the menu's choices and the
// difficulty screen.
#include <gtest/gtest.h>

#include "game/play/menulights.h"
#include "game/play/newgame.h"
#include "game/screens/common/screenstate.h"
#include "game/screens/core/random.h"
#include "game/screens/getready/getready.h"
#include "game/screens/halloffame/halloffame.h"
#include "game/screens/help/help.h"
#include "game/screens/menu/difficulty.h"
#include "game/screens/menu/menu.h"
#include "tests/game/screens/common/screen_fixture.h"

namespace {

// The fixture puts the menu at rest: the background fully in at 2.5, both offsets 0 and
// g_menuFrames at 31. At 31, a press is already past the guard, which ignores frame 30.
class MenuTest : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        g_menuFadeIn = 2.5f;
        g_menuTitleOffset = 0;
        g_menuButtonsOffset = 0;
        g_menuFrames = 31;
        g_screen = GameScreen::MainMenu;
        resetLooks();
    }
    // Each frame starts every button from the same look, so a zoom or alpha that differs was set
    // by that frame's menuInput.
    void resetLooks() {
        for (ButtonLook& l : looks)
            l = {0.9f, 1.0f};
    }
    // The counter is increased after menuInput, so a screen change that resets g_menuFrames to 0
    // shows 1 afterwards.
    void frame(bool down, int x, int y, uint32_t clock = 0) {
        resetLooks();
        menuInput({down, x, y}, clock, looks);
        ++g_menuFrames;
    }
    ButtonLook looks[kMenuButtons];
};

// The intro starts from the values leaveLogo sets: fade 0.03234, title at -300 and buttons at 500.
// The buttons come to rest in frame 161, after the title has.
TEST_F(MenuTest, IntroFadesThenSlidesTitleThenButtonsToRestInFrame161) {
    g_menuFadeIn = 0.03234f;
    g_menuTitleOffset = -300;
    g_menuButtonsOffset = 500;
    int titleMoved = 0, titleRest = 0, buttonsRest = 0;
    for (int frame = 1; frame <= 200; ++frame) {
        advanceMenuIntro();
        if (!titleMoved && g_menuTitleOffset != -300.0f) titleMoved = frame;
        if (!titleRest && g_menuTitleOffset == 0.0f) titleRest = frame;
        if (!buttonsRest && g_menuButtonsOffset == 0.0f) buttonsRest = frame;
    }
    EXPECT_GT(titleMoved, 1); // only once the background is in at 2.0
    EXPECT_LT(titleRest, buttonsRest);
    EXPECT_EQ(buttonsRest, 161);
    EXPECT_EQ(menuPanelAlpha(), 1.0f);
    EXPECT_GE(g_menuFadeIn, 2.0f);
    EXPECT_LT(g_menuFadeIn, 2.2f); // held once reached
}

// Boxes at rest, exclusive bounds: normal 170-208, time trial 220-258, hall
// of fame 270-308, prizes 325-363, options 375-413, help 425-463.
TEST_F(MenuTest, ButtonBoxesAtRest) {
    // A row of -1 means the point lies in no box.
    struct Case {
        int x, y, row;
    } cases[] = {
        {86, 171, 0},   {234, 207, 0},  {85, 190, -1},  {235, 190, -1}, {100, 170, -1},
        {100, 208, -1}, {81, 221, 1},   {239, 257, 1},  {68, 271, 2},   {252, 307, 2},
        {67, 290, -1},  {101, 326, 3},  {219, 362, 3},  {150, 325, -1}, {101, 376, 4},
        {219, 412, 4},  {150, 413, -1}, {112, 426, 5},  {208, 462, 5},  {111, 440, -1},
        {209, 440, -1}, {160, 463, -1}, {160, 215, -1}, {160, 318, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(menuRowAt(c.x, c.y, 0.0f), c.row) << c.x << "," << c.y;
}

TEST_F(MenuTest, BoxesMoveWithTheSlidingButtons) {
    // Offset 10.7: the top edge uses 10 (rows 0-3) and the bottom 10.7.
    EXPECT_EQ(menuRowAt(100, 180, 10.7f), -1);
    // The top edge is 170 + 10 = 180 and is exclusive, so 181 is the first row inside. The bottom
    // is 208 + 10.7 = 218.7, so 218 is inside and 219 is not.
    EXPECT_EQ(menuRowAt(100, 181, 10.7f), 0);
    EXPECT_EQ(menuRowAt(100, 218, 10.7f), 0);
    EXPECT_EQ(menuRowAt(100, 219, 10.7f), -1);
    // Options' top edge uses the offset as it is: 375 + 10.7.
    EXPECT_EQ(menuRowAt(150, 385, 10.7f), -1);
    // 375 + 10.7 = 385.7, and 385 is not below that edge while 386 is.
    EXPECT_EQ(menuRowAt(150, 386, 10.7f), 4);
}

// The press in frame 31 selects the first box, reported as g_menuButton 1. It enlarges that box
// and dims the other five, but the screen only changes on the release.
TEST_F(MenuTest, ActsOnTheReleaseOverTheButtonAfterTheGuard) {
    g_menuFrames = 30; // a press in the guard frames is not seen
    frame(true, 150, 190);
    EXPECT_EQ(g_menuChoice, 0);
    frame(true, 150, 190); // frame 31
    EXPECT_EQ(g_menuButton, 1);
    EXPECT_EQ(g_menuChoice, 1);
    EXPECT_EQ(looks[0].zoom, 1.1f);
    for (int i = 1; i < kMenuButtons; ++i)
        EXPECT_EQ(looks[i].alpha, 0.5f);
    EXPECT_EQ(g_screen, GameScreen::MainMenu);
    frame(false, 150, 190);
    EXPECT_EQ(g_screen, GameScreen::ChooseDifficulty);
    EXPECT_EQ(g_menuChoice, 0);
    EXPECT_EQ(g_menuFrames, 1); // reset, then counted by the frame
    EXPECT_EQ(g_timeTrial, 0);
    EXPECT_EQ(g_audioLog.samples, std::vector<uint32_t>{sampleHandle(SoundId::Key)});
}

// A release outside every box neither changes the screen nor plays a sound. The button chosen is
// the one under the mouse at the release, not the one first pressed.
TEST_F(MenuTest, SlidingOffCancelsAndSlidingOntoAnotherChoosesIt) {
    frame(true, 150, 190);
    frame(true, 150, 215); // between two boxes
    frame(false, 150, 215);
    EXPECT_EQ(g_screen, GameScreen::MainMenu);
    EXPECT_TRUE(g_audioLog.samples.empty());
    frame(true, 150, 190);
    frame(true, 150, 440); // onto help
    EXPECT_EQ(looks[5].zoom, 1.1f);
    frame(false, 150, 440);
    EXPECT_EQ(g_screen, GameScreen::Help);
}

// Each held frame over normal or time trial seeds the generator with x + y + clock, e.g. 150 + 190
// + 7000. The same seed given to randSeed must give the same three state words.
TEST_F(MenuTest, ReseedsEveryHeldFrameOverTheGameButtonsOnly) {
    frame(true, 150, 190, 7000);
    const uint32_t x = g_randX, y = g_randY, z = g_randZ;
    randSeed(150 + 190 + 7000);
    EXPECT_EQ(g_randX, x);
    EXPECT_EQ(g_randY, y);
    EXPECT_EQ(g_randZ, z);
    frame(true, 160, 240, 9000); // time trial
    const uint32_t tx = g_randX;
    randSeed(160 + 240 + 9000);
    EXPECT_EQ(g_randX, tx);
    randSeed(5);
    const uint32_t before = g_randX;
    frame(true, 160, 290, 9000); // hall of fame: no seeding
    frame(true, 20, 20, 9000);   // nothing under the mouse
    EXPECT_EQ(g_randX, before);
}

// choiceLeft is g_menuChoice after the change: 0 for time trial, while the other choices keep
// their number 3 to 6.
TEST_F(MenuTest, EveryChoiceLeadsToItsScreen) {
    struct Case {
        int x, y;
        GameScreen screen;
        int32_t choiceLeft;
    } cases[] = {
        {160, 240, GameScreen::GetReady, 0}, {160, 290, GameScreen::HallOfFame, 3},
        {160, 390, GameScreen::Options, 4},  {160, 440, GameScreen::Help, 5},
        {160, 340, GameScreen::Prizes, 6},
    };
    for (const Case& c : cases) {
        restart();
        g_screenFrames = 99;
        g_hofFromMenu = false;
        frame(true, c.x, c.y);
        frame(false, c.x, c.y);
        EXPECT_EQ(g_screen, c.screen) << c.y;
        EXPECT_EQ(g_menuChoice, c.choiceLeft) << c.y;
        EXPECT_EQ(g_audioLog.samples.size(), 1u) << c.y;
    }
}

// Time trial sets g_timeTrial and Normal difficulty, and it resets the get-ready banner to zoom
// 0.5, fade 8 and no sound played yet.
TEST_F(MenuTest, TimeTrialStartsANormalGameOnTheBanner) {
    g_getReadyFade = 0.01f;
    frame(true, 160, 240);
    frame(false, 160, 240);
    EXPECT_EQ(g_timeTrial, 1);
    EXPECT_EQ(g_difficulty, Difficulty::Normal);
    EXPECT_EQ(g_getReadyZoom, 0.5f);
    EXPECT_EQ(g_getReadyFade, 8.0f);
    EXPECT_FALSE(g_getReadySoundPlayed);
}

// Entering the hall of fame from the menu marks it as such, sets the scroll to 0 and clears the
// three flags. Entering help resets the page to 1, the time-out to 14400 and the frame count to 0.
TEST_F(MenuTest, HallOfFameHelpAndPrizesGetTheirEntryValues) {
    g_hofFromMenu = false;
    g_hofScroll = 40;
    g_hofPressed = g_hofReleased = g_hofSubmitOk = true;
    frame(true, 160, 290);
    frame(false, 160, 290);
    EXPECT_TRUE(g_hofFromMenu);
    EXPECT_EQ(g_hofScroll, 0.0f);
    EXPECT_FALSE(g_hofPressed || g_hofReleased || g_hofSubmitOk);

    restart();
    g_helpPage = 4;
    frame(true, 160, 440);
    frame(false, 160, 440);
    EXPECT_EQ(g_helpPage, 1);
    EXPECT_EQ(g_screenTimeout, 14400);
    EXPECT_EQ(g_screenFrames, 0);
}

// The screen is changed after MenuTest::SetUp, so g_menuFrames is still 31.
class DifficultyTest : public MenuTest {
  protected:
    void SetUp() override {
        MenuTest::SetUp();
        g_screen = GameScreen::ChooseDifficulty;
    }
    // Both handlers see the same input each frame, as the screen is expected to run them.
    void dframe(bool down, int x, int y) {
        for (ButtonLook& l : dlooks)
            l = {1.0f, 1.0f};
        difficultyInput({down, x, y}, dlooks);
        difficultyBack({down, x, y});
        ++g_menuFrames;
    }
    ButtonLook dlooks[kDifficultyButtons];
};

// The case's difficulty value is used as its button index. (i + 1) % 3 picks one of the other two
// buttons, which must be dimmed while i is enlarged.
TEST_F(DifficultyTest, EachButtonStartsItsDifficultyOnTheBanner) {
    struct Case {
        int x, y;
        int32_t difficulty;
    } cases[] = {
        {123, 126, Difficulty::Easy}, {160, 240, Difficulty::Normal}, {200, 362, Difficulty::Hard}};
    for (const Case& c : cases) {
        restart();
        dframe(true, c.x, c.y);
        const int i = c.difficulty;
        EXPECT_EQ(dlooks[i].zoom, 1.25f);
        EXPECT_EQ(dlooks[(i + 1) % 3].alpha, 0.5f);
        dframe(false, c.x, c.y);
        EXPECT_EQ(g_screen, GameScreen::GetReady);
        EXPECT_EQ(g_difficulty, c.difficulty);
        EXPECT_EQ(g_menuChoice, i + 1); // left as it is
        EXPECT_EQ(g_audioLog.samples.size(), 1u);
    }
}

// At g_menuFrames 5 a full press and release does nothing. x 122 is on the easy box's left edge,
// which is outside.
TEST_F(DifficultyTest, BoxEdgesGuardAndSlidingOff) {
    g_menuFrames = 5;
    dframe(true, 160, 240);
    dframe(false, 160, 240);
    EXPECT_EQ(g_screen, GameScreen::ChooseDifficulty);
    g_menuFrames = 31;
    dframe(true, 122, 140); // left edge is outside
    EXPECT_EQ(g_menuChoice, 0);
    dframe(true, 160, 240);
    dframe(true, 160, 300);
    dframe(false, 160, 300);
    EXPECT_EQ(g_screen, GameScreen::ChooseDifficulty);
}

// Back needs no release and works at g_menuFrames 0. x 131 is inside its box and 130 is not.
TEST_F(DifficultyTest, BackActsOnThePressEvenInTheGuardFrames) {
    g_menuFrames = 0;
    dframe(true, 131, 441);
    EXPECT_EQ(g_screen, GameScreen::MainMenu);
    EXPECT_EQ(g_menuChoice, 0);
    EXPECT_EQ(g_menuFrames, 1);
    EXPECT_EQ(g_audioLog.samples.size(), 1u);
    restart();
    dframe(true, 130, 441); // the box is exclusive
    dframe(true, 160, 440);
    EXPECT_EQ(g_screen, GameScreen::ChooseDifficulty);
}

} // namespace
