// The tests' screen table (see test_screens.h). The logo's entering function
// reads the engine's clock and runs only in the program.
#include "tests/game/screens/common/test_screens.h"

#include "game/screens/common/screentable.h"
#include "game/screens/gameover/gameover.h"
#include "game/screens/getready/getready.h"
#include "game/screens/halloffame/halloffame.h"
#include "game/screens/help/help.h"
#include "game/screens/menu/difficulty.h"
#include "game/screens/menu/menu.h"
#include "game/screens/nameentry/nameentry.h"
#include "game/screens/playing/playing.h"
#include "game/screens/prizes/prizes.h"
#include "game/screens/statistics/statistics.h"

namespace {

// Rows follow the same screen order as the frame tests' table. Logo, Paused and Options have no
// entering function, so enterScreen only switches g_screen to them. No row has a frame function,
// so runScreenFrames runs nothing while these rows are in use.
const ScreenRow kTestScreens[] = {
    {GameScreen::Logo, nullptr, nullptr},
    {GameScreen::MainMenu, enterMainMenu, nullptr},
    {GameScreen::Playing, enterPlaying, nullptr},
    {GameScreen::GameOver, enterGameOver, nullptr},
    {GameScreen::EndStats, enterEndStats, nullptr},
    {GameScreen::Help, enterHelp, nullptr},
    {GameScreen::ChooseDifficulty, enterChooseDifficulty, nullptr},
    {GameScreen::GetReady, enterGetReady, nullptr},
    {GameScreen::EnterName, enterNameEntry, nullptr},
    {GameScreen::HallOfFame, enterHallOfFame, nullptr},
    {GameScreen::Paused, nullptr, nullptr},
    {GameScreen::Options, nullptr, nullptr},
    {GameScreen::Prizes, enterPrizes, nullptr},
};

} // namespace

void useTestScreens() {
    // The row count comes from sizeof, so a row added to kTestScreens needs no other change. Each
    // later enterScreen reaches the entering functions listed here.
    useScreenTable(kTestScreens, sizeof(kTestScreens) / sizeof(kTestScreens[0]));
}
