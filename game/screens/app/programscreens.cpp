// The program's screens in frame order (1, 2, 3, 8, 10, 7, 11, 9, 12, 5, 17,
// 6, 13): each row's entering function and frame.
#include "game/screens/app/programscreens.h"

#include "game/screens/gameover/gameover.h"
#include "game/screens/getready/getready.h"
#include "game/screens/halloffame/halloffame.h"
#include "game/screens/help/help.h"
#include "game/screens/logo/logo.h"
#include "game/screens/menu/difficulty.h"
#include "game/screens/menu/menu.h"
#include "game/screens/nameentry/nameentry.h"
#include "game/screens/options/options.h"
#include "game/screens/pause/pause.h"
#include "game/screens/playing/playing.h"
#include "game/screens/prizes/prizes.h"
#include "game/screens/statistics/statistics.h"

// Each row pairs a screen with its entering function and its frame function; Paused and Options
// have no entering function. gameInit hands this table to useScreenTable before the rest of the
// start-up. The order of the rows, not the enum values, sets the order in which the frame offers
// the screens their frame.
const ScreenRow kProgramScreens[] = {
    {GameScreen::Logo, enterLogo, runLogoScreen},
    {GameScreen::MainMenu, enterMainMenu, runMainMenu},
    {GameScreen::Playing, enterPlaying, runPlayScreen},
    {GameScreen::GameOver, enterGameOver, runGameOverScreen},
    {GameScreen::EndStats, enterEndStats, runEndStatsScreen},
    {GameScreen::Help, enterHelp, runHelpScreen},
    {GameScreen::ChooseDifficulty, enterChooseDifficulty, runDifficultyScreen},
    {GameScreen::GetReady, enterGetReady, runGetReadyScreen},
    {GameScreen::EnterName, enterNameEntry, runNameEntryScreen},
    {GameScreen::HallOfFame, enterHallOfFame, runHallOfFameScreen},
    {GameScreen::Paused, nullptr, runPauseScreen},
    {GameScreen::Options, nullptr, runOptionsScreen},
    {GameScreen::Prizes, enterPrizes, runPrizesScreen},
};
// Derived from the array's size, so adding a row needs no change here; with the 13 rows shown it
// is 13.
const int kProgramScreenCount = sizeof(kProgramScreens) / sizeof(kProgramScreens[0]);
