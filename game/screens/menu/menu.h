// The main menu: its intro (the title and buttons sliding in, the background
// fading in, once per program), its six buttons' boxes and the
// press-and-release rule (a button acts when the mouse button is released
// over it; sliding off cancels; the first 31 frames after an entry ignore the
// mouse). The difficulty choice that follows it is in difficulty.h.
#pragma once
#include <cstdint>

#include "game/play/sheets.h"
#include "game/screens/common/pointer.h"
#include "game/screens/common/screenstate.h"

// The intro's values besides the title's offset (g_menuTitleOffset, which
// the menu lights follow): the buttons' offset and the background's fade.
extern float g_menuButtonsOffset;
extern float g_menuFadeIn;

// How a button is drawn this frame.
struct ButtonLook {
    float zoom;
    float alpha;
};
// Every button but the one at keep is drawn dimmed.
void dimAllBut(ButtonLook* looks, int count, int keep);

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

// One frame of the main menu (Windows build only).
void runMainMenu();
