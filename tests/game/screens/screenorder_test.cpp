// The order of the screen blocks in a frame and switches between them.
#include "game/screens/screenorder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int> ran;
GameScreen switchTo = GameScreen::Logo;
bool doSwitch = false;

template <GameScreen S> void block() {
    ran.push_back(static_cast<int>(S));
    if (doSwitch) {
        doSwitch = false; // only the first block switches
        g_screen = switchTo;
    }
}

const ScreenBlock kAll[] = {
    {GameScreen::Logo, block<GameScreen::Logo>},
    {GameScreen::MainMenu, block<GameScreen::MainMenu>},
    {GameScreen::Playing, block<GameScreen::Playing>},
    {GameScreen::HallOfFame, block<GameScreen::HallOfFame>},
    {GameScreen::Options, block<GameScreen::Options>},
    {GameScreen::Help, block<GameScreen::Help>},
    {GameScreen::GameOver, block<GameScreen::GameOver>},
    {GameScreen::GetReady, block<GameScreen::GetReady>},
    {GameScreen::EndStats, block<GameScreen::EndStats>},
    {GameScreen::ChooseDifficulty, block<GameScreen::ChooseDifficulty>},
    {GameScreen::EnterName, block<GameScreen::EnterName>},
    {GameScreen::Prizes, block<GameScreen::Prizes>},
    {GameScreen::Paused, block<GameScreen::Paused>},
};
constexpr int kAllCount = sizeof(kAll) / sizeof(kAll[0]);

TEST(ScreenOrder, FixedOrder) {
    const int expected[] = {1, 2, 3, 8, 10, 7, 11, 9, 12, 5, 17, 6, 13};
    for (int i = 0; i < kScreenBlockCount; ++i) {
        EXPECT_EQ(static_cast<int>(kScreenBlockOrder[i]), expected[i]) << i;
    }
}

TEST(ScreenOrder, SwitchesRunLaterBlocksInTheSameFrameOnly) {
    struct Case {
        GameScreen from, to;
        std::vector<int> blocksRun;
    };
    const Case cases[] = {
        // Menu -> difficulty: the difficulty block comes later, runs now.
        {GameScreen::MainMenu, GameScreen::ChooseDifficulty, {2, 11}},
        // Difficulty -> menu: the menu block already ran; next frame.
        {GameScreen::ChooseDifficulty, GameScreen::MainMenu, {11}},
        // Play -> game over: same frame.
        {GameScreen::Playing, GameScreen::GameOver, {3, 8}},
        // Paused -> playing: next frame.
        {GameScreen::Paused, GameScreen::Playing, {17}},
        // Difficulty -> get ready: same frame.
        {GameScreen::ChooseDifficulty, GameScreen::GetReady, {11, 9}},
        // Get ready -> playing: next frame.
        {GameScreen::GetReady, GameScreen::Playing, {9}},
        // Logo -> menu: same frame.
        {GameScreen::Logo, GameScreen::MainMenu, {1, 2}},
    };
    for (const Case& c : cases) {
        ran.clear();
        g_screen = c.from;
        switchTo = c.to;
        doSwitch = true;
        runScreenBlocks(kAll, kAllCount);
        EXPECT_EQ(ran, c.blocksRun) << static_cast<int>(c.from) << " -> " << static_cast<int>(c.to);
        EXPECT_EQ(g_screen, c.to);
    }
}

TEST(ScreenOrder, AbsentBlocksAreSkipped) {
    const ScreenBlock partial[] = {
        {GameScreen::Playing, block<GameScreen::Playing>},
        {GameScreen::Options, nullptr},
    };
    ran.clear();
    doSwitch = false;
    g_screen = GameScreen::Options;
    runScreenBlocks(partial, 2);
    g_screen = GameScreen::Help;
    runScreenBlocks(partial, 2);
    EXPECT_TRUE(ran.empty());
    g_screen = GameScreen::Playing;
    runScreenBlocks(partial, 2);
    EXPECT_EQ(ran, std::vector<int>{3});
}

} // namespace
