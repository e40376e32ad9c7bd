// Which function runs each screen. A screen not built yet has no entry: its
// block is simply absent and the frame only clears and flips.
#include "game/screens/frame.h"
#include "game/screens/playscreen.h"
#include "game/screens/aroundscreens.h"

const ScreenBlock kScreenBlocks[] = {
    {GameScreen::Playing, runPlayScreen},
    // Around the play; hall of fame, options and help show only the sight
    // until they are built.
    {GameScreen::Logo, runLogoScreen},
    {GameScreen::MainMenu, runMainMenu},
    {GameScreen::ChooseDifficulty, runDifficultyScreen},
    {GameScreen::GetReady, runGetReadyScreen},
    {GameScreen::Paused, runPauseScreen},
    {GameScreen::GameOver, runGameOverScreen},
    {GameScreen::EndStats, runEndStatsScreen},
    {GameScreen::Prizes, runPrizesScreen},
    {GameScreen::EnterName, runNameEntryScreen},
    {GameScreen::HallOfFame, runPendingScreen},
    {GameScreen::Options, runPendingScreen},
    {GameScreen::Help, runPendingScreen},
};
const int kScreenBlockEntries = sizeof(kScreenBlocks) / sizeof(kScreenBlocks[0]);
