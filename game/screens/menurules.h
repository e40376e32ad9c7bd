// The main menu and the difficulty choice: the menu's intro slide and fade,
// the buttons' boxes, and the press-and-release rule (a button acts when the
// mouse button is released over it; sliding off cancels; the first 31 frames
// after an entry ignore the mouse).
#pragma once
#include <cstdint>

#include "game/play/sheets.h"
#include "game/screens/screenstate.h"

// The pointer as a screen samples it: window pixels and the left button.
struct PointerInput {
    bool down;
    int32_t x;
    int32_t y;
};

// How a button is drawn this frame.
struct ButtonLook {
    float zoom;
    float alpha;
};

constexpr int32_t kMenuInputGuard = 30; // frames in which the mouse is ignored
constexpr int kMenuButtons = 6;
constexpr int kMenuFirstRowY = 165;
constexpr int kMenuRowStep = 50;

// One row of the menu, from the top. Its box holds left < x < right and
// top + offset < y < bottom + offset, where the top uses the offset truncated
// to whole pixels only when topTruncated is set and the bottom never does.
struct MenuButtonRow {
    int32_t button; // 1 normal game, 2 time trial, 3 hall of fame, 4 options, 5 help, 6 prizes
    CellId cell;
    int drawX;
    int drawDy; // drawn at y = row top + truncated offset + drawDy
    int left, right;
    int top, bottom; // relative to the row top
    bool topTruncated;
    float hoverZoom;
};
extern const MenuButtonRow kMenuButtonRows[kMenuButtons];

// The row's top edge without the offset.
inline int menuRowY(int row) {
    return kMenuFirstRowY + row * kMenuRowStep;
}

// The menu is entered: the frame count starts again; after start-up or the
// logo the intro starts, else the choice is spent.
void enterMainMenu(GameScreen from);
// The intro's start: title above, buttons below, background faded out.
void resetMenuIntro();
// The difficulty choice is entered with no button chosen.
void enterChooseDifficulty(GameScreen from);

// The intro: the title slides down once the background is in, then the
// buttons slide up; the background fades in throughout.
void advanceMenuIntro();
float menuPanelAlpha();
// The row whose box holds (x, y) with the buttons at offset; -1 for none (a
// later row wins).
int menuRowAt(int32_t x, int32_t y, float offset);

// Steps of one menu frame that read the mouse: while held past the guard,
// the button under it is chosen and highlighted (and over the two game
// buttons the random generator is re-seeded from the pointer and clockNow,
// the engine clock); otherwise the chosen button acts.
void menuInput(const PointerInput& in, uint32_t clockNow, ButtonLook looks[kMenuButtons]);

// The difficulty choice's three buttons, from the top.
constexpr int kDifficultyButtons = 3;
struct DifficultyButton {
    CellId cell;
    int drawX, drawY;
    int left, right, top, bottom; // exclusive box
    int32_t difficulty;
};
extern const DifficultyButton kDifficultyButtonRows[kDifficultyButtons];

// While held past the guard the button under the mouse is chosen and
// enlarged; otherwise a chosen button starts its game on the get-ready banner.
void difficultyInput(const PointerInput& in, ButtonLook looks[kDifficultyButtons]);
// The back button acts on the press, without the guard.
void difficultyBack(const PointerInput& in);
