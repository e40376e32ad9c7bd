// The door between screens and the dispatch of the frames over the table.
#include "game/screens/common/screentable.h"

namespace {

// The table handed over by useScreenTable; until then it is null with a count of 0, so rowOf finds
// nothing and runScreenFrames runs no row.
const ScreenRow* s_rows = nullptr;
int s_count = 0;

// A linear search: when the table lists a screen twice, the first row wins.
const ScreenRow* rowOf(GameScreen screen) {
    for (int i = 0; i < s_count; ++i)
        if (s_rows[i].screen == screen) return &s_rows[i];
    return nullptr;
}

} // namespace

void useScreenTable(const ScreenRow* rows, int count) {
    s_rows = rows;
    s_count = count;
}

void enterScreen(GameScreen screen) {
    const GameScreen from = g_screen;
    // g_screen switches before enter runs, so the entering function already sees the new screen
    // and learns the old one only through from.
    g_screen = screen;
    const ScreenRow* row = rowOf(screen);
    if (row && row->enter) row->enter(from);
}

void runScreenFrames() {
    for (int i = 0; i < s_count; ++i) {
        const ScreenRow& row = s_rows[i];
        if (g_screen == row.screen && row.frame) row.frame();
    }
}
