// The program's screens in frame order (1, 2, 3, 8, 10, 7, 11, 9, 12, 5, 17,
// 6, 13): each row's entering function and frame.
#include "game/screens/programscreens.h"

#include "game/screens/aroundscreens.h"
#include "game/screens/endstatsrules.h"
#include "game/screens/gameoverrules.h"
#include "game/screens/getreadyrules.h"
#include "game/screens/logorules.h"
#include "game/screens/menurules.h"
#include "game/screens/nameentryrules.h"
#include "game/screens/playrules.h"
#include "game/screens/playscreen.h"
#include "game/screens/prizesrules.h"
#include "game/screens/screenentries.h"

// Paused and Options have no entering function, so their rows hold nullptr. Help, HallOfFame and
// Options all run runPendingScreen each frame. Prizes pairs enterPrizes, which restarts the input
// guard, with runPrizesScreen.
const ScreenRow kProgramScreens[] = {
    {GameScreen::Logo, enterLogo, runLogoScreen},
    {GameScreen::MainMenu, enterMainMenu, runMainMenu},
    {GameScreen::Playing, enterPlaying, runPlayScreen},
    {GameScreen::GameOver, enterGameOver, runGameOverScreen},
    {GameScreen::EndStats, enterEndStats, runEndStatsScreen},
    {GameScreen::Help, enterHelp, runPendingScreen},
    {GameScreen::ChooseDifficulty, enterChooseDifficulty, runDifficultyScreen},
    {GameScreen::GetReady, enterGetReady, runGetReadyScreen},
    {GameScreen::EnterName, enterNameEntry, runNameEntryScreen},
    {GameScreen::HallOfFame, enterHallOfFame, runPendingScreen},
    {GameScreen::Paused, nullptr, runPauseScreen},
    {GameScreen::Options, nullptr, runPendingScreen},
    {GameScreen::Prizes, enterPrizes, runPrizesScreen},
};
// Derived from the array's size, so adding or removing a row keeps the count right: 13 rows give
// 13.
const int kProgramScreenCount = sizeof(kProgramScreens) / sizeof(kProgramScreens[0]);
