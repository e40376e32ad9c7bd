// The door between screens, and the frames run in table order with the
// switches between them.
#include "game/screens/common/screentable.h"

#include <gtest/gtest.h>

#include <string>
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

// In the program's order.
const ScreenRow kAll[] = {
    {GameScreen::Logo, nullptr, block<GameScreen::Logo>},
    {GameScreen::MainMenu, nullptr, block<GameScreen::MainMenu>},
    {GameScreen::Playing, nullptr, block<GameScreen::Playing>},
    {GameScreen::GameOver, nullptr, block<GameScreen::GameOver>},
    {GameScreen::EndStats, nullptr, block<GameScreen::EndStats>},
    {GameScreen::Help, nullptr, block<GameScreen::Help>},
    {GameScreen::ChooseDifficulty, nullptr, block<GameScreen::ChooseDifficulty>},
    {GameScreen::GetReady, nullptr, block<GameScreen::GetReady>},
    {GameScreen::EnterName, nullptr, block<GameScreen::EnterName>},
    {GameScreen::HallOfFame, nullptr, block<GameScreen::HallOfFame>},
    {GameScreen::Paused, nullptr, block<GameScreen::Paused>},
    {GameScreen::Options, nullptr, block<GameScreen::Options>},
    {GameScreen::Prizes, nullptr, block<GameScreen::Prizes>},
};
constexpr int kAllCount = sizeof(kAll) / sizeof(kAll[0]);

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
        useScreenTable(kAll, kAllCount);
        runScreenFrames();
        EXPECT_EQ(ran, c.blocksRun) << static_cast<int>(c.from) << " -> " << static_cast<int>(c.to);
        EXPECT_EQ(g_screen, c.to);
    }
}

TEST(ScreenOrder, AbsentBlocksAreSkipped) {
    static const ScreenRow partial[] = {
        {GameScreen::Playing, nullptr, block<GameScreen::Playing>},
        {GameScreen::Options, nullptr, nullptr},
    };
    useScreenTable(partial, 2);
    ran.clear();
    doSwitch = false;
    g_screen = GameScreen::Options;
    runScreenFrames();
    g_screen = GameScreen::Help;
    runScreenFrames();
    EXPECT_TRUE(ran.empty());
    g_screen = GameScreen::Playing;
    runScreenFrames();
    EXPECT_EQ(ran, std::vector<int>{3});
}

std::vector<std::string> entered;

template <GameScreen S> void enter(GameScreen from) {
    // The switch is made before the entering function runs.
    entered.push_back(std::to_string(static_cast<int>(from)) + ">" +
                      std::to_string(static_cast<int>(S)) + " at " +
                      std::to_string(static_cast<int>(g_screen)));
}

TEST(ScreenDoor, SwitchesThenEntersWithTheScreenLeft) {
    static const ScreenRow rows[] = {
        {GameScreen::MainMenu, enter<GameScreen::MainMenu>, nullptr},
        {GameScreen::Prizes, enter<GameScreen::Prizes>, nullptr},
        {GameScreen::Options, nullptr, nullptr},
    };
    useScreenTable(rows, 3);
    entered.clear();
    g_screen = GameScreen::MainMenu;
    enterScreen(GameScreen::Prizes);
    enterScreen(GameScreen::MainMenu);
    EXPECT_EQ(entered, (std::vector<std::string>{"2>13 at 13", "13>2 at 2"}));
    // A row without an entering function, and a screen without a row, only switch.
    enterScreen(GameScreen::Options);
    EXPECT_EQ(g_screen, GameScreen::Options);
    enterScreen(GameScreen::Help);
    EXPECT_EQ(g_screen, GameScreen::Help);
    EXPECT_EQ(entered.size(), 2u);
}

} // namespace
