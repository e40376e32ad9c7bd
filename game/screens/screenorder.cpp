// The fixed order of the screen blocks in a frame, and the dispatch over it.
#include "game/screens/screenorder.h"

// The entries name 13 different screens, one each, matching kScreenBlockCount.
const GameScreen kScreenBlockOrder[kScreenBlockCount] = {
    GameScreen::Logo,
    GameScreen::MainMenu,
    GameScreen::Playing,
    GameScreen::GameOver,
    GameScreen::EndStats,
    GameScreen::Help,
    GameScreen::ChooseDifficulty,
    GameScreen::GetReady,
    GameScreen::EnterName,
    GameScreen::HallOfFame,
    GameScreen::Paused,
    GameScreen::Options,
    GameScreen::Prizes,
};

// The scan is linear and the first match wins, so a later duplicate entry is never run.
ScreenBlockFn findScreenBlock(const ScreenBlock* table, int count, GameScreen screen) {
    for (int i = 0; i < count; ++i) {
        if (table[i].screen == screen) return table[i].run;
    }
    return nullptr;
}

void runScreenBlocks(const ScreenBlock* table, int count) {
    for (GameScreen screen : kScreenBlockOrder) {
        // g_screen is read afresh at each entry. For example, MainMenu switching to
        // ChooseDifficulty lets ChooseDifficulty run in the same frame.
        if (g_screen != screen) continue;
        ScreenBlockFn run = findScreenBlock(table, count, screen);
        // A screen without a block is skipped.
        if (run) run();
    }
}
