// The tests' screen table (see test_screens.h). The logo's entering function
// reads the engine's clock and runs only in the program.
#include "tests/game/screens/test_screens.h"

#include "game/screens/endstatsrules.h"
#include "game/screens/gameoverrules.h"
#include "game/screens/getreadyrules.h"
#include "game/screens/menurules.h"
#include "game/screens/nameentryrules.h"
#include "game/screens/playrules.h"
#include "game/screens/prizesrules.h"
#include "game/screens/screenentries.h"
#include "game/screens/screentable.h"

namespace {

// Each row pairs a screen with its entering function; the second function slot is null in every
// row. Logo, Paused and Options have no entering function, so switching to them runs no entry
// code.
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
    // The count comes from the array's size, so adding or removing a row needs no other change.
    useScreenTable(kTestScreens, sizeof(kTestScreens) / sizeof(kTestScreens[0]));
}
